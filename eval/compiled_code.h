// Compiled definitions: the code a definition with binders is turned into, and the facts that
// must still hold for that code to stand for the definition. The code is a short list of stack
// instructions over an environment of values (Cells): the parameters, then the letters bound
// inside the body. The compiled executor runs it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "cells/cell.h"
#include "eval/profile.h"
#include "program/tables.h"

namespace vorn::eval::compiled {

using cells::Cell;
using cells::CellRef;

// The instruction set, one row each: the name, the fields the instruction reads, and what it
// does. env[i] is the frame's slot i (parameters first, then the letters the body binds); "the
// machine" means the term a fallback builds is handed to the rewriting machine at that point.
// Jump labels are 32 bits (`target`, `other`); indices into the code's tables are 16 bits. The
// second column says what of the frame's environment the instruction reads (see EnvironmentRead):
// calls after the last instruction that reads it drop the environment first.
#define VORN_COMPILED_OPS(X)                                                                                     \
  X(Load, Slot, "a slot, b word copy",                                                                           \
    "push env[a], which later instructions still read; b=1: only arithmetic reads the copy, so a "               \
    "small integer held as a word is copied as a word")                                                          \
  X(Move, Slot, "a slot", "push env[a] and empty the slot: its last read")                                       \
  X(Store, Slot, "a slot", "pop into env[a], a letter bound inside the body")                                    \
  X(Pop, None, "", "drop the top value")                                                                         \
  X(Constant, None, "a constant",                                                                                \
    "push constants[a], a closed value of the body (shared, as substitution shares it)")                         \
  X(Word, None, "a word", "push words[a], a number of the body that only arithmetic reads, as a word")           \
  X(Pair, None, "", "pop y, pop x, push the fresh Pair (x y)")                                                   \
  X(Builtin, None, "count, a builtin, b name",                                                                   \
    "pop count values, push builtins[a] applied to them (its name Atom is constants[b])")                        \
  X(Arith, Operands, "count, a builtin, b name, other operands",                                                 \
    "Builtin on two operands read where they are (see Operand): two small integers are computed "                \
    "as words with nothing pushed; anything else is pushed as the operands' own instructions "                   \
    "would push it, and goes on as Builtin")                                                                     \
  X(Branch, Fallback, "a fallback, target",                                                                      \
    "pop a value: K goes on, H jumps to target, anything else goes to the machine applied to the "               \
    "branches of fallbacks[a]")                                                                                  \
  X(Test, Fallback, "count, a builtin, b name, c fallback, target",                                              \
    "Builtin then Branch on its result (fallbacks[c]), without making K or H when the builtin "                  \
    "can tell")                                                                                                  \
  X(Compare, OperandsAndFallback, "count, a builtin, b name, c fallback, target, other operands",                \
    "Test on two operands read where they are, as Arith reads them")                                             \
  X(Match, Fallback, "a fallback, target",                                                                       \
    "pop a list: (J h t) pushes h and t, K jumps to target, anything else goes to the machine "                  \
    "applied to the two cases of fallbacks[a]")                                                                  \
  X(Call, None, "count, a callee, c trim",                                                                       \
    "pop count values and enter callees[a] with them; c=1: nothing after reads the environment, "                \
    "which is dropped first (a deep recursion keeps less)")                                                      \
  X(TailCall, None, "count, a callee", "the same, reusing the frame")                                            \
  X(Choose, Fallback, "count, a fallback, target, other",                                                        \
    "the value on top applied to two terms: K goes on, H jumps to target (the value popped); a "                 \
    "strict value taking two or more jumps to other with it; else the machine (fallbacks[a])")                   \
  X(Select, None, "target, other", "pop a value: K goes on, H jumps to target, anything else to other")          \
  X(Check, Fallback, "count, a fallback, b plain, c value context",                                              \
    "the function value on top takes count arguments evaluated first (a strict head taking at "                  \
    "least that many), or else the machine applies it to its arguments' terms (fallbacks[a]); "                  \
    "b=1: every argument is plain (a letter's value or a constant), so a lazy head may take "                    \
    "them as values and Apply decide; c=1: the application stands where the machine would hold "                 \
    "no (T y) frame on top, so a lazy value that gives its one argument back as it is (I) may have "             \
    "it evaluated first")                                                                                        \
  X(Apply, None, "count, a site, b tail, c trim",                                                                \
    "the function value under the top count values applied to them: a definition's name or a "                   \
    "lambda taking that many enters its code (sites[a]), a closure its lifted code, a partial "                  \
    "application completed by them its definition's code or builtin, a lazy combinator rewrites "                \
    "by its definition; else the machine. b=1 in tail position; c as for Call")                                  \
  X(Closure, Fallback, "a fallback, b lambda",                                                                   \
    "push the lambda value fallbacks[a] builds (the lambda of lambdas[b] with its free letters' "                \
    "values in place); applied, it runs the lifted code of lambdas[b]")                                          \
  X(Global, None, "a callee, b fallback",                                                                        \
    "push the value of the parameterless definition callees[a] once it has one, else hand its "                  \
    "name to the machine, which evaluates and memoises it")                                                      \
  X(Fallback, Fallback, "a fallback", "the machine evaluates the term fallbacks[a] builds from the environment") \
  X(Rest, Fallback, "a fallback",                                                                                \
    "nothing, when the call before it gave a value; when that call (compiled for pending calls) "                \
    "handed the machine a term instead, the machine gets the term applied to the terms of "                      \
    "fallbacks[a], the arguments its value was to be applied to")                                                \
  X(Half, None, "b second, other",                                                                               \
    "pop a value: a pair ((V x) y) pushes x (b=0, the value applied to K) or y (b=1, applied to "                \
    "H); anything else jumps to other, the general application")                                                 \
  X(Jump, None, "target", "go on at target")                                                                     \
  X(Return, None, "", "leave the frame with the value on top")                                                   \
  X(Memoise, None, "",                                                                                           \
    "Return, the value first stored as the value of the parameterless definition that the caller's "             \
    "Global (the instruction before its pc) names")

enum class Op : std::uint8_t {
#define VORN_OP_NAME(name, reads, fields, meaning) name,
  VORN_COMPILED_OPS(VORN_OP_NAME)
#undef VORN_OP_NAME
};

// What an instruction reads of the frame's environment: nothing, a slot, the letters its fallback
// may hand the machine, its operands where they are slots, or both of the last two.
enum class EnvironmentRead : std::uint8_t { None, Slot, Fallback, Operands, OperandsAndFallback };

// An instruction's name, what it reads of the environment, its fields and what it does, from the
// table above.
struct OpInfo {
  const char* name;
  EnvironmentRead reads;
  const char* fields;
  const char* meaning;
};

inline const OpInfo& opInfo(Op op) {
  static constexpr OpInfo kInfo[] = {
#define VORN_OP_INFO(name, reads, fields, meaning) {#name, EnvironmentRead::reads, fields, meaning},
      VORN_COMPILED_OPS(VORN_OP_INFO)
#undef VORN_OP_INFO
  };
  return kInfo[static_cast<std::size_t>(op)];
}

// An operand of Arith and Compare, read where it is rather than pushed first: a slot read
// (Load with its word copy), a slot's last read (Move), or a number of the body (Word). Both
// operands of an instruction are packed in its `other` field, 16 bits each, the kind in the top
// two bits of each.
enum class OperandKind : std::uint8_t { Load, Move, Word };

struct Operand {
  OperandKind kind;
  std::uint16_t index;  // the slot, or the index in `words`

  static constexpr std::uint16_t kMaxIndex = 0x3fff;
  static std::uint32_t pack(Operand left, Operand right) { return bits(left) | std::uint32_t{bits(right)} << 16; }
  static Operand left(std::uint32_t packed) { return unpack(static_cast<std::uint16_t>(packed)); }
  static Operand right(std::uint32_t packed) { return unpack(static_cast<std::uint16_t>(packed >> 16)); }

 private:
  static std::uint16_t bits(Operand o) { return static_cast<std::uint16_t>(static_cast<unsigned>(o.kind) << 14 | o.index); }
  static Operand unpack(std::uint16_t b) { return {static_cast<OperandKind>(b >> 14), static_cast<std::uint16_t>(b & kMaxIndex)}; }
};

// One instruction: its operation and up to five operand fields, whose meaning depends on the
// operation (the table above). The compiler makes instructions only through the Emitter
// (compiled_emitter.h), one maker per shape; everything else reads them through the named readers
// below, each of which says which instructions have that operand.
struct Instr {
  Op op;
  std::uint8_t count = 0;    // values the instruction takes
  std::uint16_t a = 0;       // the first index or slot
  std::uint16_t b = 0;       // a second index, or a flag
  std::uint16_t c = 0;       // a third index, or a flag
  std::uint32_t target = 0;  // a jump label
  std::uint32_t other = 0;   // a second jump label, or the packed operands

  std::uint16_t slot() const { return a; }                // Load, Move, Store
  bool wordCopy() const { return b == 1; }                // Load: only arithmetic reads the copy
  std::uint16_t constant() const { return a; }            // Constant
  std::uint16_t word() const { return a; }                // Word
  std::uint16_t builtin() const { return a; }             // Builtin, Arith, Test, Compare
  std::uint16_t name() const { return b; }                // the same four: the builtin's name Atom
  std::uint32_t operands() const { return other; }        // Arith, Compare (see Operand)
  std::uint16_t callee() const { return a; }              // Call, TailCall, Global
  std::uint16_t site() const { return a; }                // Apply
  bool inTail() const { return b == 1; }                  // Apply: its value is the frame's
  bool trims() const { return c == 1; }                   // Call, Apply: drop the environment first
  bool plain() const { return b == 1; }                   // Check: every argument a value already
  bool valueContext() const { return c == 1; }            // Check: no (T y) frame would wait on top
  std::uint16_t lambda() const { return b; }              // Closure
  bool second() const { return b == 1; }                  // Half: the second half, not the first
  std::uint32_t elseTarget() const { return other; }      // Choose (a strict value), Select, Half
  // The fallback: Branch, Match, Choose, Check, Closure, Fallback and Rest keep it in a; Test and
  // Compare in c (a names their builtin); Global in b (a names its callee).
  std::uint16_t fallback() const {
    if (op == Op::Test || op == Op::Compare) return c;
    return op == Op::Global ? b : a;
  }
};

// A letter the body can see at some point, and the slot that holds its value there. `last` marks a
// read after which nothing reads the slot: the fallback then moves the value out.
struct Visible {
  char letter;
  std::uint16_t slot;
  bool last;
};

// What the code cannot compute itself: the term the machine would hold at that point, rebuilt by
// substituting the visible letters' values into `terms` (the definition's own Cells, letters
// free). For a Fallback instruction the term is terms[0] applied to the rest; for Branch and Match
// it is the popped value applied to `terms`. The machine evaluates it where the code would have;
// `tail` means the frame's value is that term's value.
struct Fallback {
  std::vector<Cell*> terms;
  std::vector<Visible> visible;
  bool tail = false;
  std::uint32_t resume = 0;  // not tail: where the code goes on with the term's value
  const char* reason = "";   // why the code cannot go on by itself here, for the profile
};

// A definition called by name, and the definition it held when the call was compiled. The callee's
// code is found at the first call (so compiling never follows a chain of definitions). A pending
// call's value is a condition, taken by the Branch that follows it.
struct Callee {
  CellRef* slot;
  Cell* definition;
  Cell* name;  // the head Atom of the call, for handing the call to the machine
  bool pending = false;
  mutable const struct Code* code = nullptr;
  mutable std::uint64_t checked = 0;  // the revision at which `code` was found current
};

// Where a letter's value is applied: the function last applied there and its code (a definition's
// by its name; a lambda's compiled when the same lambda comes twice running, so that a lambda made
// afresh at every call is left to the machine).
struct Site {
  bool pending = false;
  mutable CellRef lambda;
  mutable const struct Code* code = nullptr;
  mutable int uses = 0;
  mutable std::uint64_t checked = 0;  // the revision at which `code` was decided
  // The closure value last applied here, its template, the values it captured (in the order of
  // their letters, borrowed from the value, which the site holds) and the template's code as
  // found at revision `closureChecked`. The same value applied again needs none of them found.
  mutable CellRef closureValue;
  mutable const struct LambdaTemplate* closure = nullptr;
  mutable std::array<Cell*, 26> closureCaptured{};
  mutable const struct Code* closureCode = nullptr;
  mutable std::uint64_t closureChecked = 0;
  // The partial application last completed here: its head's name Atom, how many arguments it
  // held, and the builtin or definition's code the name stood for at revision `partialChecked`.
  // The same head with as many arguments is completed again without resolving the name.
  mutable CellRef partialHead;
  mutable int partialArgs = 0;
  mutable const program::Builtin* partialBuiltin = nullptr;
  mutable const struct Code* partialCode = nullptr;
  mutable std::uint64_t partialChecked = 0;
};

// A lambda in the body with letters of the body free in it: each evaluation makes a new lambda
// value with those letters' values in place. Its lifted form takes the free letters' values as
// parameters before the lambda's own, so one code serves every value made here.
struct LambdaTemplate {
  Cell* lambda = nullptr;      // the term in the body
  std::uint32_t captured = 0;  // its free letters
  int binders = 0;             // its own leading parameters
  mutable CellRef lifted;      // \c1...\ck\(the lambda), made on first use
};

struct Code {
  CellRef definition;  // the definition compiled (held, so its address names this code alone)
  // Compiled for a call whose value a conditional takes at once: in the machine, the branches
  // wait as (T y) frames on top while the body is evaluated, and a lazy partial application at the
  // top of the body would take them. Such tails are handed to the machine with the branches.
  bool pending = false;
  // The body of a parameterless definition: no parameters. Evaluated once where its value is
  // first needed, it ends with Memoise and hands nothing off in tail position, so that its value
  // is stored however it came; one in the recompute set is evaluated at every use and returns.
  bool memo = false;
  bool recomputed = false;
  int params = 0;
  int slots = 0;  // params, then the letters bound inside the body
  std::vector<Instr> instrs;
  std::vector<CellRef> constants;
  std::vector<std::int64_t> words;
  std::vector<const program::Builtin*> builtins;
  std::vector<Callee> callees;
  std::vector<Site> sites;
  std::vector<Fallback> fallbacks;
  // Terms the compiler built by rewriting the body (a lazy combinator's definition with its
  // argument terms in place, a truth value's chosen argument applied to the rest): fallbacks and
  // constants may point into them.
  std::vector<CellRef> made;
  std::vector<LambdaTemplate> lambdas;
  // Global slots and the definitions they held when this code was made: the code stands for the
  // definition only while every one still holds its Cell and the tables' generation is the same.
  std::vector<std::pair<CellRef*, Cell*>> dependencies;
  std::uint64_t generation = 0;
  mutable std::uint64_t checked = 0;  // the last revision of the definitions it was current at
  mutable profile::Counters* counters = nullptr;  // its entry in the profile, once profiled
  mutable Cell* shown = nullptr;  // for a lambda's lifted code, the lambda: what the profile shows
};

// True when the code still stands for its definition.
inline bool isCurrent(const Code& code) {
  if (code.checked == program::definitionsRevision) return true;
  if (code.generation != program::tables().generation()) return false;
  for (const auto& [slot, cell] : code.dependencies) {
    if (slot->get() != cell) return false;
  }
  code.checked = program::definitionsRevision;
  return true;
}

// True when a call of `callee` from code of generation `generation` may enter compiled code.
inline bool calleeHolds(const Callee& callee, std::uint64_t generation) {
  return generation == program::tables().generation() && callee.slot->get() == callee.definition;
}

}  // namespace vorn::eval::compiled
