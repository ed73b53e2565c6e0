// Forgetting what evaluation derived from replaced definitions: the arity cached in every Cell
// that holds a replaced name is analysed afresh; Cells without it keep their analysis.
#include "eval/forget.h"

#include "eval/analysis.h"
#include "eval_fixture.h"

namespace vorn::eval {
namespace {

class Forget : public EvalTest {};

TEST_F(Forget, CellsHoldingAReshapedNameAreAnalysedAfresh) {
  load(",sq\\n\\n*n, caller\\n\\sq n, other\\n\\n+1");
  CellRef held = parse("sq 3");
  CellRef apart = parse("other 3");
  EXPECT_EQ(arity(held), 0);
  EXPECT_EQ(arity(apart), 0);
  EXPECT_EQ(eval("caller 4"), "16");
  // sq now takes two parameters.
  program::globals().define("sq", parse("a\\b\\a*b"));
  forgetDerivedDefinitions({"sq"}, {held});
  EXPECT_TRUE(cells::isAnalysed(apart.get()));
  EXPECT_FALSE(cells::isAnalysed(held.get()));
  EXPECT_EQ(arity(held), 1);  // a partial application now
  EXPECT_EQ(eval("caller 4"), "sq4");
  EXPECT_EQ(eval("sq 3 4"), "12");
}

TEST_F(Forget, CompiledCodeIsDroppedEvenWhenNoArityChanged) {
  load(",step\\n\\n+1, count\\n\\i\\(i=0) n (count (step n) (i-1))");
  EXPECT_EQ(eval("count 0 100"), "100");
  std::uint64_t generation = program::tables().generation();
  program::globals().define("step", parse("n\\n+2"));
  forgetDerivedDefinitions({}, {});
  EXPECT_NE(program::tables().generation(), generation);
  EXPECT_EQ(eval("count 0 100"), "200");
}

}  // namespace
}  // namespace vorn::eval
