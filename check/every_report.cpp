// Gathering every report: the checker's rules run over every definition instead of stopping at
// the first refusal, with the same per-definition judgements (check/rule_reports.h).
#include "check/every_report.h"

#include <map>
#include <string>

#include "check/binders.h"
#include "check/checker.h"
#include "check/desugar.h"
#include "check/rule_reports.h"

namespace vorn::check {

using cells::CellRef;
using support::ErrorReport;

namespace {

class Gathering {
 public:
  explicit Gathering(std::size_t most) : most_(most) {}

  bool full() const { return reports_.size() >= most_; }
  void add(ErrorReport report) {
    if (!report.ok() && !full()) reports_.push_back(std::move(report));
  }
  std::vector<ErrorReport> take() { return std::move(reports_); }

 private:
  std::size_t most_;
  std::vector<ErrorReport> reports_;
};

// Every use of an undefined name in a definition reachable from the entry, one report per
// definition and name. Funky definitions are not followed: what they use is not known yet.
void gatherUndefinedNames(const Definitions& definitions, const NameSet& funky, Gathering& out) {
  std::map<std::string, bool> worklist{{"", true}};
  NameSet reached;
  while (!worklist.empty() && !out.full()) {
    std::string name = worklist.extract(worklist.begin()).key();
    reached.insert(name);
    auto found = definitions.find(name);
    if (found == definitions.end() || funky.count(name) != 0) continue;
    NameSet used;
    collectFreeNames(found->second.get(), used);
    for (const std::string& target : used) {
      if (definitions.find(target) == definitions.end()) {
        out.add(undefinedNameReport(name, target));
      } else if (reached.count(target) == 0) {
        worklist[target] = true;
      }
    }
  }
}

// Erases, as the checker's pruning does, every definition that needs an undefined name, the entry
// too: here the entry may be among them, where the checker would have stopped before pruning.
void eraseBrokenDefinitions(Definitions& definitions) {
  auto entry = definitions.extract("");
  eraseDefinitionsOfUndefinedNames(definitions, nullptr);
  if (entry.empty()) return;
  bool broken = usesFreeName(entry.mapped().get(), [&definitions](std::string_view name) {
    return definitions.find(name) == definitions.end();
  });
  if (!broken) definitions.insert(std::move(entry));
}

}  // namespace

std::vector<ErrorReport> everyReport(Definitions definitions, std::size_t most) {
  Gathering out(most);
  definitions["_"] = CellRef(program::tables().layoutText());
  for (auto& [name, definition] : definitions) definition = desugarPairBindings(expandQuotes(definition));
  NameSet funky;
  for (const auto& [name, definition] : definitions) {
    ErrorReport report = funkyBinderReport(name, definition.get());
    if (report.ok()) continue;
    funky.insert(name);
    out.add(std::move(report));
  }
  gatherUndefinedNames(definitions, funky, out);
  for (const std::string& name : funky) definitions.erase(name);
  eraseBrokenDefinitions(definitions);
  NameSet crowded;
  for (auto& [name, definition] : definitions) {
    ErrorReport report = renameLocalNamesOf(name, definition);
    if (!report.ok()) crowded.insert(name);
    out.add(std::move(report));
  }
  for (const auto& [name, definition] : definitions) out.add(arityReport(name, definition.get()));
  for (const auto& [name, definition] : definitions) {
    if (crowded.count(name) == 0) out.add(unboundLetterReport(name, definition));
  }
  return out.take();
}

}  // namespace vorn::check
