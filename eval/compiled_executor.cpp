// The executor keeps one value stack for every frame: a frame's environment is the run of slots
// where its caller left the arguments, followed by the slots of the letters its body binds, and
// its temporaries lie above them. A call pushes a frame, a tail call overwrites the environment in
// place, a return leaves one value where the environment was.
#include "eval/compiled_executor.h"

#include <array>
#include <bit>

#include "eval/analysis.h"
#include "eval/compiled_compiler.h"
#include "eval/combinators.h"
#include "eval/compiled_spread.h"
#include "eval/data_rules.h"
#include "eval/machine_facts.h"
#include "eval/profile.h"
#include "eval/where_z.h"
#include "eval/reducer.h"
#include "eval/resolution.h"
#include "support/assert.h"
#include "support/config.h"
#include "support/interrupt.h"

namespace vorn::eval::compiled {

namespace {

// True when f is a lambda with at least `count` leading parameters: applied to `count` arguments
// it evaluates them all, in order, before anything else happens.
bool lambdaTakes(Cell* f, int count) {
  for (int i = 0; i < count; ++i) {
    if (cells::isAtomCell(f) || binderKind(f) != BinderKind::Lambda) return false;
    f = cells::rightOf(f);
  }
  return true;
}

// True when the lazy value f applied to one argument rewrites to that argument as it is (the
// Prelude's I, or a program's own letter of that shape): the machine's next step is then to
// evaluate the argument term where the application stood, which code may do first.
bool givesArgumentBack(Cell* f) {
  static Cell* const placeholder = CellRef("I").detach();  // never seen by programs, never freed
  Spread s;
  Cell* argument = placeholder;
  return spreadApplication(f, &argument, 1, s) && s.count == 0 && s.head == placeholder;
}

// True when the lazy value f may be given the values of Check's arguments: they are values
// already, or f gives its one argument back where nothing waits on the application.
[[gnu::noinline]] bool takesValues(Cell* f, const Instr& check) {
  return check.plain() || (check.count == 1 && check.valueContext() && givesArgumentBack(f));
}

// The application (head a1 ... an) of the top n values, which it takes off the stack.
CellRef applyTop(ValueStack& values, CellRef head, int n) {
  std::size_t first = values.size() - static_cast<std::size_t>(n);
  for (std::size_t i = first; i < values.size(); ++i) head = cells::makePair(std::move(head), values[i].take());
  values.resize(first);
  return head;
}

// The term a fallback stands for, as substitution would have built it from the frame's
// environment: `head` (when given) applied to the fallback's terms, or its first term applied to
// the rest. Slots read for the last time are emptied afterwards.
CellRef build(const Fallback& fallback, const Frame& frame, ValueStack& values, CellRef head) {
  std::array<char, 26> letters{};
  std::array<Cell*, 26> cellsOf{};
  int count = 0;
  for (const Visible& v : fallback.visible) {
    CORE_ASSERT(!values[frame.base + v.slot].empty());
    Cell* value = values[frame.base + v.slot].cell();
    letters[static_cast<std::size_t>(count)] = v.letter;
    cellsOf[static_cast<std::size_t>(count++)] = value;
  }
  auto term = [&](Cell* t) { return substituteAll(t, letters.data(), cellsOf.data(), count); };
  std::size_t i = 0;
  if (head.get() == nullptr) head = term(fallback.terms[i++]);
  for (; i < fallback.terms.size(); ++i) head = cells::makePair(std::move(head), term(fallback.terms[i]));
  for (const Visible& v : fallback.visible) {
    if (v.last) values[frame.base + v.slot] = Value();
  }
  return head;
}

// Remembers at `site` the partial application of `head` with `held` arguments just completed
// there, and what completes it: a builtin or a definition's code.
void rememberPartial(const Site& site, Cell* head, int held, const program::Builtin* builtin, const Code* code) {
  if (held < 0) return;
  site.partialHead = CellRef::borrow(head);
  site.partialArgs = held;
  site.partialBuiltin = builtin;
  site.partialCode = code;
  site.partialChecked = program::definitionsRevision;
}

// A builtin's entry called with its application.
CellRef callEntry(const program::Builtin& builtin, CellRef node) {
  profile::SamplingPause pause(builtin);
  if (where_z::enabled) return where_z::tracedCall(builtin, std::move(node));
  return builtin.entry(std::move(node));
}

// The profile's counters of a code's definition.
profile::Counters& countersOf(const Code& code) {
  if (code.counters == nullptr) {
    code.counters = &profile::countersOf(code.definition.get());
    if (code.shown != nullptr) code.counters->shown = CellRef::borrow(code.shown);
  }
  return *code.counters;
}

void noteCall(const Code& code) {
  if (where_z::enabled) where_z::enter(code.definition.get());
  if (!profile::enabled) return;
  profile::Counters& c = countersOf(code);
  ++c.compiledCalls;
  profile::enter(c);
}

void noteHandoff(const Code& code, Cell* place, const char* reason) {
  if (profile::enabled) profile::handedOff(code.definition.get(), place, reason);
}

class Executor {
 public:
  explicit Executor(Stack& stack) : frames_(stack.frames), values_(stack.values) {}

  Outcome run();

  // Pushes a frame for `code` over the top `code.params` values.
  void push(const Code& code, bool entry, bool pending) {
    auto base = static_cast<std::uint32_t>(values_.size() - static_cast<std::size_t>(code.params));
    frames_.push_back({&code, base, 0, entry ? 1U : 0U, pending ? 1U : 0U, 0U});
    if (code.slots > code.params) values_.resize(base + static_cast<std::size_t>(code.slots));
    noteCall(code);
  }

  // The innermost frame goes on: the profile counts its definition again.
  void noteReturn() {
    if (profile::enabled && !frames_.empty()) profile::enter(countersOf(*frames_.back().code));
    if (where_z::enabled && !frames_.empty()) where_z::enter(frames_.back().code->definition.get());
  }

 private:
  std::vector<Frame>& frames_;
  ValueStack& values_;

  // Leaves the innermost frame with `value`. True when that frame was the machine's entry.
  bool leave(Value& value) {
    bool entry = frames_.back().entry;
    values_.resize(frames_.back().base);
    frames_.pop_back();
    if (entry) return true;
    values_.push_back(std::move(value));
    noteReturn();
    return false;
  }

  // What waits for the value of a term handed to the machine: the innermost frame, at a resume
  // point, or as that frame's own value, or as the condition of the Branch it goes on at.
  enum class Waits : std::uint8_t { Resume, Tail, Branch };

  // The machine takes `term` over. A term that is a value already needs no machine. A term whose
  // value is a pending frame's value is the condition of its caller's conditional: the machine
  // gets that conditional whole, with the branches built, as it would hold it.
  bool handOff(CellRef term, Waits waits, std::uint32_t resume, Outcome& out) {
    for (;;) {
      if (waits == Waits::Branch) {
        if (isValue(term.get())) {  // the Branch itself takes it
          values_.push_back(std::move(term));
          return false;
        }
        Frame& frame = frames_.back();
        const Instr& branch = frame.code->instrs[frame.pc];
        CORE_ASSERT(branch.op == Op::Branch || branch.op == Op::Rest);
        frame.pc = frame.pc + 1;
        const Fallback& f = frame.code->fallbacks[branch.fallback()];
        term = build(f, frame, values_, std::move(term));
        waits = f.tail ? Waits::Tail : Waits::Resume;
        resume = f.resume;
      }
      if (isValue(term.get())) {
        if (waits == Waits::Resume) {
          values_.push_back(std::move(term));
          frames_.back().pc = resume;
          return false;
        }
        Value v(std::move(term));
        if (!leave(v)) return false;
        out = {Exit::Value, v.take()};
        return true;
      }
      if (waits == Waits::Resume) {
        frames_.back().pc = resume;
        out = {Exit::Suspend, std::move(term)};
        return true;
      }
      Frame done = frames_.back();
      values_.resize(done.base);
      frames_.pop_back();
      if (done.entry || !done.pending) {
        out = {done.entry ? Exit::Tail : Exit::Suspend, std::move(term)};
        return true;
      }
      waits = Waits::Branch;
    }
  }

  bool handOff(CellRef term, bool tail, std::uint32_t resume, Outcome& out) {
    return handOff(std::move(term), tail ? Waits::Tail : Waits::Resume, resume, out);
  }

  // What the code cannot decide at fallback `index` goes to the machine: the term it stands for,
  // with `head` (when given) as its head.
  bool fallBack(const Frame& frame, std::uint32_t index, CellRef head, Outcome& out) {
    const Fallback& f = frame.code->fallbacks[index];
    noteHandoff(*frame.code, f.terms.front(), f.reason);
    CellRef term = build(f, frame, values_, std::move(head));
    return handOff(std::move(term), f.tail, f.resume, out);
  }

  // A builtin's shortcut on the top one or two values when they are small integers: true when it
  // replaced them with its result.
  bool quickWord(const program::Builtin& builtin, int count) {
    std::size_t top = values_.size();
    std::int64_t x = 0, y = 0, r = 0;
    if (count == 2) {
      if (!values_[top - 2].smallInteger(x) || !values_[top - 1].smallInteger(y)) return false;
    } else if (count != 1 || !values_[top - 1].smallInteger(x)) {
      return false;
    }
    int answer = builtin.word(x, y, r);
    if (answer == program::kWordNone || (answer == program::kWordInteger && !Value::fitsWord(r))) return false;
    if (count == 2) values_.pop_back();
    values_.back() = wordAnswer(answer, r);
    return true;
  }

  // What a word shortcut answered, as the value the builtin would have given.
  static Value wordAnswer(int answer, std::int64_t r) {
    switch (answer) {
      case program::kWordInteger:
        return Value::word(r);
      case program::kWordDone:
        return cells::makeOneByteAtom('I');
      default:
        return cells::makeOneByteAtom(answer == program::kWordTrue ? 'K' : 'H');
    }
  }

  // An operand of Arith or Compare as a small integer, left where it is; false when it is none.
  bool operandWord(const Frame& frame, const Code& code, Operand o, std::int64_t& x) {
    if (o.kind == OperandKind::Word) {
      x = code.words[o.index];
      return true;
    }
    return values_[frame.base + o.index].smallInteger(x);
  }

  // After its word was read: a slot's last read empties the slot, as Move would have.
  void operandRead(const Frame& frame, Operand o) {
    if (o.kind == OperandKind::Move) values_[frame.base + o.index] = Value();
  }

  // The operand pushed as its own instruction (Load with its word copy, Move or Word) pushes it.
  void pushOperand(const Frame& frame, const Code& code, Operand o) {
    switch (o.kind) {
      case OperandKind::Load:
        values_.push_back(values_[frame.base + o.index].share());
        break;
      case OperandKind::Move:
        values_.push_back(std::move(values_[frame.base + o.index]));
        break;
      case OperandKind::Word:
        values_.push_back(Value::word(code.words[o.index]));
        break;
    }
  }

  // The word shortcut of an Arith or Compare instruction's builtin on its two operands: the
  // answer, with the operands read, or kWordNone with nothing changed.
  int operandsAnswer(const Frame& frame, const Code& code, const Instr& in, std::int64_t& r) {
    Operand left = Operand::left(in.operands()), right = Operand::right(in.operands());
    std::int64_t x, y;
    if (!operandWord(frame, code, left, x) || !operandWord(frame, code, right, y)) return program::kWordNone;
    int answer = code.builtins[in.builtin()]->word(x, y, r);
    if (answer == program::kWordNone || (answer == program::kWordInteger && !Value::fitsWord(r))) {
      return program::kWordNone;
    }
    operandRead(frame, left);
    operandRead(frame, right);
    return answer;
  }

  void pushOperands(const Frame& frame, const Code& code, const Instr& in) {
    pushOperand(frame, code, Operand::left(in.operands()));
    pushOperand(frame, code, Operand::right(in.operands()));
  }

  bool runBuiltin(const Code& code, const Instr& in, Outcome& out);
  bool runTest(Frame& frame, const Code& code, const Instr& in, Outcome& out);

  // A comparison's truth on the top two values when both are small integers, taking them off; -1,
  // with nothing taken, otherwise.
  int wordTruth(const program::Builtin& builtin) {
    if (builtin.word == nullptr) return -1;
    std::size_t top = values_.size();
    std::int64_t x, y, r;
    if (!values_[top - 2].smallInteger(x) || !values_[top - 1].smallInteger(y)) return -1;
    int answer = builtin.word(x, y, r);
    return answer == program::kWordTrue || answer == program::kWordFalse ? answer : -1;
  }

  Value popValue() {
    Value v = std::move(values_.back());
    values_.pop_back();
    return v;
  }

  // Drops the innermost frame's environment: its temporaries move down over it.
  void trim() {
    Frame& frame = frames_.back();
    if (frame.trimmed) return;
    std::size_t from = frame.base + static_cast<std::size_t>(frame.code->slots);
    std::size_t to = frame.base;
    for (std::size_t i = from; i < values_.size(); ++i) values_[to++] = std::move(values_[i]);
    values_.resize(to);
    frame.trimmed = 1;
  }

  // Enters `target` with the top `count` values: a new frame, or this one reused in tail position.
  void enterCode(const Code& target, std::size_t count, bool tail, bool pending, bool trims) {
    if (!tail) {
      if (trims) trim();
      push(target, false, pending);
      return;
    }
    noteCall(target);
    Frame& frame = frames_.back();
    std::size_t first = values_.size() - count;
    for (std::size_t i = 0; i < count; ++i) values_[frame.base + i] = std::move(values_[first + i]);
    values_.resize(frame.base + static_cast<std::size_t>(target.slots));
    for (std::size_t i = count; i < static_cast<std::size_t>(target.slots); ++i) values_[frame.base + i] = Value();
    frame.code = &target;
    frame.pc = 0;
    frame.trimmed = 0;
  }

  bool apply(const Code& code, const Instr& in, Outcome& out);
  bool evaluateGlobal(const Callee& global, bool& stop, Outcome& out);
  void memoise(Value& value);
  bool applyKnownPartial(const Site& site, const Instr& in, bool& stop, Outcome& out);
  bool leaveOrPush(Value value, bool tail, Outcome& out);
  bool applyClosure(const Site& site, const Instr& in);
  bool rememberClosure(const Site& site, Cell* function);
  bool applySpread(const Site& site, const Instr& in, bool& stop, Outcome& out);
  bool applyDatumTo(const Code& code, const Site& site, const Instr& in, bool& stop, Outcome& out);
  bool enterSpread(const Site& site, const Instr& in, const Spread& s, const Code& target, bool& stop);
  const Code* codeAt(const Site& site, Cell* function, int count);

  bool call(const Code& code, const Instr& in, Outcome& out);

  // The choice of a conditional by the value v: K goes on, H goes to `target`, anything else is
  // the machine's.
  bool branch(Frame& frame, const Code& code, std::uint16_t fallback, std::uint32_t target, CellRef v,
              Outcome& out) {
    if (cells::isOneByteAtom(v.get(), 'K')) return false;
    if (cells::isOneByteAtom(v.get(), 'H')) {
      frame.pc = target;
      return false;
    }
    const Fallback& f = code.fallbacks[fallback];
    noteHandoff(code, f.terms.front(), f.reason);
    CellRef term = build(f, frame, values_, std::move(v));
    return handOff(std::move(term), f.tail, f.resume, out);
  }
};

// A call of a definition: its compiled code, or the machine when the definition changed or is
// refused.
bool Executor::call(const Code& code, const Instr& in, Outcome& out) {
  support::pollInterrupt();
  VORN_SPEND_STEP();
  const Callee& callee = code.callees[in.callee()];
  if (callee.checked != program::definitionsRevision) {
    callee.code = calleeHolds(callee, code.generation) ? codeForSlot(callee.slot, callee.pending) : nullptr;
    callee.checked = program::definitionsRevision;
  }
  const Code* target = callee.code;
  bool tail = in.op == Op::TailCall;
  if (target == nullptr) {
    noteHandoff(code, callee.name, "the callee does not compile");
    CellRef term = applyTop(values_, CellRef::borrow(callee.name), in.count);
    return handOff(std::move(term), tail ? Waits::Tail : callee.pending ? Waits::Branch : Waits::Resume,
                   frames_.back().pc, out);
  }
  enterCode(*target, in.count, tail, callee.pending, in.trims());
  return false;
}

// The code a function value runs when applied to `count` arguments: a lambda's (compiled when
// the same lambda comes to the site twice running) or a definition's by its name; nullptr for the
// machine.
const Code* Executor::codeAt(const Site& site, Cell* function, int count) {
  if (site.lambda.get() != function) {
    site.lambda = CellRef::borrow(function);
    site.code = nullptr;
    site.uses = 0;
    site.checked = 0;
  }
  if (site.checked == program::definitionsRevision) return site.code;
  const Code* code = nullptr;
  bool decided = true;
  if (cells::isAtomCell(function)) {
    if (isNameAtom(function)) {
      Resolution resolution = resolveHead(function);
      if (resolution.builtin == nullptr && resolution.definition != nullptr) {
        code = codeForSlot(resolution.definition, site.pending);
        if (code != nullptr && code->params != count) code = nullptr;
      }
    }
  } else if (++site.uses >= 2) {
    code = codeForLambda(function, count, site.pending);
  } else {
    decided = false;
  }
  site.code = code;
  if (decided) site.checked = program::definitionsRevision;
  return code;
}

// A partial application or a lazy combinator's value applied to the `count` values above it,
// spread into the application the machine would come to: a definition's code entered or a
// builtin called with all its arguments, or the value a lazy combinator picked. False, with
// nothing changed, when the machine should have the application as it stands.
bool Executor::applySpread(const Site& site, const Instr& in, bool& stop, Outcome& out) {
  std::size_t at = values_.size() - in.count - 1;
  std::array<Cell*, kMaxSpread> args{};
  if (in.count > kMaxSpread) return false;
  for (int i = 0; i < in.count; ++i) args[static_cast<std::size_t>(i)] = values_[at + 1 + static_cast<std::size_t>(i)].cell();
  Spread s;
  if (!spreadApplication(values_[at].cell(), args.data(), in.count, s)) return false;
  bool tail = in.inTail();
  Waits waits = tail ? Waits::Tail : site.pending ? Waits::Branch : Waits::Resume;
  if (s.count == 0) {  // a lazy combinator picked one of the values
    if (!isValue(s.head)) return false;
    CellRef value = CellRef::borrow(s.head);
    values_.resize(at);
    stop = handOff(std::move(value), waits, frames_.back().pc, out);
    return true;
  }
  if (!cells::isAtomCell(s.head) || !isNameAtom(s.head)) return false;
  if (s.unrewritten) {
    // A lazy definition whose body is no flat application, given values: its binders would take
    // them as they are, so its code may run on them as on a strict definition's arguments.
    Resolution resolution = resolveHead(s.head);
    const Code* target = resolution.definition == nullptr ? nullptr : codeForSlot(resolution.definition, site.pending);
    if (target == nullptr || target->params != s.count) return false;
    return enterSpread(site, in, s, *target, stop);
  }
  if (hasLazyHead(s.head)) {
    // A lazy combinator still waiting for arguments: the partial application is the value, made
    // afresh as the machine's rewrite makes it. With a conditional's branches pending, the
    // machine would hand them to it: that is the machine's.
    if (site.pending || !s.rewritten) return false;
    CellRef value = CellRef::borrow(s.head);
    for (int i = 0; i < s.count; ++i) value = cells::makePair(std::move(value), CellRef::borrow(s.items[static_cast<std::size_t>(i)]));
    values_.resize(at);
    stop = handOff(std::move(value), waits, frames_.back().pc, out);
    return true;
  }
  Resolution resolution = resolveHead(s.head);
  if (resolution.builtin != nullptr) {
    if (resolution.builtin->arity != s.count) return false;
    if (!s.rewritten) rememberPartial(site, s.head, s.count - in.count, resolution.builtin, nullptr);
    // Unchanged, the application is the function value applied to the values, as the machine
    // would hold it; rewritten, its spine is new in the machine too.
    CellRef term;
    if (s.rewritten) {
      term = CellRef::borrow(s.head);
      for (int i = 0; i < s.count; ++i) term = cells::makePair(std::move(term), CellRef::borrow(s.items[static_cast<std::size_t>(i)]));
      values_.resize(at);
    } else {
      CellRef f = values_[at].take();
      values_.erase(at);
      term = applyTop(values_, std::move(f), in.count);
    }
    CellRef result = callEntry(*resolution.builtin, std::move(term));
    if (endsEvaluation(result.get())) {
      out = {Exit::Stopped, std::move(result)};
      stop = true;
      return true;
    }
    if (requestsEvaluation(result.get())) result = cells::right(result);
    stop = handOff(std::move(result), waits, frames_.back().pc, out);
    return true;
  }
  if (resolution.definition == nullptr) return false;
  const Code* target = codeForSlot(resolution.definition, site.pending);
  if (target == nullptr || target->params != s.count) return false;
  if (!s.rewritten) rememberPartial(site, s.head, s.count - in.count, nullptr, target);
  return enterSpread(site, in, s, *target, stop);
}

// Enters `target` with the spread application's arguments in place of the function value and the
// values it was applied to.
bool Executor::enterSpread(const Site& site, const Instr& in, const Spread& s, const Code& target, bool& stop) {
  std::size_t at = values_.size() - in.count - 1;
  std::array<CellRef, kMaxSpread> held;
  for (int i = 0; i < s.count; ++i) held[static_cast<std::size_t>(i)] = CellRef::borrow(s.items[static_cast<std::size_t>(i)]);
  values_.resize(at);
  for (int i = 0; i < s.count; ++i) values_.push_back(std::move(held[static_cast<std::size_t>(i)]));
  enterCode(target, static_cast<std::size_t>(s.count), in.inTail(), site.pending, in.trims());
  stop = false;
  return true;
}

// A value for the instruction after an Apply: pushed, or in tail position the frame's value.
// True when that ends the run.
bool Executor::leaveOrPush(Value value, bool tail, Outcome& out) {
  if (!tail) {
    values_.push_back(std::move(value));
    return false;
  }
  if (!leave(value)) return false;
  out = {Exit::Value, value.take()};
  return true;
}

// The partial application this site completed last time, applied again to the `count` values
// above it: the same head with as many arguments of its own. A builtin whose word shortcut
// answers for small integers gives its value at once; a definition's code is entered with the
// partial application's arguments in front of the values. False, with nothing changed, for
// anything else (applySpread then takes it the general way).
bool Executor::applyKnownPartial(const Site& site, const Instr& in, bool& stop, Outcome& out) {
  std::size_t at = values_.size() - in.count - 1;
  int held = site.partialArgs;
  if (values_[at].isWord() || held + in.count > kMaxSpread) return false;
  std::array<Cell*, kMaxSpread> items{};
  Cell* c = values_[at].cell();
  for (int i = held - 1; i >= 0; --i) {
    if (cells::isAtomCell(c)) return false;
    items[static_cast<std::size_t>(i)] = cells::rightOf(c);
    c = cells::leftOf(c);
  }
  if (c != site.partialHead.get()) return false;
  bool tail = in.inTail();
  if (site.partialBuiltin != nullptr) {
    const program::Builtin& builtin = *site.partialBuiltin;
    if (builtin.word == nullptr || held + in.count > 2) return false;
    std::array<std::int64_t, 2> words{};
    for (int i = 0; i < held + in.count; ++i) {
      bool small = i < held ? cells::smallDecimal(items[static_cast<std::size_t>(i)], words[static_cast<std::size_t>(i)])
                            : values_[at + 1 + static_cast<std::size_t>(i - held)].smallInteger(words[static_cast<std::size_t>(i)]);
      if (!small) return false;
    }
    std::int64_t r;
    int answer = builtin.word(words[0], words[1], r);
    if (answer == program::kWordNone || (answer == program::kWordInteger && !Value::fitsWord(r))) return false;
    values_.resize(at);
    stop = leaveOrPush(wordAnswer(answer, r), tail, out);
    return true;
  }
  std::array<Value, kMaxSpread> front;
  for (int i = 0; i < held; ++i) front[static_cast<std::size_t>(i)] = CellRef::borrow(items[static_cast<std::size_t>(i)]);
  values_.erase(at);
  values_.insert(at, front.data(), static_cast<std::size_t>(held));
  enterCode(*site.partialCode, static_cast<std::size_t>(held + in.count), tail, site.pending, in.trims());
  stop = false;
  return true;
}

// A lambda value that compiled code made from a template, applied to as many values as it has
// parameters: the template's lifted code runs with the free letters' values and the arguments.
// False, with nothing changed, when the value is not known as made here or its code is refused.
bool Executor::applyClosure(const Site& site, const Instr& in) {
  std::size_t at = values_.size() - in.count - 1;
  Cell* function = values_[at].cell();
  if (function != site.closureValue.get() && !rememberClosure(site, function)) return false;
  const LambdaTemplate& t = *site.closure;
  if (t.binders != in.count) return false;
  if (site.closureChecked != program::definitionsRevision) {
    site.closureCode = codeForClosure(t, in.count, site.pending);
    site.closureChecked = program::definitionsRevision;
  }
  if (site.closureCode == nullptr) return false;
  auto k = static_cast<std::size_t>(std::popcount(t.captured));
  values_.erase(at);
  values_.insertBorrowed(at, site.closureCaptured.data(), k);
  enterCode(*site.closureCode, k + in.count, in.inTail(), site.pending, in.trims());
  return true;
}

// Finds the template `function` was made from and the values it captured, and keeps them at the
// site. False, with the site forgetting its closure, when it was made by no template.
bool Executor::rememberClosure(const Site& site, Cell* function) {
  std::array<Cell*, 26> captured{};
  const LambdaTemplate* t = site.closure;
  if (t == nullptr || !capturedValues(*t, function, captured)) t = findClosure(function, captured);
  if (t != site.closure) site.closureChecked = 0;
  site.closure = t;
  site.closureValue = CellRef();
  if (t == nullptr) return false;
  std::size_t k = 0;
  for (int letter = 0; letter < 26; ++letter) {
    if ((t->captured >> letter & 1) != 0) site.closureCaptured[k++] = captured[static_cast<std::size_t>(letter)];
  }
  site.closureValue = CellRef::borrow(function);
  return true;
}

// A letter's value applied to the `count` values above it.
bool Executor::apply(const Code& code, const Instr& in, Outcome& out) {
  support::pollInterrupt();
  VORN_SPEND_STEP();
  const Site& site = code.sites[in.site()];
  if (site.partialChecked == program::definitionsRevision) {
    bool stop = false;
    if (applyKnownPartial(site, in, stop, out)) return stop;
  }
  std::size_t at = values_.size() - in.count - 1;
  Cell* function = values_[at].cell();
  bool lazy = hasLazyHead(function);
  if (lazy || (!cells::isAtomCell(function) && binderKind(function) != BinderKind::Lambda)) {
    bool stop = false;
    if (applySpread(site, in, stop, out)) return stop;
  } else if (!cells::isAtomCell(function) && applyClosure(site, in)) {
    return false;
  }
  const Code* target = lazy ? nullptr : codeAt(site, function, in.count);
  if (target == nullptr && !lazy && cells::isAtomCell(function)) {  // a builtin's name
    bool stop = false;
    if (applySpread(site, in, stop, out)) return stop;
  }
  if (target == nullptr && in.count == 1) {
    bool stop = false;
    if (applyDatumTo(code, site, in, stop, out)) return stop;
  }
  bool tail = in.inTail();
  CellRef f = values_[at].take();
  values_.erase(at);
  if (target == nullptr) {
    noteHandoff(code, nullptr, "the applied value has no code here: a lambda seen once, a builtin or another value");
    CellRef term = applyTop(values_, std::move(f), in.count);
    return handOff(std::move(term), tail ? Waits::Tail : site.pending ? Waits::Branch : Waits::Resume,
                   frames_.back().pc, out);
  }
  enterCode(*target, in.count, tail, site.pending, in.trims());
  return false;
}

// A number, text, blob or real applied to the value above it: the term the machine rewrites that
// application to, its value when it is one (a text given G, a number taken apart), or else the
// machine's to evaluate where the application stood. False, with nothing changed, when the
// function value is no datum.
bool Executor::applyDatumTo(const Code& code, const Site& site, const Instr& in, bool& stop, Outcome& out) {
  std::size_t at = values_.size() - 2;
  Cell* function = values_[at].cell();
  Cell* argument = values_[at + 1].cell();
  analyse(function);  // a builtin's fresh text is not analysed yet
  analyse(argument);
  // A text applied to a text is no application at all: the Pair of the two is a text.
  CellRef rewritten = cells::isTextClassCell(function) && cells::isTextClassCell(argument)
                          ? cells::makePair(CellRef::borrow(function), CellRef::borrow(argument))
                          : applyDatum(function, CellRef::borrow(argument));
  if (rewritten.get() == nullptr) return false;
  values_.resize(at);
  if (!isValue(rewritten.get())) noteHandoff(code, nullptr, "data applied to a value rewrites to a term to evaluate");
  bool tail = in.inTail();
  stop = handOff(std::move(rewritten), tail ? Waits::Tail : site.pending ? Waits::Branch : Waits::Resume,
                 frames_.back().pc, out);
  return true;
}

// A parameterless definition without a value yet, as the machine evaluates it: its body's code
// runs in a frame of its own; one in the recompute set is evaluated afresh, any other is marked
// as being evaluated (a use meanwhile is a cycle, which ends the evaluation with its marker) and
// memoised by the Memoise its code ends with. False, with nothing changed, when the body does not
// compile.
bool Executor::evaluateGlobal(const Callee& global, bool& stop, Outcome& out) {
  Resolution resolution = resolveHead(global.name);
  if (resolution.definition != global.slot) return false;
  const std::string& name = *resolution.name;
  Cell* d = global.slot->get();
  if (!cells::isAtomCell(d) && cells::isAtomCell(cells::leftOf(d)) && cells::firstByteOf(cells::leftOf(d)) == ')') {
    out = {Exit::Stopped, cells::CellRef(")" + name)};  // needed while being evaluated: a cycle
    stop = true;
    return true;
  }
  bool recomputed = program::tables().recompute().count(name) != 0;
  const Code* body = codeForBody(d, recomputed);
  if (body == nullptr) return false;
  if (!recomputed) {
    *global.slot = cells::makePair(CellRef(")" + name), CellRef::borrow(d));
    program::noteDefinitionWrite();
  }
  if (profile::enabled) countersOf(*body).named = name;
  push(*body, false, false);
  stop = false;
  return true;
}

// The value of a memoised body about to return: stored as its definition (a lambda as (B I) v, so
// that the definition keeps no binders and its recorded arity of 0), as the machine completes a
// memo. The caller's instruction before its pc is the Global that asked for it.
void Executor::memoise(Value& value) {
  const Frame& caller = frames_[frames_.size() - 2];
  const Callee& global = caller.code->callees[caller.code->instrs[caller.pc - 1].callee()];
  Resolution resolution = resolveHead(global.name);
  CORE_ASSERT(resolution.definition != nullptr);
  CellRef v = value.take();
  if (binderKind(v.get()) == BinderKind::Lambda) {
    const Combinators& c = combinators();
    v = cells::makePair(cells::makePair(c.B, c.I), std::move(v));
  }
  program::globals().define(*resolution.name, v);
  value = Value(std::move(v));
}

// A builtin applied to the top `in.count` values: its word shortcut, its quick entry, or its entry.
bool Executor::runBuiltin(const Code& code, const Instr& in, Outcome& out) {
  const program::Builtin& builtin = *code.builtins[in.builtin()];
  if (builtin.word != nullptr && quickWord(builtin, in.count)) return false;
  if (in.count == 2 && builtin.quick != nullptr) {
    std::size_t top = values_.size();
    CellRef quick = builtin.quick(values_[top - 2].cell(), values_[top - 1].cell());
    if (quick.get() != nullptr) {
      values_.pop_back();
      values_.back() = std::move(quick);
      return false;
    }
  }
  CellRef result = callEntry(builtin, applyTop(values_, code.constants[in.name()], in.count));
  if (endsEvaluation(result.get())) {
    out = {Exit::Stopped, std::move(result)};
    return true;
  }
  if (requestsEvaluation(result.get())) {
    noteHandoff(code, code.constants[in.name()].get(), "a builtin asked for a term to be evaluated in its place");
    out = {Exit::Suspend, cells::right(result)};
    return true;
  }
  values_.push_back(std::move(result));
  return false;
}

// A comparison of the top two values and the choice it makes: K goes on, H jumps to the target,
// anything else goes to the machine with the branches.
bool Executor::runTest(Frame& frame, const Code& code, const Instr& in, Outcome& out) {
  const program::Builtin& builtin = *code.builtins[in.builtin()];
  std::size_t top = values_.size();
  int truth = wordTruth(builtin);
  if (truth < 0) truth = builtin.truth(values_[top - 2].cell(), values_[top - 1].cell());
  if (truth >= 0) {
    values_.resize(top - 2);
    if (truth == 0) frame.pc = in.target;
    return false;
  }
  CellRef result = callEntry(builtin, applyTop(values_, code.constants[in.name()], in.count));
  if (endsEvaluation(result.get())) {
    out = {Exit::Stopped, std::move(result)};
    return true;
  }
  CORE_ASSERT(!requestsEvaluation(result.get()));  // comparisons never ask for that
  return branch(frame, code, in.fallback(), in.target, std::move(result), out);
}

Outcome Executor::run() {
  Outcome out{Exit::Value, CellRef()};
  for (;;) {
    // The innermost frame, read again after every instruction that may enter or leave one (those
    // that end with break); the others go on with `continue`. `frame` points into frames_: it
    // dangles as soon as a frame is pushed (a call, an applied closure: enterCode, where the
    // vector may move) or this one is left (leave, handOff), so a case that may do either uses it
    // only before the call and then breaks. `code` and `in` stay valid, since codes are held for
    // the whole evaluation. The frame's pc is kept in `pc` and stored back before anything that
    // may read it, suspend or leave the frame.
    Frame& frame = frames_.back();
    const Code& code = *frame.code;
    std::uint32_t pc = frame.pc;
    for (;;) {
      const Instr& in = code.instrs[pc++];
      switch (in.op) {
        case Op::Load:  // b: 1 when only arithmetic reads it, so a word may be copied as it is
          values_.push_back(in.wordCopy() ? values_[frame.base + in.slot()].share() : values_[frame.base + in.slot()].shareCell());
          continue;
        case Op::Word:
          values_.push_back(Value::word(code.words[in.word()]));
          continue;
        case Op::Move:
          values_.push_back(std::move(values_[frame.base + in.slot()]));
          continue;
        case Op::Store:
          values_[frame.base + in.slot()] = std::move(values_.back());
          values_.pop_back();
          continue;
        case Op::Pop:
          values_.pop_back();
          continue;
        case Op::Constant:
          values_.push_back(code.constants[in.constant()]);
          continue;
        case Op::Pair: {
          Value y = popValue();
          values_.back() = cells::makePair(values_.back().take(), y.take());
          continue;
        }
        case Op::Builtin:
          frame.pc = pc;
          if (runBuiltin(code, in, out)) return out;
          continue;
        case Op::Arith: {
          std::int64_t r;
          int answer = operandsAnswer(frame, code, in, r);
          if (answer != program::kWordNone) {
            values_.push_back(wordAnswer(answer, r));
            continue;
          }
          frame.pc = pc;
          pushOperands(frame, code, in);
          if (runBuiltin(code, in, out)) return out;
          continue;
        }
        case Op::Test:
          frame.pc = pc;
          if (runTest(frame, code, in, out)) return out;
          break;
        case Op::Compare: {
          std::int64_t r;
          int answer = operandsAnswer(frame, code, in, r);
          if (answer == program::kWordTrue) continue;
          if (answer == program::kWordFalse) {
            pc = in.target;
            continue;
          }
          frame.pc = pc;
          if (answer != program::kWordNone) {  // a shortcut's answer that is no truth value
            if (branch(frame, code, in.fallback(), in.target, wordAnswer(answer, r).take(), out)) return out;
            break;
          }
          pushOperands(frame, code, in);
          if (runTest(frame, code, in, out)) return out;
          break;
        }
        case Op::Branch: {
          frame.pc = pc;
          if (branch(frame, code, in.fallback(), in.target, popValue().take(), out)) return out;
          break;
        }
        case Op::Match: {
          CellRef v = popValue().take();
          Cell* list = v.get();
          if (!cells::isAtomCell(list) && !cells::isAtomCell(cells::leftOf(list)) &&
              cells::isOneByteAtom(cells::leftOf(cells::leftOf(list)), 'J')) {
            values_.push_back(CellRef::borrow(cells::rightOf(cells::leftOf(list))));
            values_.push_back(CellRef::borrow(cells::rightOf(list)));
            continue;
          }
          if (cells::isOneByteAtom(list, 'K')) {
            pc = in.target;
            continue;
          }
          frame.pc = pc;
          if (fallBack(frame, in.fallback(), std::move(v), out)) return out;
          break;
        }
        case Op::Call:
        case Op::TailCall:
          frame.pc = pc;
          if (call(code, in, out)) return out;
          break;
        case Op::Choose: {
          Cell* function = values_.back().cell();
          if (cells::isOneByteAtom(function, 'K')) {
            values_.pop_back();
            continue;
          }
          if (cells::isOneByteAtom(function, 'H')) {
            values_.pop_back();
            pc = in.target;
            continue;
          }
          if (!hasLazyHead(function) && (arity(function) >= in.count || lambdaTakes(function, in.count))) {
            pc = in.elseTarget();
            continue;
          }
          frame.pc = pc;
          if (fallBack(frame, in.fallback(), popValue().take(), out)) return out;
          break;
        }
        case Op::Half: {
          Value v = popValue();
          Cell* pair = v.isWord() ? nullptr : v.cell();
          if (pair != nullptr && !cells::isAtomCell(pair) && !cells::isAtomCell(cells::leftOf(pair)) &&
              cells::isOneByteAtom(cells::leftOf(cells::leftOf(pair)), 'V')) {
            values_.push_back(CellRef::borrow(!in.second() ? cells::rightOf(cells::leftOf(pair)) : cells::rightOf(pair)));
            continue;
          }
          pc = in.elseTarget();
          continue;
        }
        case Op::Select: {
          Value v = popValue();
          if (v.isWord()) {  // a number: no truth value
            pc = in.elseTarget();
            continue;
          }
          if (cells::isOneByteAtom(v.cell(), 'K')) continue;
          pc = cells::isOneByteAtom(v.cell(), 'H') ? in.target : in.elseTarget();
          continue;
        }
        case Op::Check: {
          Cell* function = values_.back().cell();
          bool lazy = hasLazyHead(function);
          if (lazy ? takesValues(function, in) : arity(function) >= in.count || lambdaTakes(function, in.count)) continue;
          frame.pc = pc;
          if (fallBack(frame, in.fallback(), popValue().take(), out)) return out;
          break;
        }
        case Op::Apply:
          frame.pc = pc;
          if (apply(code, in, out)) return out;
          break;
        case Op::Global: {
          const Callee& global = code.callees[in.callee()];
          bool holds = code.generation == program::tables().generation();
          if (holds && isValue(global.slot->get())) {
            values_.push_back(*global.slot);
            continue;
          }
          frame.pc = pc;
          if (holds) {
            bool stop = false;
            if (evaluateGlobal(global, stop, out)) {
              if (stop) return out;
              break;
            }
          }
          const Fallback& f = code.fallbacks[in.fallback()];
          noteHandoff(code, global.name, f.reason);
          CellRef term = CellRef::borrow(global.name);
          if (handOff(std::move(term), false, f.resume, out)) return out;
          break;
        }
        case Op::Fallback: {
          frame.pc = pc;
          if (fallBack(frame, in.fallback(), CellRef(), out)) return out;
          break;
        }
        case Op::Closure: {
          values_.push_back(build(code.fallbacks[in.fallback()], frame, values_, CellRef()));
          continue;
        }
        case Op::Rest:  // the call before it gave a value: nothing to do
          continue;
        case Op::Jump:
          pc = in.target;
          continue;
        case Op::Memoise: {
          frame.pc = pc;
          Value value = popValue();
          memoise(value);
          leave(value);  // a body is never the machine's entry
          break;
        }
        case Op::Return: {
          frame.pc = pc;
          Value value = popValue();
          if (leave(value)) return {Exit::Value, value.take()};
          break;
        }
      }
      break;
    }
  }
}

}  // namespace

Outcome enter(Stack& stack, const Code& code) {
  Executor executor(stack);
  executor.push(code, true, code.pending);
  return executor.run();
}

Outcome resume(Stack& stack, CellRef value) {
  stack.values.push_back(std::move(value));
  Executor executor(stack);
  executor.noteReturn();
  return executor.run();
}

}  // namespace vorn::eval::compiled
