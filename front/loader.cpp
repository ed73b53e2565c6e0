// Reading a source into definitions and storing them in the global table.
#include "front/loader.h"

#include <algorithm>

#include "program/tables.h"
#include "front/binder_shapes.h"
#include "front/messages.h"

namespace vorn::front {

using cells::CellRef;

namespace {

constexpr CharSet kComma{","};

// A name the program may not define: a single lowercase letter is a local variable.
bool isSingleLowercase(std::string_view name) {
  // Only the bytes a to z count, so a single uppercase letter or a longer lowercase name passes.
  // For example "x" is refused, but "X" and "xs" are not.
  return name.size() == 1 && name[0] >= 'a' && name[0] <= 'z';
}

// The backslash and the opening brace are taken by the syntax itself, and every builtin's name is
// taken as well, so none of them can be a definition's name.
bool isReserved(std::string_view name) {
  return name == "\\" || name == "{" || program::tables().builtins().count(name) != 0;
}

// Each builtin's name gets a lambda with as many parameters as the builtin takes, and its body is
// Z. A lookup of a builtin's name in the global table then finds a term of the right arity.
void storeBuiltinPlaceholders() {
  program::GlobalTable& table = program::globals();
  for (const auto& [name, builtin] : program::tables().builtins()) {
    table.define(name, builtinPlaceholder(builtin.arity));
  }
}

}  // namespace

// ---- Reading a source -----------------------------------------------------------------------

SourcePieces::SourcePieces(std::string normalised) : parser_(std::move(normalised)) {
  const BracketedText& source = parser_.source();
  // The source is split only at commas that are not inside brackets. The text before the first
  // such comma is the entry expression, and each later segment is one piece.
  std::vector<std::int64_t> commas = topLevelPositions(source, source.whole(), kComma);
  std::vector<Span> all = segments(source, source.whole(), commas);
  entry_ = all.front();
  pieces_.assign(all.begin() + 1, all.end());
}

std::int64_t SourcePieces::position(std::size_t k) const {
  Span piece = pieces_[k];
  std::int64_t at = piece.begin;
  while (at < piece.end && parser_.source().at(at) == ' ') ++at;
  return at;
}

std::optional<Definition> readDefinition(const CellRef& tree) {
  cells::Cell* root = tree.get();
  if (cells::isAtomCell(root)) return std::nullopt;
  cells::Cell* head = cells::leftOf(root);
  if (cells::isAtomCell(head) || !cells::isOneByteAtom(cells::leftOf(head), '\\')) {
    return std::nullopt;
  }
  cells::Cell* key = cells::rightOf(head);
  Definition definition;
  std::string_view name;
  if (cells::isAtomCell(key)) {
    name = cells::atomBytesOf(key);
  } else if (cells::firstByteOf(cells::rightOf(key)) == '}') {
    // name() parses to (name "}"); a Pair on the left has no text and is no name.
    name = cells::atomBytesOf(cells::leftOf(key));
    // A key written as name() marks the definition as one to be worked out again when called with
    // no arguments.
    definition.form = DefinitionForm::kEmptyCall;
  } else {
    return std::nullopt;
  }
  if (!isName(name)) return std::nullopt;
  definition.name = canonicalName(name);
  // The body is borrowed from the parsed tree rather than copied out of it.
  definition.body = CellRef::borrow(cells::rightOf(root));
  return definition;
}

support::ErrorReport checkDefinitionName(std::string_view name, std::int64_t position) {
  if (isSingleLowercase(name)) {
    return support::makeReport(support::ReportType::Lower, messages::lowerName(name), {}, position);
  }
  if (isReserved(name)) {
    return support::makeReport(support::ReportType::Built, messages::builtInName(name), {}, position);
  }
  return {};
}

SourceReading readSource(std::string_view raw) {
  SourceReading reading;
  // Brackets are checked on the raw text before it is normalised. On a failure, the reading holds
  // only the report and no definitions.
  if (std::optional<BracketFailure> failure = validateBrackets(raw)) {
    reading.report = support::makeReport(failure->type, failure->text, {},
                                        failure->position);
    return reading;
  }
  SourcePieces pieces{normalise(raw)};
  reading.entry = pieces.entry();
  reading.definitions.reserve(pieces.count());
  for (std::size_t k = 0; k < pieces.count(); ++k) {
    std::optional<Definition> definition = readDefinition(pieces.parse(k));
    if (!definition) continue;
    reading.report = checkDefinitionName(definition->name, pieces.position(k));
    // The first bad name ends the reading, and its report is kept for the caller to return.
    if (!reading.report.ok()) break;
    reading.definitions.push_back(std::move(*definition));
  }
  return reading;
}

// ---- Storing --------------------------------------------------------------------------------

CellRef storedTerm(Definition definition) {
  if (definition.form == DefinitionForm::kPlain) return std::move(definition.body);
  return cells::makePair(CellRef("I"), std::move(definition.body));
}

void storeTerm(std::string name, DefinitionForm form, CellRef term) {
  if (form == DefinitionForm::kEmptyCall) {
    // The recompute set holds exactly the names whose latest definition used the name() form. A
    // plain redefinition therefore takes the name out of it.
    program::tables().recompute().insert(name);
  } else {
    program::tables().recompute().erase(name);
  }
  program::globals().define(std::move(name), std::move(term));
}

void storeDefinition(Definition definition) {
  std::string name = definition.name;
  DefinitionForm form = definition.form;
  storeTerm(std::move(name), form, storedTerm(std::move(definition)));
}

void storeDefinitions(std::vector<Definition> definitions) {
  // In name order, so that each goes into the table right after the one before instead of
  // searching the whole table: millions of definitions cost a sort of small keys, not a search
  // each. The sort keeps the source order among definitions of one name, so the last still wins.
  struct Key {
    std::uint64_t prefix;  // the first eight bytes, big-endian, zero-padded: orders like the name
    std::size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(definitions.size());
  for (std::size_t k = 0; k < definitions.size(); ++k) {
    std::string_view name = definitions[k].name;
    // The eight leading bytes are packed high byte first and padded with zeros. For example, "ab"
    // gives 0x6162000000000000, which sorts before "abc"'s 0x6162630000000000.
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      prefix = prefix << 8 | (b < name.size() ? static_cast<unsigned char>(name[b]) : 0u);
    }
    keys.push_back(Key{prefix, k});
  }
  std::sort(keys.begin(), keys.end(), [&definitions](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    int order = definitions[a.index].name.compare(definitions[b.index].name);
    // When the full names are equal, source order decides, so a later duplicate is defined after
    // the earlier one and replaces it.
    return order != 0 ? order < 0 : a.index < b.index;
  });
  program::GlobalTable& table = program::globals();
  program::RecomputeSet& recompute = program::tables().recompute();
  auto hint = table.first();
  for (const Key& key : keys) {
    Definition& definition = definitions[key.index];
    if (definition.form == DefinitionForm::kEmptyCall) {
      recompute.insert(definition.name);
    } else if (!recompute.empty()) {
      recompute.erase(definition.name);
    }
    std::string name = std::move(definition.name);
    hint = table.define(hint, std::move(name), storedTerm(std::move(definition)));
  }
}

CellRef builtinPlaceholder(int arity) {
  CellRef body("Z");
  // The parameters are wrapped from the last one inward. For an arity of 2, the loop builds \b Z
  // first and then \a (\b Z).
  for (int k = arity; k-- > 0;) {
    char parameter = static_cast<char>('a' + k);
    body = makeLambda(CellRef(std::string_view(&parameter, 1)), std::move(body));
  }
  return body;
}

support::ErrorReport loadProgram(std::string_view text) {
  SourceReading reading = readSource(text);
  if (!reading.validated()) return reading.report;
  // Placeholders are stored first, then the entry under the empty name, which definitionName never
  // reports. The checked definitions come last.
  storeBuiltinPlaceholders();
  program::globals().define("", std::move(reading.entry));
  storeDefinitions(std::move(reading.definitions));
  return reading.report;
}

}  // namespace vorn::front
