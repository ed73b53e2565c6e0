// Fuzz target: interactive session lines. The input is what a user would type, cut into lines;
// entries are joined as the terminal joins them (an open bracket, a trailing backslash or comma
// reads on) and entered one after the other into one session, every evaluation within the run
// budget and with the builtins restricted as for whole runs. Commands that read files (:load,
// :reload) are left out, but for :load of the two devices that hold no program: /dev/null, and
// /dev/zero (once an input, since it is read up to the largest program's size before it is
// refused); completion is asked for every line's start. A line may fail in every way a user's
// can, but must leave a session that takes the next line.
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "fuzz/restricted_builtins.h"
#include "session/interactive.h"
#include "support/config.h"

namespace {

constexpr std::uint64_t kSteps = 20000;
constexpr std::int64_t kCellBytes = std::int64_t{4} << 20;
constexpr std::int64_t kWork = std::int64_t{1} << 22;
constexpr int kMaxEntries = 64;

// Work is unlimited again once the line is done, whichever way it ended.
struct WorkForOneLine {
  WorkForOneLine() { vorn::support::budgetWork = kWork; }
  ~WorkForOneLine() { vorn::support::budgetWork = INT64_MAX; }
};

std::string_view trimmed(std::string_view entry) {
  std::size_t begin = entry.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  std::size_t end = entry.find_last_not_of(" \t\r\n");
  return entry.substr(begin, end - begin + 1);
}

// Whether the entry reads a file other than the devices allowed: `zeroLeft` says whether
// /dev/zero may still be read in this input, and is spent when it is.
bool readsFiles(std::string_view entry, bool& zeroLeft) {
  entry = trimmed(entry);
  if (entry == ":load /dev/null") return false;
  if (entry == ":load /dev/zero" && zeroLeft) {
    zeroLeft = false;
    return false;
  }
  return entry.rfind(":load", 0) == 0 || entry.rfind(":reload", 0) == 0;
}

void enter(const std::string& entry, bool& zeroLeft) {
  if (readsFiles(entry, zeroLeft)) return;
  static_cast<void>(vorn::session::completionsOf(entry.substr(0, entry.find_first_of(" (\\,"))));
  vorn::support::budgetSteps = kSteps;
  vorn::support::budgetCellBytes = vorn::support::liveCellBytes + kCellBytes;
  WorkForOneLine work;
  vorn::session::LineOutcome outcome;
  try {
    outcome = vorn::session::enterLine(entry);
  } catch (const vorn::support::RunBudgetExhausted&) {
    return;
  }
  vorn::fuzz::render(outcome.report);
  for (const vorn::support::ErrorReport& report : outcome.moreReports) vorn::fuzz::render(report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::session::startInteractive(std::nullopt);
  vorn::fuzz::restrictBuiltins();
  std::string_view input = vorn::fuzz::inputText(data, size);
  std::string entry;
  int entries = 0;
  bool zeroLeft = true;
  while (!input.empty() && entries < kMaxEntries) {
    std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (!entry.empty()) entry += '\n';
    entry += line;
    if (vorn::session::needsMoreLines(entry) && !input.empty()) continue;
    if (vorn::session::isQuitCommand(entry)) break;
    enter(entry, zeroLeft);
    entry.clear();
    ++entries;
  }
  return 0;
}
