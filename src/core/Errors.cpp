#include "core/Errors.h"

namespace core {

// Out-of-line destructors anchor each class's vtable in this library, so the
// exact-class checks of the error handler work across shared-object borders.
Exception::~Exception() = default;
ConvertError::~ConvertError() = default;
InputMaskError::~InputMaskError() = default;
Abort::~Abort() = default;
DatabaseError::~DatabaseError() = default;
RangeError::~RangeError() = default;
IOError::~IOError() = default;
AssertionFailed::~AssertionFailed() = default;

std::string innermostMessage(const std::exception& e)
{
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        return innermostMessage(inner);
    } catch (...) {
    }
    return e.what();
}

} // namespace core
