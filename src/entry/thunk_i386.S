/*
 * The 32-bit x86 entry of GetGerestitueerde.
 *
 * The host calls with its own register convention: arguments 1 to 3 in EAX,
 * EDX and ECX; arguments 4 and 5 on the stack, 4 pushed first and 5 last; the
 * callee removes those 8 bytes. No C compiler here speaks that convention,
 * so this thunk rearranges the call into a plain cdecl call of
 * gr_GetGerestitueerde_cdecl, with the stack realigned to 16 bytes for the
 * C++ code behind it.
 *
 * On entry:  0(%esp) return address, 4(%esp) argument 5, 8(%esp) argument 4.
 * EBX, ESI, EDI and EBP are preserved (cdecl callee-saved, and the host's
 * convention expects the same).
 */

#if defined(__i386__)

#if defined(_WIN32)
#define SYM(name) _##name
#else
#define SYM(name) name
#endif

    .text
    .globl SYM(GetGerestitueerde)
#if !defined(_WIN32)
    .type SYM(GetGerestitueerde), @function
    .hidden SYM(gr_GetGerestitueerde_cdecl)
#endif
    .p2align 4
SYM(GetGerestitueerde):
    pushl   %ebp
    movl    %esp, %ebp
    andl    $-16, %esp
    subl    $32, %esp
    movl    %eax, 0(%esp)       /* argument 1: declarant */
    movl    %edx, 4(%esp)       /* argument 2: declaration ID */
    movl    %ecx, 8(%esp)       /* argument 3: host window */
    movl    12(%ebp), %eax
    movl    %eax, 12(%esp)      /* argument 4: position record */
    movl    8(%ebp), %eax
    movl    %eax, 16(%esp)      /* argument 5: result */
    call    SYM(gr_GetGerestitueerde_cdecl)
    movl    %ebp, %esp
    popl    %ebp
    ret     $8
#if !defined(_WIN32)
    .size SYM(GetGerestitueerde), . - SYM(GetGerestitueerde)
#endif

#endif

#if defined(__ELF__)
    .section .note.GNU-stack, "", @progbits
#endif
