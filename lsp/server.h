// The language server, `vorn --lsp`: the Language Server Protocol over a byte stream, answering
// from the analysis of each open document (lsp/document.h). It never evaluates a program. Built
// in when the JSON library was found at configure time.
#pragma once

#include <functional>
#include <string_view>

#include "lsp/message_reader.h"

namespace vorn::lsp {

using WriteBytes = std::function<void(std::string_view bytes)>;

// Whether this build has the server.
bool languageServerBuiltIn();

// The exit status after a framing error.
inline constexpr int kFramingStatus = 1;

// Serves the messages `read` gives until the exit notification, the end of the stream or a
// framing error, writing every reply and notification, framed, through `write`. A framing error
// (a malformed header, a length missing, repeated, no number or over the limit) is said in one
// line through `complain` and ends the server at once. Gives the exit status: 0 after an orderly
// shutdown, 1 otherwise.
int serveLanguage(ReadBytes read, WriteBytes write, WriteBytes complain);

// serveLanguage on standard input and output. Without the server built in, says on stderr how
// to build it in and gives 1.
int runLanguageServer();

}  // namespace vorn::lsp
