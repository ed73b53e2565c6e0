// The names of a program text and where each stands: the definitions (one per top-level piece),
// their parameters, the local names bound by lambdas and bindings with the stretch of text where
// each is in scope, and every use of a name, resolved to the binder it refers to or to a global
// name. Read from the raw text, as the editor shows it, so every position is a byte offset into
// that text. Walks keep their own work lists: no nesting depth reaches the native stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::lsp {

enum class Role {
  kGlobalUse,   // a use of a global name: a definition, a builtin, a Prelude name, or nothing
  kLocalUse,    // a use of a local name; `binder` is the token that binds it
  kBinder,      // a lambda's or a binding's variable
  kDefinition,  // the name a top-level piece defines
};

struct Token {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::string name;  // canonical: a definition written "[+]" is the name "+"
  Role role = Role::kGlobalUse;
  int binder = -1;  // for a local use and a binder, the binder's token index
  int piece = 0;    // the piece it stands in
};

// Where a binder's name is in scope: [begin, end).
struct Scope {
  int token = 0;  // the binder's token
  std::int64_t begin = 0;
  std::int64_t end = 0;
};

// One top-level piece: the entry (piece 0, the text before the first top-level comma) or the
// text after a top-level comma.
struct Piece {
  std::int64_t begin = 0;  // just after the comma (0 for the entry)
  std::int64_t end = 0;    // the next top-level comma, or the end of the text
  int nameToken = -1;      // the token of the name it defines; -1 when it defines none
  std::vector<int> parameters;  // the binder tokens of the lambdas right after the name
};

class SourceMap {
 public:
  // An empty map: no pieces, no tokens.
  SourceMap() = default;
  // `raw` must pass the bracket validator.
  explicit SourceMap(std::string_view raw);

  const std::vector<Token>& tokens() const { return tokens_; }  // ordered by position
  const std::vector<Piece>& pieces() const { return pieces_; }
  const std::vector<Scope>& scopes() const { return scopes_; }
  bool empty() const { return pieces_.empty(); }

  // The token that covers `offset`, or that ends right at it (a cursor just after a name); -1
  // when there is none.
  int tokenAt(std::int64_t offset) const;
  // The piece whose text holds `offset`, or -1.
  int pieceAt(std::int64_t offset) const;
  // The piece that defines `name` last (a later definition replaces an earlier one), or -1.
  int pieceDefining(std::string_view name) const;
  // The first use of the global `name` in the piece, or -1.
  int firstGlobalUse(int piece, std::string_view name) const;

 private:
  std::vector<Token> tokens_;
  std::vector<Piece> pieces_;
  std::vector<Scope> scopes_;
};

}  // namespace vorn::lsp
