// What the rewriting machine and compiled code both hold true of terms: how many arguments one
// application spine may hold, which first bytes are the machine's markers, the letter a binder
// binds, the results that end an evaluation, and the shape of the Prelude's T. One home, so the
// two ways of evaluating a call cannot drift apart.
#pragma once

#include "cells/cell.h"

namespace vorn::eval {

// The most arguments one unwound application holds: the reducer's redex and the compiler's spine
// are fixed arrays of this size. A saturated redex has as many arguments as its head takes: at
// most ten for a definition (the checker refuses an eleventh parameter with "Arity"), seven for a
// builtin, three for a binder, one for data. The arity field counts binders only up to 11, which
// it reads as unknown and never lets reach 0, so no redex the analysis calls saturated gets near
// 12; the room above ten is a margin that unwinding asserts is never used up. The compiler takes
// the same bound for the longest spine, parameter list and closure it compiles, leaving longer
// ones to the machine.
inline constexpr int kMaxArguments = 12;

// The letter a binder Atom binds: the checker has renamed every local name to one letter a..z.
inline char letterOf(const cells::Cell* binder) { return static_cast<char>(cells::firstByteOf(binder)); }

// The first bytes of the machine's two markers: ")" + N while the parameterless definition N is
// being evaluated, "]" + N for a head N that has no rule.
constexpr bool isMarkerByte(unsigned char b) { return b == ')' || b == ']'; }

// A first byte that starts data or a marker: never a name in either table.
constexpr bool isDatumOrMarkerByte(unsigned char b) { return cells::startsDatum(b) || isMarkerByte(b); }

// A result that ends the whole evaluation, its continuation dropped: a Pair headed by a marker
// Atom (a cycle, a missing name, a builtin's failure that ends the run). The two bytes are
// compared here as they stand rather than through isMarkerByte: the compiled executor inlines
// this into its loop, and this form keeps that loop's code (measured in instructions) as it was.
inline bool endsEvaluation(const cells::Cell* c) {
  if (cells::isAtomCell(c)) return false;
  const cells::Cell* l = cells::leftOf(c);
  return cells::isAtomCell(l) && (cells::firstByteOf(l) == ')' || cells::firstByteOf(l) == ']');
}

// True when d is \a\b\b a for two different letters a and b: the Prelude's definition of T. The
// machine resumes a (T y) frame by it, and compiled code takes it for granted.
bool hasPreludeTShape(const cells::Cell* d);

}  // namespace vorn::eval
