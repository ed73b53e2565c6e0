// The hint rules: each recognises its cause, and stays quiet where the same bytes mean something
// else (inside a text literal, a binary minus, a single-letter lambda).
#include "session/report_hints.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "session/report_source.h"

namespace vorn::session {
namespace {

using support::makeReport;
using support::ReportType;

bool hints(const support::ErrorReport& report, std::string_view text, std::string_view part) {
  for (const std::string& words : hintWords(report, text)) {
    if (words.find(part) != std::string::npos) return true;
  }
  return false;
}

support::ErrorReport range() { return makeReport(ReportType::Range, "The program must return an integer."); }
support::ErrorReport emptyOperand() {
  return makeReport(ReportType::Alive, "Alive function [main] references undefined [}].", "}");
}

TEST(ReportHints, RealAndNegativeLiteralsOnlyInCode) {
  EXPECT_TRUE(hints(range(), "main,\nmain\\a\\2.25", "real [2.25]"));
  EXPECT_FALSE(hints(range(), "main,\nmain\\a\\[2.25]", "real literal"));
  EXPECT_FALSE(hints(range(), "main,\nmain\\a\\x.5", "real literal"));
  EXPECT_TRUE(hints(emptyOperand(), "main,\nmain\\a\\f (-12)", "Write ~12"));
  // A minus after an operand is the binary one: the empty operand is elsewhere.
  EXPECT_FALSE(hints(emptyOperand(), "main,\nmain\\a\\a-5+h()", "negative literal"));
  EXPECT_TRUE(hints(emptyOperand(), "main,\nmain\\a\\a-5+h()", "h()"));
  EXPECT_FALSE(hints(emptyOperand(), "main,\nmain\\a\\[-5]+h()", "negative literal"));
}

TEST(ReportHints, AMissingCommaIsALineStartingADefinitionInsideAnother) {
  std::string missing = "main,\nmain\\a\\inc 1\ninc\\x\\x+1";
  support::ErrorReport funky =
      makeReport(ReportType::Funky, "Funky key in expression (\\ (inc inc1) (\\x +x1)) in function main.");
  EXPECT_TRUE(hints(funky, missing, "Line 3 starts the definition [inc]"));
  // A lambda of one letter on its own line, and a definition after a comma, are no such thing.
  EXPECT_FALSE(hints(funky, "main,\nmain\\a\\I\nx\\x+1", "comma"));
  EXPECT_FALSE(hints(funky, "main,\nmain\\a\\inc 1,\ninc\\x\\x+1", "comma"));
  EXPECT_FALSE(hints(funky, "main,\nmain\\a\\[inc 1\ninc\\x]", "comma"));
}

TEST(ReportHints, DigitsAfterAMissingNameAndCarriageReturns) {
  support::ErrorReport alive = makeReport(ReportType::Alive, "Alive function [main] references undefined [sq].", "sq");
  EXPECT_TRUE(hints(alive, "main,\nmain\\a\\sq2", "[sq2] at 2:8 reads as [sq]"));
  EXPECT_FALSE(hints(alive, "main,\nmain\\a\\sq 2", "number"));
  EXPECT_FALSE(hints(alive, "main,\nmain\\a\\[sq2] sq", "number"));
  EXPECT_TRUE(hints(alive, "main,\r\nmain\\a\\sq", "carriage returns"));
  EXPECT_FALSE(hints(alive, "main,\nmain\\a\\sq", "carriage returns"));
}

TEST(ReportHints, AnEntryThatIsADefinitionWithParameters) {
  EXPECT_TRUE(hints(range(), "inc\\x\\x+1,\nmain\\a\\inc 1", "entry line"));
  // An entry that is a lambda of the argument address alone is a whole program.
  EXPECT_FALSE(hints(range(), "args\\[a]", "entry line"));
  EXPECT_FALSE(hints(range(), "main,\nmain\\a\\[a]", "entry line"));
}

TEST(ReportHints, TheTypesNoteComesFirstAndStartHasNoRules) {
  std::vector<std::string> lines = reportHints(range(), "main,\nmain\\a\\1.5");
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].rfind("note: ", 0), 0U);
  EXPECT_EQ(lines[1].rfind("hint: ", 0), 0U);
  EXPECT_TRUE(hintWords(makeReport(ReportType::Start, "Could not read program file."), "1.5\r").empty());
  EXPECT_NE(startReason(ENOENT).find("no file"), std::string::npos);
  EXPECT_NE(startReason(EISDIR).find("directory"), std::string::npos);
  EXPECT_NE(startReason(EACCES).find("Permission denied"), std::string::npos);
}

TEST(BuiltinUse, TheOperatorInTheNamedDefinitionElseTheFirstUse) {
  std::string text = "main,\nmain\\a\\half 3+[x],\nhalf\\n\\n/2";
  std::optional<SourcePoint> plus = builtinUse(text, "main", "plus");
  ASSERT_TRUE(plus);
  EXPECT_EQ(plus->offset, static_cast<std::int64_t>(text.find('+')));
  std::optional<SourcePoint> over = builtinUse(text, "main", "over");  // not in main: the first use
  ASSERT_TRUE(over);
  EXPECT_EQ(over->offset, static_cast<std::int64_t>(text.find('/')));
  EXPECT_FALSE(builtinUse(text, "main", "mult"));
  EXPECT_FALSE(builtinUse("main,\nmain\\a\\[+]", "main", "plus"));  // inside a text literal
}

}  // namespace
}  // namespace vorn::session
