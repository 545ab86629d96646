// Where the data-aware widgets send a failure that escapes their event
// handlers. Qt must never see an exception leave a handler, so each handler
// of these widgets catches everything and passes it here; the module's
// wiring (ui::installWindowWiring, above this layer) installs the handler
// guard's ui::reportFailure as the reporter when the module loads, so that
// such failures reach the window's application-wide handler like any other.
#pragma once

#include <exception>
#include <functional>

namespace ui {

using DataAwareFailureReporter = std::function<void(std::exception_ptr failure)>;

// Installs the reporter; an empty function leaves the fallback
// (db::writeUnreported), which drops the silent abort and writes anything
// else with qCritical. Returns the reporter installed before.
DataAwareFailureReporter setDataAwareFailureReporter(DataAwareFailureReporter reporter);

// Hands a failure to the reporter. Never throws.
void reportDataAwareFailure(std::exception_ptr failure) noexcept;

// Runs `work`, reporting what escapes it; true when it ran to its end.
template <class Work> bool runDataAware(Work&& work) noexcept
{
    try {
        work();
        return true;
    } catch (...) {
        reportDataAwareFailure(std::current_exception());
        return false;
    }
}

} // namespace ui
