// Reading the command line: options before the program, "--", "-" and -e, and the usage errors.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/program_source.h"

namespace vorn::driver {
namespace {

// A C argument vector over the given words, with "vorn" in front and a null entry behind.
class Argv {
 public:
  // The owned words are finished, "vorn" included, before any pointer is taken, because inserting
  // into words_ afterwards could move the strings and leave the pointers dangling.
  explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
    words_.insert(words_.begin(), "vorn");
    // Each pointer points into the buffer of a string that words_ owns, so it stays valid only
    // while words_ is not changed.
    for (std::string& word : words_) pointers_.push_back(word.data());
    // The null entry after the last word matches a C argv, where argv[argc] is null, and it is
    // what wordsFrom stops on.
    pointers_.push_back(nullptr);
  }
  // This counts the words without the null entry, as argc does; for example {"p.vn"} gives 2,
  // "vorn" and "p.vn".
  int count() const { return static_cast<int>(words_.size()); }
  char** vector() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// This walks the entries until the first null one, so the vector it is given must end with a null
// entry, as a parsed argument list does.
std::vector<std::string> wordsFrom(char** arguments) {
  std::vector<std::string> words;
  for (; *arguments != nullptr; ++arguments) words.emplace_back(*arguments);
  return words;
}

TEST(CommandLine, ReadsTheProgramAndItsArguments) {
  struct Case {
    std::vector<std::string> argv;
    Action action;
    ProgramFrom from;
    std::string program;
    bool explain;
    std::vector<std::string> arguments;
  };
  // Words after the program are passed on untouched, even ones that look like options. "--" makes
  // the next word the program, so after it "-" names a file and not standard input. --version and
  // --help outrank any other option.
  const Case cases[] = {
      {{"p.vn"}, Action::kRun, ProgramFrom::kFile, "p.vn", false, {}},
      {{"p.vn", "a", "--help", "-e"}, Action::kRun, ProgramFrom::kFile, "p.vn", false, {"a", "--help", "-e"}},
      {{"", "x"}, Action::kRun, ProgramFrom::kFile, "", false, {"x"}},
      {{"-", "a"}, Action::kRun, ProgramFrom::kStandardInput, "-", false, {"a"}},
      {{"--", "-p.vn", "-x"}, Action::kRun, ProgramFrom::kFile, "-p.vn", false, {"-x"}},
      {{"--", "-"}, Action::kRun, ProgramFrom::kFile, "-", false, {}},
      {{"-e", "main", "-i", "--"}, Action::kRun, ProgramFrom::kText, "main", false, {"-i", "--"}},
      {{"--explain", "--check", "p.vn", "a"}, Action::kCheck, ProgramFrom::kFile, "p.vn", true, {"a"}},
      {{"--check", "-e", ""}, Action::kCheck, ProgramFrom::kText, "", false, {}},
      {{"-i"}, Action::kInteractive, ProgramFrom::kNothing, "", false, {}},
      {{"-i", "--explain", "lib.vn"}, Action::kInteractive, ProgramFrom::kFile, "lib.vn", true, {}},
      {{"-i", "-e", ",f\\x\\x"}, Action::kInteractive, ProgramFrom::kText, ",f\\x\\x", false, {}},
      {{"--check", "--version", "-x"}, Action::kVersion, ProgramFrom::kNothing, "", false, {}},
      {{"-i", "--help"}, Action::kHelp, ProgramFrom::kNothing, "", false, {}},
      {{"--lsp"}, Action::kLanguageServer, ProgramFrom::kNothing, "", false, {}},
      {{"--lsp", "--version"}, Action::kVersion, ProgramFrom::kNothing, "", false, {}},
  };
  for (const Case& c : cases) {
    // Printing the words means a failing row can be identified within the loop.
    SCOPED_TRACE(testing::PrintToString(c.argv));
    Argv argv(c.argv);
    CommandLine line = parseCommandLine(argv.count(), argv.vector());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.from, c.from);
    EXPECT_EQ(line.program, c.program);
    EXPECT_EQ(line.explain, c.explain);
    // A null argument list means there are no arguments, so a row expecting {} passes without
    // being compared.
    if (line.arguments != nullptr) {
      EXPECT_EQ(wordsFrom(line.arguments), c.arguments);
    }
  }
}

TEST(CommandLine, UsageErrors) {
  struct Case {
    std::vector<std::string> argv;
    std::string word;  // empty: the classic usage report
  };
  // An empty word stands for the usage report that names no word. Otherwise the word is the first
  // one that the parser rejects.
  const Case cases[] = {
      {{}, ""},
      {{"--"}, ""},
      {{"--explain"}, ""},
      {{"--check"}, ""},
      {{"-x", "p.vn"}, "-x"},
      {{"--chek", "p.vn"}, "--chek"},
      {{"-e"}, "-e"},
      {{"-i", "--check", "p.vn"}, "-i"},
      {{"-i", "p.vn", "arg"}, "arg"},
      {{"-i", "-e", "text", "arg"}, "arg"},
      {{"--lsp", "p.vn"}, "--lsp"},
      {{"--explain", "--lsp"}, "--lsp"},
      {{"-i", "--lsp"}, "--lsp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.argv));
    Argv argv(c.argv);
    CommandLine line = parseCommandLine(argv.count(), argv.vector());
    EXPECT_EQ(line.action, Action::kUsage);
    EXPECT_EQ(line.problemWord, c.word);
    // A problem text is expected exactly when a word is named.
    EXPECT_EQ(line.problem.empty(), c.word.empty());
  }
}

TEST(ProgramSource, AFirstLineStartingWithHashBangIsBlankedInPlace) {
  // "#!/usr/bin/vorn" is 15 bytes, and each becomes a space, so every later byte keeps its
  // position.
  EXPECT_EQ(withoutScriptLine("#!/usr/bin/vorn\nmain"), std::string(15, ' ') + "\nmain");
  EXPECT_EQ(withoutScriptLine("#!"), "  ");
  // The "\r" is blanked with the rest of the line, and only the "\n" stays. A "#!" on a later line
  // is kept.
  EXPECT_EQ(withoutScriptLine("#!x\r\nmain\n#!y"), "    \nmain\n#!y");
  // Only a first line that starts with the two bytes.
  EXPECT_EQ(withoutScriptLine(" #!x\nmain"), " #!x\nmain");
  EXPECT_EQ(withoutScriptLine("#x\nmain"), "#x\nmain");
  EXPECT_EQ(withoutScriptLine("main\n#!x"), "main\n#!x");
  // Empty input has no first line and comes back unchanged.
  EXPECT_EQ(withoutScriptLine(""), "");
}

}  // namespace
}  // namespace vorn::driver
