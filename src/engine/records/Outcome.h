#pragma once

#include <exception>
#include <string>
#include <utility>
#include <variant>

namespace parlet {

// The outcome of one of several operations run side by side: a value or the error that
// operation threw, so that one failure does not end the others.
template <class T>
class Outcome {
public:
    static Outcome success(T value) { return Outcome(std::move(value)); }
    static Outcome failure(std::exception_ptr error) { return Outcome(std::move(error)); }

    bool isSuccess() const { return std::holds_alternative<T>(state_); }
    // The value; rethrows the error of a failed outcome.
    const T& value() const {
        if (!isSuccess()) {
            std::rethrow_exception(std::get<std::exception_ptr>(state_));
        }
        return std::get<T>(state_);
    }
    T& value() {
        if (!isSuccess()) {
            std::rethrow_exception(std::get<std::exception_ptr>(state_));
        }
        return std::get<T>(state_);
    }
    // The error of a failed outcome, null for a success.
    std::exception_ptr error() const {
        return isSuccess() ? nullptr : std::get<std::exception_ptr>(state_);
    }

private:
    explicit Outcome(T value) : state_(std::move(value)) {}
    explicit Outcome(std::exception_ptr error) : state_(std::move(error)) {}

    std::variant<T, std::exception_ptr> state_;
};

// The text of an error held in an exception pointer: what() of a standard exception.
std::string describeError(const std::exception_ptr& error);

} // namespace parlet
