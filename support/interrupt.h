// Interrupting an evaluation. Only the interactive session sets the flag (from its SIGINT
// handler); the machine loop looks at it once per step and, when it is set, unwinds the
// evaluation by throwing Interrupted back to the session. Every owner on the way out is a CellRef
// or a container, so unwinding frees what the evaluation held. A plain run never installs the
// handler: SIGINT keeps its default action there and ends the process.
#pragma once

#include <atomic>
#include <cstddef>

namespace vorn::support {

struct Interrupted {};

// Set by the interactive session's SIGINT handler, cleared by the session. Lock-free, so the
// handler may store to it.
inline std::atomic<bool> interruptRequested{false};

// The interactive session's bound on the memory the Cell pools take, in bytes; 0 (a plain run)
// means none. When the pools would grow past it, the allocator sets `memoryRunOut` and asks for an
// interrupt: the evaluation stops at its next step, and the session reports the lack of memory
// with its definitions intact, before the system's own limit ends the process.
inline std::size_t cellMemoryBound = 0;
inline std::atomic<bool> memoryRunOut{false};

inline void notePoolBytes(std::size_t bytes) {
  if (cellMemoryBound != 0 && bytes > cellMemoryBound) [[unlikely]] {
    memoryRunOut.store(true);
    interruptRequested.store(true);
  }
}

[[noreturn, gnu::cold, gnu::noinline]] inline void throwInterrupted() { throw Interrupted{}; }

// One relaxed load per call: a plain read of a byte on this machine.
inline void pollInterrupt() {
  if (interruptRequested.load(std::memory_order_relaxed)) [[unlikely]] throwInterrupted();
}

}  // namespace vorn::support
