#include "ui/components/Guard.h"

#include "core/Errors.h"
#include "ui/components/StandardErrorMessage.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <algorithm>

namespace ui {
namespace {

ExceptionHandler& installedHandler()
{
    static ExceptionHandler handler;
    return handler;
}

// Contexts that have a report waiting in the event queue. A context that is
// destroyed first drops out by itself (its QPointer turns null), so a new
// object at the same address is not taken for it.
QList<QPointer<QObject>>& pendingPaintReports()
{
    static QList<QPointer<QObject>> pending;
    return pending;
}

bool hasPendingPaintReport(const QObject* context)
{
    auto& pending = pendingPaintReports();
    pending.removeAll(QPointer<QObject>());
    return std::any_of(pending.begin(), pending.end(),
                       [context](const QPointer<QObject>& p) { return p.data() == context; });
}

void showLastResort(std::exception_ptr failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        try {
            showStandardErrorMessage(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            showStandardErrorMessage(core::Exception("Onbekende fout"));
        } catch (...) {
        }
    }
}

} // namespace

ExceptionHandler setExceptionHandler(ExceptionHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

void reportFailure(std::exception_ptr failure) noexcept
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const core::Abort&) {
        return;
    } catch (const core::Exception& e) {
        // Copy the handler: it may install another one while it runs.
        const ExceptionHandler handler = installedHandler();
        if (!handler) {
            showLastResort(failure);
            return;
        }
        try {
            handler(e);
        } catch (const core::Abort&) {
        } catch (...) {
            showLastResort(std::current_exception());
        }
    } catch (...) {
        showLastResort(failure);
    }
}

void runGuarded(const std::function<void()>& fn) noexcept
{
    try {
        fn();
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

void runGuardedInPaint(QObject* context, const std::function<void()>& fn) noexcept
{
    try {
        fn();
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        if (!context) {
            reportFailure(failure);
            return;
        }
        try {
            if (hasPendingPaintReport(context))
                return;
            pendingPaintReports().append(QPointer<QObject>(context));
            // Queued on the context itself: a context destroyed before the
            // report ran takes the report with it.
            QMetaObject::invokeMethod(
                context,
                [failure, context] {
                    pendingPaintReports().removeAll(QPointer<QObject>(context));
                    reportFailure(failure);
                },
                Qt::QueuedConnection);
        } catch (...) {
            // Queuing failed (out of memory): nothing sensible is left to do.
        }
    }
}

} // namespace ui
