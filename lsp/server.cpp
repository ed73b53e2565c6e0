// The server's loop: each message is parsed, checked for its shape, and answered; nothing a
// client sends ends the server but the exit notification, the end of the stream or a framing
// error, after which no later byte could be trusted to start a message. Errors are answered with
// the protocol's error codes. Requests are answered in the order they come, one at
// a time; documents are analysed again whenever they change.
#include "lsp/server.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>

#include "lsp/edited_text.h"
#include "lsp/json_replies.h"
#include "support/log.h"
#include "support/report.h"

namespace vorn::lsp {

namespace {

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;
constexpr int kSeverityWarning = 2;  // the protocol's DiagnosticSeverity

// The largest document followed through its changes: as large as one message could send it.
constexpr std::size_t kMostDocumentBytes = kMostMessageBytes;

// Deeper JSON than any message of the protocol is refused before it is parsed.
constexpr std::size_t kMostJsonDepth = 64;

// How deeply the arrays and objects of a JSON text nest, strings skipped.
std::size_t jsonDepth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (inString) {
      if (c == '\\') ++k;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

struct OpenDocument {
  OpenDocument(std::string text, std::optional<std::int64_t> version)
      : document(std::move(text)), lines(document.text()), version(version) {}
  Document document;
  LineIndex lines;  // views document.text(), so an open document never moves
  std::optional<std::int64_t> version;
};

// A failure to answer with an error response.
struct Refusal {
  int code;
  std::string message;
};

class Server {
 public:
  explicit Server(WriteBytes write) : write_(std::move(write)) {}

  // Handles one incoming message; gives the exit status once the server is to stop.
  std::optional<int> handle(const Incoming& incoming) {
    if (jsonDepth(incoming.body) > kMostJsonDepth) {
      replyError(nullptr, kParseError, "The message nests deeper than " + std::to_string(kMostJsonDepth) + " levels.");
      return std::nullopt;
    }
    Json message = Json::parse(incoming.body, nullptr, false);
    if (message.is_discarded()) {
      replyError(nullptr, kParseError, "The message is not JSON.");
      return std::nullopt;
    }
    return dispatch(message);
  }

  int statusAtEnd() const { return shutDown_ ? 0 : 1; }

 private:
  std::optional<int> dispatch(const Json& message) {
    Json id = nullptr;
    if (message.is_object() && message.contains("id")) id = message["id"];
    bool request = message.is_object() && message.contains("id");
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
      // A response to a request of ours: the server sends none, so there is nothing to match.
      if (message.is_object() && (message.contains("result") || message.contains("error"))) return std::nullopt;
      replyError(id, kInvalidRequest, "A message needs an object with a method name.");
      return std::nullopt;
    }
    if (request && !id.is_number_integer() && !id.is_string()) {
      replyError(nullptr, kInvalidRequest, "A request's id must be a number or a string.");
      return std::nullopt;
    }
    const std::string method = message["method"].get<std::string>();
    const Json params = message.contains("params") ? message["params"] : Json::object();
    if (method == "exit") return shutDown_ ? 0 : 1;
    try {
      std::optional<Json> result = answer(method, params, request);
      if (request && result) reply(id, *result);
    } catch (const Refusal& refusal) {
      if (request) replyError(id, refusal.code, refusal.message);
    } catch (const nlohmann::json::exception& error) {
      if (request) replyError(id, kInvalidParams, std::string("Invalid parameters: ") + error.what());
    } catch (const InvalidPosition& error) {
      if (request) replyError(id, kInvalidParams, std::string("Invalid parameters: ") + error.what());
    } catch (const std::exception& error) {
      if (request) replyError(id, kInternalError, error.what());
    }
    return std::nullopt;
  }

  // The result of a request, or nothing for a notification or an unknown method.
  std::optional<Json> answer(const std::string& method, const Json& params, bool request) {
    if (method == "initialize") return initialize(params);
    if (!initialized_) {
      if (request) throw Refusal{kServerNotInitialized, "The server has not been initialized."};
      return std::nullopt;
    }
    if (shutDown_ && request) throw Refusal{kInvalidRequest, "The server is shut down."};
    if (method == "shutdown") {
      shutDown_ = true;
      return Json(nullptr);
    }
    if (method == "textDocument/didOpen") return opened(params.at("textDocument"));
    if (method == "textDocument/didChange") return changed(params);
    if (method == "textDocument/didSave") return saved(params);
    if (method == "textDocument/didClose") return closed(params);
    if (method == "textDocument/hover") return atPosition(params, [](const DocumentView& v, std::int64_t at) {
        return hoverJson(v, v.document.hover(at));
      });
    if (method == "textDocument/definition") return atPosition(params, [](const DocumentView& v, std::int64_t at) {
        std::optional<Range> found = v.document.definition(at);
        return found ? locationJson(v, *found) : Json(nullptr);
      });
    if (method == "textDocument/references") return atPosition(params, [&params](const DocumentView& v, std::int64_t at) {
        bool declarations = params.contains("context") && params["context"].value("includeDeclaration", false);
        Json list = Json::array();
        for (const Range& range : v.document.references(at, declarations)) list.push_back(locationJson(v, range));
        return list;
      });
    if (method == "textDocument/prepareRename") return atPosition(params, [](const DocumentView& v, std::int64_t at) {
        RenamePlan plan = v.document.prepareRename(at);
        if (!plan.refusal.empty()) throw Refusal{kRequestFailed, plan.refusal};
        Range name = plan.edits.front();
        std::string placeholder = v.document.text().substr(static_cast<std::size_t>(name.begin),
                                                           static_cast<std::size_t>(name.end - name.begin));
        return Json{{"range", rangeJson(v, name)}, {"placeholder", placeholder}};
      });
    if (method == "textDocument/rename") return atPosition(params, [&params](const DocumentView& v, std::int64_t at) {
        std::string newName = params.at("newName").get<std::string>();
        RenamePlan plan = v.document.rename(at, newName);
        if (!plan.refusal.empty()) throw Refusal{kRequestFailed, plan.refusal};
        return renameJson(v, plan, newName);
      });
    if (method == "textDocument/documentSymbol") {
      return withDocument(params, [](const DocumentView& v) { return symbolsJson(v); });
    }
    if (method == "textDocument/completion") return atPosition(params, [](const DocumentView& v, std::int64_t at) {
        return completionsJson(v.document.completions(at));
      });
    if (request) throw Refusal{kMethodNotFound, "Unknown method: " + method};
    return std::nullopt;  // notifications the server does not use ($/cancelRequest, ...)
  }

  Json initialize(const Json& params) {
    if (initialized_) throw Refusal{kInvalidRequest, "The server is initialized already."};
    initialized_ = true;
    const Json* encodings = nullptr;
    if (params.contains("capabilities") && params["capabilities"].contains("general") &&
        params["capabilities"]["general"].contains("positionEncodings")) {
      encodings = &params["capabilities"]["general"]["positionEncodings"];
    }
    if (encodings != nullptr && encodings->is_array()) {
      for (const Json& offered : *encodings) {
        if (offered == "utf-8") encoding_ = Encoding::kUtf8;
      }
    }
    Json capabilities{
        {"positionEncoding", encoding_ == Encoding::kUtf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync", Json{{"openClose", true}, {"change", 1}, {"save", Json{{"includeText", true}}}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"renameProvider", Json{{"prepareProvider", true}}},
        {"documentSymbolProvider", true},
        {"completionProvider", Json{{"resolveProvider", false}}},
    };
    return Json{{"capabilities", capabilities},
                {"serverInfo", Json{{"name", "vorn"}}}};
  }

  std::optional<Json> opened(const Json& item) {
    std::string uri = item.at("uri").get<std::string>();
    std::optional<std::int64_t> version;
    if (item.contains("version") && item["version"].is_number_integer()) version = item["version"].get<std::int64_t>();
    store(uri, item.at("text").get<std::string>(), version);
    return std::nullopt;
  }

  std::optional<Json> changed(const Json& params) {
    const Json& item = params.at("textDocument");
    std::string uri = item.at("uri").get<std::string>();
    auto found = documents_.find(uri);
    if (found == documents_.end()) return std::nullopt;
    EditedText text(found->second->document.text());
    for (const Json& change : params.at("contentChanges")) {
      std::string replacement = change.at("text").get<std::string>();
      if (!change.contains("range")) {
        text = EditedText(replacement);
        continue;
      }
      // A change of part of the text, which clients may send although the server asks for whole
      // texts: its positions are in the text as the changes before it left it.
      std::int64_t begin = text.offset(positionOf(change["range"].at("start")), encoding_);
      std::int64_t end = std::max(begin, text.offset(positionOf(change["range"].at("end")), encoding_));
      if (text.size() - static_cast<std::size_t>(end - begin) + replacement.size() > kMostDocumentBytes) {
        dropTooLarge(uri);
        return std::nullopt;
      }
      text.replace(begin, end, replacement);
    }
    std::optional<std::int64_t> version;
    if (item.contains("version") && item["version"].is_number_integer()) version = item["version"].get<std::int64_t>();
    store(uri, text.text(), version);
    return std::nullopt;
  }

  // A document that its changes made larger than any message could send whole is no longer
  // followed: one diagnostic says so, and requests about it are refused until it is opened again.
  void dropTooLarge(const std::string& uri) {
    documents_.erase(uri);
    Json zero{{"line", 0}, {"character", 0}};
    Json diagnostic{{"range", {{"start", zero}, {"end", zero}}},
                    {"severity", kSeverityWarning},
                    {"code", support::reportTypeWord(support::ReportType::Size)},
                    {"source", "vorn"},
                    {"message", "The changes make the document larger than " + std::to_string(kMostDocumentBytes) +
                                    " bytes: it is no longer checked. Close it and open it again."}};
    notify("textDocument/publishDiagnostics", Json{{"uri", uri}, {"diagnostics", Json::array({diagnostic})}});
  }

  std::optional<Json> saved(const Json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    auto found = documents_.find(uri);
    if (found == documents_.end()) return std::nullopt;
    std::string text = params.contains("text") ? params["text"].get<std::string>() : found->second->document.text();
    store(uri, std::move(text), found->second->version);
    return std::nullopt;
  }

  std::optional<Json> closed(const Json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    documents_.erase(uri);
    notify("textDocument/publishDiagnostics", Json{{"uri", uri}, {"diagnostics", Json::array()}});
    return std::nullopt;
  }

  void store(const std::string& uri, std::string text, std::optional<std::int64_t> version) {
    auto open = std::make_unique<OpenDocument>(std::move(text), version);
    DocumentView view{uri, open->document, open->lines, encoding_};
    notify("textDocument/publishDiagnostics", diagnosticsJson(view, version));
    documents_[uri] = std::move(open);
  }

  template <typename Answer>
  Json withDocument(const Json& params, Answer answer) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    auto found = documents_.find(uri);
    if (found == documents_.end()) throw Refusal{kInvalidParams, "The document is not open: " + uri};
    return answer(DocumentView{uri, found->second->document, found->second->lines, encoding_});
  }

  template <typename Answer>
  Json atPosition(const Json& params, Answer answer) {
    return withDocument(params, [&](const DocumentView& view) { return answer(view, offsetOf(view, params.at("position"))); });
  }

  void send(const Json& message) {
    std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    write_("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  void reply(const Json& id, const Json& result) { send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}); }
  void replyError(const Json& id, int code, const std::string& message) {
    send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", Json{{"code", code}, {"message", message}}}});
  }
  void notify(const std::string& method, const Json& params) {
    send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }

  WriteBytes write_;
  bool initialized_ = false;
  bool shutDown_ = false;
  Encoding encoding_ = Encoding::kUtf16;
  std::map<std::string, std::unique_ptr<OpenDocument>> documents_;
};

}  // namespace

bool languageServerBuiltIn() { return true; }

int serveLanguage(ReadBytes read, WriteBytes write, WriteBytes complain) {
  // The checker logs every definition whose long local names it renames; an editor's analysis,
  // run at every keystroke, would fill the log with the same lines.
  support::setLogging(false);
  MessageReader reader(std::move(read));
  Server server(std::move(write));
  for (;;) {
    Incoming incoming = reader.next();
    if (incoming.kind == Incoming::Kind::kMalformed) {
      // Where the next message starts is no longer known: any answer could be to bytes the
      // client never meant as a message. The editor sees the server end and starts it again.
      complain("vorn --lsp: malformed message framing (" + incoming.problem + "); the server stops.\n");
      return kFramingStatus;
    }
    if (incoming.kind == Incoming::Kind::kEnd) {
      if (!incoming.problem.empty()) complain("vorn --lsp: " + incoming.problem + ".\n");
      return server.statusAtEnd();
    }
    if (std::optional<int> status = server.handle(incoming)) return *status;
  }
}

int runLanguageServer() {
  // A client that goes away mid-reply is no reason to die of SIGPIPE: the write fails, and the
  // server ends when its input does.
  std::signal(SIGPIPE, SIG_IGN);
  auto read = [](char* buffer, std::size_t most) -> std::size_t {
    for (;;) {
      ssize_t got = ::read(STDIN_FILENO, buffer, most);
      if (got < 0 && errno == EINTR) continue;
      return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
  };
  auto write = [](std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
  };
  auto complain = [](std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stderr); };
  return serveLanguage(read, write, complain);
}

}  // namespace vorn::lsp
