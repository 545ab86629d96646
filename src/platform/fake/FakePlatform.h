// The four fakes together, with the services they make.
#pragma once

#include "platform/Services.h"
#include "platform/fake/FakeDrives.h"
#include "platform/fake/FakeFolders.h"
#include "platform/fake/FakeProcess.h"
#include "platform/fake/FakeRegistry.h"

namespace platform::fake {

struct FakePlatform
{
    FakeRegistry registry;
    FakeDrives drives;
    FakeFolders folders;
    FakeProcess process;

    Services services() { return Services{registry, drives, folders, process}; }
};

} // namespace platform::fake
