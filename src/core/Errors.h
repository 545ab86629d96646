// The failure classes of the module. Every routine that fails throws one of
// these; the handlers that catch them decide by the exact class (see the error
// reporting of the main window), so the hierarchy is kept flat on purpose.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace core {

// The base class. A failure thrown as exactly this class is always reported.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    ~Exception() override;
};

// A text that cannot be converted to a number or a date.
class ConvertError : public Exception
{
public:
    using Exception::Exception;
    ~ConvertError() override;
};

// An edit's text that does not fit its field's input mask.
class InputMaskError : public Exception
{
public:
    using Exception::Exception;
    ~InputMaskError() override;
};

// The silent abort: stops what the user started, and is never reported.
class Abort : public Exception
{
public:
    Abort() : Exception("Operation aborted") {}
    ~Abort() override;
};

// A failure of the database or of the dataset layer above it.
class DatabaseError : public Exception
{
public:
    using Exception::Exception;
    ~DatabaseError() override;
};

// A value outside the range its target can hold.
class RangeError : public Exception
{
public:
    using Exception::Exception;
    ~RangeError() override;
};

// A file or folder operation that failed, with the platform's error code.
class IOError : public Exception
{
public:
    IOError(const std::string& message, int code) : Exception(message), m_code(code) {}
    ~IOError() override;
    int code() const { return m_code; }

private:
    int m_code;
};

// An internal assumption that did not hold.
class AssertionFailed : public Exception
{
public:
    using Exception::Exception;
    ~AssertionFailed() override;
};

// The message of the innermost failure of a chain built with
// std::throw_with_nested; the message of `e` itself when nothing is nested.
std::string innermostMessage(const std::exception& e);

} // namespace core
