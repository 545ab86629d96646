// The platform services handed together to code that needs several of them,
// so that tests can run it with fakes.
#pragma once

#include "platform/Drives.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace platform {

struct Services
{
    Registry& registry;
    Drives& drives;
    Folders& folders;
    Process& process;
};

// The real services of this system.
Services defaultServices();

} // namespace platform
