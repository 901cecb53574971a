# Calls a function with its arguments pushed right to left, as a host does,
# at a chosen misalignment of the stack, and reports how far the stack
# pointer moved across the call: 0 when the callee removed its own
# arguments (the Windows API convention), 4 x count when it left them.
#
# uint32_t CallMeasuringStack(const void* fn, const uint32_t* args,
#                             uint32_t count, uint32_t misalign,
#                             int32_t* stack_change)   -- cdecl
    .text
    .globl _CallMeasuringStack
_CallMeasuringStack:
    pushl %ebp
    movl  %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl  12(%ebp), %esi        # args
    movl  16(%ebp), %ecx        # count
    subl  20(%ebp), %esp        # misalign the stack
    movl  %esp, %edi            # the stack pointer before the arguments
1:  testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%esi,%ecx,4)
    jmp   1b
2:  call  *8(%ebp)
    movl  %edi, %ecx
    subl  %esp, %ecx            # bytes still on the stack after the call
    movl  24(%ebp), %edx
    movl  %ecx, (%edx)
    leal  -12(%ebp), %esp
    popl  %ebx
    popl  %edi
    popl  %esi
    popl  %ebp
    ret
