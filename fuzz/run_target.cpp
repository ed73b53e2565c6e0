// Fuzz target: whole runs. The input is a program file; it is loaded, checked and evaluated
// within the run budget, every builtin call paying for its work first (fuzz/work_guard.h). Only
// the Prelude and the language's own primitives do anything here, and the builtins that hand out
// and take back heap blocks, temporary streams and directory handles, so that every misuse of
// those (fuzz/run.dict lists them) meets the checks of builtins/handle_registry.h. Every other
// builtin that reaches into the C library or into raw memory (and leak, copy and load, which can
// read any address) answers Z, so a run cannot touch the machine outside its Cells and the
// blocks, streams and handles it was given; what it leaves live is given back when it ends.
#include <array>
#include <map>
#include <string>
#include <utility>

#include "builtins/convention.h"
#include "builtins/handle_registry.h"
#include "builtins/table.h"
#include "cells/integer.h"
#include "support/config.h"
#include "session/session.h"
#include "session/startup.h"
#include "program/tables.h"
#include "front/loader.h"
#include "fuzz/harness.h"
#include "fuzz/restricted_builtins.h"
#include "fuzz/work_guard.h"

namespace vorn::builtins {
#define VORN_BUILTIN(name, arity, entry, family, shortcuts) CellRef entry(CellRef node);
#include "builtins/builtin_list.h"
#undef VORN_BUILTIN
}  // namespace vorn::builtins

namespace {

using vorn::cells::CellRef;
using vorn::fuzz::Cost;
namespace builtins = vorn::builtins;

constexpr std::uint64_t kSteps = 20000;
constexpr std::int64_t kCellBytes = std::int64_t{4} << 20;
constexpr std::int64_t kWork = std::int64_t{1} << 22;

// ---- Blocks, temporary streams and directory handles ------------------------------------------

// Blocks stay small, so that no run reaches the memory limit through one call.
constexpr std::int64_t kLargestBlock = std::int64_t{1} << 16;

// Whether the node's argument at `index` is an integer from 0 to kLargestBlock.
bool smallSize(const CellRef& node, int arity, int index) {
  std::int64_t size = 0;
  return builtins::readInteger(builtins::Args(node, arity)[index], size) && size >= 0 && size <= kLargestBlock;
}

// A run holds at most this many blocks and streams at once; beyond, allocating answers Z.
constexpr std::size_t kMostLive = 64;

bool roomFor(builtins::HandleKind kind) { return builtins::liveHandleCount(kind) < kMostLive; }

CellRef runMalloc(CellRef node) {
  if (!smallSize(node, 1, 0) || !roomFor(builtins::HandleKind::kBlock)) return builtins::wrongType();
  return builtins::strMalloc(std::move(node));
}
CellRef runCalloc(CellRef node) {
  if (!smallSize(node, 2, 0) || !smallSize(node, 2, 1) || !roomFor(builtins::HandleKind::kBlock)) {
    return builtins::wrongType();
  }
  return builtins::strCalloc(std::move(node));
}
CellRef runTmpfile(CellRef node) {
  if (!roomFor(builtins::HandleKind::kStream)) return builtins::wrongType();
  return builtins::ioTmpfile(std::move(node));
}
CellRef runOpendir(CellRef node) {
  if (!roomFor(builtins::HandleKind::kDirectory)) return builtins::wrongType();
  return builtins::dirOpendir(std::move(node));
}
CellRef runRealloc(CellRef node) {
  if (!smallSize(node, 2, 1)) return builtins::wrongType();
  return builtins::strRealloc(std::move(node));
}
// Only a text or a blob is duplicated: an integer would be read as an address.
CellRef runStrdup(CellRef node) {
  vorn::cells::ValueKind kind = vorn::cells::valueKind(builtins::Args(node, 1)[0]);
  if (kind != vorn::cells::ValueKind::kText && kind != vorn::cells::ValueKind::kBlob) return builtins::wrongType();
  vorn::fuzz::payFor(Cost::Linear, node, 1);
  if (!roomFor(builtins::HandleKind::kBlock)) return builtins::wrongType();
  return builtins::strStrdup(std::move(node));
}

// The handle builtins a run may call, each as its own entry or through a check of its own. Those
// that take a stream or handle accept any integer: one that is not live is a Fault.
const vorn::fuzz::OwnEntries& handleBuiltins() {
  static const vorn::fuzz::OwnEntries entries = {
      {"malloc", runMalloc},           {"calloc", runCalloc},           {"realloc", runRealloc},
      {"strdup", runStrdup},           {"free", builtins::strFree},     {"tmpfile", runTmpfile},
      {"fclose", builtins::ioFclose},  {"fflush", builtins::ioFflush},  {"feof", builtins::ioFeof},
      {"ferror", builtins::ioFerror},  {"fputc", builtins::ioFputc},    {"fgetc", builtins::ioFgetc},
      {"opendir", runOpendir},         {"readdir", builtins::dirReaddir},
      {"closedir", builtins::dirClosedir},
  };
  return entries;
}

CellRef atAddress(const void* handle) {
  return vorn::cells::makeInteger(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(handle)));
}

// Gives back every block, stream and directory handle the run left live, however it ended.
struct HandlesForOneRun {
  ~HandlesForOneRun() {
    using builtins::HandleKind;
    for (const void* block : builtins::liveHandles(HandleKind::kBlock))
      builtins::strFree(vorn::cells::makePair(CellRef("free"), atAddress(block)));
    for (const void* stream : builtins::liveHandles(HandleKind::kStream))
      builtins::ioFclose(vorn::cells::makePair(CellRef("fclose"), atAddress(stream)));
    for (const void* handle : builtins::liveHandles(HandleKind::kDirectory))
      builtins::dirClosedir(vorn::cells::makePair(CellRef("closedir"), atAddress(handle)));
  }
};

// Work is unlimited again once the run is over, whichever way it ended.
struct WorkForOneRun {
  WorkForOneRun() { vorn::support::budgetWork = kWork; }
  ~WorkForOneRun() { vorn::support::budgetWork = INT64_MAX; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::session::startUp();
  vorn::fuzz::restrictBuiltins(handleBuiltins());
  vorn::support::ErrorReport report = vorn::front::loadProgram(vorn::fuzz::inputText(data, size));
  if (!report.ok()) return 0;
  vorn::support::budgetSteps = kSteps;
  vorn::support::budgetCellBytes = vorn::support::liveCellBytes + kCellBytes;
  char* noArguments[] = {nullptr};
  vorn::session::RunOutcome outcome;
  HandlesForOneRun handles;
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
