/*
 * Keeps one reporter for the whole process and hands failures to it, with db::writeUnreported as
 * the fallback when none is installed or the reporter itself throws.
 */
#include "ui/dbaware/DataAwareFailures.h"

#include "db/Unreported.h"

#include <QtGlobal>

#include <utility>

namespace ui {
namespace {

DataAwareFailureReporter& installed()
{
    static DataAwareFailureReporter reporter;
    return reporter;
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
        if (reporter) {
            reporter(failure);
            return;
        }
    } catch (...) {
        qCritical("Failure while reporting a failure");
        db::writeUnreported(std::current_exception());
    }
    // Reached without a reporter and also after one that threw, so the original failure is written
    // too.
    db::writeUnreported(failure);
}

} // namespace ui
