/*
 * Makes TFrm_Hoofd::OwnException the ui exception handler and ui::reportFailure the db failure
 * reporter, keeping neither predecessor.
 */
#include "ui/main/WindowWiring.h"

#include "db/FailureReporter.h"
#include "ui/components/Guard.h"
#include "ui/main/TFrm_Hoofd.h"

namespace ui {

void installWindowWiring()
{
    ui::setExceptionHandler(&TFrm_Hoofd::OwnException);
    db::setFailureReporter(&ui::reportFailure);
}

} // namespace ui
