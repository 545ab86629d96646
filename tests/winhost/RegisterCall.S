/*
 * Calls a routine in the host's register convention and records what a
 * caller relies on afterwards.
 *
 *   void gr_call_register_convention(void* routine, int32_t a1, int32_t a2,
 *                                    uint32_t a3, const void* a4, void* a5);
 *
 * Arguments 1 to 3 go in EAX, EDX and ECX, argument 4 is pushed first and 5
 * last; the callee removes those 8 bytes. EBX, ESI and EDI carry marker
 * values into the call; gr_register_check holds the stack pointer before the
 * pushes and after the return, and the callee-saved registers after it.
 */
#if defined(__i386__)

    .data
    .globl _gr_register_check
    .p2align 2
_gr_register_check:
    .long 0     /*  0: ESP before pushing argument 4 */
    .long 0     /*  4: ESP after the return */
    .long 0     /*  8: EBX after */
    .long 0     /* 12: ESI after */
    .long 0     /* 16: EDI after */
    .long 0     /* 20: EBP before */
    .long 0     /* 24: EBP after */
target:
    .long 0

    .text
    .globl _gr_call_register_convention
    .p2align 4
_gr_call_register_convention:
    pushl   %ebp
    movl    %esp, %ebp
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    /* 4 bytes off a 16-byte boundary at the pushes, as a host may leave it. */
    andl    $-16, %esp
    subl    $4, %esp
    movl    8(%ebp), %eax
    movl    %eax, target
    movl    %esp, _gr_register_check
    movl    %ebp, _gr_register_check + 20
    pushl   24(%ebp)            /* argument 4 */
    pushl   28(%ebp)            /* argument 5 */
    movl    12(%ebp), %eax      /* argument 1 */
    movl    16(%ebp), %edx      /* argument 2 */
    movl    20(%ebp), %ecx      /* argument 3 */
    movl    $0x5EED0001, %ebx
    movl    $0x5EED0002, %esi
    movl    $0x5EED0003, %edi
    call    *target
    movl    %esp, _gr_register_check + 4
    movl    %ebx, _gr_register_check + 8
    movl    %esi, _gr_register_check + 12
    movl    %edi, _gr_register_check + 16
    movl    %ebp, _gr_register_check + 24
    /* Our own frame back, whatever the callee left in EBP. */
    movl    _gr_register_check + 20, %ebp
    leal    -12(%ebp), %esp
    popl    %edi
    popl    %esi
    popl    %ebx
    popl    %ebp
    ret

#endif
