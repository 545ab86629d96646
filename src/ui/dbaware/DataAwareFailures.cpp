#include "ui/dbaware/DataAwareFailures.h"

#include "core/Errors.h"

#include <QtGlobal>

#include <utility>

namespace ui {
namespace {

DataAwareFailureReporter& installed()
{
    static DataAwareFailureReporter reporter;
    return reporter;
}

void fallback(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const core::Abort&) {
        // The silent abort is never reported.
    } catch (const std::exception& e) {
        qCritical("Unhandled failure: %s", core::innermostMessage(e).c_str());
    } catch (...) {
        qCritical("Unhandled failure of an unknown kind");
    }
}

} // namespace

DataAwareFailureReporter setDataAwareFailureReporter(DataAwareFailureReporter reporter)
{
    return std::exchange(installed(), std::move(reporter));
}

void reportDataAwareFailure(std::exception_ptr failure) noexcept
{
    if (!failure)
        return;
    try {
        // Copied: the reporter may install another one while it runs.
        const DataAwareFailureReporter reporter = installed();
        if (reporter)
            reporter(failure);
        else
            fallback(failure);
    } catch (...) {
        qCritical("Failure while reporting a failure");
    }
}

} // namespace ui
