// The profile of a run (vorn --profile): for each definition, its calls as compiled code and on
// the machine, the machine steps and the share of CPU time spent while it was the definition most
// recently entered, and every place where compiled code handed a term to the machine, with the
// reason and how often. Nothing is recorded until start(); every hook costs one test when off.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "cells/cell.h"
#include "program/tables.h"

namespace vorn::eval::profile {

struct Counters {
  cells::CellRef definition;  // held, so that its address names this definition alone
  cells::CellRef shown;       // for a lambda's lifted code, the lambda as written
  std::string named;          // for a parameterless definition's body, the definition's name
  std::uint64_t compiledCalls = 0;
  std::uint64_t machineCalls = 0;
  std::uint64_t machineSteps = 0;
  std::atomic<std::uint64_t> samples{0};  // written by the sampling timer's handler
};

inline bool enabled = false;
// Where samples and machine steps go: the definition most recently entered or returned to.
inline std::atomic<Counters*> current{nullptr};

// Starts recording afresh and the sampling timer (CPU time, a thousand samples a second).
void start();
// Stops the timer; the record stays for report().
void stop();

// The counters of the definition whose Cell is d (a global definition or a lambda).
Counters& countersOf(cells::Cell* d);

inline void enter(Counters& c) { current.store(&c, std::memory_order_relaxed); }
inline void machineStep() {
  if (Counters* c = current.load(std::memory_order_relaxed)) ++c->machineSteps;
}

// Holds the sampling signal back while a builtin that may wait runs (streams, directories,
// sockets, time, processes), so that it never ends a call the builtin makes early (a sleep or a
// read): the program behaves as without the profile. A sample that falls due meanwhile is taken
// when the builtin returns. Builtins that only compute are left alone: holding the signal costs
// two system calls.
class SamplingPause {
 public:
  explicit SamplingPause(const program::Builtin& builtin) : held_(enabled && mayWait(builtin.family)) {
    if (held_) hold(true);
  }
  ~SamplingPause() {
    if (held_) hold(false);
  }
  SamplingPause(const SamplingPause&) = delete;
  SamplingPause& operator=(const SamplingPause&) = delete;

 private:
  bool held_;

  static bool mayWait(program::Family family) {
    switch (family) {
      case program::Family::Streams:
      case program::Family::Directories:
      case program::Family::Sockets:
      case program::Family::Time:
      case program::Family::Process:
        return true;
      default:
        return false;
    }
  }
  static void hold(bool on);
};

// Compiled code handed a term to the machine: `code` identifies the code (its definition Cell),
// `place` the construct (a term of the definition, or null), `reason` says why.
void handedOff(cells::Cell* code, cells::Cell* place, const char* reason);

// The table, as printed on stderr after the run.
std::string report();

}  // namespace vorn::eval::profile
