#pragma once
// Heap allocations since the benchmark binary started, counted at malloc level: the binary
// defines malloc, calloc, realloc, the aligned allocators and operator new, counts each call
// and forwards it to glibc (see AllocationCounter.cpp). Whatever asks for memory is seen, the
// standard library, SDL, Bullet and the GL driver included.
//
//   const std::uint64_t before = bench::AllocationCount();
//   engine.RunFrame(1.0 / 60.0);
//   const std::uint64_t made = bench::AllocationCount() - before;  // this frame's, by the engine and game
//
// Two figures, because the GL driver allocates inside GL calls and on threads of its own,
// which no engine or game change can remove:
//   AllocationCount()     on the main thread, asked for by code outside the GL stack (Mesa, its
//                         LLVM, libGL / libEGL / GLX and the X client libraries they use). The
//                         caller is the code that called malloc or operator new directly, so a
//                         driver that allocates through libc or libstdc++ is counted here: the
//                         figure can be too high, never too low for the engine and game.
//   AllAllocationCount()  every call, on every thread.
//
// To find where a frame allocates, arm the stack printer before it: each of the next `count`
// allocations counted in AllocationCount() prints its stack (raw addresses with the nearest
// exported symbol; `addr2line -Cfe` names the rest) to standard error.
//
//   bench::PrintStacksOfNextAllocations(5);
//   engine.RunFrame(1.0 / 60.0);
//   bench::PrintStacksOfNextAllocations(0);  // disarms

#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
std::uint64_t AllAllocationCount();
void PrintStacksOfNextAllocations(int count);  // main thread only; 0 disarms
}  // namespace bench
