#pragma once

#include "engine/core/Signposts.h"

#include <string>

namespace parlet {

// The engine's tracing intervals all belong to one subsystem, one category per component.
inline korvan::Signposter engineSignposter(std::string category) {
    return {"com.korvan.parlet", std::move(category)};
}

} // namespace parlet
