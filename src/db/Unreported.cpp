/*
 * Rethrows the captured exception so that its type decides what is logged.
 */
#include "db/Unreported.h"

#include "core/Errors.h"

#include <QtGlobal>

namespace db {

void writeUnreported(std::exception_ptr failure) noexcept
{
    // Rethrowing a null exception_ptr is undefined behaviour.
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const core::Abort&) {
    } catch (const std::exception& e) {
        qCritical("Unhandled failure: %s", core::innermostMessage(e).c_str());
    } catch (...) {
        // A non-standard exception escaping this noexcept function would end in std::terminate.
        qCritical("Unhandled failure of an unknown kind");
    }
}

} // namespace db
