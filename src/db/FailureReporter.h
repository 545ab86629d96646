// The module's one failure reporter, for a failure thrown where nothing may
// be thrown on: in a handler run from a signal (a dataset following its
// master, a data-aware control's event, the data module's handlers) or in the
// data module's creation. It lives in the lowest layer that throws so that
// every layer above reports through it; the window layer installs the route
// to the user when the module loads (ui::installWindowWiring).
//
// Without a reporter, or when the reporter itself fails, the failure is
// written with qCritical: it is never dropped without a word. The silent
// abort is never written.
#pragma once

#include <exception>
#include <functional>

namespace db {

using FailureReporter = std::function<void(std::exception_ptr failure)>;

// Installs the reporter; an empty function leaves the qCritical fallback.
// Returns the reporter installed before.
FailureReporter setFailureReporter(FailureReporter reporter);

// Hands a failure to the reporter. Never throws.
void reportFailure(std::exception_ptr failure) noexcept;

// The fallback: the failure's innermost message with qCritical.
void writeUnreported(std::exception_ptr failure) noexcept;

} // namespace db
