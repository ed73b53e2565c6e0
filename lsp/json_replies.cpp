// Writing analysis results as protocol JSON.
#include "lsp/json_replies.h"

#include <algorithm>
#include <cstdint>

namespace vorn::lsp {

namespace {

// Protocol numbers: DiagnosticSeverity, SymbolKind and CompletionItemKind.
constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;
constexpr int kSymbolFunction = 12;
constexpr int kCompletionFunction = 3;
constexpr int kCompletionVariable = 6;
constexpr int kCompletionConstant = 21;

// Turns a byte offset into line and character through the view's line index, counting characters
// in the encoding agreed with the client.
Json positionJson(const DocumentView& view, std::int64_t offset) {
  Position position = view.lines.position(offset, view.encoding);
  return Json{{"line", position.line}, {"character", position.character}};
}

// A line or character number: a non-negative integer as the protocol writes it. One beyond the
// largest signed integer is taken as the largest (past every line and character either way); a
// real, even a whole one like 1.5e300, or a negative number is refused before it is converted.
std::int64_t positionNumber(const Json& position, const char* field) {
  const Json& number = position.at(field);
  // The JSON library stores every non-negative integer it parses as unsigned, so most valid
  // numbers take this branch; 18446744073709551615, for example, becomes 9223372036854775807.
  if (number.is_number_unsigned()) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(number.get<std::uint64_t>(), INT64_MAX));
  }
  // Only a negative integer or a value of another type gets here; the type is checked first, so a
  // real or a string is never converted.
  if (!number.is_number_integer() || number.get<std::int64_t>() < 0) {
    throw InvalidPosition(std::string("A position's ") + field + " must be a non-negative integer.");
  }
  return number.get<std::int64_t>();
}

}  // namespace

// The line is checked before the character, so when both are bad the message names the line.
Position positionOf(const Json& position) {
  return Position{positionNumber(position, "line"), positionNumber(position, "character")};
}

std::int64_t offsetOf(const DocumentView& view, const Json& position) {
  return view.lines.offset(positionOf(position), view.encoding);
}

Json rangeJson(const DocumentView& view, Range range) {
  return Json{{"start", positionJson(view, range.begin)}, {"end", positionJson(view, range.end)}};
}

Json locationJson(const DocumentView& view, Range range) {
  return Json{{"uri", view.uri}, {"range", rangeJson(view, range)}};
}

Json diagnosticsJson(const DocumentView& view, std::optional<std::int64_t> version) {
  Json list = Json::array();
  for (const Diagnostic& diagnostic : view.document.diagnostics()) {
    // A diagnostic is a warning only when its type is the word of ReportType::Size; every other
    // type is an error, and the type word doubles as the code.
    Json entry{{"range", rangeJson(view, diagnostic.range)},
               {"severity", diagnostic.type == support::reportTypeWord(support::ReportType::Size) ? kSeverityWarning : kSeverityError},
               {"code", diagnostic.type},
               {"source", "vorn"},
               {"message", diagnostic.message}};
    // The relatedInformation key is left out entirely when there are no related points.
    if (!diagnostic.related.empty()) {
      Json related = Json::array();
      for (const Diagnostic::Related& point : diagnostic.related) {
        related.push_back(Json{{"location", locationJson(view, point.range)}, {"message", point.note}});
      }
      entry["relatedInformation"] = related;
    }
    list.push_back(entry);
  }
  Json params{{"uri", view.uri}, {"diagnostics", list}};
  if (version) params["version"] = *version;
  return params;
}

Json hoverJson(const DocumentView& view, const std::optional<Hover>& hover) {
  // A missing hover is answered with JSON null, the protocol's way of saying there is none.
  if (!hover) return nullptr;
  return Json{{"contents", Json{{"kind", "markdown"}, {"value", hover->markdown}}},
              {"range", rangeJson(view, hover->range)}};
}

Json symbolsJson(const DocumentView& view) {
  Json list = Json::array();
  for (const Symbol& symbol : view.document.symbols()) {
    // Every symbol is reported with the Function kind: range covers the whole definition, and
    // selectionRange covers its name.
    list.push_back(Json{{"name", symbol.name},
                        {"detail", symbol.detail},
                        {"kind", kSymbolFunction},
                        {"range", rangeJson(view, symbol.range)},
                        {"selectionRange", rangeJson(view, symbol.nameRange)}});
  }
  return list;
}

Json completionsJson(const std::vector<Completion>& completions) {
  Json items = Json::array();
  for (const Completion& completion : completions) {
    // Locals map to Variable and Prelude names to Constant; any other kind maps to Function.
    int kind = completion.kind == CompletionKind::kLocal     ? kCompletionVariable
               : completion.kind == CompletionKind::kPrelude ? kCompletionConstant
                                                             : kCompletionFunction;
    items.push_back(Json{{"label", completion.label}, {"kind", kind}, {"detail", completion.detail}});
  }
  // The list is marked complete, so the client can filter it as typing goes on without asking
  // again.
  return Json{{"isIncomplete", false}, {"items", items}};
}

Json renameJson(const DocumentView& view, const RenamePlan& plan, std::string_view newName) {
  Json edits = Json::array();
  for (const Range& range : plan.edits) {
    edits.push_back(Json{{"range", rangeJson(view, range)}, {"newText", std::string(newName)}});
  }
  // All edits go under the one document's URI, and each writes the same new name.
  return Json{{"changes", Json{{view.uri, edits}}}};
}

}  // namespace vorn::lsp
