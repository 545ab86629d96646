// The last word on a failure that has no route to the user: the layers with
// a reporter that can be left uninstalled (a dataset, the data-aware
// controls, the data module's hooks) write such a failure with qCritical
// rather than drop it. The silent abort is never written.
#pragma once

#include <exception>

namespace db {

void writeUnreported(std::exception_ptr failure) noexcept;

} // namespace db
