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

// Serves the messages `read` gives until the exit notification or the end of the stream,
// writing every reply and notification, framed, through `write`. Gives the exit status: 0 after
// an orderly shutdown, 1 otherwise.
int serveLanguage(ReadBytes read, WriteBytes write);

// serveLanguage on standard input and output. Without the server built in, says on stderr how
// to build it in and gives 1.
int runLanguageServer();

}  // namespace vorn::lsp
