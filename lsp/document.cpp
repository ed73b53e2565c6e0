// Analysing one document: the front end and the checker run on it as a run would run them (the
// first report is exactly the run's), then every definition is judged on its own for the reports
// the first one hides. Names, scopes and positions come from the source map.
#include "lsp/document.h"

#include <algorithm>
#include <map>
#include <set>

#include "builtins/reference.h"
#include "builtins/table.h"
#include "check/checker.h"
#include "check/every_report.h"
#include "front/loader.h"
#include "front/names.h"
#include "front/source_text.h"
#include "lsp/prelude_help.h"
#include "program/tables.h"
#include "session/report_hints.h"
#include "session/report_source.h"
#include "session/startup.h"
#include "support/report.h"

namespace vorn::lsp {

using support::ErrorReport;

namespace {

// The bytes of a first line that starts with "#!" (a script's interpreter line) become spaces, as
// when a program file is run, so that every other byte keeps its offset.
std::string withoutScriptLine(std::string text) {
  if (text.rfind("#!", 0) != 0) return text;
  // find gives npos when there is no line feed, and min turns that into the text's length, so a
  // script of one line is blanked whole while a line feed is kept.
  std::size_t end = std::min(text.find('\n'), text.size());
  // Replacing `end` bytes with `end` spaces keeps the length, so offsets into program_ and text_
  // agree.
  text.replace(0, end, end, ' ');
  return text;
}

// A report and the piece it is about; -1 when it is about none.
struct Found {
  ErrorReport report;
  // storeEveryAcceptedDefinition records source piece k as k + 1, and analyse gives 0 to a report
  // about the entry.
  int piece = -1;
};

// Missing names for which names spelt alike are looked for.
constexpr std::size_t kMostSuggested = 20;

// Finds the run's report among the gathered ones by type, name and message only, so the checker's
// copy of it counts as the run's.
bool sameReport(const ErrorReport& a, const ErrorReport& b) {
  return a.type == b.type && a.name == b.name && a.message == b.message;
}

bool isIdentifier(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), front::isLowerOrUnderscore);
}

const program::Builtin* findBuiltin(std::string_view name) {
  const program::BuiltinTable& table = builtins::builtinTable();
  auto found = table.find(name);
  return found == table.end() ? nullptr : &found->second;
}

std::string arguments(int count) {
  return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// The reports loading refuses definitions with, every one, each with its piece: loading itself
// stops at the first. The definitions it accepts are stored, as loading would have stored them.
std::vector<Found> storeEveryAcceptedDefinition(std::string_view program, std::set<std::string>& refused) {
  std::vector<Found> found;
  front::SourcePieces pieces{front::normalise(program)};
  for (std::size_t k = 0; k < pieces.count(); ++k) {
    // Each piece is parsed on its own, so one refused definition does not hide those after it; a
    // piece that reads as no definition is passed over.
    std::optional<front::Definition> definition = front::readDefinition(pieces.parse(k));
    if (!definition) continue;
    ErrorReport report = front::checkDefinitionName(definition->name, pieces.position(k));
    if (report.ok()) {
      front::storeDefinition(std::move(*definition));
    } else {
      // The refused names let followsFromRefusal drop checker reports that only repeat this
      // refusal.
      refused.insert(definition->name);
      found.push_back(Found{std::move(report), static_cast<int>(k) + 1});
    }
  }
  return found;
}

// What an empty operand ("undefined [}]") means in `program`, in words that do not show "}".
std::string emptyOperandWords(const ErrorReport& report, std::string_view program) {
  std::string words;
  for (const std::string& hint : session::hintWords(report, program)) words += (words.empty() ? "" : " ") + hint;
  // No hint, or hints that still show "[}]", give way to the fixed wording.
  if (words.empty() || words.find("[}]") != std::string::npos) {
    words = "An operand is empty: an operator without one of its operands, or a call with nothing between its "
            "parentheses such as h(). Give it a value.";
  }
  return words;
}

// A report about a name loading refused: the refusal already says what is wrong.
bool followsFromRefusal(const ErrorReport& report, const std::set<std::string>& refused) {
  // An Alive report follows from a refusal when the name it says is missing is one loading
  // refused.
  if (report.is(support::ReportType::Alive)) return refused.count(session::missingName(report)) != 0;
  if (report.is(support::ReportType::Local)) return refused.count(report.message.substr(15, 1)) != 0;
  return false;
}

// The definition a checker's report is about ("" for the entry), read from the report; nothing
// for a report about no definition.
std::optional<std::string> definitionOf(const ErrorReport& report) {
  std::string_view message = report.message;
  if (report.is(support::ReportType::Place) || report.is(support::ReportType::Arity) || report.is(support::ReportType::Local)) return report.name;
  if (report.is(support::ReportType::Funky)) {
    // "... in function NAME." for a definition, "... ." for the entry; a name holds no space.
    std::size_t at = message.rfind(" in function ");
    if (at == std::string_view::npos) return std::string();
    // Example: for "... in function foo." the name starts 13 bytes after `at`, past " in function
    // ", and the length size - at - 14 also leaves out the final '.', giving "foo".
    return std::string(message.substr(at + 13, message.size() - at - 14));
  }
  if (report.is(support::ReportType::Alive)) {
    // "Alive function [REFERRER] references undefined [NAME]."
    constexpr std::string_view kOpen = "Alive function [";
    std::size_t end = message.find("] references undefined [");
    if (end == std::string_view::npos || end < kOpen.size()) return std::nullopt;
    // Example: "Alive function [foo] references undefined [bar]." gives "foo"; a referrer of TOP
    // gives "", the entry; a message without that shape gives no definition.
    std::string referrer(message.substr(kOpen.size(), end - kOpen.size()));
    return referrer == "TOP" ? std::string() : referrer;
  }
  return std::nullopt;
}

}  // namespace

// program_ is made from text_, not `text`: text_ is declared first, so it already holds the string
// while `text` is left moved-from.
Document::Document(std::string text) : text_(std::move(text)), program_(withoutScriptLine(text_)) { analyse(); }

Range Document::rangeOf(int token) const {
  const Token& t = map_.tokens()[static_cast<std::size_t>(token)];
  return Range{t.begin, t.end};
}

void Document::analyse() {
  // Over the limit, the Size diagnostic at {0, 0} is the only one: nothing is started, loaded or
  // checked, and map_ is not built.
  if (program_.size() > kMostAnalysedBytes) {
    diagnostics_.push_back(Diagnostic{{0, 0}, std::string(support::reportTypeWord(support::ReportType::Size)),
                                      "The document is too large to check as it is edited (" +
                                          std::to_string(program_.size()) + " bytes, at most " +
                                          std::to_string(kMostAnalysedBytes) + "): run vorn --check on it.",
                                      false, {}});
    return;
  }
  std::vector<Found> found;
  session::startUp();
  ErrorReport run = front::loadProgram(program_);
  // A Match or Comma report ends analysis: no source map is built, it is the only report, and
  // diagnose places it by its own points.
  if (run.is(support::ReportType::Match) || run.is(support::ReportType::Comma)) {
    found.push_back(Found{run, -1});
  } else {
    map_ = SourceMap(program_);
    std::set<std::string> refused;
    // Loading stops at its first refusal, so after a failure every piece is read again to collect
    // each refusal and store what it accepted before checking.
    if (!run.ok()) found = storeEveryAcceptedDefinition(program_, refused);
    std::vector<ErrorReport> checked = check::everyReport(program::globals().all(), kMostDiagnostics);
    // After a clean load the run's report is checkProgram's; after a failed one the loader's
    // report stays the run's.
    if (run.ok()) run = check::checkProgram();
    for (ErrorReport& report : checked) {
      if (followsFromRefusal(report, refused)) continue;
      std::optional<std::string> definition = definitionOf(report);
      // No definition gives -1, leaving the diagnostic at {0, 0}; the entry's empty name gives
      // piece 0; a named definition gives the piece defining it.
      int piece = !definition ? -1 : definition->empty() ? 0 : map_.pieceDefining(*definition);
      found.push_back(Found{std::move(report), piece});
    }
  }
  auto first = std::find_if(found.begin(), found.end(), [&run](const Found& f) { return sameReport(f.report, run); });
  // rotate moves the run's report to the front and keeps the others' order: [A, B, R, C] becomes
  // [R, A, B, C].
  if (first != found.end()) std::rotate(found.begin(), first, first + 1);
  // A failed run whose report matches none gathered still comes first, without a piece.
  if (!run.ok() && first == found.end()) found.insert(found.begin(), Found{run, -1});
  std::map<std::string, std::string> suggestions;  // by missing name
  std::optional<std::string> emptyOperand;
  for (const Found& f : found) {
    if (diagnostics_.size() >= kMostDiagnostics) break;
    diagnostics_.push_back(diagnose(f.report, f.piece));
    // Only the first diagnostic, and only when the run failed, is marked as the run's.
    diagnostics_.back().ofRun = diagnostics_.size() == 1 && !run.ok();
    std::string missing = session::missingName(f.report);
    if (missing == "}") {
      // "}" is how the front end writes an empty operand; the run's report names it as if it
      // were a name, so the diagnostic goes on to say what is empty (the program, an operand, a
      // call's parentheses). The rules read the whole text: asked once for the document.
      if (!emptyOperand) emptyOperand = emptyOperandWords(f.report, program_);
      diagnostics_.back().message += " " + *emptyOperand;
      continue;
    }
    if (missing.empty()) continue;
    // Spelling is compared with every defined name: asked for a few missing names only.
    if (suggestions.count(missing) == 0 && suggestions.size() < kMostSuggested) {
      std::vector<std::string> alike = session::namesLike(missing);
      suggestions[missing] = alike.empty() ? std::string() : std::string(" ").append(session::didYouMean(alike));
    }
    // Past kMostSuggested distinct names, operator[] inserts an empty string for a name not asked
    // about, so nothing is added; a name asked about keeps its answer for later reports.
    diagnostics_.back().message += suggestions[missing];
  }
}

Diagnostic Document::diagnose(const ErrorReport& report, int piece) const {
  Diagnostic diagnostic{{0, 0}, report.type, report.message, false, {}};
  if (report.is(support::ReportType::Match) || report.is(support::ReportType::Comma)) {
    std::vector<session::SourcePoint> points = session::reportPoints(report, program_);
    if (points.empty()) return diagnostic;
    // Each point becomes a one-byte range: the first is the diagnostic's, the rest become related
    // places with their notes.
    diagnostic.range = Range{points[0].offset, points[0].offset + 1};
    for (std::size_t k = 1; k < points.size(); ++k) {
      diagnostic.related.push_back({Range{points[k].offset, points[k].offset + 1}, points[k].note});
    }
    return diagnostic;
  }
  if (piece < 0) return diagnostic;
  int token = -1;
  if (report.is(support::ReportType::Alive)) {
    // A missing name is placed at its first global use in the piece; with none (-1), the piece's
    // name token is used instead.
    token = map_.firstGlobalUse(piece, session::missingName(report));
  } else if (report.is(support::ReportType::Local)) {
    token = map_.firstGlobalUse(piece, report.message.substr(15, 1));
  }
  const Piece& where = map_.pieces()[static_cast<std::size_t>(piece)];
  if (token < 0) token = where.nameToken;
  if (token >= 0) {
    diagnostic.range = rangeOf(token);
  } else {
    std::int64_t start = where.begin;
    while (start < where.end && front::isBlank(program_[static_cast<std::size_t>(start)])) ++start;
    // Without any token, the range is the piece's first non-blank byte; a piece of blanks only
    // gets the empty range at its end, since min(start + 1, end) is end.
    diagnostic.range = Range{start, std::min(start + 1, where.end)};
  }
  return diagnostic;
}

std::optional<Range> Document::wordAt(std::int64_t offset) const {
  auto size = static_cast<std::int64_t>(text_.size());
  if (offset < 0 || offset > size) return std::nullopt;
  auto byte = [this](std::int64_t i) { return text_[static_cast<std::size_t>(i)]; };
  auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
  // A capital at the offset is a word of its own: "X" at offset 0 gives {0, 1}.
  if (offset < size && isCapital(byte(offset))) return Range{offset, offset + 1};
  std::int64_t begin = offset;
  std::int64_t end = offset;
  while (begin > 0 && front::isLowerOrUnderscore(byte(begin - 1))) --begin;
  while (end < size && front::isLowerOrUnderscore(byte(end))) ++end;
  // The run of a..z and _ grows both ways from the offset: in "ab cd", offset 2 gives {0, 2}, the
  // word just before.
  if (begin < end) return Range{begin, end};
  // Failing that, a capital just before the offset is taken: "X" at offset 1 gives {0, 1}, as
  // offset may equal the size.
  if (offset > 0 && isCapital(byte(offset - 1))) return Range{offset - 1, offset};
  return std::nullopt;
}

std::string Document::hoverOfDefinition(int piece) const {
  const Piece& p = map_.pieces()[static_cast<std::size_t>(piece)];
  // The piece must have a name token: it is read without a check.
  const Token& name = map_.tokens()[static_cast<std::size_t>(p.nameToken)];
  constexpr std::size_t kMostShown = 600;
  // The source runs from the name to the piece's end, trailing blanks dropped, and is cut at 600
  // bytes with " ..." added.
  std::string source = text_.substr(static_cast<std::size_t>(name.begin), static_cast<std::size_t>(p.end - name.begin));
  while (!source.empty() && front::isBlank(source.back())) source.pop_back();
  if (source.size() > kMostShown) source = source.substr(0, kMostShown) + " ...";
  std::string help = "```vorn\n" + source + "\n```\nDefinition of [" + name.name + "]";
  // Example: "range low high" gives "Definition of [range]; parameters: low high."
  if (p.parameters.empty()) return help + ", without parameters.";
  help += "; parameters:";
  for (int parameter : p.parameters) help += " " + map_.tokens()[static_cast<std::size_t>(parameter)].name;
  return help + ".";
}

std::string Document::hoverOfGlobal(const std::string& name) const {
  int piece = map_.pieceDefining(name);
  // A definition in this document wins over a builtin of the same name, and a builtin over a
  // Prelude name.
  if (piece >= 0) return hoverOfDefinition(piece);
  if (const program::Builtin* builtin = findBuiltin(name)) {
    std::string_view entry = builtins::referenceEntry(name);
    std::string_view heading = entry.substr(0, entry.find('\n'));
    // A heading of more than six bytes gives its bytes from offset 5 up to, not including, the
    // last as the call; a shorter one shows the name.
    std::string call = heading.size() > 6 ? std::string(heading.substr(5, heading.size() - 6)) : name;
    std::string help = "```vorn\n" + call + "\n```\nBuiltin, " + arguments(builtin->arity) + ", family \"" +
                       std::string(program::familyTitle(builtin->family)) + "\".";
    if (entry.size() > heading.size()) help += "\n\n" + std::string(entry.substr(heading.size() + 1));
    return help;
  }
  if (std::string help = preludeHelp(name); !help.empty()) return help;
  if (name == "_") return "`_` holds the layout text of the C structures that programs read by offset.";
  return "[" + name + "] is not defined.";
}

std::optional<Hover> Document::hover(std::int64_t offset) const {
  int t = map_.tokenAt(offset);
  if (t < 0) {
    // Off every token of the map, a word is read from the text and only builtins and Prelude names
    // get help.
    std::optional<Range> word = wordAt(offset);
    if (!word) return std::nullopt;
    std::string name = text_.substr(static_cast<std::size_t>(word->begin), static_cast<std::size_t>(word->end - word->begin));
    if (findBuiltin(name) == nullptr && !isPreludeName(name)) return std::nullopt;
    return Hover{*word, hoverOfGlobal(name)};
  }
  const Token& token = map_.tokens()[static_cast<std::size_t>(t)];
  if (token.role == Role::kDefinition || token.role == Role::kGlobalUse) {
    return Hover{rangeOf(t), hoverOfGlobal(token.name)};
  }
  const Piece& piece = map_.pieces()[static_cast<std::size_t>(token.piece)];
  // A token whose binder is among the piece's parameters is a parameter; a piece without a name
  // token is shown as "the entry".
  bool parameter = std::find(piece.parameters.begin(), piece.parameters.end(), token.binder) != piece.parameters.end();
  std::string where = piece.nameToken >= 0 ? "[" + map_.tokens()[static_cast<std::size_t>(piece.nameToken)].name + "]" : "the entry";
  return Hover{rangeOf(t), "`" + token.name + "`: " + (parameter ? "parameter of " : "local name in ") + where + "."};
}

std::optional<Range> Document::definition(std::int64_t offset) const {
  int t = map_.tokenAt(offset);
  if (t < 0) return std::nullopt;
  const Token& token = map_.tokens()[static_cast<std::size_t>(t)];
  // A local jumps to its binder; a global to the name token of the piece defining it, or nowhere
  // when no piece does.
  if (token.binder >= 0) return rangeOf(token.binder);
  int piece = map_.pieceDefining(token.name);
  if (piece < 0) return std::nullopt;
  return rangeOf(map_.pieces()[static_cast<std::size_t>(piece)].nameToken);
}

std::vector<Range> Document::references(std::int64_t offset, bool withDefinitions) const {
  std::vector<Range> found;
  int t = map_.tokenAt(offset);
  if (t < 0) return found;
  const Token& token = map_.tokens()[static_cast<std::size_t>(t)];
  const std::vector<Token>& tokens = map_.tokens();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& other = tokens[k];
    // For a local: same binder, the binder itself only with withDefinitions. For a global: same
    // name as a global use, or as a definition with withDefinitions.
    bool same = token.binder >= 0 ? other.binder == token.binder && (withDefinitions || other.role != Role::kBinder)
                                  : other.name == token.name &&
                                        (other.role == Role::kGlobalUse || (withDefinitions && other.role == Role::kDefinition));
    if (same) found.push_back(Range{other.begin, other.end});
  }
  return found;
}

RenamePlan Document::prepareRename(std::int64_t offset) const {
  int t = map_.tokenAt(offset);
  if (t < 0) return {"Only the name of a definition can be renamed; there is no name here.", {}};
  const Token& token = map_.tokens()[static_cast<std::size_t>(t)];
  const std::string name = "[" + token.name + "]";
  // Refusals come in order: locals, builtins, Prelude names, names this file does not define;
  // success holds just this token's range.
  if (token.binder >= 0) return {"Only definitions can be renamed; " + name + " is a local name.", {}};
  if (findBuiltin(token.name) != nullptr) return {name + " is a builtin: its name cannot change.", {}};
  if (isPreludeName(token.name)) return {name + " belongs to the Prelude: its name cannot change.", {}};
  if (map_.pieceDefining(token.name) < 0) return {name + " is not defined in this file.", {}};
  return {"", {rangeOf(t)}};
}

RenamePlan Document::rename(std::int64_t offset, std::string_view newName) const {
  RenamePlan plan = prepareRename(offset);
  if (!plan.refusal.empty()) return plan;
  std::string name(newName);
  const std::string shown = "[" + name + "]";
  if (!isIdentifier(name) || name.size() < 2) {
    return {shown + " cannot name a definition: use two or more of the letters a to z and _.", {}};
  }
  if (findBuiltin(name) != nullptr) return {shown + " is a builtin.", {}};
  if (map_.pieceDefining(name) >= 0) return {shown + " is defined in this file already.", {}};
  for (const Token& token : map_.tokens()) {
    // A name already used as a global, though defined nowhere here, would merge with the renamed
    // definition's uses.
    if (token.name == name && token.role == Role::kGlobalUse) return {shown + " is used in this file already.", {}};
  }
  plan.edits = references(offset, true);
  // A use inside the scope of a local spelt as the new name would come to mean that local, so the
  // rename is refused.
  if (anyInScopeOf(plan.edits, name)) {
    return {shown + " is a local name where the definition is used: the use would mean that name.", {}};
  }
  return plan;
}

bool Document::anyInScopeOf(const std::vector<Range>& edits, const std::string& name) const {
  // The scopes of the name by where they begin, walked once beside the edits (in text order):
  // each edit is inside one exactly when a scope begun at or before it reaches past it.
  std::vector<const Scope*> scopes;
  for (const Scope& scope : map_.scopes()) {
    if (map_.tokens()[static_cast<std::size_t>(scope.token)].name == name) scopes.push_back(&scope);
  }
  // Example: scopes {10, 30} and {12, 20}; an edit at 25 has both begun, reach is 30 and 25 < 30
  // gives true; one at 35 would not.
  std::sort(scopes.begin(), scopes.end(), [](const Scope* a, const Scope* b) { return a->begin < b->begin; });
  std::size_t next = 0;
  std::int64_t reach = 0;  // the furthest end of the scopes begun so far
  for (const Range& edit : edits) {
    // next and reach only grow, so scopes are walked once for all edits, which must come in text
    // order.
    for (; next < scopes.size() && scopes[next]->begin <= edit.begin; ++next) reach = std::max(reach, scopes[next]->end);
    if (edit.begin < reach) return true;
  }
  return false;
}

std::vector<Symbol> Document::symbols() const {
  std::vector<Symbol> found;
  for (const Piece& piece : map_.pieces()) {
    if (piece.nameToken < 0) continue;
    const Token& name = map_.tokens()[static_cast<std::size_t>(piece.nameToken)];
    std::string detail = name.name;
    for (int parameter : piece.parameters) detail += " " + map_.tokens()[static_cast<std::size_t>(parameter)].name;
    std::int64_t end = piece.end;
    while (end > name.end && front::isBlank(text_[static_cast<std::size_t>(end - 1)])) --end;
    found.push_back(Symbol{name.name, detail, Range{name.begin, end}, Range{name.begin, name.end}});
  }
  return found;
}

std::vector<Completion> Document::completions(std::int64_t offset) const {
  offset = std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(text_.size()));
  std::int64_t begin = offset;
  while (begin > 0 && front::isLowerOrUnderscore(text_[static_cast<std::size_t>(begin - 1)])) --begin;
  std::string prefix = text_.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(offset - begin));
  std::vector<Completion> found;
  std::set<std::string, std::less<>> seen;
  auto offer = [&](const std::string& label, std::string detail, CompletionKind kind) {
    // Labels must start with the prefix and are offered once each: the first offer wins, so a
    // local hides a definition, builtin or Prelude name spelt alike.
    if (label.compare(0, prefix.size(), prefix) != 0 || !seen.insert(label).second) return;
    found.push_back(Completion{label, std::move(detail), kind});
  };
  for (const Scope& scope : map_.scopes()) {
    const Token& binder = map_.tokens()[static_cast<std::size_t>(scope.token)];
    // A local is offered when the offset lies in its scope, both ends included.
    if (scope.begin <= offset && offset <= scope.end) offer(binder.name, "local name", CompletionKind::kLocal);
  }
  for (const Symbol& symbol : symbols()) offer(symbol.name, symbol.detail, CompletionKind::kDefinition);
  for (const auto& [name, builtin] : builtins::builtinTable()) {
    offer(name, "builtin, " + arguments(builtin.arity), CompletionKind::kBuiltin);
  }
  for (const std::string& name : preludeNames()) {
    // Only Prelude names starting with a capital are offered; as the prefix holds only a..z and _,
    // they show only when it is empty.
    if (name[0] >= 'A' && name[0] <= 'Z') offer(name, preludeRule(name), CompletionKind::kPrelude);
  }
  return found;
}

}  // namespace vorn::lsp
