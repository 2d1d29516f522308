// The failures the tool reports to the user: one base class carrying the message, one class
// per kind. Messages are UTF-8 and are shown as they stand (the failure report adds the period).
#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// A text that is not a number of the expected form.
class EConvertError : public Failure {
public:
    using Failure::Failure;
};

// Floating-point environment: invalid operation, division by zero, overflow.
class EInvalidOp : public Failure {
public:
    EInvalidOp() : Failure("Invalid floating point operation") {}
};
class EZeroDivide : public Failure {
public:
    EZeroDivide() : Failure("Floating point division by zero") {}
};
class EOverflow : public Failure {
public:
    EOverflow() : Failure("Floating point overflow") {}
};

// Record files.
// Reading failed; the code is the classic I/O error number the message is chosen by.
class EInOutError : public Failure {
public:
    explicit EInOutError(int code);
    int errorCode() const { return code_; }
    static std::string messageFor(int code);

private:
    int code_;
};
// A file could not be created for writing.
class EFCreateError : public Failure {
public:
    using Failure::Failure;
};
// Writing to an open file failed.
class EWriteError : public Failure {
public:
    EWriteError() : Failure("Stream write error") {}
    // "Stream write error" followed by what became of the file.
    explicit EWriteError(const std::string& aftermath)
        : Failure("Stream write error" + aftermath) {}
};

} // namespace tavrin
