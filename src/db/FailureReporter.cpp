/*
 * Holds one process-wide handler for exceptions and falls back to the critical log when it is
 * unset or throws. If the handler throws, its own exception is logged first and the original after
 * it, so neither hides the other.
 */
#include "db/FailureReporter.h"

#include "core/Errors.h"

#include <QtGlobal>

#include <utility>

namespace db {
namespace {

FailureReporter& installed()
{
    // Built at the first call, so it is ready even for a static initialiser elsewhere.
    static FailureReporter reporter;
    return reporter;
}

} // namespace

FailureReporter setFailureReporter(FailureReporter reporter)
{
    return std::exchange(installed(), std::move(reporter));
}

void reportFailure(std::exception_ptr failure) noexcept
{
    if (!failure)
        return;
    try {
        // Copied: the reporter may install another one while it runs.
        const FailureReporter reporter = installed();
        if (reporter) {
            reporter(failure);
            return;
        }
    } catch (...) {
        qCritical("Failure while reporting a failure");
        writeUnreported(std::current_exception());
    }
    writeUnreported(failure);
}

void writeUnreported(std::exception_ptr failure) noexcept
{
    if (!failure)
        return;
    try {
        // Rethrowing is how the type held by the pointer becomes known.
        std::rethrow_exception(failure);
    } catch (const core::Abort&) {
    } catch (const std::exception& e) {
        qCritical("Unhandled failure: %s", core::innermostMessage(e).c_str());
    } catch (...) {
        qCritical("Unhandled failure of an unknown kind");
    }
}

} // namespace db
