// The commands. Each takes the rest of its line as its argument, blanks trimmed; one with a
// missing or wrong argument, like an unknown command, answers with one line on standard error
// and changes nothing.
#include "session/commands.h"

#include <ctime>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "eval/profile.h"
#include "front/prelude.h"
#include "front/program_file.h"
#include "program/tables.h"
#include "session/builtin_reference.h"
#include "session/session_definitions.h"

namespace vorn::session {

namespace {

using Kind = LineOutcome::Kind;

// The text :help prints as it stands; a command added to runCommand also belongs here and in
// commandNames, or it is neither listed nor completed.
constexpr std::string_view kHelp =
    "Commands:\n"
    "  :help         this list\n"
    "  :load FILE    add the file's definitions, replacing yours of the same names\n"
    "  :reload       load the last file again (the one the session started on, or the last :load)\n"
    "  :defs         the names you have defined\n"
    "  :show NAME    the definition of NAME as it was written\n"
    "  :doc NAME     a builtin's entry in the builtin reference, or a Prelude letter's meaning\n"
    "  :time EXPR    the value of EXPR and the CPU time it took\n"
    "  :profile EXPR the value of EXPR, then where its time went (as vorn --profile shows it)\n"
    "  :quit         end the session (Ctrl-D on an empty line does too)\n"
    "A line name\\params\\body defines name, again if you defined it before; any other line is\n"
    "evaluated and its value shown. A line with a bracket left open, or ending in \\ or a comma,\n"
    "goes on on the next line. Ctrl-C interrupts an evaluation; Tab completes names.\n"
    "Documentation: man vorn; language.md, builtins.md and cookbook.md in share/doc/vorn (or\n"
    "docs/ in the source tree).\n";

// The meanings of the Prelude letters the language guide explains; the others have only their
// definition to show.
struct LetterMeaning {
  // Matched by doc only against a one-letter name, so a longer name that begins with one of these
  // letters gets no meaning line.
  char letter;
  // Joined with `use` as "rule: use."; for 'K' doc writes "K x y = x: true; the empty list."
  std::string_view rule;
  std::string_view use;
};
constexpr LetterMeaning kLetters[] = {
    {'I', "I x = x", "identity"},
    {'K', "K x y = x", "true; the empty list"},
    {'H', "H x y = y", "false"},
    {'V', "V a b f = f a b", "a pair of a and b"},
    {'J', "J h t = V h t, once applied", "a list cell"},
    {'B', "B f g x = f (g x)", "composition"},
    {'C', "C f x y = f y x", "swap arguments"},
    {'T', "T x f = f x", "apply backwards"},
    {'S', "S f g x = f x (g x)", "share an argument"},
    {'W', "W f x = f x x", "use an argument twice"},
    {'Y', "Y f x = f (Y f) x", "recursion without a name"},
    {'Z', "Z x = Z", "absorbs everything; builtins return it for arguments of the wrong kind"},
};

// The path :reload reads again, kept for the whole session. load sets it once the file was read,
// even if every definition is then refused; noteLoadedFile sets it and forgetLoadedFile clears it,
// and while it is empty :reload answers with a problem.
std::optional<std::string> loadedFile;

// A command's answer for standard output; notes stay empty.
LineOutcome text(std::string shown) {
  LineOutcome outcome;
  outcome.kind = Kind::kText;
  outcome.shown = std::move(shown);
  return outcome;
}

// One line on standard error; nothing else happens.
LineOutcome problem(std::string line) {
  // The kind stays kNothing, so the session shows only the note and nothing changes.
  LineOutcome outcome;
  outcome.notes.push_back(std::move(line));
  return outcome;
}

// Only the start is trimmed because the line runCommand gets is already trimmed at its end. An
// all-blank rest gives an empty view, which the commands answer with their usage line.
std::string_view trimmedStart(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

// The file's bytes, read as a program file is read, a first line that starts with "#!" blanked
// as for a program file; nothing when it cannot be read or is larger than the largest program.
std::optional<std::string> readFile(const std::string& path) {
  // readProgramFile may leave errno set to EFBIG when the file is too large; load reads errno for
  // that case.
  std::optional<std::string> bytes = front::readProgramFile(path.c_str());
  if (!bytes) return std::nullopt;
  if (bytes->rfind("#!", 0) == 0) {
    // With no newline, find gives npos and min turns it into the size, so the whole file is
    // blanked.
    std::size_t end = std::min(bytes->find('\n'), bytes->size());
    // Each "#!" byte becomes a space and the newline stays, so report offsets and line numbers
    // still match the file: "#!/x\nmain" becomes four spaces, then "\nmain".
    bytes->replace(0, end, end, ' ');
  }
  return bytes;
}

LineOutcome load(const std::string& path) {
  // Cleared first so that an EFBIG left by an earlier call is not taken for this read's reason.
  errno = 0;
  std::optional<std::string> bytes = readFile(path);
  if (!bytes && errno == EFBIG) {
    return problem("Could not read [" + path + "]: it is larger than the largest program (" +
                   std::to_string(front::kMostProgramBytes >> 20) + " MiB), or it never ends.");
  }
  if (!bytes) return problem("Could not read [" + path + "].");
  loadedFile = path;
  SourceLoad loaded = addSourceDefinitions(*bytes, false);
  LineOutcome outcome;
  // The first refusal fills `report` and the rest go to moreReports. sourceName and sourceText
  // make them point into the file rather than into the typed line.
  if (!loaded.reports.empty()) {
    outcome.kind = Kind::kReport;
    outcome.report = std::move(loaded.reports.front());
    outcome.moreReports.assign(loaded.reports.begin() + 1, loaded.reports.end());
    outcome.sourceName = path;
    outcome.sourceText = std::move(*bytes);
  }
  // Added on every successful read, even when nothing was refused and the kind is still kNothing.
  std::string summary = "Loaded [" + path + "]: " + std::to_string(loaded.added.size()) + " new, " +
                        std::to_string(loaded.replaced.size()) + " replaced, " +
                        std::to_string(loaded.reports.size()) + " refused.";
  outcome.notes.push_back(std::move(summary));
  return outcome;
}

LineOutcome defs() {
  std::vector<std::string> names = userDefinitionNames();
  if (names.empty()) return text("No definitions yet.\n");
  std::sort(names.begin(), names.end());
  std::string shown;
  std::string line;
  for (const std::string& name : names) {
    // Names wrap so that no line passes 78 bytes unless a single name is longer. For example, a
    // 75-byte line plus a space and "abc" makes 79, so "abc" starts the next line. An over-long
    // name sits alone, because the first name always goes on an empty line.
    if (!line.empty() && line.size() + 1 + name.size() > 78) {
      shown += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + name;
  }
  return text(shown + line + "\n");
}

// The Prelude's own text of a Prelude name, as `K\a\b\a`.
std::optional<std::string> preludeText(std::string_view name) {
  // The Prelude text is read afresh and scanned in order on every call; the first definition of
  // that name wins.
  for (const WrittenDefinition& definition : writtenDefinitions(front::preludeText())) {
    if (definition.name == name) return definition.text;
  }
  return std::nullopt;
}

bool isBuiltin(std::string_view name) {
  const program::BuiltinTable& builtins = program::tables().builtins();
  return builtins.find(name) != builtins.end();
}

LineOutcome show(std::string_view name) {
  if (name.empty()) return problem("Usage: :show NAME");
  // User definitions are looked at first, so a name of the user's own is shown even where a
  // builtin or Prelude name is the same.
  if (isUserDefinition(name)) {
    std::optional<std::string> written = definitionText(name);
    if (written) return text(*written + "\n");
    return text(std::string(name) + " was added by load; its text was not kept.\n");
  }
  if (isBuiltin(name)) return text(std::string(name) + " is a builtin: :doc " + std::string(name) + " describes it.\n");
  if (std::optional<std::string> prelude = preludeText(name)) return text(*prelude + "    (Prelude)\n");
  return problem("Nothing is defined as [" + std::string(name) + "]; :defs lists your definitions.");
}

LineOutcome doc(std::string_view name) {
  if (name.empty()) return problem("Usage: :doc NAME");
  // The builtin reference comes before the Prelude, so a name found in both shows only its
  // reference entry.
  if (std::optional<std::string> entry = builtinReferenceEntry(name)) return text(*entry);
  std::optional<std::string> prelude = preludeText(name);
  if (!prelude) {
    return problem("No builtin or Prelude name is [" + std::string(name) + "]" +
                   (isUserDefinition(name) ? "; :show shows yours." : "."));
  }
  std::string shown;
  // Only a one-byte name can match, and at most one letter does, so `shown` holds either nothing
  // or one meaning line.
  for (const LetterMeaning& meaning : kLetters) {
    if (name.size() == 1 && name[0] == meaning.letter) {
      shown = std::string(meaning.rule) + ": " + std::string(meaning.use) + ".\n";
    }
  }
  shown += "Prelude: " + *prelude + "\n";
  // An operator's definition is a builtin's name: its entry follows.
  std::string_view body = std::string_view(*prelude).substr(prelude->find('\\') + 1);
  if (std::optional<std::string> entry = builtinReferenceEntry(body)) shown += *entry;
  return text(shown);
}

double cpuSeconds() {
  timespec now{};
  // CPU time of the whole process, not wall-clock time, so time spent waiting is not counted.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

LineOutcome timeExpression(std::string_view expression) {
  if (expression.empty()) return problem("Usage: :time EXPR");
  // The span covers reading, checking and adding the line as well as its reduction, since
  // evaluateExpression goes through the whole source-line path.
  double start = cpuSeconds();
  LineOutcome outcome = evaluateExpression(expression);
  double spent = cpuSeconds() - start;
  char line[64];
  std::snprintf(line, sizeof line, "CPU time: %.6f s", spent);
  // Added after any notes the evaluation made, and also when the line was refused or interrupted.
  outcome.notes.emplace_back(line);
  return outcome;
}

LineOutcome profileExpression(std::string_view expression) {
  if (expression.empty()) return problem("Usage: :profile EXPR");
  // start and stop bracket exactly one evaluation, so the report covers only this line.
  eval::profile::start();
  LineOutcome outcome = evaluateExpression(expression);
  eval::profile::stop();
  std::string table = eval::profile::report();
  // Each line of the table becomes one note. A trailing newline gives no empty last note, because
  // the loop stops once `at` reaches the size: "a\nb\n" gives "a" and "b". An empty table gives no
  // notes.
  for (std::size_t at = 0; at < table.size();) {
    std::size_t end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    outcome.notes.emplace_back(table.substr(at, end - at));
    at = end + 1;
  }
  return outcome;
}

}  // namespace

// The letter must be ASCII; ":" alone or ":(" is not a command and goes on to be read as source.
bool isCommandLine(std::string_view line) {
  return line.size() >= 2 && line[0] == ':' && ((line[1] >= 'a' && line[1] <= 'z') || (line[1] >= 'A' && line[1] <= 'Z'));
}

const std::vector<std::string_view>& commandNames() {
  // The order is free, since completionsOf sorts what it offers.
  static const std::vector<std::string_view> names{":defs", ":doc", ":help", ":load", ":quit",
                                                   ":profile", ":reload", ":show", ":time"};
  return names;
}

void noteLoadedFile(std::string_view path) {
  // The names given to standard input and to -e text are not files, so :reload is not pointed at
  // them; an ignored name leaves any earlier path in place.
  if (path.empty() || path == "<stdin>" || path == "<-e>") return;
  loadedFile = std::string(path);
}

void forgetLoadedFile() { loadedFile.reset(); }

LineOutcome runCommand(std::string_view line) {
  // The command ends at the first blank, so ":show   foo" gives ":show" and "foo". Names match
  // exactly: ":q" or ":Quit" is unknown, and ":quit now" still quits, its argument ignored.
  std::size_t end = line.find_first_of(" \t\r\n");
  std::string_view command = line.substr(0, end);
  std::string_view argument = end == std::string_view::npos ? std::string_view() : trimmedStart(line.substr(end));
  if (command == ":quit") {
    LineOutcome outcome;
    outcome.kind = Kind::kQuit;
    return outcome;
  }
  if (command == ":help") return text(std::string(kHelp));
  if (command == ":load") {
    if (argument.empty()) return problem("Usage: :load FILE");
    return load(std::string(argument));
  }
  if (command == ":reload") {
    if (!loadedFile) return problem("No file was loaded yet: :load FILE loads one.");
    return load(*loadedFile);
  }
  if (command == ":defs") return defs();
  if (command == ":show") return show(argument);
  if (command == ":doc") return doc(argument);
  if (command == ":time") return timeExpression(argument);
  if (command == ":profile") return profileExpression(argument);
  return problem("Unknown command " + std::string(command) + "; :help lists the commands.");
}

}  // namespace vorn::session
