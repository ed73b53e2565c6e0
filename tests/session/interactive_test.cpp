// The interactive session's lines: what defines and what is evaluated, refusals that leave the
// session as it was, and an interrupted evaluation that leaves no half-computed definition behind.
#include "session/interactive.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/tables.h"
#include "session/session_definitions.h"
#include "support/interrupt.h"

namespace vorn::session {
namespace {

using Kind = LineOutcome::Kind;

class Interactive : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(startInteractive(std::nullopt).reports.empty()); }
  void TearDown() override { support::interruptRequested.store(false); }

  static std::string value(std::string_view line) {
    LineOutcome outcome = enterLine(line);
    EXPECT_EQ(outcome.kind, Kind::kValue) << line << ": " << outcome.report.message;
    return outcome.shown;
  }
  static support::ErrorReport refusal(std::string_view line) {
    LineOutcome outcome = enterLine(line);
    EXPECT_EQ(outcome.kind, Kind::kReport) << line;
    return outcome.report;
  }
};

TEST_F(Interactive, WhatALineIs) {
  struct Case {
    std::string line;
    Kind kind;
  };
  const Case cases[] = {
      {"", Kind::kNothing},
      {"  \n ", Kind::kNothing},
      {",", Kind::kNothing},
      {"twice\\x\\x*2", Kind::kDefined},
      {"thrice()\\3", Kind::kDefined},
      {",inc\\x\\x+1,dec\\x\\x-1", Kind::kDefined},
      {"[+]\\x\\x", Kind::kReport},      // the Prelude's + exists
      {"(y\\y)", Kind::kValue},          // a lambda in parentheses is an expression
      {"twice 2", Kind::kValue},
      {"yy, yy\\4", Kind::kValue},      // an expression with a definition after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(enterLine(c.line).kind, c.kind);
  }
  EXPECT_EQ(value("twice(inc(dec thrice))"), "6");
  EXPECT_EQ(value("yy"), "4");
}

TEST_F(Interactive, ValuesShowInSourceForm) {
  EXPECT_EQ(value("[a b]"), "[a b]");
  EXPECT_EQ(value("plus 1"), "plus1");
  EXPECT_EQ(value("K"), "K");
  EXPECT_EQ(value("atof [x]"), "real[0.000000e+00]");
  EXPECT_EQ(value("init [a]"), "init[a]");
}

TEST_F(Interactive, RefusedLinesLeaveNoDefinitionBehind) {
  EXPECT_EQ(refusal("aa\\1, bb\\cc").type, "Alive");
  EXPECT_EQ(program::findGlobal("aa"), nullptr);
  EXPECT_EQ(refusal("aa\\1, x\\2").type, "Lower");
  EXPECT_EQ(refusal("x\\2").type, "Lower");
  EXPECT_EQ(refusal("aa\\1, plus\\2").type, "Built");
  EXPECT_EQ(program::findGlobal("aa"), nullptr);
  EXPECT_EQ(enterLine("aa\\1").kind, Kind::kDefined);
  support::ErrorReport twice = refusal("K\\2");
  EXPECT_EQ(twice.type, "Twice");
  EXPECT_EQ(twice.name, "K");
  EXPECT_EQ(twice.message, "Function [K] is already defined.");
  // A refused line leaves an earlier definition it would have replaced in place.
  EXPECT_EQ(refusal("bb\\1, aa\\nope").type, "Alive");
  EXPECT_EQ(program::findGlobal("bb"), nullptr);
  EXPECT_EQ(refusal("bb\\1, aa\\(g x)\\x").type, "Funky");
  EXPECT_EQ(program::findGlobal("bb"), nullptr);
  EXPECT_EQ(value("aa"), "1");
}

TEST_F(Interactive, ARedefinitionIsSeenEverywhere) {
  ASSERT_EQ(enterLine("sq\\n\\n*n, quad\\n\\sq(sq n), sixteen\\quad 2").kind, Kind::kDefined);
  EXPECT_EQ(value("quad 3"), "81");  // quad now runs as compiled code, its callee found
  EXPECT_EQ(value("sixteen"), "16");  // and memoised
  LineOutcome replaced = enterLine("sq\\n\\n+n");
  EXPECT_EQ(replaced.kind, Kind::kDefined);
  ASSERT_EQ(replaced.notes.size(), 1u);
  EXPECT_EQ(replaced.notes[0], "Redefined [sq].");
  EXPECT_EQ(value("quad 3"), "12");
  EXPECT_EQ(value("sixteen"), "8");  // the memoised value was computed with the old sq
  // Another number of parameters: the callers' calls become partial applications.
  ASSERT_EQ(enterLine("sq\\a\\b\\a*b").kind, Kind::kDefined);
  EXPECT_EQ(value("sq 3 4"), "12");
  EXPECT_EQ(value("sq 3"), "sq3");
  EXPECT_EQ(value("quad 3"), "(sq sq3)");
}

TEST_F(Interactive, ALineMayUseTheDefinitionItReplaces) {
  ASSERT_EQ(enterLine("ff\\n\\n+1").kind, Kind::kDefined);
  EXPECT_EQ(value("ff 1, ff\\n\\n+2"), "3");
  EXPECT_EQ(value("ff 1"), "3");
}

TEST_F(Interactive, NoLineEndsTheSession) {
  EXPECT_EQ(refusal("getz 8").type, "Fault");
  EXPECT_EQ(refusal("strlen 12345").name, "strlen");
  EXPECT_EQ(refusal("puts 5").type, "Fault");
  ASSERT_EQ(enterLine("memo\\getz 8").kind, Kind::kDefined);
  EXPECT_EQ(refusal("memo").type, "Fault");
  EXPECT_EQ(refusal("memo").type, "Fault");  // computed afresh, not taken for a cycle
  EXPECT_EQ(value("1+1"), "2");
}

TEST_F(Interactive, EveryDefinitionOfALineIsChecked) {
  // Nothing reaches "lonely" from an entry, but it is still refused for its undefined name.
  support::ErrorReport report = refusal("lonely\\n\\nope n");
  EXPECT_EQ(report.type, "Alive");
  EXPECT_EQ(report.message, "Alive function [lonely] references undefined [nope].");
}

TEST_F(Interactive, AProgramsDefinitionsAreLoadedAndAllChecked) {
  ASSERT_TRUE(startInteractive("main,\nmain\\args\\puts [no],\nsq\\n\\n*n").reports.empty());
  EXPECT_EQ(value("sq 9"), "81");
  EXPECT_EQ(enterLine("sq\\n\\n").kind, Kind::kDefined);
  EXPECT_EQ(value("sq 9"), "9");
}

TEST_F(Interactive, AProgramWithErrorsKeepsWhatChecks) {
  StartOutcome broken = startInteractive("main,\nmain\\args\\0,\nlost\\n\\nope,\nuses\\n\\lost n,\nfine\\n\\n+1");
  ASSERT_EQ(broken.reports.size(), 2u);
  EXPECT_EQ(broken.reports[0].message, "Alive function [lost] references undefined [nope].");
  EXPECT_EQ(broken.reports[1].message, "Alive function [uses] references undefined [lost].");
  EXPECT_EQ(value("fine 1"), "2");
  EXPECT_EQ(value("main 0"), "0");
  EXPECT_EQ(refusal("lost 1").type, "Alive");
  StartOutcome unread = startInteractive("main,\nmain\\args\\(0");
  ASSERT_EQ(unread.reports.size(), 1u);
  EXPECT_EQ(unread.reports[0].type, "Match");
  EXPECT_EQ(value("1+1"), "2");
}

TEST_F(Interactive, ALaterDefinitionOfANameInAProgramReplacesTheEarlier) {
  // As in a run: the last "sq" counts, and it is stored once, with the text it was written as.
  ASSERT_TRUE(startInteractive("main,\nmain\\a\\0,\nsq\\n\\n+1,\nsq\\n\\n*n,\nuse\\n\\sq n").reports.empty());
  EXPECT_EQ(value("use 5"), "25");
  std::vector<std::string> names = userDefinitionNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "sq"), 1);
  EXPECT_EQ(enterLine(":show sq").shown, "sq\\n\\n*n\n");
  // An earlier definition that would be refused is replaced before it is checked, as in a run.
  // Here "bad" is refused, so each definition is checked alone: only "bad" is.
  StartOutcome started = startInteractive("main,\nmain\\a\\0,\nsq\\n\\nope,\nsq\\n\\n*n,\nbad\\n\\zilch");
  ASSERT_EQ(started.reports.size(), 1u);
  EXPECT_EQ(started.reports[0].message, "Alive function [bad] references undefined [zilch].");
  EXPECT_EQ(value("sq 3"), "9");
}

TEST_F(Interactive, ReplacingADefinitionRecomputesEveryMemoisedValueThatUsesIt) {
  // A chain of parameterless definitions, each memoised by its first use; replacing the one at
  // the far end must reach all of them, however many steps away.
  ASSERT_EQ(enterLine("base\\1").kind, Kind::kDefined);
  std::string previous = "base";
  for (int k = 0; k < 30; ++k) {
    std::string name = "link" + std::string(1, static_cast<char>('a' + k % 26)) + std::string(static_cast<std::size_t>(k / 26), 'z');
    ASSERT_EQ(enterLine(name + "\\" + previous + "+1").kind, Kind::kDefined) << name;
    previous = name;
  }
  EXPECT_EQ(value(previous), "31");
  ASSERT_EQ(enterLine("base\\100").kind, Kind::kDefined);
  EXPECT_EQ(value(previous), "130");
  ASSERT_EQ(enterLine("unrelated\\7").kind, Kind::kDefined);
  ASSERT_EQ(enterLine("base\\unrelated").kind, Kind::kDefined);
  EXPECT_EQ(value(previous), "37");
  ASSERT_EQ(enterLine("unrelated\\8").kind, Kind::kDefined);  // reached through base now
  EXPECT_EQ(value(previous), "38");
}

TEST_F(Interactive, AStartForgetsThePreviousSession) {
  ASSERT_EQ(enterLine("aa\\1").kind, Kind::kDefined);
  ASSERT_TRUE(startInteractive(std::nullopt).reports.empty());
  EXPECT_EQ(refusal("aa").type, "Alive");
}

void requestInterrupt(int) { support::interruptRequested.store(true); }

// The `raise` builtin delivers SIGINT in the middle of computing "slow", whose memo marker then
// stands in the table; the next step is interrupted, and "slow" goes back to its definition.
TEST_F(Interactive, AnInterruptedEvaluationLeavesTheDefinitionsAsTheyWere) {
  struct sigaction action {};
  struct sigaction before {};
  action.sa_handler = requestInterrupt;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &action, &before), 0);
  ASSERT_EQ(enterLine("slow\\raise(2)+spin 0, spin\\n\\spin(n+1)").kind, Kind::kDefined);
  EXPECT_EQ(enterLine("slow").kind, Kind::kInterrupted);
  sigaction(SIGINT, &before, nullptr);
  support::interruptRequested.store(false);
  cells::Cell* slow = program::findGlobal("slow");
  ASSERT_NE(slow, nullptr);
  // The definition as loaded, (+ (raise 2)) (spin 0): no memo marker at its head.
  ASSERT_FALSE(cells::isAtomCell(slow));
  EXPECT_FALSE(cells::isAtomCell(cells::leftOf(slow)));
  // A cycle stops an evaluation too; what it was computing is computed afresh next time.
  ASSERT_EQ(enterLine("ok\\1+2, bad\\ok+loop, loop\\loop").kind, Kind::kDefined);
  EXPECT_EQ(refusal("bad").name, "loop");
  EXPECT_EQ(refusal("bad").name, "loop");
  EXPECT_EQ(value("ok"), "3");
}

TEST_F(Interactive, AFlagSetBeforeTheEvaluationInterruptsIt) {
  support::interruptRequested.store(true);
  EXPECT_EQ(enterLine("1+1").kind, Kind::kInterrupted);
  support::interruptRequested.store(false);
  EXPECT_EQ(value("1+1"), "2");
}

// The session's bound on Cell memory, made tiny: a line that keeps making Cells is stopped and
// reported, and the session goes on with its definitions.
TEST_F(Interactive, ALineThatRunsOutOfMemoryIsStopped) {
#ifdef VORN_PLAIN_ALLOCATOR
  GTEST_SKIP() << "every Cell comes from malloc in this build: there are no pools to bound";
#endif
  ASSERT_EQ(enterLine("long\\n\\(n=0) K (J n (long(n-1))), kept\\40+2").kind, Kind::kDefined);
  std::size_t bound = support::cellMemoryBound;
  support::cellMemoryBound = 1;
  support::ErrorReport report = refusal("long 20000000");
  support::cellMemoryBound = bound;
  support::interruptRequested.store(false);
  EXPECT_EQ(report.type, "Memory");
  EXPECT_EQ(value("kept"), "42");
  EXPECT_EQ(value("long 2"), "(J2 J1K)");
}

TEST_F(Interactive, TimeGivesTheValueAndTheCpuTime) {
  LineOutcome timed = enterLine(":time 6*7");
  EXPECT_EQ(timed.kind, Kind::kValue);
  EXPECT_EQ(timed.shown, "42");
  ASSERT_EQ(timed.notes.size(), 1u);
  EXPECT_EQ(timed.notes[0].rfind("CPU time: ", 0), 0u) << timed.notes[0];
}

// The profile counts this expression's calls only, however many came before it, and names what
// went to the machine.
TEST_F(Interactive, ProfileGivesTheValueThenEachDefinitionsCalls) {
  ASSERT_EQ(enterLine("fib\\n\\(n<2) n (fib(n-1)+fib(n-2)), odd\\n\\plus 1 (5 n 1)").kind, Kind::kDefined);
  enterLine(":profile fib 10");
  LineOutcome profiled = enterLine(":profile fib 5");
  EXPECT_EQ(profiled.kind, Kind::kValue);
  EXPECT_EQ(profiled.shown, "5");
  std::string table;
  for (const std::string& note : profiled.notes) table += note + "\n";
  EXPECT_NE(table.find(" 0 machine steps\n"), std::string::npos) << table;
  EXPECT_NE(table.find("fib                                        15           15            0"), std::string::npos)
      << table;
  EXPECT_NE(table.find("compiled code handed nothing to the machine"), std::string::npos) << table;
  LineOutcome fallen = enterLine(":profile odd 1");
  table.clear();
  for (const std::string& note : fallen.notes) table += note + "\n";
  EXPECT_NE(table.find("data applied to more than one argument"), std::string::npos) << table;
  // Each profile counts its own steps: the same line profiled again takes as many.
  auto steps = [](const LineOutcome& outcome) {
    std::string first = outcome.notes.empty() ? "" : outcome.notes.front();
    std::size_t end = first.find(" machine steps");
    std::size_t begin = first.rfind(", ", end);
    return end == std::string::npos || begin == std::string::npos ? std::string() : first.substr(begin + 2, end - begin - 2);
  };
  LineOutcome again = enterLine(":profile odd 1");
  EXPECT_NE(steps(fallen), "0");
  EXPECT_FALSE(steps(fallen).empty());
  EXPECT_EQ(steps(again), steps(fallen));
  EXPECT_EQ(enterLine(":profile").kind, Kind::kNothing);
}

TEST(LinesThatGoOn, OpenBracketsAndTrailingBackslashesOrCommas) {
  EXPECT_TRUE(needsMoreLines("(1+"));
  EXPECT_TRUE(needsMoreLines("f\\x\\"));
  EXPECT_TRUE(needsMoreLines("f 1, "));
  EXPECT_TRUE(needsMoreLines("[a (b"));
  EXPECT_TRUE(needsMoreLines("x{(1"));
  EXPECT_FALSE(needsMoreLines("[a (b]"));  // inside a text only square brackets count
  EXPECT_FALSE(needsMoreLines("(1+2)"));
  EXPECT_FALSE(needsMoreLines("1)"));  // wrong as it stands: reported at once
  EXPECT_FALSE(needsMoreLines(":show f,"));
}

TEST_F(Interactive, CompletionsComeFromNamesBuiltinsAndCommands) {
  ASSERT_EQ(enterLine("strongest\\1").kind, Kind::kDefined);
  std::vector<std::string> words = completionsOf("str");
  EXPECT_NE(std::find(words.begin(), words.end(), "strongest"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "strlen"), words.end());
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
  for (const std::string& word : words) EXPECT_EQ(word.rfind("str", 0), 0u) << word;
  EXPECT_EQ(completionsOf(":re"), (std::vector<std::string>{":reload"}));
  EXPECT_TRUE(completionsOf("strongest").empty());
}

TEST(QuitCommand, IsTheWordAlone) {
  EXPECT_TRUE(isQuitCommand(":quit"));
  EXPECT_TRUE(isQuitCommand("  :quit \r"));
  EXPECT_FALSE(isQuitCommand(":quit now"));
  EXPECT_FALSE(isQuitCommand(":q"));
  EXPECT_FALSE(isQuitCommand(""));
}

}  // namespace
}  // namespace vorn::session
