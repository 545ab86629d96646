// The C++ side the thunk calls, for the export-table check only: the DLL
// built from the thunk and this file shows how the export is named.
#include <cstdint>

extern "C" void gr_GetGerestitueerde_cdecl(std::int32_t, std::int32_t, std::uintptr_t,
                                           const std::int32_t*, std::int32_t* result)
{
    if (result)
        *result = 0;
}
