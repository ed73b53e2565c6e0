// The builtins a fuzzed run may call: only the Prelude and the language's own primitives do
// anything, each builtin call paying for its work first (fuzz/work_guard.h); every builtin that
// reaches into the C library or into raw memory (and leak, copy and load, which can read any
// address) answers Z, so a run cannot touch the machine outside its Cells. Shared by the targets
// that evaluate: whole runs and session lines.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>

#include "builtins/convention.h"
#include "builtins/table.h"
#include "program/tables.h"
#include "fuzz/work_guard.h"

namespace vorn::fuzz {

using cells::CellRef;

// The builtins a run may call, each with how its work grows with its arguments.
inline const std::map<std::string, Cost, std::less<>>& allowedBuiltins() {
  static const std::map<std::string, Cost, std::less<>> names = [] {
    std::map<std::string, Cost, std::less<>> costs;
    // arithmetic and comparison
    for (const char* name : {"plus", "dash", "less", "gteq", "same", "diff", "cmpr", "buck", "wave"})
      costs[name] = Cost::Linear;
    for (const char* name : {"mult", "over", "cent"}) costs[name] = Cost::Product;
    costs["powa"] = Cost::Power;
    // tree and atom primitives, indexed access
    for (const char* name : {"left", "rght", "leaf", "type", "raws"}) costs[name] = Cost::Constant;
    for (const char* name : {"lord", "look", "into", "init", "rank", "rows", "real", "tern", "lisp"})
      costs[name] = Cost::Linear;
    costs["lots"] = Cost::Bits;
    costs["cork"] = Cost::FarBit;
    // functions of reals that only compute
    for (const char* name : {"acos", "asin", "atan", "ceil", "cos", "cosh", "erf", "erfc", "exp",
                             "fabs", "floor", "log", "sin", "sinh", "sqrt", "tan", "tanh", "fmod",
                             "hypot", "nextafter", "pow", "ldexp"})
      costs[name] = Cost::Linear;
    return costs;
  }();
  return names;
}

inline CellRef refused(CellRef) { return builtins::wrongType(); }

// Each allowed builtin's entry is replaced by a guard that pays for the call, then calls it.
// Entries are plain function pointers, so every guard is its own function, found by index.
struct Guarded {
  program::BuiltinEntry original = nullptr;
  Cost cost = Cost::Linear;
  int arity = 0;
};
constexpr std::size_t kMaxGuarded = 64;
inline std::array<Guarded, kMaxGuarded> guarded;

template <std::size_t I>
CellRef guardedEntry(CellRef node) {
  const Guarded& g = guarded[I];
  payFor(g.cost, node, g.arity);
  return g.original(std::move(node));
}

template <std::size_t... I>
constexpr std::array<program::BuiltinEntry, kMaxGuarded> guardEntries(std::index_sequence<I...>) {
  return {&guardedEntry<I>...};
}
constexpr std::array<program::BuiltinEntry, kMaxGuarded> kGuardEntries =
    guardEntries(std::make_index_sequence<kMaxGuarded>());

// Builtins a target lets run through entries of its own (which pay or check for themselves).
using OwnEntries = std::map<std::string, program::BuiltinEntry, std::less<>>;

// Replaces the entries of the running program's builtin table: `own` entries for the builtins it
// names, guards for the allowed ones, Z for the rest.
inline void restrictBuiltins(const OwnEntries& own = {}) {
  std::size_t index = 0;
  for (auto& [name, builtin] : program::tables().builtins()) {
    if (auto entry = own.find(name); entry != own.end()) {
      builtin.entry = entry->second;
      continue;
    }
    auto allowed = allowedBuiltins().find(name);
    if (allowed == allowedBuiltins().end()) {
      builtin = {builtin.arity, refused, builtin.family};  // its shortcuts too: compiled code calls them
      continue;
    }
    if (index == kMaxGuarded) __builtin_trap();  // more allowed builtins than guards
    // The first input's table holds the original entries; later tables hold the same ones.
    if (guarded[index].original == nullptr) guarded[index] = {builtin.entry, allowed->second, builtin.arity};
    builtin.entry = kGuardEntries[index++];
  }
}

}  // namespace vorn::fuzz
