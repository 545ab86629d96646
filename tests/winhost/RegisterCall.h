// The register-convention call of RegisterCall.S and what it records.
#pragma once

#include <cstdint>

extern "C" {
struct RegisterCheck
{
    std::uint32_t espBefore, espAfter, ebxAfter, esiAfter, ediAfter, ebpBefore, ebpAfter;
};
extern RegisterCheck gr_register_check;
void gr_call_register_convention(void* routine, std::int32_t declarant, std::int32_t declaration,
                                 std::uint32_t hostWindow, const void* position, void* result);
}
