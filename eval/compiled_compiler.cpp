// The compiler walks a definition's body once, in the order the machine would evaluate it, and
// emits stack code. Every term it compiles is one the machine would evaluate to a value with no
// pending (T y) frame on top (the body, an argument of a strict call, a binding's value, a branch
// taken): there the machine's steps depend only on the term, so its value may be computed by other
// means. It reads only the cached analysis of the terms (arity, free letters), so it agrees with
// the machine on which applications are saturated. Its recursion follows the nesting of one body
// and stops at a fixed depth, below which the rest is a fallback; callees are compiled when first
// called, never from here.
#include "eval/compiled_compiler.h"

#include <array>
#include <bit>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cells/integer.h"
#include "eval/analysis.h"
#include "eval/compiled_emitter.h"
#include "eval/compiled_value.h"
#include "eval/machine_facts.h"
#include "support/assert.h"

namespace vorn::eval::compiled {

namespace {

constexpr int kMaxDepth = 200;
constexpr int kMaxSlots = 250;
constexpr std::size_t kMaxInstructions = 65000;
// Rewrites at compile time (a lazy combinator's definition put in place of its application, a
// truth value's choice of argument) that one code may take: a combinator that rebuilds itself
// (M M) or doubles its argument must not grow the code without end.
constexpr int kMaxRewrites = 256;
// A truth value applied to more than two arguments compiles both choices and the general
// application after them; past this size a code stops making room for the choices.
constexpr std::size_t kMaxSelectingCode = 8000;
// The largest lazy definition body the compiler rewrites in place.
constexpr int kMaxRewrittenBody = 512;

// Codes by the Cell compiled (a definition or a lambda value, held by the code), one table for
// value context and one for pending calls; a null entry is a refused Cell.
using Codes = std::unordered_map<Cell*, std::unique_ptr<Code>>;

struct Cache {
  std::uint64_t generation = 0;
  Codes codes[4];  // by Purpose
  // Lambda values compiled in this generation. Each code holds its lambda, and with it whatever
  // the lambda's body holds, for as long as the generation lasts; a program that makes fresh
  // lambdas without end must not keep them all, so past a bound the machine applies new ones.
  std::size_t lambdas = 0;
  // Why each refused Cell was refused, for the profile.
  std::unordered_map<Cell*, const char*> refusals;
  // Codes of earlier generations. Compiled frames may still be running one of them when a
  // run-time load changes the generation (from the machine the code handed a term to), so they
  // are kept; they are no longer current, so no new call enters them.
  std::vector<Codes> retired;
};

Cache& cache() {
  static auto* c = new Cache();
  std::uint64_t generation = program::tables().generation();
  if (c->generation != generation) {
    for (Codes& codes : c->codes) {
      if (!codes.empty()) c->retired.push_back(std::move(codes));
      codes.clear();
    }
    c->generation = generation;
    c->lambdas = 0;
    c->refusals.clear();
  }
  return *c;
}

std::uint32_t bit(char letter) { return std::uint32_t{1} << (letter - 'a'); }

bool isLetterAtom(const Cell* c) {
  if (!cells::isAtomCell(c)) return false;
  unsigned char b = cells::firstByteOf(c);
  return b >= 'a' && b <= 'z' && cells::isOneByteAtom(c, static_cast<char>(b));
}

// The global slot of a one-byte Prelude name, when no builtin shadows it.
CellRef* preludeSlot(char name) {
  program::Tables& tables = program::tables();
  std::string_view bytes(&name, 1);
  if (tables.builtins().find(bytes) != tables.builtins().end()) return nullptr;
  auto* entry = tables.globals().entry(bytes);
  return entry == nullptr ? nullptr : &entry->second;
}

// The letters of the leading binders of d (outermost first), when each is a letter; false when d
// has another count of binders or a binder that is no letter.
bool bindersAre(const Cell* d, int count, std::array<char, 5>& letters) {
  for (int i = 0; i < count; ++i) {
    if (binderKind(d) != BinderKind::Lambda || !isLetterAtom(rightOf(leftOf(d)))) return false;
    letters[static_cast<std::size_t>(i)] = letterOf(rightOf(leftOf(d)));
    d = rightOf(d);
  }
  return binderKind(d) != BinderKind::Lambda;
}

int binderCount(const Cell* d) {
  int n = 0;
  while (binderKind(d) == BinderKind::Lambda) {
    ++n;
    d = rightOf(d);
  }
  return n;
}

const Cell* bodyOf(const Cell* d) {
  while (binderKind(d) == BinderKind::Lambda) d = rightOf(d);
  return d;
}

bool isLetter(const Cell* c, char letter) { return cells::isOneByteAtom(c, letter); }

// The Prelude's definitions of the combinators the code takes for granted, by shape: the letters
// may differ, the structure may not.
bool isPrelude(char name, const Cell* d) {
  std::array<char, 5> v{};
  const Cell* body = bodyOf(d);
  switch (name) {
    case 'I':  // \a\a
      return bindersAre(d, 1, v) && isLetter(body, v[0]);
    case 'K':  // \a\b\a
      return bindersAre(d, 2, v) && v[0] != v[1] && isLetter(body, v[0]);
    case 'H':  // \a\I
      return bindersAre(d, 1, v) && isLetter(body, 'I');
    case 'T':  // \a\b\b a
      return hasPreludeTShape(d);
    case 'J':  // \a\b\c\V a b
      return bindersAre(d, 3, v) && v[0] != v[1] && v[0] != v[2] && v[1] != v[2] &&
             !cells::isAtomCell(body) && !cells::isAtomCell(leftOf(body)) &&
             isLetter(leftOf(leftOf(body)), 'V') && isLetter(rightOf(leftOf(body)), v[0]) &&
             isLetter(rightOf(body), v[1]);
    case 'V':  // \a\b\c\c a b
      return bindersAre(d, 3, v) && v[0] != v[1] && v[0] != v[2] && v[1] != v[2] &&
             !cells::isAtomCell(body) && !cells::isAtomCell(leftOf(body)) &&
             isLetter(leftOf(leftOf(body)), v[2]) && isLetter(rightOf(leftOf(body)), v[0]) &&
             isLetter(rightOf(body), v[1]);
    default:
      return false;
  }
}

struct Spine {
  Cell* head = nullptr;
  std::array<Cell*, kMaxArguments> args{};
  std::array<Cell*, kMaxArguments + 1> prefix{};  // prefix[i]: the head applied to i arguments
  int count = 0;
};

bool unwindSpine(Cell* e, Spine& spine) {
  std::array<Cell*, kMaxArguments + 1> down{};
  Cell* c = e;
  int n = 0;
  while (!cells::isAtomCell(c) && !cells::isTextClassCell(c)) {
    if (n == kMaxArguments) return false;
    down[static_cast<std::size_t>(n++)] = c;
    c = leftOf(c);
  }
  spine.head = c;
  spine.count = n;
  spine.prefix[0] = c;
  for (int i = 1; i <= n; ++i) {
    Cell* p = down[static_cast<std::size_t>(n - i)];
    spine.prefix[static_cast<std::size_t>(i)] = p;
    spine.args[static_cast<std::size_t>(i - 1)] = rightOf(p);
  }
  return true;
}

bool isNameByte(unsigned char b) {
  return !isDatumOrMarkerByte(b) && b != '{' && b != '\\' && b != 0;
}

class Compiler {
 public:
  explicit Compiler(Code& code) : code_(code), out_(code), pending_(code.pending) { slotOf_.fill(-1); }

  // Compiles the definition; on refusal, `refusal` says why.
  bool compile(const char*& refusal) {
    Cell* body = code_.definition.get();
    while (binderKind(body) == BinderKind::Lambda) {
      refusal = "a parameter that is no letter";
      if (!isLetterAtom(rightOf(leftOf(body)))) return false;
      slotOf_[letterOf(rightOf(leftOf(body))) - 'a'] = code_.params++;  // a later binder wins
      body = rightOf(body);
    }
    refusal = "more parameters than compiled code takes";
    if ((code_.params == 0) != code_.memo || code_.params > kMaxArguments) return false;
    code_.slots = code_.params;
    // The machine evaluates a function part first behind a (T y) frame (a builtin's earlier
    // argument, an operator name, a condition) and resumes it by T's definition; the code takes
    // the Prelude's T for granted.
    refusal = "the program's own T";
    if (!depend('T')) return false;
    refusal = "a body the compiler could not take";
    // A memoised body ends with Memoise, so that its value is stored however it came.
    bool memoised = code_.memo && !code_.recomputed;
    if (!emit(body, !memoised, 0, 0)) return false;
    if (memoised) out_.memoise();
    // Code that only hands the body to the machine gains nothing over substitution.
    if (out_.size() == (memoised ? 2U : 1U) && out_.at(0).op == Op::Fallback) {
      refusal = code_.fallbacks[out_.at(0).fallback()].reason;
      return false;
    }
    refusal = "a body too large for one code";
    if (out_.size() > kMaxInstructions) return false;  // tables are indexed in 16 bits
    markTrims();
    return true;
  }

 private:
  Code& code_;
  Emitter out_;
  bool pending_;                  // compiled for a call whose value a conditional takes at once
  int rewrites_ = 0;              // rewrites at compile time so far (kMaxRewrites)
  std::array<int, 26> slotOf_{};  // the slot each letter names at this point, or -1

  bool readsEnvironment(const Instr& in) const {
    switch (opInfo(in.op).reads) {
      case EnvironmentRead::None:
        return false;
      case EnvironmentRead::Slot:
        return true;
      case EnvironmentRead::Fallback:
        return !code_.fallbacks[in.fallback()].visible.empty();
      case EnvironmentRead::Operands:
        return operandsRead(in);
      case EnvironmentRead::OperandsAndFallback:
        return operandsRead(in) || !code_.fallbacks[in.fallback()].visible.empty();
    }
    CORE_UNREACHABLE();
  }

  static bool operandsRead(const Instr& in) {
    return Operand::left(in.other).kind != OperandKind::Word || Operand::right(in.other).kind != OperandKind::Word;
  }

  // Calls placed after every instruction that reads the environment drop it before they enter
  // their callee: code only jumps forward, so nothing on any path after them reads it.
  void markTrims() {
    std::size_t after = 0;
    for (std::size_t i = 0; i < out_.size(); ++i) {
      if (readsEnvironment(out_.at(i))) after = i + 1;
    }
    for (std::size_t i = after; i < out_.size(); ++i) {
      const Instr& in = out_.at(i);
      if (in.op == Op::Call || (in.op == Op::Apply && !in.inTail())) out_.markTrims(i);
    }
  }
  std::uint32_t here() const { return out_.here(); }

  // An argument pushed by `in` is read only by an arithmetic builtin, which cannot tell one Cell
  // from another: a letter's word may be copied, a small number of the body pushed as a word.
  void readByArithmetic(std::size_t i) {
    const Instr& in = out_.at(i);
    std::int64_t n;
    int word = -1;
    if (in.op == Op::Constant && cells::smallDecimal(code_.constants[in.constant()].get(), n) && Value::fitsWord(n)) {
      code_.words.push_back(n);
      word = static_cast<int>(code_.words.size() - 1);
    }
    out_.readByArithmetic(i, word);
  }

  std::uint16_t constant(Cell* c) {
    code_.constants.push_back(CellRef::borrow(c));
    return static_cast<std::uint16_t>(code_.constants.size() - 1);
  }

  void finish(bool tail) {
    if (tail) out_.ret();
  }

  // The Prelude's definition of a one-byte name, recorded as a dependency of the code.
  bool depend(char name) {
    CellRef* slot = preludeSlot(name);
    if (slot == nullptr || !isPrelude(name, slot->get())) return false;
    code_.dependencies.emplace_back(slot, slot->get());
    return true;
  }

  // ---- fallbacks ------------------------------------------------------------------------------

  // A fallback over `terms`, the letters they read after it marked by `live`.
  std::uint16_t fallback(std::vector<Cell*> terms, bool tail, std::uint32_t live, const char* reason) {
    std::uint32_t letters = 0;
    for (Cell* t : terms) letters |= variableSet(t);
    Fallback f;
    f.terms = std::move(terms);
    f.tail = tail;
    f.reason = reason;
    for (int letter = 0; letter < 26; ++letter) {
      if ((letters >> letter & 1) == 0 || slotOf_[letter] < 0) continue;
      f.visible.push_back({static_cast<char>('a' + letter), static_cast<std::uint16_t>(slotOf_[letter]),
                           (live >> letter & 1) == 0});
    }
    code_.fallbacks.push_back(std::move(f));
    return static_cast<std::uint16_t>(code_.fallbacks.size() - 1);
  }

  bool emitFallback(Cell* e, bool tail, std::uint32_t live, const char* reason) {
    std::uint16_t index = fallback({e}, tail, live, reason);
    out_.fallback(index);
    code_.fallbacks[index].resume = here();
    return true;
  }

  // ---- terms ----------------------------------------------------------------------------------

  // Emits code leaving e's value on the stack (or returning it, in tail position). `live` holds
  // the letters read after e.
  bool emit(Cell* e, bool tail, std::uint32_t live, int depth) {
    if (depth > kMaxDepth) return emitFallback(e, tail, live, "the expression is nested too deep to compile");
    if (cells::isAtomCell(e)) return emitAtom(e, tail, live);
    if (cells::isTextClassCell(e) || (variableSet(e) == 0 && isValue(e))) {
      // A closed lambda is one shared Cell, remembered as a lambda of this code when pushed.
      if (!cells::isTextClassCell(e) && binderKind(e) == BinderKind::Lambda) return emitClosure(e, tail, live);
      out_.constant(constant(e));
      finish(tail);
      return true;
    }
    switch (binderKind(e)) {
      case BinderKind::Lambda:  // a value once its free letters are replaced
        return emitClosure(e, tail, live);
      case BinderKind::Binding:  // ((({ c) x) body)
        return emitBound(e, rightOf(leftOf(leftOf(e))), rightOf(leftOf(e)), rightOf(e), tail, live, depth);
      case BinderKind::Other:
        break;
    }
    Spine spine;
    if (!unwindSpine(e, spine)) return emitFallback(e, tail, live, "an application with more than twelve arguments");
    Cell* head = spine.head;
    if (isDatum(head)) return emitDatumApplied(e, spine, tail, live, depth);
    if (isLetterAtom(head)) return emitLetterHead(e, spine, tail, live, depth);
    if (cells::isOneByteAtom(head, '\\') && spine.count == 3) {  // ((\ c) body) a
      return emitBound(e, spine.args[0], spine.args[2], spine.args[1], tail, live, depth);
    }
    if (cells::isOneByteAtom(head, '\\') || cells::isOneByteAtom(head, '{')) return emitBinderApplied(e, spine, tail, live, depth);
    if (!isNameByte(cells::firstByteOf(head))) return emitFallback(e, tail, live, "a marker at the head of an application");
    int n = arity(e);
    if (n > 0) return emitPartial(e, spine, tail, live, depth);
    if (hasLazyHead(e)) return emitLazy(e, spine, tail, live, depth);
    Resolution resolution = resolveHead(head);
    if (resolution.builtin != nullptr) return emitBuiltin(spine, head, *resolution.builtin, tail, live, depth);
    if (resolution.definition == nullptr) return emitFallback(e, tail, live, "a name with no definition (the machine reports it)");
    Cell* d = resolution.definition->get();
    int binders = binderCount(d);
    if (binders == 0) return emitParameterless(e, spine, resolution, tail, live, depth);
    if (arity(head) != binders) return emitFallback(e, tail, live, "a definition's name analysed while it took another count of parameters");
    if (spine.count == binders + 2 && depend('K') && depend('H') && depend('I')) {
      // A conditional on the value of a call: the call is pending, its value taken at once.
      std::uint32_t branchLetters = variableSet(spine.args[static_cast<std::size_t>(binders)]) |
                                    variableSet(spine.args[static_cast<std::size_t>(binders + 1)]);
      if (!emitArguments(spine, 0, binders, live | branchLetters, depth)) return false;
      emitCall(resolution, d, head, binders, false, true);
      return emitBranches(spine.args[static_cast<std::size_t>(binders)],
                          spine.args[static_cast<std::size_t>(binders + 1)], nullptr, tail, live, depth);
    }
    if (spine.count != binders) return emitCallApplied(spine, resolution, d, binders, tail, live, depth);
    if (!emitArguments(spine, 0, spine.count, live, depth)) return false;
    emitCall(resolution, d, head, binders, tail, tail && pending_);
    return true;
  }

  static bool isDatum(Cell* c) {
    return cells::isTextClassCell(c) || (cells::isAtomCell(c) && cells::startsDatum(cells::firstByteOf(c)));
  }

  // A number, text, blob or real applied to one argument: the argument is evaluated (data are
  // strict heads) and the datum taken apart at run time. Applied to more, the value it rewrites
  // to would take the others unevaluated: the machine's.
  bool emitDatumApplied(Cell* e, const Spine& spine, bool tail, std::uint32_t live, int depth) {
    if (spine.count != 1) return emitFallback(e, tail, live, "data applied to more than one argument");
    out_.constant(constant(spine.head));
    return emitCheckedApply(spine, 0, tail, live, depth);
  }

  // A lambda ((\ c) body) given its argument and more, or a binding ((({ c) x) body) given
  // arguments. The machine evaluates the bound value, puts it in the body and evaluates that with
  // the others waiting as (T y) frames: where the body is a value once its letters are replaced
  // (a lambda, a letter, a constant), nothing can take them, and the body applied to them is
  // compiled in place.
  bool emitBinderApplied(Cell* e, const Spine& spine, bool tail, std::uint32_t live, int depth) {
    bool lambda = cells::isOneByteAtom(spine.head, '\\');
    Cell* body = spine.args[lambda ? 1 : 2];
    bool valueShaped = binderKind(body) == BinderKind::Lambda || cells::isAtomCell(body) ||
                       cells::isTextClassCell(body) || (variableSet(body) == 0 && isValue(body));
    // The other arguments stand outside the binder's scope: one that reads the bound letter means
    // the letter of the scope around, which the body's binding would hide.
    Cell* binder = spine.args[0];
    bool hides = isLetterAtom(binder) && (lettersOf(spine, 3, spine.count) & bit(letterOf(binder))) != 0;
    if (spine.count <= 3 || !valueShaped || hides) {
      return emitFallback(e, tail, live, "a lambda or a binding applied to more arguments than it binds");
    }
    CellRef applied = CellRef::borrow(body);
    for (int i = 3; i < spine.count; ++i) applied = cells::makePair(std::move(applied), CellRef::borrow(spine.args[static_cast<std::size_t>(i)]));
    return emitBound(e, spine.args[0], spine.args[lambda ? 2 : 1], keep(std::move(applied)), tail, live, depth);
  }

  // The letters the arguments first..end of the spine read.
  static std::uint32_t lettersOf(const Spine& spine, int first, int end) {
    std::uint32_t letters = 0;
    for (int i = first; i < end; ++i) letters |= variableSet(spine.args[static_cast<std::size_t>(i)]);
    return letters;
  }

  // A definition given more arguments than it has parameters. The machine evaluates the call with
  // the others waiting as (T y) frames on top, then applies its value to them: the call is one
  // for pending calls, and should it hand the machine a term, Rest gives the machine that term
  // applied to the other arguments, as it would hold them.
  bool emitCallApplied(const Spine& spine, const Resolution& resolution, Cell* d, int binders, bool tail,
                       std::uint32_t live, int depth) {
    if (!emitArguments(spine, 0, binders, live | lettersOf(spine, binders, spine.count), depth)) return false;
    emitCall(resolution, d, spine.head, binders, false, true);
    std::vector<Cell*> others(spine.args.begin() + binders, spine.args.begin() + spine.count);
    std::uint16_t rest = fallback(std::move(others), tail, live, "a call applied to more arguments handed back a term");
    out_.rest(rest);
    if (!emitTopAppliedTo(spine, binders, tail, live, depth)) return false;
    code_.fallbacks[rest].resume = here();
    return true;
  }

  // The value on top of the stack applied to the arguments first.. of the spine, as the machine
  // applies the value of a function part evaluated first: the value is bound to a letter that
  // nothing else here reads, and the application compiles as that letter's value applied to them
  // (a truth value choosing among them, a lazy value taking them unevaluated, a function entered).
  bool emitTopAppliedTo(const Spine& spine, int first, bool tail, std::uint32_t live, int depth) {
    std::uint32_t taken = live | lettersOf(spine, first, spine.count);
    int letter = -1;
    for (int l = 0; l < 26 && letter < 0; ++l) {
      if ((taken >> l & 1) == 0 && slotOf_[l] < 0) letter = l;
    }
    for (int l = 0; l < 26 && letter < 0; ++l) {
      if ((taken >> l & 1) == 0) letter = l;
    }
    if (letter < 0 || code_.slots >= kMaxSlots) return emitCheckedApply(spine, first, tail, live, depth);
    Spine applied;
    CellRef term(std::string(1, static_cast<char>('a' + letter)));
    applied.head = term.get();
    applied.prefix[0] = term.get();
    for (int i = first; i < spine.count; ++i) {
      term = cells::makePair(std::move(term), CellRef::borrow(spine.args[static_cast<std::size_t>(i)]));
      applied.args[static_cast<std::size_t>(applied.count)] = spine.args[static_cast<std::size_t>(i)];
      applied.prefix[static_cast<std::size_t>(++applied.count)] = term.get();
    }
    Cell* whole = keep(std::move(term));
    auto slot = static_cast<std::uint16_t>(code_.slots++);
    out_.store(slot);
    int saved = slotOf_[letter];
    slotOf_[letter] = slot;
    bool ok = emitLetterHead(whole, applied, tail, live, depth);
    slotOf_[letter] = saved;
    return ok;
  }

  void emitCall(const Resolution& resolution, Cell* d, Cell* head, int count, bool tail, bool pending) {
    code_.callees.push_back({resolution.definition, d, head, pending});
    auto index = static_cast<std::uint16_t>(code_.callees.size() - 1);
    out_.call(count, index, tail);
  }

  // A term whose code only pushes a Cell the machine would have in its place: a letter bound here,
  // or a closed value.
  bool isPlain(Cell* e) const {
    if (isLetterAtom(e)) return slotOf_[letterOf(e) - 'a'] >= 0;
    return cells::isTextClassCell(e) || (variableSet(e) == 0 && isValue(e));
  }

  // A lambda with free letters: the value made by putting their values in, remembered as made
  // here so that applying it can run one code for every such value.
  bool emitClosure(Cell* e, bool tail, std::uint32_t live) {
    std::uint16_t f = fallback({e}, false, live, "");
    std::uint32_t captured = 0;
    for (const Visible& v : code_.fallbacks[f].visible) captured |= bit(v.letter);
    if (captured != variableSet(e) || std::popcount(captured) + binderCount(e) > kMaxArguments) {
      code_.fallbacks[f].reason = "a lambda whose free letters are replaced";
      code_.fallbacks[f].tail = tail;
      out_.fallback(f);
      code_.fallbacks[f].resume = here();
      return true;
    }
    LambdaTemplate t;
    t.lambda = e;
    t.captured = captured;
    t.binders = binderCount(e);
    code_.lambdas.push_back(std::move(t));
    out_.closure(f, static_cast<std::uint16_t>(code_.lambdas.size() - 1));
    finish(tail);
    return true;
  }

  bool emitAtom(Cell* e, bool tail, std::uint32_t live) {
    if (isLetterAtom(e)) {
      int letter = cells::firstByteOf(e) - 'a';
      int slot = slotOf_[letter];
      if (slot < 0) return emitFallback(e, tail, live, "a letter not bound here");
      bool read = (live >> letter & 1) != 0;
      if (read) {
        out_.load(static_cast<std::uint16_t>(slot));
      } else {
        out_.move(static_cast<std::uint16_t>(slot));
      }
      finish(tail);
      return true;
    }
    if (isValue(e)) {
      out_.constant(constant(e));
      finish(tail);
      return true;
    }
    unsigned char first = cells::firstByteOf(e);
    if (!isNameByte(first) || hasLazyHead(e)) return emitFallback(e, tail, live, "a name that is data, a marker or a lazy letter");
    Spine spine;
    spine.head = e;
    spine.prefix[0] = e;
    Resolution resolution = resolveHead(e);
    if (resolution.builtin != nullptr) return emitBuiltin(spine, e, *resolution.builtin, tail, live, 0);
    if (resolution.definition != nullptr && binderCount(resolution.definition->get()) == 0) {
      return emitParameterless(e, spine, resolution, tail, live, 0);
    }
    return emitFallback(e, tail, live, "a name with no definition (the machine reports it)");
  }

  // Arguments first..end of the spine, left to right.
  bool emitArguments(const Spine& spine, int first, int end, std::uint32_t live, int depth) {
    for (int i = first; i < end; ++i) {
      std::uint32_t later = live;
      for (int j = i + 1; j < end; ++j) later |= variableSet(spine.args[static_cast<std::size_t>(j)]);
      if (!emit(spine.args[static_cast<std::size_t>(i)], false, later, depth + 1)) return false;
    }
    return true;
  }

  // A builtin applied to its arguments, to them and two branches (a conditional), or to them and
  // others its value is applied to.
  bool emitBuiltin(const Spine& spine, Cell* name, const program::Builtin& builtin, bool tail, std::uint32_t live,
                   int depth) {
    int n = builtin.arity;
    if (spine.count < n) return emitBuiltinPartial(spine, name, tail, live, depth);
    std::uint32_t others = lettersOf(spine, n, spine.count);
    if (spine.count == n) return emitBuiltinCall(spine, name, builtin, nullptr, tail, live, depth);
    if (spine.count == n + 2 && depend('K') && depend('H') && depend('I')) {
      Instr call;
      if (!emitBuiltinCall(spine, name, builtin, &call, false, live | others, depth)) return false;
      if (n != 2 || builtin.truth == nullptr) out_.place(call);
      return emitBranches(spine.args[static_cast<std::size_t>(n)], spine.args[static_cast<std::size_t>(n + 1)],
                          n == 2 && builtin.truth != nullptr ? &call : nullptr, tail, live, depth);
    }
    // A builtin's arguments are evaluated in value context wherever its application stands, and
    // its value is a value: the function part's value, applied to the others.
    if (!emitBuiltinCall(spine, name, builtin, nullptr, false, live | others, depth)) return false;
    return emitTopAppliedTo(spine, n, tail, live, depth);
  }

  // A builtin's name given fewer arguments than it takes, where the name came from a
  // parameterless definition (`op\plus`, then `op 1`): the machine evaluates the name to that
  // Atom and builds the partial application on it, a fresh Pair for each argument.
  bool emitBuiltinPartial(const Spine& spine, Cell* name, bool tail, std::uint32_t live, int depth) {
    out_.constant(constant(name));
    for (int i = 0; i < spine.count; ++i) {
      if (!emit(spine.args[static_cast<std::size_t>(i)], false, live | lettersOf(spine, i + 1, spine.count), depth + 1)) {
        return false;
      }
      out_.pair();
    }
    finish(tail);
    return true;
  }

  // The builtin's own arguments and its call; with `held`, the call is left there for the caller
  // to push (or to fuse with a choice).
  bool emitBuiltinCall(const Spine& spine, Cell* name, const program::Builtin& builtin, Instr* held, bool tail,
                       std::uint32_t live, int depth) {
    int n = builtin.arity;
    code_.builtins.push_back(&builtin);
    auto index = static_cast<std::uint16_t>(code_.builtins.size() - 1);
    std::size_t first = out_.size();
    for (int i = 0; i < n; ++i) {
      std::uint32_t later = live | lettersOf(spine, i + 1, n);
      std::size_t start = out_.size();
      if (!emit(spine.args[static_cast<std::size_t>(i)], false, later, depth + 1)) return false;
      if (builtin.word != nullptr && out_.size() == start + 1) readByArithmetic(start);
    }
    Instr call = Emitter::builtinCall(n, index, constant(name));
    if (n == 2 && builtin.word != nullptr) fuseOperands(first, call);
    if (held != nullptr) {
      *held = call;
      return true;
    }
    out_.place(call);
    finish(tail);
    return true;
  }

  // A two-argument builtin with a word shortcut whose arguments are one instruction each, a slot
  // read or a number: the builtin reads them where they are, so two small integers need no push.
  void fuseOperands(std::size_t first, Instr& call) {
    if (out_.size() != first + 2) return;
    std::array<Operand, 2> operands{};
    for (std::size_t i = 0; i < 2; ++i) {
      const Instr& in = out_.at(first + i);
      if (in.op == Op::Load && in.wordCopy() && in.slot() <= Operand::kMaxIndex) {
        operands[i] = {OperandKind::Load, in.slot()};
      } else if (in.op == Op::Move && in.slot() <= Operand::kMaxIndex) {
        operands[i] = {OperandKind::Move, in.slot()};
      } else if (in.op == Op::Word && in.word() <= Operand::kMaxIndex) {
        operands[i] = {OperandKind::Word, in.word()};
      } else {
        return;
      }
    }
    out_.fuseOperands(first, call, Operand::pack(operands[0], operands[1]));
  }

  // The value on the stack applied to two branches: K takes the first, H the second (the
  // Prelude's K, H and I pick one of them unevaluated); anything else is the machine's. With a
  // comparison `test`, the comparison and the choice are one instruction.
  bool emitBranches(Cell* yes, Cell* no, const Instr* test, bool tail, std::uint32_t live, int depth) {
    std::uint16_t f = fallback({yes, no}, tail, live, "the condition was no truth value");
    Emitter::Label branch = test != nullptr ? out_.test(*test, f) : out_.branch(f);
    if (!emit(yes, tail, live, depth + 1)) return false;
    return emitSecondArm(branch, no, f, tail, live, depth);
  }

  // After the first arm of the two-way choice at `choice`: a jump over the second arm (in tail
  // position each arm returns by itself), the choice's other target, the second arm, and the
  // place where both arms and the value of fallback f go on.
  bool emitSecondArm(Emitter::Label choice, Cell* second, std::uint16_t f, bool tail, std::uint32_t live,
                     int depth) {
    Emitter::Label jump = tail ? 0 : out_.jump();
    out_.patchTarget(choice);
    if (!emit(second, tail, live, depth + 1)) return false;
    if (!tail) {
      out_.patchTarget(jump);
      code_.fallbacks[f].resume = here();
    }
    return true;
  }

  // A parameterless definition: one whose value is a builtin's name (the operators) is that
  // builtin's call with the stored Atom; one that is a value already is that value.
  bool emitParameterless(Cell* e, const Spine& spine, const Resolution& resolution, bool tail, std::uint32_t live,
                         int depth) {
    Cell* d = resolution.definition->get();
    if (!isValue(d)) {
      // Evaluated once and memoised, in value context wherever it stands; one in the recompute set
      // is evaluated where it stands, so with (T y) frames on top it is the machine's.
      bool recomputed = program::tables().recompute().count(*resolution.name) != 0;
      if (tail && pending_ && (spine.count == 0 || recomputed)) {
        return emitFallback(e, tail, live, "a parameterless definition evaluated afresh under a pending conditional");
      }
      if (spine.count > 0 && (recomputed || arity(spine.head) != 0)) {
        return emitFallback(e, tail, live, "a parameterless definition evaluated afresh at every use, used with arguments");
      }
      code_.callees.push_back({resolution.definition, d, spine.head});
      code_.fallbacks.push_back({{spine.head}, {}, false, here() + 1, "a parameterless definition evaluated for the first time"});
      out_.global(static_cast<std::uint16_t>(code_.callees.size() - 1), static_cast<std::uint16_t>(code_.fallbacks.size() - 1));
      if (spine.count > 0) return emitTopAppliedTo(spine, 0, tail, live, depth);
      finish(tail);
      return true;
    }
    code_.dependencies.emplace_back(resolution.definition, d);
    if (spine.count == 0) {
      out_.constant(constant(d));
      finish(tail);
      return true;
    }
    if (arity(spine.head) != 0) return emitFallback(e, tail, live, "a parameterless name applied to arguments, analysed while it took parameters");
    if (cells::isAtomCell(d) && isNameByte(cells::firstByteOf(d))) {
      Resolution named = resolveHead(d);
      if (named.builtin != nullptr && arity(d) == named.builtin->arity) return emitBuiltin(spine, d, *named.builtin, tail, live, depth);
    }
    return emitDefinedValueApplied(spine, d, tail, live, depth);
  }

  // A partial application: the machine evaluates its arguments left to right and builds the
  // Pairs; the longest closed prefix that is a value already is the definition's own Cell.
  bool emitPartial(Cell* e, const Spine& spine, bool tail, std::uint32_t live, int depth) {
    // A lazy one at the top of a pending call's body takes the waiting branches: the machine's.
    if (tail && pending_ && hasLazyHead(e)) return emitFallback(e, tail, live, "a lazy partial application that takes the arguments waiting for the call's value");
    int shared = 0;
    while (shared < spine.count) {
      Cell* p = spine.prefix[static_cast<std::size_t>(shared + 1)];
      if (variableSet(p) != 0 || !isValue(p)) break;
      ++shared;
    }
    out_.constant(constant(spine.prefix[static_cast<std::size_t>(shared)]));
    for (int i = shared; i < spine.count; ++i) {
      std::uint32_t later = live;
      for (int j = i + 1; j < spine.count; ++j) later |= variableSet(spine.args[static_cast<std::size_t>(j)]);
      if (!emit(spine.args[static_cast<std::size_t>(i)], false, later, depth + 1)) return false;
      out_.pair();
    }
    finish(tail);
    return true;
  }

  // ---- rewriting at compile time -------------------------------------------------------------

  // The Pair (f x), made here for a rewritten term. `ok` turns false when it is a closed value: the
  // machine would build that Pair afresh at every evaluation, where code would share one Cell.
  CellRef fresh(CellRef f, CellRef x, bool& ok) {
    CellRef pair = cells::makePair(std::move(f), std::move(x));
    if (variableSet(pair.get()) == 0 && isValue(pair.get())) ok = false;
    return pair;
  }

  Cell* keep(CellRef term) {
    code_.made.push_back(std::move(term));
    return code_.made.back().get();
  }

  // The body with each parameter in `mask` replaced by its argument term, as the machine's
  // substitution builds it: a subtree without a parameter is shared, the Pairs above one are new.
  // The body has no binders (scanBody), so no argument's letter can be captured.
  CellRef instance(Cell* body, std::uint32_t mask, const std::array<Cell*, 26>& by, bool& ok) {
    if ((variableSet(body) & mask) == 0 || cells::isTextClassCell(body)) return CellRef::borrow(body);
    if (cells::isAtomCell(body)) return CellRef::borrow(by[static_cast<std::size_t>(letterOf(body) - 'a')]);
    CellRef l = instance(leftOf(body), mask, by, ok);
    CellRef r = instance(rightOf(body), mask, by, ok);
    return fresh(std::move(l), std::move(r), ok);
  }

  // Counts each letter's occurrences in a definition body; false when the body binds a letter or
  // is too large to rewrite in place.
  static bool scanBody(Cell* body, std::array<int, 26>& uses) {
    std::vector<Cell*> work{body};
    int nodes = 0;
    while (!work.empty()) {
      Cell* c = work.back();
      work.pop_back();
      if (++nodes > kMaxRewrittenBody) return false;
      if (cells::isTextClassCell(c) || variableSet(c) == 0) continue;
      if (cells::isAtomCell(c)) {
        ++uses[static_cast<std::size_t>(letterOf(c) - 'a')];
        continue;
      }
      if (binderKind(c) != BinderKind::Other) return false;
      work.push_back(leftOf(c));
      work.push_back(rightOf(c));
    }
    return true;
  }

  // A lazy head with at least as many arguments as its definition has parameters: the machine
  // puts the argument terms, unevaluated, in place of the parameters and evaluates the result
  // applied to the remaining arguments. The code compiles that term instead. An argument that a
  // body uses twice must be one the machine would evaluate afresh at each use (or a letter), so
  // that two uses are two evaluations here as there; a value built around a letter would be one
  // Cell in the machine and two here.
  bool emitLazy(Cell* e, const Spine& spine, bool tail, std::uint32_t live, int depth) {
    Resolution resolution = resolveHead(spine.head);
    if (resolution.builtin != nullptr || resolution.definition == nullptr || ++rewrites_ > kMaxRewrites) {
      return emitFallback(e, tail, live, "a lazy letter with no definition, a builtin's name or too many rewrites");
    }
    Cell* d = resolution.definition->get();
    std::array<char, kMaxArguments> letters{};
    int k = 0;
    std::uint32_t mask = 0;
    Cell* body = d;
    while (binderKind(body) == BinderKind::Lambda && k < spine.count) {
      Cell* binder = rightOf(leftOf(body));
      if (!isLetterAtom(binder) || (mask & bit(letterOf(binder))) != 0) return emitFallback(e, tail, live, "a lazy definition with a repeated or odd parameter");
      letters[static_cast<std::size_t>(k++)] = letterOf(binder);
      mask |= bit(letterOf(binder));
      body = rightOf(body);
    }
    std::array<int, 26> uses{};
    if (k == 0 || binderKind(body) == BinderKind::Lambda || (variableSet(body) & ~mask) != 0 ||
        !scanBody(body, uses)) {
      return emitFallback(e, tail, live, "a lazy definition too large or with binders of its own");
    }
    std::array<Cell*, 26> by{};
    for (int i = 0; i < k; ++i) {
      Cell* a = spine.args[static_cast<std::size_t>(i)];
      auto letter = static_cast<std::size_t>(letters[static_cast<std::size_t>(i)] - 'a');
      if (uses[letter] > 1 && !isLetterAtom(a) && variableSet(a) != 0 && isValue(a)) return emitFallback(e, tail, live, "a lazy letter that uses an argument value twice");
      by[letter] = a;
    }
    bool ok = true;
    CellRef term = instance(body, mask, by, ok);
    for (int i = k; i < spine.count; ++i) term = fresh(std::move(term), CellRef::borrow(spine.args[static_cast<std::size_t>(i)]), ok);
    if (!ok) return emitFallback(e, tail, live, "a lazy letter that builds a closed value");
    code_.dependencies.emplace_back(resolution.definition, d);
    return emit(keep(std::move(term)), tail, live, depth + 1);
  }

  // A parameterless definition whose value is a value d (the Prelude's `!` is (V H K), `.` is T)
  // applied to arguments: the machine applies d to them, so the code compiles that application.
  // Where that would build a closed value afresh (one Cell in the code, a new one at every
  // evaluation in the machine), d is applied at run time instead.
  bool emitDefinedValueApplied(const Spine& spine, Cell* d, bool tail, std::uint32_t live, int depth) {
    bool ok = ++rewrites_ <= kMaxRewrites;
    CellRef term = CellRef::borrow(d);
    for (int i = 0; i < spine.count && ok; ++i) term = fresh(std::move(term), CellRef::borrow(spine.args[static_cast<std::size_t>(i)]), ok);
    if (ok) return emit(keep(std::move(term)), tail, live, depth + 1);
    out_.constant(constant(d));
    return emitTopAppliedTo(spine, 0, tail, live, depth);
  }

  // A letter's value x bound to `letter` while `body` is evaluated: a `{` binding or an applied
  // lambda. The machine evaluates x to a value first and substitutes it.
  bool emitBound(Cell* e, Cell* binder, Cell* x, Cell* body, bool tail, std::uint32_t live, int depth) {
    if (!isLetterAtom(binder) || code_.slots >= kMaxSlots) return emitFallback(e, tail, live, "a binding of something other than a letter, or too many letters");
    char letter = letterOf(binder);
    std::uint32_t bodyLetters = variableSet(body);
    if (!emit(x, false, live | (bodyLetters & ~bit(letter)), depth + 1)) return false;
    if ((bodyLetters & bit(letter)) == 0) {
      out_.pop();
      return emit(body, tail, live & ~bit(letter), depth + 1);
    }
    auto slot = static_cast<std::uint16_t>(code_.slots++);
    out_.store(slot);
    int saved = slotOf_[letter - 'a'];
    slotOf_[letter - 'a'] = slot;
    bool ok = emit(body, tail, live & ~bit(letter), depth + 1);
    slotOf_[letter - 'a'] = saved;
    return ok;
  }

  // A letter's value applied to arguments. The value is looked at first: when its head is lazy,
  // or it takes fewer arguments than it is given, the machine gets the whole application with the
  // arguments unevaluated (it would not evaluate them all first). Otherwise the arguments are
  // evaluated in order, and a lambda or a definition's name taking exactly that many runs its
  // code. With three arguments or more, the last two are taken for the branches of a conditional
  // on the value of the rest; when the value takes other than that many, the machine gets the
  // whole conditional, so nothing is lost if they were not.
  bool emitApply(const Spine& spine, bool tail, std::uint32_t live, int depth) {
    if (!emitAtom(spine.head, false, live | lettersOf(spine, 0, spine.count))) return false;
    return emitCheckedApply(spine, 0, tail, live, depth);
  }

  // The same for the value on top of the stack, applied to the arguments first.. of the spine.
  bool emitCheckedApply(const Spine& spine, int first, bool tail, std::uint32_t live, int depth) {
    int end = spine.count;
    bool conditional = end - first >= 3 && depend('K') && depend('H') && depend('I');
    if (conditional) end -= 2;
    std::uint16_t check = fallback(std::vector<Cell*>(spine.args.begin() + first, spine.args.begin() + spine.count), tail,
                                   live, "the applied value takes its arguments unevaluated, or fewer than given");
    bool plain = true;  // every argument is a letter's value or a constant: evaluating it does nothing
    for (int i = first; i < end; ++i) plain = plain && isPlain(spine.args[static_cast<std::size_t>(i)]);
    int count = end - first;
    out_.check(count, check, plain, !conditional && !(tail && pending_));
    if (!emitArguments(spine, first, end, live | lettersOf(spine, end, spine.count), depth)) return false;
    code_.sites.emplace_back();
    code_.sites.back().pending = conditional || (tail && pending_);
    bool tailCall = tail && !conditional;
    out_.apply(count, static_cast<std::uint16_t>(code_.sites.size() - 1), tailCall);
    if (conditional && !emitBranches(spine.args[static_cast<std::size_t>(end)],
                                     spine.args[static_cast<std::size_t>(end + 1)], nullptr, tail, live, depth)) {
      return false;
    }
    code_.fallbacks[check].resume = here();
    return true;
  }

  // A letter's value applied to two arguments: K or H picks one of them unevaluated (the letter is
  // a truth value), a lazy head or a value taking fewer arguments gets the application whole, and
  // anything else is applied to both, evaluated in order.
  bool emitChoice(const Spine& spine, bool tail, std::uint32_t live, int depth) {
    Cell* x = spine.args[0];
    Cell* y = spine.args[1];
    std::uint32_t argLetters = variableSet(x) | variableSet(y);
    if (!depend('K') || !depend('H') || !depend('I')) return emitApply(spine, tail, live, depth);
    if (!emitAtom(spine.head, false, live | argLetters)) return false;
    std::uint16_t whole = fallback({x, y}, tail, live, "the applied value takes its arguments unevaluated, or fewer than two");
    Emitter::Label choose = out_.choose(2, whole);
    std::vector<Emitter::Label> ends;
    auto branch = [&](Cell* term) {
      if (!emit(term, tail, live, depth + 1)) return false;
      if (!tail) ends.push_back(out_.jump());
      return true;
    };
    if (!branch(x)) return false;
    out_.patchTarget(choose);
    if (!branch(y)) return false;
    out_.patchElse(choose);
    if (!emitArguments(spine, 0, 2, live, depth)) return false;
    code_.sites.emplace_back();
    code_.sites.back().pending = tail && pending_;
    out_.apply(2, static_cast<std::uint16_t>(code_.sites.size() - 1), tail);
    for (Emitter::Label jump : ends) out_.patchTarget(jump);
    code_.fallbacks[whole].resume = here();
    return true;
  }

  // A letter's value applied to K or H: the Prelude's V, K, H and I make a pair ((V x) y) give x or
  // y (a pair bound at once, `x y{pair}...`, takes it apart so). Anything else is the general
  // application.
  bool emitHalf(const Spine& spine, bool tail, std::uint32_t live, int depth) {
    if (!depend('V') || !depend('K') || !depend('H') || !depend('I')) return emitApply(spine, tail, live, depth);
    // The general application reads the letter again.
    if (!emitAtom(spine.head, false, live | bit(letterOf(spine.head)))) return false;
    Emitter::Label half = out_.half(isLetter(spine.args[0], 'H'));
    finish(tail);
    Emitter::Label jump = tail ? 0 : out_.jump();
    out_.patchElse(half);
    if (!emitApply(spine, tail, live, depth)) return false;
    if (!tail) out_.patchTarget(jump);
    return true;
  }

  // A letter's value applied to three or more arguments. The Prelude's K takes the first argument
  // and H the second, unevaluated, and the chosen one is applied to the rest: each choice is
  // compiled as that application. Any other value goes to the general application after them.
  bool emitSelect(const Spine& spine, bool tail, std::uint32_t live, int depth) {
    if (out_.size() > kMaxSelectingCode || ++rewrites_ > kMaxRewrites || !depend('K') || !depend('H') ||
        !depend('I')) {
      return emitApply(spine, tail, live, depth);
    }
    bool ok = true;
    CellRef first = CellRef::borrow(spine.args[0]);
    CellRef second = CellRef::borrow(spine.args[1]);
    std::uint32_t argLetters = 0;
    for (int i = 0; i < spine.count; ++i) argLetters |= variableSet(spine.args[static_cast<std::size_t>(i)]);
    for (int i = 2; i < spine.count; ++i) {
      first = fresh(std::move(first), CellRef::borrow(spine.args[static_cast<std::size_t>(i)]), ok);
      second = fresh(std::move(second), CellRef::borrow(spine.args[static_cast<std::size_t>(i)]), ok);
    }
    if (!ok) return emitApply(spine, tail, live, depth);
    Cell* yes = keep(std::move(first));
    Cell* no = keep(std::move(second));
    // The general application reads the letter again.
    if (!emitAtom(spine.head, false, live | argLetters | bit(letterOf(spine.head)))) return false;
    Emitter::Label select = out_.select();
    std::vector<Emitter::Label> ends;
    auto choice = [&](Cell* term) {
      if (!emit(term, tail, live, depth + 1)) return false;
      if (!tail) ends.push_back(out_.jump());
      return true;
    };
    if (!choice(yes)) return false;
    out_.patchTarget(select);
    if (!choice(no)) return false;
    out_.patchElse(select);
    if (!emitApply(spine, tail, live, depth)) return false;
    for (Emitter::Label jump : ends) out_.patchTarget(jump);
    return true;
  }

  // A letter applied to arguments. `list nil (h\t\body)` matches a J list: the Prelude's J and V
  // make (J h t) apply the lambda to h and t, and the Prelude's K makes the empty list K pick nil.
  bool emitLetterHead(Cell* e, const Spine& spine, bool tail, std::uint32_t live, int depth) {
    if (spine.count == 2 && (binderKind(spine.args[1]) != BinderKind::Lambda ||
                             binderKind(rightOf(spine.args[1])) != BinderKind::Lambda)) {
      return emitChoice(spine, tail, live, depth);
    }
    if (spine.count > 2) return emitSelect(spine, tail, live, depth);
    if (spine.count == 1 && (isLetter(spine.args[0], 'K') || isLetter(spine.args[0], 'H'))) {
      return emitHalf(spine, tail, live, depth);
    }
    if (spine.count != 2) return emitApply(spine, tail, live, depth);
    Cell* nil = spine.args[0];
    Cell* lambda = spine.args[1];
    Cell* first = rightOf(leftOf(lambda));
    Cell* inner = rightOf(lambda);
    Cell* second = rightOf(leftOf(inner));
    Cell* body = rightOf(inner);
    if (!isLetterAtom(first) || !isLetterAtom(second) || letterOf(first) == letterOf(second) ||
        code_.slots + 2 > kMaxSlots || !depend('J') || !depend('V') || !depend('K')) {
      return emitFallback(e, tail, live, "a list match whose lambda binds something other than two letters, or the program's own J, V or K");
    }
    std::uint32_t cases = variableSet(nil) | variableSet(lambda);
    if (!emitAtom(spine.head, false, live | cases)) return false;
    std::uint16_t f = fallback({nil, lambda}, tail, live, "the matched value was neither (J h t) nor K");
    Emitter::Label match = out_.match(f);
    char h = letterOf(first);
    char t = letterOf(second);
    std::uint32_t bodyLetters = variableSet(body);
    int savedH = slotOf_[h - 'a'];
    int savedT = slotOf_[t - 'a'];
    for (char letter : {t, h}) {  // the tail is on top
      if ((bodyLetters & bit(letter)) == 0) {
        out_.pop();
        slotOf_[letter - 'a'] = -1;
        continue;
      }
      auto slot = static_cast<std::uint16_t>(code_.slots++);
      out_.store(slot);
      slotOf_[letter - 'a'] = slot;
    }
    bool ok = emit(body, tail, live & ~bit(h) & ~bit(t), depth + 1);
    slotOf_[h - 'a'] = savedH;
    slotOf_[t - 'a'] = savedT;
    if (!ok) return false;
    return emitSecondArm(match, nil, f, tail, live, depth);
  }
};

void rememberTemplates(const Code& code);

// What a code is compiled for: a call in value context, a call with (T y) frames waiting, or a
// parameterless definition's body, memoised or evaluated afresh at every use.
enum class Purpose : std::uint8_t { Value, Pending, Memo, Recompute };

std::unique_ptr<Code> compileCell(Cell* d, Purpose purpose, std::uint64_t generation, const char*& refusal) {
  auto code = std::make_unique<Code>();
  code->definition = CellRef::borrow(d);
  code->pending = purpose == Purpose::Pending;
  code->memo = purpose == Purpose::Memo || purpose == Purpose::Recompute;
  code->recomputed = purpose == Purpose::Recompute;
  code->generation = generation;
  if (!Compiler(*code).compile(refusal)) return nullptr;
  rememberTemplates(*code);
  return code;
}

constexpr std::size_t kMaxLambdas = 1024;

const Code* codeForCell(Cell* d, Purpose purpose, bool lambda) {
  Cache& c = cache();
  Codes& codes = c.codes[static_cast<std::size_t>(purpose)];
  auto found = codes.find(d);
  if (found == codes.end()) {
    bool body = purpose == Purpose::Memo || purpose == Purpose::Recompute;
    if ((binderKind(d) == BinderKind::Lambda) == body) return nullptr;
    if (lambda && c.lambdas++ >= kMaxLambdas) return nullptr;
    const char* refusal = "";
    found = codes.emplace(d, compileCell(d, purpose, c.generation, refusal)).first;
    if (found->second == nullptr) c.refusals[d] = refusal;
  }
  const Code* code = found->second.get();
  return code != nullptr && isCurrent(*code) ? code : nullptr;
}

// The lambda templates of this generation's codes, by the binder Pair (\\ x) of the lambda.
// Substitution shares that Pair (it holds no free letter), so every value made from a template
// holds it, and a value's template is found among the few templates under it (lambdas binding the
// same letter share it too, equal subterms being one Cell), each checked by capturedValues.
struct Closures {
  std::uint64_t generation = 0;
  std::unordered_map<const Cell*, std::vector<const LambdaTemplate*>> byBinder;
};

Closures& closures() {
  static auto* c = new Closures();
  return *c;
}

// Files the templates of a code just made (its table of them no longer moves).
void rememberTemplates(const Code& code) {
  Closures& c = closures();
  if (c.generation != code.generation) {
    c.byBinder.clear();
    c.generation = code.generation;
  }
  for (const LambdaTemplate& t : code.lambdas) c.byBinder[leftOf(t.lambda)].push_back(&t);
}

}  // namespace

void releaseRetiredCodes() {
  cache().retired.clear();
  // Templates of other generations belonged to codes that may be gone now.
  if (closures().generation != program::tables().generation()) closures().byBinder.clear();
}

const LambdaTemplate* findClosure(Cell* value, std::array<Cell*, 26>& captured) {
  Closures& c = closures();
  if (c.generation != program::tables().generation()) return nullptr;
  auto found = c.byBinder.find(leftOf(value));
  if (found == c.byBinder.end()) return nullptr;
  for (const LambdaTemplate* t : found->second) {
    if (capturedValues(*t, value, captured)) return t;
  }
  return nullptr;
}

bool capturedValues(const LambdaTemplate& t, Cell* value, std::array<Cell*, 26>& values) {
  struct Pending {
    Cell* pattern;
    Cell* instance;
    std::uint32_t mask;
  };
  std::vector<Pending> work{{t.lambda, value, t.captured}};
  std::uint32_t found = 0;
  while (!work.empty()) {
    auto [p, v, mask] = work.back();
    work.pop_back();
    if ((variableSet(p) & mask) == 0 || cells::isTextClassCell(p)) {
      if (p != v) return false;  // substitution shares what holds no replaced letter
      continue;
    }
    if (cells::isAtomCell(p)) {
      // The code made closures only of closed values, and its lifted code takes what it captured
      // as values: a lambda of the program's own text that matches the template with a term where
      // a captured letter stands (`\j (lisp 0)` against `\j m`), or with a letter the lambda
      // binds itself (`\e e` against `\e x`, the binder Pair shared), was not made here.
      if (!isValue(v) || variableSet(v) != 0) return false;
      std::uint32_t b = bit(letterOf(p));
      if ((found & b) != 0 && values[static_cast<std::size_t>(letterOf(p) - 'a')] != v) return false;
      found |= b;
      values[static_cast<std::size_t>(letterOf(p) - 'a')] = v;
      continue;
    }
    if (cells::isAtomCell(v) || cells::isTextClassCell(v)) return false;
    switch (binderKind(p)) {
      case BinderKind::Lambda:
        if (leftOf(p) != leftOf(v)) return false;
        work.push_back({rightOf(p), rightOf(v), mask & ~bit(letterOf(rightOf(leftOf(p))))});
        break;
      case BinderKind::Binding:
        if (cells::isAtomCell(leftOf(v)) || leftOf(leftOf(p)) != leftOf(leftOf(v))) return false;
        work.push_back({rightOf(leftOf(p)), rightOf(leftOf(v)), mask});
        work.push_back({rightOf(p), rightOf(v), mask & ~bit(letterOf(rightOf(leftOf(leftOf(p)))))});
        break;
      case BinderKind::Other:
        work.push_back({leftOf(p), leftOf(v), mask});
        work.push_back({rightOf(p), rightOf(v), mask});
        break;
    }
  }
  return found == t.captured;
}

const Code* codeForClosure(const LambdaTemplate& t, int count, bool pending) {
  if (t.lifted.get() == nullptr) {
    CellRef lifted = CellRef::borrow(t.lambda);
    for (int letter = 25; letter >= 0; --letter) {
      if ((t.captured >> letter & 1) == 0) continue;
      CellRef binder(std::string(1, static_cast<char>('a' + letter)));
      lifted = cells::makePair(cells::makePair(CellRef(std::string(1, '\\')), std::move(binder)), std::move(lifted));
    }
    t.lifted = std::move(lifted);
  }
  const Code* code = codeForCell(t.lifted.get(), pending ? Purpose::Pending : Purpose::Value, false);
  if (code != nullptr) code->shown = t.lambda;
  return code != nullptr && code->params == std::popcount(t.captured) + count ? code : nullptr;
}

const Code* codeForSlot(CellRef* slot, bool pending) {
  return codeForCell(slot->get(), pending ? Purpose::Pending : Purpose::Value, false);
}

const Code* codeForBody(Cell* d, bool recomputed) {
  return codeForCell(d, recomputed ? Purpose::Recompute : Purpose::Memo, false);
}

const char* refusalOf(Cell* d) {
  auto found = cache().refusals.find(d);
  return found == cache().refusals.end() ? nullptr : found->second;
}

const Code* codeFor(const Resolution& global, bool pending) { return codeForSlot(global.definition, pending); }

const Code* codeForLambda(Cell* lambda, int count, bool pending) {
  if (binderKind(lambda) != BinderKind::Lambda) return nullptr;
  const Code* code = codeForCell(lambda, pending ? Purpose::Pending : Purpose::Value, true);
  return code != nullptr && code->params == count ? code : nullptr;
}

}  // namespace vorn::eval::compiled
