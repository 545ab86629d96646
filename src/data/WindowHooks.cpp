/*
 * Keeps the single set of installed routines and calls through it; a report whose routine is
 * absent or throws is written out instead.
 */
#include "data/WindowHooks.h"

#include "db/Unreported.h"

#include <QtGlobal>

namespace data {

WindowHooks& windowHooks()
{
    // Built on the first call, so callers need no initialisation order.
    static WindowHooks hooks;
    return hooks;
}

void showErrorMessage(const QString& text) noexcept
{
    try {
        // Copied: the routine may install another one while it runs.
        const auto routine = windowHooks().errorMessage;
        if (routine) {
            routine(text);
            return;
        }
    } catch (...) {
    }
    qCritical("%s", qUtf8Printable(text));
}

void reportEscapedFailure(std::exception_ptr failure) noexcept
{
    if (!failure)
        return;
    try {
        const auto routine = windowHooks().escapedFailure;
        if (routine) {
            routine(failure);
            return;
        }
    } catch (...) {
        // The routine's own exception is written first; the original failure still follows below.
        db::writeUnreported(std::current_exception());
    }
    db::writeUnreported(failure);
}

void showProgress(int value, int maximum)
{
    // Unlike in the two reporters, an exception from this routine reaches the caller.
    if (windowHooks().progress)
        windowHooks().progress(value, maximum);
}

} // namespace data
