// The walk that clears stale analysis: a Cell's analysis depends on the arity of every name Atom
// below it, so exactly the Cells with such an Atom below them are cleared. Terms share subtrees,
// so each Cell is decided once, remembered in a map; the walk keeps its work list on the heap.
#include "eval/forget.h"

#include <unordered_map>
#include <vector>

#include "eval/compiled_compiler.h"
#include "program/tables.h"

namespace vorn::eval {

namespace {

using cells::Cell;

class StaleAnalysis {
 public:
  explicit StaleAnalysis(const std::set<std::string, std::less<>>& names) : names_(names) {}

  // Decides every Cell below `root` and clears those that hold one of the names.
  void clearBelow(Cell* root) {
    if (root == nullptr || holds_.count(root) != 0) return;
    work_.push_back(root);
    while (!work_.empty()) {
      Cell* c = work_.back();
      if (holds_.count(c) != 0) {
        work_.pop_back();
        continue;
      }
      if (cells::isAtomCell(c)) {
        decide(c, names_.count(cells::atomBytesOf(c)) != 0);
        continue;
      }
      Cell* l = cells::leftOf(c);
      Cell* r = cells::rightOf(c);
      auto left = holds_.find(l);
      auto right = holds_.find(r);
      if (left == holds_.end()) {
        work_.push_back(l);
      } else if (right == holds_.end()) {
        work_.push_back(r);
      } else {
        decide(c, left->second || right->second);
      }
    }
  }

 private:
  void decide(Cell* c, bool holdsName) {
    holds_.emplace(c, holdsName);
    if (holdsName) c->header &= ~cells::kAnalysisMask;
    work_.pop_back();
  }

  const std::set<std::string, std::less<>>& names_;
  std::unordered_map<Cell*, bool> holds_;
  std::vector<Cell*> work_;
};

}  // namespace

void forgetDerivedDefinitions(const std::set<std::string, std::less<>>& reshaped,
                              const std::vector<cells::CellRef>& alsoFrom) {
  program::Tables& tables = program::tables();
  // A pass that changes nothing still moves the generation on: every compiled code and cached
  // resolution is then out of date, and the next evaluation frees the codes.
  tables.globals().rewriteAll([](program::Definitions&) { return 0; });
  compiled::releaseRetiredCodes();
  if (reshaped.empty()) return;
  StaleAnalysis stale(reshaped);
  for (const auto& [name, definition] : tables.globals().all()) stale.clearBelow(definition.get());
  for (Cell* member : tables.interned()) stale.clearBelow(member);
  for (const cells::CellRef& root : alsoFrom) stale.clearBelow(root.get());
}

}  // namespace vorn::eval
