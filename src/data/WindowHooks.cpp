#include "data/WindowHooks.h"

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

void showProgress(int value, int maximum)
{
    // Unlike in the two reporters, an exception from this routine reaches the caller.
    if (windowHooks().progress)
        windowHooks().progress(value, maximum);
}

} // namespace data
