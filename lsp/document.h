// One open document and what the editor asks of it: the reports a run would give before
// evaluation (and the independent ones after the first), what a name is, where it is defined and
// used, renaming a definition, the outline, completion. Everything is read from the front end and
// the checker; nothing is evaluated. Offsets are bytes into the document's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/source_map.h"
#include "support/report.h"

namespace vorn::lsp {

// A stretch of the document, [begin, end).
struct Range {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};

struct Diagnostic {
  Range range;
  std::string type;     // the report's type: "Match", "Alive", ...; "Size" for a document too large
  std::string message;  // the report's message, and the names spelt alike for a missing name
  bool ofRun = false;   // the report a run of the document gives (the first one)
  struct Related {
    Range range;
    std::string note;
  };
  std::vector<Related> related;
};

struct Hover {
  Range range;
  std::string markdown;
};

struct Symbol {
  std::string name;
  std::string detail;  // the name and its parameters: "range low high"
  Range range;         // the whole definition
  Range nameRange;
};

enum class CompletionKind { kDefinition, kBuiltin, kPrelude, kLocal };

struct Completion {
  std::string label;
  std::string detail;
  CompletionKind kind = CompletionKind::kDefinition;
};

// Renaming: the places to rewrite, or why not.
struct RenamePlan {
  std::string refusal;  // empty when the rename may go ahead
  std::vector<Range> edits;
};

// Documents larger than this are not analysed: one diagnostic says so.
inline constexpr std::size_t kMostAnalysedBytes = std::size_t{4} << 20;
// At most this many diagnostics for one document.
inline constexpr std::size_t kMostDiagnostics = 100;

class Document {
 public:
  // Analyses the text at once. Uses the process's program tables, which it starts afresh.
  explicit Document(std::string text);

  const std::string& text() const { return text_; }
  const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
  const SourceMap& map() const { return map_; }

  std::optional<Hover> hover(std::int64_t offset) const;
  std::optional<Range> definition(std::int64_t offset) const;
  std::vector<Range> references(std::int64_t offset, bool withDefinitions) const;
  // The name under the cursor that a rename would change, or the refusal.
  RenamePlan prepareRename(std::int64_t offset) const;
  RenamePlan rename(std::int64_t offset, std::string_view newName) const;
  std::vector<Symbol> symbols() const;
  std::vector<Completion> completions(std::int64_t offset) const;

 private:
  void analyse();
  // The diagnostic of a report about the given piece (-1: none, or not known).
  Diagnostic diagnose(const support::ErrorReport& report, int piece) const;
  Range rangeOf(int token) const;
  // The word (a run of '_' and a..z, or one capital letter) at or just before `offset`.
  std::optional<Range> wordAt(std::int64_t offset) const;
  std::string hoverOfGlobal(const std::string& name) const;
  std::string hoverOfDefinition(int piece) const;
  // Whether any of `edits` (in text order) stands where a local `name` is in scope.
  bool anyInScopeOf(const std::vector<Range>& edits, const std::string& name) const;

  std::string text_;
  std::string program_;  // the text as the front end reads it: a "#!" first line blanked
  SourceMap map_;
  std::vector<Diagnostic> diagnostics_;
};

}  // namespace vorn::lsp
