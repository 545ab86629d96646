/*
 * Gathers references to the four default services; the struct owns none.
 */
#include "platform/Services.h"

namespace platform {

Services defaultServices()
{
    return Services{defaultRegistry(), defaultDrives(), defaultFolders(), defaultProcess()};
}

} // namespace platform
