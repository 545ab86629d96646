// Where the data-aware widgets send a failure that escapes their event
// handlers. Qt must never see an exception leave a handler, so each handler
// of these widgets catches everything and hands it to the module's one
// failure reporter (db::reportFailure), so that such failures reach the
// window's application-wide handler like any other.
#pragma once

#include "db/FailureReporter.h"

#include <exception>

namespace ui {

// Runs `work`, reporting what escapes it; true when it ran to its end.
template <class Work> bool runDataAware(Work&& work) noexcept
{
    try {
        work();
        return true;
    } catch (...) {
        db::reportFailure(std::current_exception());
        return false;
    }
}

} // namespace ui
