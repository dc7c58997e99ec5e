#pragma once

#include <exception>
#include <string>

namespace vendra {

// The text a failure shows the user: the message of an exception, and for a system error only
// its cause ("Permission denied"), since the user chose the file it concerns.
std::string describeFailure(std::exception_ptr failure);

} // namespace vendra
