#pragma once

#include <stdexcept>

namespace parlet {

// A checkpoint that cannot be converted: a file missing or malformed, a tensor missing or of the
// wrong shape or type, or a configuration this runtime cannot run. The message names the file
// or tensor at fault.
class CheckpointError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace parlet
