// Makes the instructions of one code: one maker per instruction shape, each naming its operands,
// and the jumps. A maker of a jumping instruction returns its Label; the jump is patched to the
// place where code goes on when that place is reached (patchTarget, patchElse). Nothing else
// writes an instruction's fields.
#pragma once

#include <cstdint>

#include "eval/compiled_code.h"

namespace vorn::eval::compiled {

class Emitter {
 public:
  // An instruction whose jump is patched later.
  using Label = std::uint32_t;

  explicit Emitter(Code& code) : code_(code) {}

  // Where the next instruction goes: a resume point, or what a jump is patched to.
  std::uint32_t here() const { return static_cast<std::uint32_t>(code_.instrs.size()); }
  std::size_t size() const { return code_.instrs.size(); }
  const Instr& at(std::size_t i) const { return code_.instrs[i]; }

  void load(std::uint16_t slot) { add({Op::Load, 0, slot}); }
  void move(std::uint16_t slot) { add({Op::Move, 0, slot}); }
  void store(std::uint16_t slot) { add({Op::Store, 0, slot}); }
  void pop() { add({Op::Pop}); }
  void constant(std::uint16_t index) { add({Op::Constant, 0, index}); }
  void pair() { add({Op::Pair}); }
  void call(int count, std::uint16_t callee, bool tail) {
    add({tail ? Op::TailCall : Op::Call, static_cast<std::uint8_t>(count), callee});
  }
  void check(int count, std::uint16_t fallback, bool plain, bool valueContext) {
    add({Op::Check, static_cast<std::uint8_t>(count), fallback, flag(plain), flag(valueContext)});
  }
  void apply(int count, std::uint16_t site, bool tail) {
    add({Op::Apply, static_cast<std::uint8_t>(count), site, flag(tail)});
  }
  void closure(std::uint16_t fallback, std::uint16_t lambda) { add({Op::Closure, 0, fallback, lambda}); }
  void global(std::uint16_t callee, std::uint16_t fallback) { add({Op::Global, 0, callee, fallback}); }
  void fallback(std::uint16_t fallback) { add({Op::Fallback, 0, fallback}); }
  void rest(std::uint16_t fallback) { add({Op::Rest, 0, fallback}); }
  void ret() { add({Op::Return}); }
  void memoise() { add({Op::Memoise}); }

  // A builtin's call on `count` values, not placed yet: the caller places it with place(), or
  // fuses it with the choice that follows (test()).
  static Instr builtinCall(int count, std::uint16_t builtin, std::uint16_t name) {
    return {Op::Builtin, static_cast<std::uint8_t>(count), builtin, name};
  }
  void place(const Instr& builtinCall) { add(builtinCall); }

  // Jumps: each returns the Label to patch.
  Label branch(std::uint16_t fallback) { return add({Op::Branch, 0, fallback}); }
  Label match(std::uint16_t fallback) { return add({Op::Match, 0, fallback}); }
  // The builtin call (Builtin or Arith) and the choice on its truth value, as one instruction.
  Label test(Instr call, std::uint16_t fallback) {
    call.op = call.op == Op::Arith ? Op::Compare : Op::Test;
    call.c = fallback;
    return add(call);
  }
  Label choose(int count, std::uint16_t fallback) { return add({Op::Choose, static_cast<std::uint8_t>(count), fallback}); }
  Label select() { return add({Op::Select}); }
  Label half(bool second) { return add({Op::Half, 0, 0, flag(second)}); }
  Label jump() { return add({Op::Jump}); }

  // The jump of `label` (H's, or the only one) goes on here; its second one (Choose's strict
  // value, Select's and Half's other values) too.
  void patchTarget(Label label) { code_.instrs[label].target = here(); }
  void patchElse(Label label) { code_.instrs[label].other = here(); }

  // ---- changing what was made ----------------------------------------------------------------

  // The value the instruction at `i` pushes is read only by arithmetic: a slot's word may be
  // copied, and a small number of the body pushed as the word `wordIndex` (when given).
  void readByArithmetic(std::size_t i, int wordIndex) {
    Instr& in = code_.instrs[i];
    if (in.op == Op::Load) in.b = 1;
    if (in.op == Op::Constant && wordIndex >= 0) in = {Op::Word, 0, static_cast<std::uint16_t>(wordIndex)};
  }
  // The instructions from `first` on (the two operands' pushes) replaced: `call` reads them in place.
  void fuseOperands(std::size_t first, Instr& call, std::uint32_t packed) {
    code_.instrs.resize(first);
    call.op = Op::Arith;
    call.other = packed;
  }
  // The call or apply at `i` drops the environment before it enters its callee.
  void markTrims(std::size_t i) { code_.instrs[i].c = 1; }

 private:
  Code& code_;

  static std::uint16_t flag(bool on) { return on ? 1 : 0; }
  Label add(const Instr& in) {
    code_.instrs.push_back(in);
    return static_cast<Label>(code_.instrs.size() - 1);
  }
};

}  // namespace vorn::eval::compiled
