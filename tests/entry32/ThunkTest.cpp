// Calls the 32-bit entry thunk exactly as the host does (EAX, EDX, ECX, then
// argument 4 pushed before argument 5, callee cleans 8 bytes) and checks what
// arrives on the C++ side and that the stack pointer is restored.
// Built with -m32 and run as a plain program; prints "N passed, N failed".
#include <cstdint>
#include <cstdio>

extern "C" void GetGerestitueerde();

namespace {

struct Received
{
    std::int32_t declarant = 0;
    std::int32_t declaration = 0;
    std::uintptr_t window = 0;
    const std::int32_t* position = nullptr;
    std::int32_t* result = nullptr;
    std::uintptr_t stackAtEntry = 0;
} g_received;

int g_passed = 0;
int g_failed = 0;

void check(bool ok, const char* what)
{
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        std::printf("FAILED: %s\n", what);
    }
}

} // namespace

// The C++ side the thunk calls; in the library this is the real entry.
extern "C" __attribute__((visibility("hidden"))) void
gr_GetGerestitueerde_cdecl(std::int32_t declarant, std::int32_t declaration, std::uintptr_t window,
                           const std::int32_t* position, std::int32_t* result)
{
    g_received = {declarant, declaration,
                  window,    position,
                  result,    reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))};
    *result = declarant == 2 ? 1 : 2; // as if the user switched declarant
}

// Globals, so the assembly below addresses them absolutely and not relative
// to a stack pointer that the pushes move.
std::int32_t g_position[4] = {120, 240, 0, 0};
std::int32_t g_result = -1;
const std::int32_t* g_arg4 = g_position;
std::int32_t* g_arg5 = &g_result;
std::uint32_t g_espBefore = 0, g_espAfter = 0;
std::uint32_t g_ebxBefore = 0x5eed5eed, g_ebxAfter = 0, g_esiAfter = 0, g_ediAfter = 0;

int main()
{
    // Push 4 then 5, arguments 1..3 in registers; the callee pops the 8 bytes.
    // The stack is first put 4 bytes off a 16-byte boundary, as a host may
    // leave it, so the realignment in the thunk is what the check below sees.
    asm volatile("pushl %%ebp\n\t"
                 "movl %%esp, %%ebp\n\t"
                 "andl $-16, %%esp\n\t"
                 "subl $4, %%esp\n\t"
                 "movl %%esp, g_espBefore\n\t"
                 "pushl g_arg4\n\t"
                 "pushl g_arg5\n\t"
                 "movl $2, %%eax\n\t"
                 "movl $57, %%edx\n\t"
                 "movl $0xC0FFEE, %%ecx\n\t"
                 "movl g_ebxBefore, %%ebx\n\t"
                 "movl $0x11111111, %%esi\n\t"
                 "movl $0x22222222, %%edi\n\t"
                 "call GetGerestitueerde\n\t"
                 "movl %%esp, g_espAfter\n\t"
                 "movl %%ebx, g_ebxAfter\n\t"
                 "movl %%esi, g_esiAfter\n\t"
                 "movl %%edi, g_ediAfter\n\t"
                 "movl %%ebp, %%esp\n\t"
                 "popl %%ebp\n\t"
                 :
                 :
                 : "eax", "ecx", "edx", "ebx", "esi", "edi", "memory", "cc");

    check(g_received.declarant == 2, "argument 1 (EAX) is the declarant");
    check(g_received.declaration == 57, "argument 2 (EDX) is the declaration ID");
    check(g_received.window == 0xC0FFEE, "argument 3 (ECX) is the host window");
    check(g_received.position == g_position, "argument 4 (pushed first) is the position record");
    check(g_received.result == &g_result, "argument 5 (pushed last) is the result");
    check(g_result == 1, "the result is written through argument 5");
    check(g_espAfter == g_espBefore, "the callee removed exactly the 8 bytes of arguments 4 and 5");
    check(g_ebxAfter == g_ebxBefore && g_esiAfter == 0x11111111 && g_ediAfter == 0x22222222,
          "EBX, ESI and EDI are preserved");
    // At a call from a 16-byte aligned stack the callee's frame (after the
    // return address and the saved EBP) sits 8 bytes off the boundary.
    check(g_received.stackAtEntry % 16 == 8, "the C++ side is called on a 16-byte aligned stack");

    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
