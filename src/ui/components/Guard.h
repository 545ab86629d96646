// The one guard through which every event handler of the module runs, so
// that no exception leaves a Qt handler (Qt cannot unwind through its own
// frames) and none reaches the host.
//
// What the guard catches:
//  - core::Abort (and classes derived from it): dropped without a word;
//  - any other core::Exception: handed to the application-wide handler the
//    module installs when it loads (ui::installWindowWiring), or shown with
//    the standard report when none is installed;
//  - a std::exception outside that family, or anything else: shown with the
//    standard report directly, as the window library reports failure objects
//    that are not its own.
#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <utility>

namespace ui {

// The application-wide handler. It receives every failure of the
// core::Exception family except the silent abort.
using ExceptionHandler = std::function<void(const std::exception&)>;

// Installs the handler; an empty function removes it. Returns the handler
// that was installed before.
ExceptionHandler setExceptionHandler(ExceptionHandler handler);

// Hands a caught failure to the handler as described above. Never throws:
// a failure of the handler itself is shown with the standard report.
void reportFailure(std::exception_ptr failure) noexcept;

// Runs `fn` and reports whatever escapes it.
void runGuarded(const std::function<void()>& fn) noexcept;

// Like runGuarded, for code inside a paint event: the failure is reported
// from the event loop once the painting is over (a modal box cannot be shown
// from inside painting). `context` owns the pending report; while one is
// pending for it, further failures of the same context are dropped, so a
// handler that fails on every paint does not pile up boxes.
void runGuardedInPaint(QObject* context, const std::function<void()>& fn) noexcept;

// Connects `signal` of `sender` to `handler` (a member function of
// `receiver` without arguments, or a callable taking `receiver`), run through
// runGuarded; the signal's own arguments are not passed on. Returns the
// connection.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler] {
        runGuarded([&] { std::invoke(handler, receiver); });
    });
}

// Wraps a callable so that each call runs through runGuarded, e.g.
//   connect(button, &QToolButton::clicked, this, ui::guarded([this] { ... }));
template <class F> auto guarded(F f)
{
    return [f = std::move(f)](auto&&... args) mutable {
        runGuarded([&] { f(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace ui
