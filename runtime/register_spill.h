#pragma once
// Copies the callee-saved registers into a local array, where a conservative
// scan of the stack sees them: an optimised caller may keep its only copy of
// an object pointer in one of them across the call into the collector.
// setjmp cannot stand in (glibc mangles rbp), and __builtin_unwind_init alone
// was undone by the optimiser (a tail jump popped the spill).

#include <cstdint>

constexpr int kSpilledRegisters = 6;

#if defined(__x86_64__)
#define CVL_SPILL_CALLEE_SAVED(registers)  \
  asm volatile(                            \
      "mov %%rbx, 0(%0)\n\t"               \
      "mov %%rbp, 8(%0)\n\t"               \
      "mov %%r12, 16(%0)\n\t"              \
      "mov %%r13, 24(%0)\n\t"              \
      "mov %%r14, 32(%0)\n\t"              \
      "mov %%r15, 40(%0)"                  \
      :                                    \
      : "r"(registers)                     \
      : "memory")
#else
#define CVL_SPILL_CALLEE_SAVED(registers)                         \
  do {                                                            \
    __builtin_unwind_init();                                      \
    for (int i_ = 0; i_ < kSpilledRegisters; ++i_) (registers)[i_] = 0; \
  } while (0)
#endif

// Placed after the scan: keeps the spill alive, so the call before it cannot
// become a tail jump that gives the frame up.
#define CVL_KEEP_SPILL(registers) asm volatile("" : : "r"(registers) : "memory")
