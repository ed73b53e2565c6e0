// Recording is plain counting in maps keyed by Cell addresses (each key held); names are found
// only when the report is written, by looking for each Cell in the global table.
#include "eval/profile.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "eval/compiled_listing.h"
#include "program/tables.h"

namespace vorn::eval::profile {

namespace {

using cells::Cell;
using cells::CellRef;

// One SIGPROF per 1000 microseconds of CPU time. setTimer puts this in tv_usec, which holds it
// because it is below a million.
constexpr int kSampleMicroseconds = 1000;
constexpr std::size_t kPlaceWidth = 40;
// Matches the "%-32s" name column. Lambda sources are cut to 25 bytes, leaving room for the seven
// bytes of "lambda ".
constexpr std::size_t kNameWidth = 32;

// Counted in the signal handler. Each row's time share is its samples divided by this total.
std::atomic<std::uint64_t> totalSamples{0};
double cpuAtStart = 0;  // seconds of CPU time (user and system) when recording started
double cpuAtStop = 0;

// User and system time together. For example, tv_sec 2 and tv_usec 500000 give 2.5 seconds.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Handoff {
  CellRef code;
  CellRef place;
  const char* reason;
  std::uint64_t count = 0;
};

// unordered_map elements keep their addresses across rehashing, so pointers held in current and in
// compiled code stay valid. Handoff keys compare reason by pointer, so equal texts at different
// addresses make separate rows.
struct Record {
  std::unordered_map<Cell*, Counters> definitions;
  std::map<std::tuple<Cell*, Cell*, const char*>, Handoff> handoffs;
};

// Allocated once and never deleted, so the counters that compiled code points at live until the
// process exits.
Record& record() {
  static auto* r = new Record();
  return *r;
}

// Touches only relaxed atomics. A sample taken while current is null counts toward the total only.
void onSample(int) {
  totalSamples.fetch_add(1, std::memory_order_relaxed);
  if (Counters* c = current.load(std::memory_order_relaxed)) c->samples.fetch_add(1, std::memory_order_relaxed);
}

// Setting both value and interval makes the first signal come after one period. Zero disarms the
// timer.
void setTimer(int microseconds) {
  itimerval timer{};
  timer.it_interval.tv_usec = microseconds;
  timer.it_value.tv_usec = microseconds;
  setitimer(ITIMER_PROF, &timer, nullptr);
}

// The name of the global definition held in d, or a lambda's source.
std::string nameOf(Cell* d, const std::map<Cell*, std::string>& names) {
  // Names are tried in order: an explicit name, then a lambda's shown source, then the global
  // table, then d's own source.
  Counters* counters = nullptr;
  if (auto it = record().definitions.find(d); it != record().definitions.end()) counters = &it->second;
  if (counters != nullptr && !counters->named.empty()) return counters->named;
  if (counters != nullptr && counters->shown.get() != nullptr) return "lambda " + compiled::oneLineSource(counters->shown.get(), kNameWidth - 7);
  auto found = names.find(d);
  if (found != names.end()) return found->second.empty() ? "(entry)" : found->second;
  return "lambda " + compiled::oneLineSource(d, kNameWidth - 7);
}

std::string percent(std::uint64_t part, std::uint64_t whole) {
  char buffer[32];
  // A zero whole gives "0.0%" instead of dividing by zero. For example, 25 of 1000 gives "2.5%".
  std::snprintf(buffer, sizeof buffer, "%.1f%%", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buffer;
}

}  // namespace

void start() {
  // Counters stay where they are (compiled codes point at theirs); they start again from zero.
  for (auto& [cell, c] : record().definitions) {
    c.compiledCalls = c.machineCalls = c.machineSteps = 0;
    c.samples.store(0);
  }
  record().handoffs.clear();
  totalSamples.store(0);
  // enabled is set before the handler is installed and before the timer is armed.
  enabled = true;
  cpuAtStart = cpuSeconds();
  struct sigaction action {};
  action.sa_handler = onSample;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // The handler is installed before the timer starts, so SIGPROF never meets its default action,
  // which ends the process. SA_RESTART resumes interrupted system calls.
  sigaction(SIGPROF, &action, nullptr);
  setTimer(kSampleMicroseconds);
}

void stop() {
  // Only the first stop after start records the end time, so a second stop leaves the measured
  // span alone.
  if (enabled) cpuAtStop = cpuSeconds();
  setTimer(0);
  enabled = false;
  // With current null, machineStep and later samples charge no definition.
  current.store(nullptr, std::memory_order_relaxed);
}

void SamplingPause::hold(bool on) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPROF);
  // While SIGPROF is blocked, due signals stay pending and are delivered once on unblocking.
  sigprocmask(on ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

Counters& countersOf(Cell* d) {
  // The first call for d creates its Counters and holds d. Later calls return the same object.
  auto [it, added] = record().definitions.try_emplace(d);
  if (added) it->second.definition = CellRef::borrow(d);
  return it->second;
}

void handedOff(Cell* code, Cell* place, const char* reason) {
  auto [it, added] = record().handoffs.try_emplace({code, place, reason});
  // A null place leaves an empty reference, which the report prints as an empty term.
  if (added) it->second = {CellRef::borrow(code), place == nullptr ? CellRef() : CellRef::borrow(place), reason, 0};
  ++it->second.count;
}

std::string report() {
  std::map<Cell*, std::string> names;
  for (const auto& [name, slot] : program::globals().all()) names.emplace(slot.get(), name);
  struct Row {
    std::string name;
    const Counters* c;
  };
  std::vector<Row> rows;
  std::uint64_t steps = 0;
  for (const auto& [cell, c] : record().definitions) {
    rows.push_back({nameOf(cell, names), &c});
    steps += c.machineSteps;
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // Rows are ordered by samples, then machine steps, then total calls, largest first. Only full
    // ties fall back to name order.
    auto key = [](const Row& r) { return std::make_tuple(r.c->samples.load(), r.c->machineSteps, r.c->compiledCalls + r.c->machineCalls); };
    if (key(a) != key(b)) return key(a) > key(b);
    return a.name < b.name;
  });
  std::uint64_t samples = totalSamples.load();
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "profile: %.3f s of CPU time, %" PRIu64 " samples, %" PRIu64 " machine steps\n",
                cpuAtStop - cpuAtStart, samples, steps);
  out += line;
  std::snprintf(line, sizeof line, "%-32s %12s %12s %12s %14s %7s\n", "definition", "calls", "compiled", "machine",
                "machine steps", "time");
  out += line;
  for (const Row& r : rows) {
    const Counters& c = *r.c;
    std::snprintf(line, sizeof line, "%-32s %12" PRIu64 " %12" PRIu64 " %12" PRIu64 " %14" PRIu64 " %7s\n",
                  r.name.c_str(), c.compiledCalls + c.machineCalls, c.compiledCalls, c.machineCalls, c.machineSteps,
                  percent(c.samples.load(), samples).c_str());
    out += line;
  }
  std::vector<const Handoff*> handoffs;
  for (const auto& [key, h] : record().handoffs) handoffs.push_back(&h);
  // Most frequent handoffs come first. Equal counts keep no defined order, since std::sort is not
  // stable.
  std::sort(handoffs.begin(), handoffs.end(), [](const Handoff* a, const Handoff* b) { return a->count > b->count; });
  if (handoffs.empty()) {
    out += "compiled code handed nothing to the machine\n";
    return out;
  }
  out += "compiled code handed terms to the machine:\n";
  std::snprintf(line, sizeof line, "%12s  %-24s %-*s  %s\n", "times", "in", static_cast<int>(kPlaceWidth), "term",
                "because");
  out += line;
  for (const Handoff* h : handoffs) {
    std::string place = h->place.get() == nullptr ? "" : compiled::oneLineSource(h->place.get(), kPlaceWidth);
    std::snprintf(line, sizeof line, "%12" PRIu64 "  %-24s %-*s  %s\n", h->count, nameOf(h->code.get(), names).c_str(),
                  static_cast<int>(kPlaceWidth), place.c_str(), h->reason);
    out += line;
  }
  return out;
}

}  // namespace vorn::eval::profile
