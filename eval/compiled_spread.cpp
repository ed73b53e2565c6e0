// Lazy combinators rewritten on values. A lazy definition qualifies when its body, after the
// binders, is an application whose head and arguments are each a parameter or a closed value
// (K\a\b\a, V\a\b\c\c a b, J\a\b\c\Va b, the Prelude's H, I, T, C, W and others): rewriting it
// then only reorders Cells the application already holds, and every argument stays a value.
#include "eval/compiled_spread.h"

#include <optional>
#include <unordered_map>

#include "eval/analysis.h"
#include "eval/resolution.h"

namespace vorn::eval::compiled {

namespace {

using cells::Cell;
using cells::CellRef;

// Rewrites in a row before the machine is left to it (U and M can go on for ever).
constexpr int kMaxRewrites = 16;

// One part of a flat body: the parameter `param`, or the value `cell` when param is -1.
struct Part {
  int param = -1;
  Cell* cell = nullptr;
};

struct Template {
  int params = 0;
  Part head;
  std::array<Part, kMaxSpread> args{};
  int count = 0;
};

// The template of a lazy definition, or nothing when its body is not a flat application.
std::optional<Template> templateOf(Cell* d) {
  Template t;
  std::array<int, 26> paramOf;
  paramOf.fill(-1);
  while (binderKind(d) == BinderKind::Lambda) {
    Cell* binder = cells::rightOf(cells::leftOf(d));
    unsigned char b = cells::firstByteOf(binder);
    if (t.params == kMaxSpread || b < 'a' || b > 'z' || !cells::isOneByteAtom(binder, static_cast<char>(b))) {
      return std::nullopt;
    }
    paramOf[b - 'a'] = t.params++;  // a later binder of the same letter wins
    d = cells::rightOf(d);
  }
  if (t.params == 0) return std::nullopt;
  auto part = [&](Cell* c, Part& p) {
    if (cells::isAtomCell(c) && variableSet(c) != 0) {
      p.param = paramOf[cells::firstByteOf(c) - 'a'];
      return p.param >= 0;
    }
    p.cell = c;
    return variableSet(c) == 0 && isValue(c);
  };
  std::array<Cell*, kMaxSpread> reversed{};
  Cell* c = d;
  while (!cells::isAtomCell(c) && !cells::isTextClassCell(c) && binderKind(c) == BinderKind::Other &&
         variableSet(c) != 0) {
    if (t.count == kMaxSpread) return std::nullopt;
    reversed[static_cast<std::size_t>(t.count++)] = cells::rightOf(c);
    c = cells::leftOf(c);
  }
  if (!part(c, t.head)) return std::nullopt;
  for (int i = 0; i < t.count; ++i) {
    if (!part(reversed[static_cast<std::size_t>(t.count - 1 - i)], t.args[static_cast<std::size_t>(i)])) return std::nullopt;
  }
  return t;
}

// Templates by definition Cell, each held so that its address cannot come back as another Cell.
const Template* templateFor(Cell* head) {
  static auto* templates = new std::unordered_map<Cell*, std::pair<CellRef, std::optional<Template>>>();
  Resolution resolution = resolveHead(head);
  if (resolution.builtin != nullptr || resolution.definition == nullptr) return nullptr;
  Cell* d = resolution.definition->get();
  auto found = templates->find(d);
  if (found == templates->end()) found = templates->emplace(d, std::make_pair(CellRef::borrow(d), templateOf(d))).first;
  return found->second.second ? &*found->second.second : nullptr;
}

// Puts f's spine in front of rest: out.head becomes f's head, out.items its arguments then rest.
// A lambda or a text is a head of its own.
bool unwindInto(Cell* f, Cell* const* rest, int restCount, Spread& out) {
  std::array<Cell*, kMaxSpread> reversed{};
  int n = 0;
  Cell* c = f;
  while (!cells::isAtomCell(c) && !cells::isTextClassCell(c) && binderKind(c) == BinderKind::Other) {
    if (n == kMaxSpread) return false;
    reversed[static_cast<std::size_t>(n++)] = cells::rightOf(c);
    c = cells::leftOf(c);
  }
  if (n + restCount > kMaxSpread) return false;
  std::array<Cell*, kMaxSpread> items{};
  for (int i = 0; i < n; ++i) items[static_cast<std::size_t>(i)] = reversed[static_cast<std::size_t>(n - 1 - i)];
  for (int i = 0; i < restCount; ++i) items[static_cast<std::size_t>(n + i)] = rest[i];
  out.head = c;
  out.items = items;
  out.count = n + restCount;
  return true;
}

}  // namespace

bool spreadApplication(Cell* function, Cell* const* args, int count, Spread& out) {
  out.rewritten = false;
  out.unrewritten = false;
  if (!unwindInto(function, args, count, out)) return false;
  for (int rounds = 0; out.count > 0 && cells::isAtomCell(out.head) && hasLazyHead(out.head); ++rounds) {
    if (rounds == kMaxRewrites) return false;
    const Template* t = templateFor(out.head);
    if (t == nullptr) {
      out.unrewritten = true;
      break;
    }
    if (out.count < t->params) break;
    auto valueOf = [&](const Part& p) { return p.param >= 0 ? out.items[static_cast<std::size_t>(p.param)] : p.cell; };
    std::array<Cell*, kMaxSpread> next{};
    int n = 0;
    if (t->count + out.count - t->params > kMaxSpread) return false;
    for (int i = 0; i < t->count; ++i) next[static_cast<std::size_t>(n++)] = valueOf(t->args[static_cast<std::size_t>(i)]);
    for (int i = t->params; i < out.count; ++i) next[static_cast<std::size_t>(n++)] = out.items[static_cast<std::size_t>(i)];
    Cell* head = valueOf(t->head);
    out.rewritten = true;
    if (n == 0) {
      out.head = head;
      out.count = 0;
      break;
    }
    if (!unwindInto(head, next.data(), n, out)) return false;
  }
  return true;
}

}  // namespace vorn::eval::compiled
