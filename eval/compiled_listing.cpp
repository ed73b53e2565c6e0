/*
 * Turns a compiled Code into readable text. listing writes a header with the definition's source,
 * its parameter and slot counts, and whether it was compiled for a pending call. Then it writes
 * one line per instruction: the index, the op name from opInfo, and the operands that operands
 * spells out for that op. Every term shown passes through oneLineSource, so it stays on one line
 * and within kTermWidth bytes. fallbackText renders the fallback wherever a Test, Compare, Branch,
 * Match, Choose, Check, Fallback or Rest instruction carries one.
 */
#include "eval/compiled_listing.h"

#include <cstdio>

#include "front/printer.h"

namespace vorn::eval::compiled {

namespace {

// A term longer than this is cut to its first 57 bytes followed by "...".
constexpr std::size_t kTermWidth = 60;

std::string source(Cell* term) { return oneLineSource(term, kTermWidth); }

std::string label(std::uint32_t at) { return "-> " + std::to_string(at); }

std::string fallbackText(const Code& code, std::uint16_t index) {
  const Fallback& f = code.fallbacks[index];
  std::string text = "fallback " + std::to_string(index) + " [";
  for (std::size_t i = 0; i < f.terms.size(); ++i) text += (i == 0 ? "" : " | ") + source(f.terms[i]);
  text += "]";
  // A tail fallback has no resume point; otherwise the instruction index that execution resumes at
  // is shown as "-> N".
  text += f.tail ? " tail" : " resume " + label(f.resume);
  // The reason is a C string, appended in parentheses only when it has at least one byte.
  if (*f.reason != '\0') text += " (" + std::string(f.reason) + ")";
  return text;
}

std::string operands(const Code& code, const Instr& in) {
  auto slot = [](std::uint16_t s) { return "env[" + std::to_string(s) + "]"; };
  auto builtin = [&](std::uint16_t name) { return std::string(cells::atomBytesOf(code.constants[name].get())); };
  auto callee = [&](std::uint16_t i) { return std::string(cells::atomBytesOf(code.callees[i].name)); };
  auto operand = [&](Operand o) {
    switch (o.kind) {
      case OperandKind::Load:
        return slot(o.index);
      case OperandKind::Move:
        return slot(o.index) + "(last)";
      case OperandKind::Word:
        break;
    }
    // Only Word operands reach here: they show the machine word stored in code.words rather than
    // an environment slot.
    return std::to_string(code.words[o.index]);
  };
  std::string count = std::to_string(in.count);
  switch (in.op) {
    case Op::Load:
      return slot(in.slot()) + (in.wordCopy() ? " (word copy)" : "");
    case Op::Move:
    case Op::Store:
      return slot(in.slot());
    case Op::Constant:
      return source(code.constants[in.constant()].get());
    case Op::Word:
      return std::to_string(code.words[in.word()]);
    case Op::Builtin:
      return builtin(in.name()) + " " + count;
    case Op::Test:
      return builtin(in.name()) + " " + count + ", H " + label(in.target) + ", " + fallbackText(code, in.fallback());
    case Op::Arith:
      return builtin(in.name()) + " " + operand(Operand::left(in.operands())) + " " + operand(Operand::right(in.operands()));
    case Op::Compare:
      return builtin(in.name()) + " " + operand(Operand::left(in.operands())) + " " + operand(Operand::right(in.operands())) +
             ", H " + label(in.target) + ", " + fallbackText(code, in.fallback());
    case Op::Branch:
    case Op::Match:
      return std::string(in.op == Op::Branch ? "H " : "K ") + label(in.target) + ", " + fallbackText(code, in.fallback());
    case Op::Call:
    case Op::TailCall:
      return callee(in.callee()) + " " + count + (in.trims() ? " (drops the environment)" : "");
    case Op::Choose:
      return count + ", H " + label(in.target) + ", strict " + label(in.elseTarget()) + ", " + fallbackText(code, in.fallback());
    case Op::Select:
      return "H " + label(in.target) + ", else " + label(in.elseTarget());
    case Op::Check:
      return count + (in.plain() ? " plain" : "") + ", " + fallbackText(code, in.fallback());
    case Op::Apply:
      return count + " at site " + std::to_string(in.site()) + (in.inTail() ? " tail" : "") +
             (in.trims() ? " (drops the environment)" : "");
    case Op::Closure:
      return source(code.lambdas[in.lambda()].lambda);
    case Op::Global:
      return callee(in.callee());
    case Op::Fallback:
    case Op::Rest:
      return fallbackText(code, in.fallback());
    case Op::Half:
      return std::string(!in.second() ? "first" : "second") + ", else " + label(in.elseTarget());
    case Op::Jump:
      return label(in.target);
    case Op::Pop:
    case Op::Pair:
    case Op::Return:
    case Op::Memoise:
      return "";
  }
  return "";
}

}  // namespace

std::string oneLineSource(Cell* term, std::size_t width) {
  std::string text = front::showSource(CellRef::borrow(term));
  for (char& c : text) {
    // Newlines, tabs and any other byte below 32 become spaces, so a multi-line source never
    // breaks a listing line.
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  // For example, a 75-byte source with width 60 becomes its first 57 bytes plus "...", exactly 60
  // bytes.
  if (text.size() > width) text = text.substr(0, width - 3) + "...";
  return text;
}

std::string listing(const Code& code) {
  std::string out = "code for " + source(code.definition.get()) + "\n";
  out += "  " + std::to_string(code.params) + " parameters, " + std::to_string(code.slots) + " slots" +
         (code.pending ? ", for a call whose value a conditional takes at once" : "") + "\n";
  char line[64];
  for (std::size_t i = 0; i < code.instrs.size(); ++i) {
    const Instr& in = code.instrs[i];
    // The index is right-aligned in 5 columns, then the op name is padded to 9. For example,
    // instruction 3, a Jump to 7, gives "    3  Jump      -> 7".
    std::snprintf(line, sizeof line, "%5zu  %-9s ", i, opInfo(in.op).name);
    std::string text = line + operands(code, in);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

}  // namespace vorn::eval::compiled
