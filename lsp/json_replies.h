// The analysis of a document written as the protocol's JSON: ranges, diagnostics, hovers,
// locations, symbols, completions and rename edits. Positions go through the document's line
// index in the encoding agreed with the client.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/document.h"
#include "lsp/text_positions.h"

namespace vorn::lsp {

using Json = nlohmann::json;

// An open document as the replies see it.
struct DocumentView {
  const std::string& uri;
  const Document& document;
  const LineIndex& lines;
  Encoding encoding;
};

// A position whose line or character is no non-negative integer: the request's parameters are
// invalid.
struct InvalidPosition : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// A protocol position ({"line": L, "character": C}) as numbers; throws as offsetOf does.
Position positionOf(const Json& position);

// The byte offset of a protocol position ({"line": L, "character": C}); throws the JSON
// library's exception when a field is missing, InvalidPosition when one is no position number.
std::int64_t offsetOf(const DocumentView& view, const Json& position);

Json rangeJson(const DocumentView& view, Range range);
Json locationJson(const DocumentView& view, Range range);
// The parameters of textDocument/publishDiagnostics.
Json diagnosticsJson(const DocumentView& view, std::optional<std::int64_t> version);
Json hoverJson(const DocumentView& view, const std::optional<Hover>& hover);
Json symbolsJson(const DocumentView& view);
Json completionsJson(const std::vector<Completion>& completions);
// A WorkspaceEdit that writes `newName` over every edit of the plan.
Json renameJson(const DocumentView& view, const RenamePlan& plan, std::string_view newName);

}  // namespace vorn::lsp
