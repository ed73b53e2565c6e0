// The shape test of the Prelude's T, shared by the machine and the compiler.
#include "eval/machine_facts.h"

#include "front/binder_shapes.h"

namespace vorn::eval {

using cells::Cell;
using front::BinderKind;
using front::binderKind;

// Checks that d is \a\b\b a: the outer Lambda's body is itself a Lambda, each binder is a one-byte
// Atom of a lowercase letter, the letters differ, and the inner body is a Pair applying the inner
// letter to the outer one.
bool hasPreludeTShape(const Cell* d) {
  if (binderKind(d) != BinderKind::Lambda) return false;
  const Cell* inner = cells::rightOf(d);
  if (binderKind(inner) != BinderKind::Lambda) return false;
  const Cell* first = cells::rightOf(cells::leftOf(d));
  const Cell* second = cells::rightOf(cells::leftOf(inner));
  char a = letterOf(first);
  char b = letterOf(second);
  // The first-byte test comes first. The one-byte test then rejects longer Atoms that only start
  // with that letter.
  if (a < 'a' || a > 'z' || b < 'a' || b > 'z' || a == b) return false;
  if (!cells::isOneByteAtom(first, a) || !cells::isOneByteAtom(second, b)) return false;
  const Cell* body = cells::rightOf(inner);
  return !cells::isAtomCell(body) && cells::isOneByteAtom(cells::leftOf(body), b) &&
         cells::isOneByteAtom(cells::rightOf(body), a);
}

}  // namespace vorn::eval
