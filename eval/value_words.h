// What a value is, in words, for the explain block: a text of N elements, a blob of N bytes, a
// real with its value in full precision, a truth value, a function still waiting for arguments
// (naming its definition or builtin), a list of N elements, a pair and what it holds. Only for
// showing: the walks are bounded, so a value of any size or depth is described in bounded time.
#pragma once

#include <string>

#include "cells/cell.h"

namespace vorn::eval {

// A few words for the value's kind: "an integer", "a text", "Z", "a function waiting for 1
// argument ([sq])", "a pair", "a list of 3 elements"; for naming the arguments a builtin got.
std::string kindWords(cells::Cell* value);

// One sentence for the value as a whole, as said after a "Range" report.
std::string valueWords(cells::Cell* value);

// True when the value is the atom Z or holds it (looked for in its first nodes only).
bool holdsZ(cells::Cell* value);

// The name under which the global table holds `definition` (a definition's Cell, compared by
// address only, so it may be one no longer alive); empty when none does.
std::string definitionName(const cells::Cell* definition);

}  // namespace vorn::eval
