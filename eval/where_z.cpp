// Recording where a Z came from. The arguments are looked at before the call, which consumes
// them, in a form that holds none of them (only the head of a function argument), so that a
// builtin that reuses an unshared argument in place still can.
#include "eval/where_z.h"

#include <array>
#include <string_view>

#include "cells/integer.h"
#include "cells/value_kind.h"
#include "eval/analysis.h"
#include "eval/value_words.h"

namespace vorn::eval::where_z {

namespace {

using cells::Cell;
using cells::CellRef;

constexpr int kMostArguments = 8;

Record& theRecord() {
  static Record r;
  return r;
}

// The builtins that write what they are given; given Z they write nothing.
bool writesOutput(std::string_view name) {
  constexpr std::array<std::string_view, 9> kOutput{"puts",  "fputs", "fputc", "putc",  "putchar",
                                                    "fwrite", "write", "send",  "sendto"};
  for (std::string_view n : kOutput) {
    if (n == name) return true;
  }
  return false;
}

std::string builtinName(const program::Builtin& builtin) {
  for (const auto& [name, entry] : program::tables().builtins()) {
    if (&entry == &builtin) return name;
  }
  return {};
}

// An argument as far as the words need it, with nothing of it held but a function's whole value
// when it is one (a function is never reused in place).
struct Seen {
  bool isZ = false;
  CellRef function;  // the argument when it is a function or pair, else empty
  std::string kind;  // the words for any other argument
};

Seen look(Cell* argument) {
  Seen seen;
  seen.isZ = cells::isOneByteAtom(argument, 'Z');
  if (cells::valueKind(argument) == cells::ValueKind::kOther && !cells::isAtomCell(argument)) {
    seen.function = CellRef::borrow(argument);
  } else {
    seen.kind = kindWords(argument);
  }
  return seen;
}

}  // namespace

void start() {
  theRecord() = Record();
  current = nullptr;
  enabled = true;
}

const Record& record() { return theRecord(); }

CellRef tracedCall(const program::Builtin& builtin, CellRef node) {
  Record& r = theRecord();
  int count = builtin.arity;
  if ((r.first && !r.output.empty()) || count > kMostArguments) return builtin.entry(std::move(node));
  std::array<Cell*, kMostArguments> arguments{};
  Cell* spine = node.get();
  for (int i = count; i-- > 0;) {
    arguments[static_cast<std::size_t>(i)] = cells::rightOf(spine);
    spine = cells::leftOf(spine);
  }
  bool givenZ = false;
  for (int i = 0; i < count; ++i) givenZ = givenZ || cells::isOneByteAtom(arguments[static_cast<std::size_t>(i)], 'Z');
  if (givenZ) {
    if (r.output.empty()) {
      std::string name = builtinName(builtin);
      if (writesOutput(name)) r.output = name;
    }
    return builtin.entry(std::move(node));
  }
  if (r.first) return builtin.entry(std::move(node));
  std::array<Seen, kMostArguments> seen;
  for (int i = 0; i < count; ++i) seen[static_cast<std::size_t>(i)] = look(arguments[static_cast<std::size_t>(i)]);
  CellRef result = builtin.entry(std::move(node));
  if (!cells::isOneByteAtom(result.get(), 'Z')) return result;
  Origin origin;
  origin.builtin = builtinName(builtin);
  for (int i = 0; i < count; ++i) {
    Seen& s = seen[static_cast<std::size_t>(i)];
    origin.kinds.push_back(s.function.get() != nullptr ? kindWords(s.function.get()) : s.kind);
  }
  if (current != nullptr) origin.definition = definitionName(current);
  r.first = std::move(origin);
  return result;
}

}  // namespace vorn::eval::where_z
