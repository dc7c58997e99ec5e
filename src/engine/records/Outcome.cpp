/*
 * Turns a stored exception into text by rethrowing it: empty for null, what() for standard
 * exceptions, a fixed phrase otherwise.
 */
#include "engine/records/Outcome.h"

namespace parlet {

std::string describeError(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace parlet
