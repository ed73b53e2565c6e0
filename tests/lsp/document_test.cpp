// The analysis of a document: its first report is exactly the run's, the reports after it are
// the independent ones, every report points at the place it is about, and names resolve through
// their scopes for definitions, references and renaming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/document.h"
#include "lsp/text_positions.h"
#include "session/session.h"
#include "support/log.h"

namespace vorn::lsp {
namespace {

// The checker logs long local names it renames; these tests leave the shared log alone.
[[maybe_unused]] const bool kQuietLog = (support::setLogging(false), true);

// Each diagnostic as "TYPE text-it-covers: message".
std::vector<std::string> described(const Document& document) {
  std::vector<std::string> lines;
  for (const Diagnostic& d : document.diagnostics()) {
    std::string covered = document.text().substr(static_cast<std::size_t>(d.range.begin),
                                                 static_cast<std::size_t>(d.range.end - d.range.begin));
    lines.push_back(d.type + " " + covered + ": " + d.message);
  }
  return lines;
}

struct Case {
  const char* text;
  std::vector<std::string> expected;
};

TEST(Document, ReportsWhatARunReportsFirstThenTheIndependentOnes) {
  const std::vector<Case> cases = {
      {"main,main\\a\\0", {}},
      {"main,main\\a\\(b", {"Match (: Match[____l]Right dangling parenthesis."}},
      {"main,main\\a\\(b]", {"Match (: Match[____l]Doesn't fit ']' at [____n]."}},
      {"main,main\\a\\(1,2)", {"Comma ,: Comma[____n]Comma encountered in parenthesization which is not a call list."}},
      {"main,main\\a\\lenght a,length\\x\\x",
       {"Alive lenght: Alive function [main] references undefined [lenght]. Did you mean [length]?"}},
      // The run stops at the malformed binder; the misspelt name in another definition is found too.
      {"main,main\\a\\go(lenght a),length\\x\\x,go\\(f x)\\x",
       {"Funky go: Funky key in expression (\\ (f x) x) in function go.",
        "Alive lenght: Alive function [main] references undefined [lenght]. Did you mean [length]?"}},
      // Loading stops at the first name it refuses; the others are found, and the uses of a refused
      // name are not reported again.
      {"main,main\\a\\x+1,x\\1,plus\\K,y\\2",
       {"Lower x: Single lowercase letters (x) cannot be defined as global variables.",
        "Built plus: Built in function [plus] cannot be re-defined.",
        "Lower y: Single lowercase letters (y) cannot be defined as global variables."}},
      {"main,main\\a\\fa a,fa\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\a,ga\\a\\q",
       {"Arity fa: Arity of function fa may not exceed ten."}},
      {"main,main\\a\\fa a+ga a,fa\\x\\y,ga\\p\\p q",
       {"Alive q: Alive function [ga] references undefined [q].",
        "Alive y: Alive function [fa] references undefined [y]."}},
      // The empty operand, which the run's report calls "}": the diagnostic says what is empty.
      {"", {"Alive : Alive function [TOP] references undefined [}]. The program is empty: write its entry, then its "
            "definitions, all separated by commas (main, then main\\args\\0 on the next line is the smallest whole "
            "program)."}},
      {"main,main\\a\\ff(),ff\\x\\x",
       {"Alive main: Alive function [main] references undefined [}]. An operand is empty: an operator without one of "
        "its operands, or a call with nothing between its parentheses such as h(). Give it a value."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    support::ErrorReport run = session::checkText(c.text);
    Document document(c.text);
    EXPECT_EQ(described(document), c.expected);
    ASSERT_EQ(document.diagnostics().empty(), run.ok());
    if (!run.ok()) {
      EXPECT_TRUE(document.diagnostics()[0].ofRun);
      EXPECT_EQ(document.diagnostics()[0].message.substr(0, run.message.size()), run.message);
    }
  }
}

TEST(Document, TooManyLocalNamesPointAtTheDefinition) {
  // 27 names bound one inside the other, in a definition nothing uses: a run still refuses it.
  std::string bindings;
  for (char c = 'a'; c <= 'z'; ++c) bindings += std::string(1, c) + "{1}";
  Document document("main,main\\a\\0,\n  crowded\\" + bindings + "aa{1}0");
  EXPECT_EQ(described(document), (std::vector<std::string>{"Place crowded: Place error in function crowded."}));
}

TEST(Document, ResolvesNamesThroughTheirScopes) {
  // f is global; the parameter f of g and the bound f in the entry's binding shadow it.
  const std::string text = "main,main\\a\\f a+gg a+(f{1}f),f\\x\\x,gg\\f\\f 2";
  Document document(text);
  auto offsetOf = [&](const std::string& piece, std::size_t skip = 0) {
    return static_cast<std::int64_t>(text.find(piece) + skip);
  };
  std::vector<Range> uses = document.references(offsetOf("f a"), true);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].begin, offsetOf("f a"));
  EXPECT_EQ(uses[1].begin, offsetOf(",f\\x") + 1);
  // The parameter of g: its binder and its one use.
  std::vector<Range> parameter = document.references(offsetOf("f 2"), true);
  ASSERT_EQ(parameter.size(), 2u);
  EXPECT_EQ(parameter[0].begin, offsetOf("gg\\f") + 3);
  std::optional<Range> bound = document.definition(offsetOf("f)"));
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->begin, offsetOf("(f{") + 1);
  // Renaming f changes the global uses only, and refuses a name a scope would take.
  RenamePlan plan = document.rename(offsetOf("f a"), "fun");
  EXPECT_EQ(plan.refusal, "");
  EXPECT_EQ(plan.edits.size(), 2u);
  EXPECT_EQ(document.rename(offsetOf("f a"), "x").refusal,
            "[x] cannot name a definition: use two or more of the letters a to z and _.");
  EXPECT_EQ(document.rename(offsetOf("f 2"), "fun").refusal, "Only definitions can be renamed; [f] is a local name.");
  EXPECT_EQ(document.rename(offsetOf("+gg") + 1, "ggg").refusal, "");
  EXPECT_EQ(document.rename(offsetOf("S"), "ss").refusal, "Only the name of a definition can be renamed; there is no name here.");
}

TEST(Document, RenameLooksAtEveryUseAgainstTheScopesOfTheNewName) {
  // Renaming ff to gg: refused exactly when some use of ff stands where a local gg is in scope,
  // whether that scope is the innermost, an outer one whose inner scope has ended, or one of many.
  struct Case {
    const char* text;
    bool refused;
  };
  const Case cases[] = {
      {"main,main\\a\\(gg\\gg)ff+(gg\\gg)1,ff\\x\\x", false},        // scopes before and after the use
      {"main,main\\a\\(gg\\(gg\\gg)1+ff)1,ff\\x\\x", true},          // an inner gg ended, the outer holds ff
      {"main,main\\a\\(gg\\gg)1+(y\\(gg\\gg)ff)1,ff\\x\\x", false},  // gg's scopes all end before ff
      {"main,main\\a\\(y\\ff y)+(gg\\gg)1+(y\\ff y)1,ff\\x\\x", false},
      {"main,main\\a\\(y\\ff y)+(gg\\(y\\ff y) gg)1,ff\\x\\x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    Document document(text);
    RenamePlan plan = document.rename(static_cast<std::int64_t>(text.rfind(",ff") + 1), "gg");
    EXPECT_EQ(!plan.refusal.empty(), c.refused) << plan.refusal;
  }
}

TEST(Document, RenameRefusesANameThatALocalWouldTake) {
  const std::string text = "main,main\\a\\h a,h\\b\\b+k,k\\c\\c,j\\kk\\kk+k";
  Document document(text);
  std::int64_t k = static_cast<std::int64_t>(text.find(",k\\") + 1);
  EXPECT_EQ(document.rename(k, "kk").refusal,
            "[kk] is a local name where the definition is used: the use would mean that name.");
  EXPECT_EQ(document.rename(k, "main").refusal, "[main] is defined in this file already.");
  EXPECT_EQ(document.rename(k, "strlen").refusal, "[strlen] is a builtin.");
  Document prelude("main,main\\a\\K a");
  EXPECT_EQ(prelude.rename(12, "kay").refusal, "[K] belongs to the Prelude: its name cannot change.");
}

TEST(Document, CompletesDefinitionsBuiltinsLettersAndLocals) {
  const std::string text = "main,main\\a\\str,strong\\stride\\str";
  Document document(text);
  std::vector<std::string> labels;
  for (const Completion& c : document.completions(static_cast<std::int64_t>(text.size()))) labels.push_back(c.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"stride", "strong", "strcasecmp", "strcat", "strchr", "strcmp", "strcpy",
                                              "strdup", "strerror", "strftime", "strlen", "strncasecmp", "strncat",
                                              "strncmp", "strncpy", "strnlen", "strpbrk", "strrchr", "strspn", "strstr",
                                              "strtod", "strtok", "strtok_r", "strtol", "strtoul"}));
}

TEST(LineIndex, CountsUtf16UnitsAndBytes) {
  // "a", "é" (2 bytes), a lone continuation byte (one unit), "𝄞" (4 bytes, 2 units), a line feed.
  const std::string text = "a\xC3\xA9\x80\xF0\x9D\x84\x9E" "b\nxy";
  LineIndex lines(text);
  struct Point {
    std::int64_t offset, utf16;
  };
  for (Point p : std::vector<Point>{{0, 0}, {1, 1}, {3, 2}, {4, 3}, {8, 5}, {9, 6}}) {
    EXPECT_EQ(lines.position(p.offset, Encoding::kUtf16).character, p.utf16) << p.offset;
    EXPECT_EQ(lines.offset({0, p.utf16}, Encoding::kUtf16), p.offset) << p.offset;
    EXPECT_EQ(lines.position(p.offset, Encoding::kUtf8).character, p.offset);
  }
  EXPECT_EQ(lines.position(11, Encoding::kUtf16).line, 1);
  EXPECT_EQ(lines.offset({1, 1}, Encoding::kUtf16), 11);
  EXPECT_EQ(lines.offset({1, 99}, Encoding::kUtf16), 12);
  EXPECT_EQ(lines.offset({7, 0}, Encoding::kUtf16), 12);
  // A character of three bytes ("€", CJK, curly quotes) is one UTF-16 unit: in a program using
  // one, the misspelt name after it starts at character 16, byte 18.
  LineIndex euro("main,main\\a\\[\xE2\x82\xAC]+lenght");
  EXPECT_EQ(euro.position(18, Encoding::kUtf16).character, 16);
  EXPECT_EQ(euro.offset({0, 16}, Encoding::kUtf16), 18);
  EXPECT_EQ(euro.position(18, Encoding::kUtf8).character, 18);
  // The largest character offsets on a line after the first: the end of that line, in both
  // encodings, with no sum that overflows.
  for (Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16}) {
    EXPECT_EQ(lines.offset({0, INT64_MAX}, encoding), 9);
    EXPECT_EQ(lines.offset({1, INT64_MAX}, encoding), 12);
    EXPECT_EQ(lines.offset({1, INT64_MAX - 10}, encoding), 12);
    EXPECT_EQ(lines.offset({INT64_MAX, INT64_MAX}, encoding), 12);
  }
}

}  // namespace
}  // namespace vorn::lsp

namespace vorn::lsp {
namespace {

TEST(Document, HoversBuiltinsDefinitionsPreludeLettersAndLocals) {
  const std::string text = "main,main\\a\\K(twice a)(puts(init [x])),\ntwice\\n\\n+n";
  Document document(text);
  auto hoverAt = [&](const std::string& piece, std::size_t skip = 0) {
    std::optional<Hover> hover = document.hover(static_cast<std::int64_t>(text.find(piece) + skip));
    return hover ? hover->markdown : std::string("(none)");
  };
  EXPECT_EQ(hoverAt("K("), "```vorn\nK a b = a\n```\nPrelude combinator: true; the empty list; selects the first of two arguments.");
  EXPECT_EQ(hoverAt("twice a"), "```vorn\ntwice\\n\\n+n\n```\nDefinition of [twice]; parameters: n.");
  EXPECT_EQ(hoverAt("n+n"), "`n`: parameter of [twice].");
  std::string puts = hoverAt("puts");
  EXPECT_EQ(puts.substr(0, 18), "```vorn\nputs s\n```");
  EXPECT_NE(puts.find("Builtin, 1 argument, family \"Streams and files\"."), std::string::npos) << puts;
  EXPECT_EQ(hoverAt("[x]", 1), "(none)");  // inside a text
  // With brackets that do not match there is no map of names, and builtins still have hovers.
  Document broken("main,main\\a\\puts(");
  ASSERT_TRUE(broken.hover(13));
  EXPECT_EQ(broken.hover(13)->markdown.substr(0, 24), "```vorn\nputs s\n```\nBuilt");
}

}  // namespace
}  // namespace vorn::lsp
