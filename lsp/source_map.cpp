// Reading names and scopes off the raw text. The text is cut as the parser cuts it: pieces at
// top-level commas; inside a piece, a call list or a wing, items at commas; inside an item,
// segments at the separators of the loosest level (";", "\" and wing groups). A name written
// before "\" is bound from there to the end of its item; one before a wing, from after the wing
// (a binding sees its own name only in its body). Groups in parentheses and wings are regions of
// their own, kept on a work list.
#include "lsp/source_map.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "front/names.h"
#include "front/source_text.h"

namespace vorn::lsp {

namespace {

constexpr front::CharSet kComma{","};

// A stretch of text read as a list of items: a piece, or the inside of a group.
struct Region {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  int piece = 0;
  bool pieceTop = false;
};

class Reader {
 public:
  Reader(std::string_view raw, std::vector<Token>& tokens, std::vector<Piece>& pieces,
         std::vector<Scope>& scopes)
      : raw_(raw), text_(std::string(raw)), tokens_(tokens), pieces_(pieces), binders_(scopes) {}

  void read() {
    std::vector<std::int64_t> commas = front::topLevelPositions(text_, text_.whole(), kComma);
    std::int64_t begin = 0;
    for (std::size_t k = 0; k <= commas.size(); ++k) {
      std::int64_t end = k < commas.size() ? commas[k] : text_.size();
      pieces_.push_back(Piece{begin, end, -1, {}});
      work_.push_back(Region{begin, end, static_cast<int>(k), true});
      begin = end + 1;
    }
    while (!work_.empty()) {
      Region region = work_.back();
      work_.pop_back();
      readRegion(region);
    }
    resolve();
  }

 private:
  char at(std::int64_t i) const { return raw_[static_cast<std::size_t>(i)]; }

  // Past the group that opens at i.
  std::int64_t pastGroup(std::int64_t i) const { return text_.match(i) + 1; }

  void readRegion(const Region& region) {
    std::int64_t itemBegin = region.begin;
    for (std::int64_t i = region.begin; i <= region.end;) {
      if (i == region.end || (!region.pieceTop && at(i) == ',')) {
        readItem(region, itemBegin, i);
        itemBegin = i + 1;
        ++i;
      } else if (at(i) == '(' || at(i) == '[' || at(i) == '{') {
        i = pastGroup(i);
      } else {
        ++i;
      }
    }
  }

  void readItem(const Region& region, std::int64_t begin, std::int64_t end) {
    std::int64_t segment = begin;
    bool first = true;       // no separator met yet in the item
    bool leading = region.pieceTop && region.piece > 0;  // still among the definition's lambdas
    for (std::int64_t i = begin; i < end;) {
      char c = at(i);
      if (c == '[' || c == '(') {
        i = pastGroup(i);
      } else if (c == '\\') {
        bool defining = first && region.pieceTop && region.piece > 0;
        if (!readLambda(region, segment, i, end, defining, leading)) leading = false;
        segment = ++i;
        first = false;
      } else if (c == ';') {
        readSegment(region.piece, segment, i);
        segment = ++i;
        first = false;
        leading = false;
      } else if (c == '{') {
        std::int64_t close = text_.match(i);
        readBinding(region.piece, segment, i, close + 1, end);
        work_.push_back(Region{i + 1, close, region.piece, false});
        segment = i = close + 1;
        first = false;
        leading = false;
      } else {
        ++i;
      }
    }
    readSegment(region.piece, segment, end);
  }

  // The segment before the backslash at `at` names the function a piece defines, a lambda's
  // variable, or neither (a malformed key, read as uses). Gives whether it was a name.
  bool readLambda(const Region& region, std::int64_t begin, std::int64_t at, std::int64_t itemEnd,
                  bool defining, bool leading) {
    auto [from, to] = trimmed(begin, at);
    std::string_view key = raw_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    if (defining) {
      // name\..., or the empty-call form name()\...
      std::string_view name = key;
      if (name.size() > 2 && name.substr(name.size() - 2) == "()") name.remove_suffix(2);
      if (!front::isName(name)) {
        readSegment(region.piece, begin, at);
        return false;
      }
      int token = addToken(from, from + static_cast<std::int64_t>(name.size()), front::canonicalName(name),
                           Role::kDefinition, region.piece);
      pieces_[static_cast<std::size_t>(region.piece)].nameToken = token;
      return true;
    }
    if (!front::isName(key)) {
      readSegment(region.piece, begin, at);
      return false;
    }
    int token = bind(from, to, front::canonicalName(key), at + 1, itemEnd, region.piece);
    if (leading) pieces_[static_cast<std::size_t>(region.piece)].parameters.push_back(token);
    return true;
  }

  // The segment before a wing: one name bound in the body after the wing, or two names side by
  // side (a pair binding, both bound there); anything else is read as uses.
  void readBinding(int piece, std::int64_t begin, std::int64_t at, std::int64_t bodyBegin,
                   std::int64_t itemEnd) {
    auto [from, to] = trimmed(begin, at);
    std::string_view key = raw_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    if (front::isName(key)) {
      bind(from, to, front::canonicalName(key), bodyBegin, itemEnd, piece);
      return;
    }
    std::size_t space = key.find(' ');
    if (space != std::string_view::npos && front::isName(key.substr(0, space)) &&
        front::isName(key.substr(space + 1))) {
      auto split = from + static_cast<std::int64_t>(space);
      bind(from, split, front::canonicalName(key.substr(0, space)), bodyBegin, itemEnd, piece);
      bind(split + 1, to, front::canonicalName(key.substr(space + 1)), bodyBegin, itemEnd, piece);
      return;
    }
    readSegment(piece, begin, at);
  }

  // Names used in a segment; groups in parentheses become regions of their own.
  void readSegment(int piece, std::int64_t begin, std::int64_t end) {
    for (std::int64_t i = begin; i < end;) {
      char c = at(i);
      auto byte = static_cast<unsigned char>(c);
      if (c == '(' || c == '{') {
        std::int64_t close = text_.match(i);
        work_.push_back(Region{i + 1, close, piece, false});
        i = close + 1;
      } else if (c == '[') {
        i = pastGroup(i);
      } else if (front::isLowerOrUnderscore(c)) {
        std::int64_t word = i;
        while (i < end && front::isLowerOrUnderscore(at(i))) ++i;
        addToken(word, i, std::string(raw_.substr(static_cast<std::size_t>(word), static_cast<std::size_t>(i - word))),
                 Role::kGlobalUse, piece);
      } else if (front::isOneByteName(byte) && !front::isBlank(c)) {
        addToken(i, i + 1, std::string(1, c), Role::kGlobalUse, piece);
        ++i;
      } else {
        ++i;
      }
    }
  }

  std::pair<std::int64_t, std::int64_t> trimmed(std::int64_t begin, std::int64_t end) const {
    while (begin < end && front::isBlank(at(begin))) ++begin;
    while (end > begin && front::isBlank(at(end - 1))) --end;
    return {begin, end};
  }

  int addToken(std::int64_t begin, std::int64_t end, std::string name, Role role, int piece) {
    tokens_.push_back(Token{begin, end, std::move(name), role, -1, piece});
    return static_cast<int>(tokens_.size()) - 1;
  }

  int bind(std::int64_t begin, std::int64_t end, std::string name, std::int64_t scopeBegin,
           std::int64_t scopeEnd, int piece) {
    int token = addToken(begin, end, std::move(name), Role::kBinder, piece);
    tokens_[static_cast<std::size_t>(token)].binder = token;
    binders_.push_back(Scope{token, scopeBegin, scopeEnd});
    return token;
  }

  // Tokens in text order, and every use matched with the innermost binder of its name whose
  // scope holds it. Scopes of one name nest or stay apart, so one stack per name suffices.
  void resolve() {
    std::vector<int> order(tokens_.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return tokens_[static_cast<std::size_t>(a)].begin < tokens_[static_cast<std::size_t>(b)].begin; });
    std::vector<int> rank(tokens_.size());
    for (std::size_t k = 0; k < order.size(); ++k) rank[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    std::sort(binders_.begin(), binders_.end(),
              [](const Scope& a, const Scope& b) { return a.begin < b.begin; });
    std::map<std::string, std::vector<const Scope*>, std::less<>> open;
    std::size_t nextScope = 0;
    for (int index : order) {
      Token& token = tokens_[static_cast<std::size_t>(index)];
      if (token.role != Role::kGlobalUse) continue;
      for (; nextScope < binders_.size() && binders_[nextScope].begin <= token.begin; ++nextScope) {
        const Scope& binder = binders_[nextScope];
        open[tokens_[static_cast<std::size_t>(binder.token)].name].push_back(&binder);
      }
      auto found = open.find(token.name);
      if (found == open.end()) continue;
      std::vector<const Scope*>& stack = found->second;
      while (!stack.empty() && stack.back()->end <= token.begin) stack.pop_back();
      if (stack.empty()) continue;
      token.role = Role::kLocalUse;
      token.binder = stack.back()->token;
    }
    std::vector<Token> sorted;
    sorted.reserve(tokens_.size());
    for (int index : order) {
      Token token = std::move(tokens_[static_cast<std::size_t>(index)]);
      if (token.binder >= 0) token.binder = rank[static_cast<std::size_t>(token.binder)];
      sorted.push_back(std::move(token));
    }
    tokens_ = std::move(sorted);
    for (Scope& scope : binders_) scope.token = rank[static_cast<std::size_t>(scope.token)];
    for (Piece& piece : pieces_) {
      if (piece.nameToken >= 0) piece.nameToken = rank[static_cast<std::size_t>(piece.nameToken)];
      for (int& parameter : piece.parameters) parameter = rank[static_cast<std::size_t>(parameter)];
    }
  }

  std::string_view raw_;
  front::BracketedText text_;
  std::vector<Token>& tokens_;
  std::vector<Piece>& pieces_;
  std::vector<Scope>& binders_;
  std::vector<Region> work_;
};

}  // namespace

SourceMap::SourceMap(std::string_view raw) { Reader(raw, tokens_, pieces_, scopes_).read(); }

int SourceMap::tokenAt(std::int64_t offset) const {
  auto after = std::upper_bound(tokens_.begin(), tokens_.end(), offset,
                                [](std::int64_t at, const Token& token) { return at < token.begin; });
  if (after == tokens_.begin()) return -1;
  const Token& token = *(after - 1);
  if (offset > token.end) return -1;
  return static_cast<int>(after - tokens_.begin()) - 1;
}

int SourceMap::pieceAt(std::int64_t offset) const {
  auto after = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                [](std::int64_t at, const Piece& piece) { return at < piece.begin; });
  if (after == pieces_.begin()) return -1;
  auto piece = after - 1;
  return offset <= piece->end ? static_cast<int>(piece - pieces_.begin()) : -1;
}

int SourceMap::pieceDefining(std::string_view name) const {
  for (std::size_t k = pieces_.size(); k-- > 0;) {
    int token = pieces_[k].nameToken;
    if (token >= 0 && tokens_[static_cast<std::size_t>(token)].name == name) return static_cast<int>(k);
  }
  return -1;
}

int SourceMap::firstGlobalUse(int piece, std::string_view name) const {
  if (piece < 0 || static_cast<std::size_t>(piece) >= pieces_.size()) return -1;
  const Piece& where = pieces_[static_cast<std::size_t>(piece)];
  auto from = std::lower_bound(tokens_.begin(), tokens_.end(), where.begin,
                               [](const Token& token, std::int64_t at) { return token.begin < at; });
  for (auto token = from; token != tokens_.end() && token->begin < where.end; ++token) {
    if (token->role == Role::kGlobalUse && token->name == name) return static_cast<int>(token - tokens_.begin());
  }
  return -1;
}

}  // namespace vorn::lsp
