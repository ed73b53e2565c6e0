// Fuzz target: whole runs. The input is a program file; it is loaded, checked and evaluated
// within the run budget, every builtin call paying for its work first (fuzz/work_guard.h). Only
// the Prelude and the language's own primitives do anything here: every builtin that reaches
// into the C library or into raw memory (and leak, copy and load, which can read any address)
// answers Z, so a run cannot touch the machine outside its Cells.
#include "cells/integer.h"
#include "support/config.h"
#include "session/session.h"
#include "session/startup.h"
#include "program/tables.h"
#include "front/loader.h"
#include "fuzz/harness.h"
#include "fuzz/restricted_builtins.h"
#include "fuzz/work_guard.h"

namespace {

using vorn::cells::CellRef;

constexpr std::uint64_t kSteps = 20000;
constexpr std::int64_t kCellBytes = std::int64_t{4} << 20;
constexpr std::int64_t kWork = std::int64_t{1} << 22;

// Work is unlimited again once the run is over, whichever way it ended.
struct WorkForOneRun {
  WorkForOneRun() { vorn::support::budgetWork = kWork; }
  ~WorkForOneRun() { vorn::support::budgetWork = INT64_MAX; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::session::startUp();
  vorn::fuzz::restrictBuiltins();
  vorn::support::ErrorReport report = vorn::front::loadProgram(vorn::fuzz::inputText(data, size));
  if (!report.ok()) return 0;
  vorn::support::budgetSteps = kSteps;
  vorn::support::budgetCellBytes = vorn::support::liveCellBytes + kCellBytes;
  char* noArguments[] = {nullptr};
  vorn::session::RunOutcome outcome;
  WorkForOneRun work;
  try {
    outcome = vorn::session::runProgram(noArguments);
  } catch (const vorn::support::RunBudgetExhausted&) {
    return 0;
  }
  vorn::fuzz::render(outcome.report);
  if (outcome.report.ok()) static_cast<void>(vorn::cells::integerToInt64(outcome.result));
  return 0;
}
