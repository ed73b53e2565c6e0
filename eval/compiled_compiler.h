// Which definitions compile, and the cache of their code. A definition with binders compiles into
// code over an environment of values: parameters and numbers, saturated calls of builtins and of
// definitions, conditionals on a builtin's K or H, `{` bindings and applied lambdas, the Prelude's
// I and K, partial applications (J lists among them) and the matching of a J list against its
// two cases; lazy combinators applied to argument terms are rewritten by their definitions first.
// Whatever else the body holds is left to the machine where it stands (a fallback). A
// definition whose whole body would be a fallback is refused: the machine runs its calls as it
// always has.
#pragma once

#include <array>

#include "eval/compiled_code.h"
#include "eval/resolution.h"

namespace vorn::eval::compiled {

// The current code of the definition a head resolved to, compiled on first use; nullptr when the
// definition is refused. `pending`: for a call whose value a conditional takes at once.
const Code* codeFor(const Resolution& global, bool pending);

// The same for a global slot (a callee found when it is first called).
const Code* codeForSlot(CellRef* slot, bool pending);

// The code of a parameterless definition's body d (not a value), compiled on first use: one that
// memoises its value, or for a definition in the recompute set one that only returns it; nullptr
// when it is refused.
const Code* codeForBody(Cell* d, bool recomputed);

// Why the definition or lambda d was refused, once it was; nullptr otherwise.
const char* refusalOf(Cell* d);

// Frees the codes of earlier generations: only when no compiled frame can be running one.
void releaseRetiredCodes();

// The code of a lambda value taking exactly `count` arguments, or nullptr.
const Code* codeForLambda(Cell* lambda, int count, bool pending);

// The template of this generation's compiled code that the lambda value was made from, with the
// free letters' values that made it (by letter); nullptr when it was made some other way.
const LambdaTemplate* findClosure(Cell* value, std::array<Cell*, 26>& captured);
// The free letters' values that made `value` from t, by letter; false when value is no such Cell.
bool capturedValues(const LambdaTemplate& t, Cell* value, std::array<Cell*, 26>& values);
// The code that runs a value made from t applied to `count` arguments, taking the free letters'
// values (in letter order) and then the arguments; nullptr when it does not compile.
const Code* codeForClosure(const LambdaTemplate& t, int count, bool pending);

}  // namespace vorn::eval::compiled
