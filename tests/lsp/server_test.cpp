// The protocol layer on recorded exchanges: what a client sends, byte for byte, and what the
// server must answer. The error paths above all: malformed and unknown messages are answered
// with the protocol's errors and the server goes on; nothing a document holds is evaluated.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lsp/document.h"
#include "lsp/server.h"
#include "support/log.h"
#include "tests/support/private_log.h"

#ifdef VORN_LANGUAGE_SERVER
#include <nlohmann/json.hpp>

namespace vorn::lsp {
namespace {

using Json = nlohmann::json;

std::string framed(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; }

struct Exchange {
  std::vector<Json> replies;  // every message the server wrote, in order
  int status = -1;
  std::string complaints;  // what it said on stderr
  std::size_t unread = 0;  // bytes of the stream it never read
};

// Runs the server on the stream as it stands.
Exchange serveStream(const std::string& stream) {
  std::size_t at = 0;
  std::string written;
  Exchange exchange;
  exchange.status = serveLanguage(
      [&](char* buffer, std::size_t most) {
        std::size_t take = std::min(most, stream.size() - at);
        std::copy_n(stream.data() + at, take, buffer);
        at += take;
        return take;
      },
      [&](std::string_view bytes) { written += bytes; }, [&](std::string_view bytes) { exchange.complaints += bytes; });
  exchange.unread = stream.size() - at;
  while (!written.empty()) {
    std::size_t end = written.find("\r\n\r\n");
    EXPECT_EQ(written.compare(0, 16, "Content-Length: "), 0) << written;
    std::size_t length = std::stoul(written.substr(16, end - 16));
    exchange.replies.push_back(Json::parse(written.substr(end + 4, length)));
    written.erase(0, end + 4 + length);
  }
  return exchange;
}

// Runs the server on the framed bodies (each sent as it stands, so malformed JSON can be sent).
Exchange serve(const std::vector<std::string>& bodies) {
  std::string stream;
  for (const std::string& body : bodies) stream += framed(body);
  return serveStream(stream);
}

const std::string kInitialize = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})";
const std::string kShutdown = R"({"jsonrpc":"2.0","id":99,"method":"shutdown"})";
const std::string kExit = R"({"jsonrpc":"2.0","method":"exit"})";

std::string opening(const std::string& text) {
  return Json{{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
              {"params", {{"textDocument", {{"uri", "file:///p.vn"}, {"languageId", "vorn"}, {"version", 1}, {"text", text}}}}}}
      .dump();
}

std::string request(int id, const std::string& method, Json params) {
  return Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump();
}

Json at(int line, int character) {
  return Json{{"textDocument", {{"uri", "file:///p.vn"}}}, {"position", {{"line", line}, {"character", character}}}};
}

Json errorReply(const Json& id, int code) { return Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}}}}; }

// The reply without the error's message, so that tables compare codes.
Json withoutMessage(Json reply) {
  if (reply.contains("error")) reply["error"].erase("message");
  return reply;
}

TEST(LanguageServer, AnswersMalformedAndUnknownMessagesAndGoesOn) {
  struct Case {
    const char* what;
    std::string body;
    Json reply;  // null: no reply at all
  };
  const std::vector<Case> cases = {
      {"not JSON", "{\"jsonrpc\":", errorReply(nullptr, -32700)},
      {"JSON nested too deeply", std::string(100000, '[') + std::string(100000, ']'), errorReply(nullptr, -32700)},
      {"not an object", "[1,2]", errorReply(nullptr, -32600)},
      {"no method", R"({"jsonrpc":"2.0","id":5})", errorReply(5, -32600)},
      {"a method that is no string", R"({"jsonrpc":"2.0","id":6,"method":7})", errorReply(6, -32600)},
      {"an id that is an object", R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", errorReply(nullptr, -32600)},
      {"an unknown request", request(7, "workspace/frobnicate", Json::object()), errorReply(7, -32601)},
      {"an unknown notification", R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":1}})", nullptr},
      {"a response to nothing", R"({"jsonrpc":"2.0","id":8,"result":null})", nullptr},
      {"a position that is no position", request(9, "textDocument/hover", {{"textDocument", {{"uri", "file:///p.vn"}}}, {"position", "here"}}),
       errorReply(9, -32602)},
      {"a document never opened", request(10, "textDocument/hover", Json{{"textDocument", {{"uri", "file:///q.vn"}}}, {"position", {{"line", 0}, {"character", 0}}}}),
       errorReply(10, -32602)},
      {"params of the wrong kind", request(11, "textDocument/documentSymbol", Json::array({1, 2})), errorReply(11, -32602)},
      {"initialize twice", kInitialize, errorReply(0, -32600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exchange exchange = serve({kInitialize, opening("main,main\\a\\0"), c.body, kShutdown, kExit});
    ASSERT_GE(exchange.replies.size(), 3u);
    // initialize's reply, the diagnostics of the opened document, then the case's reply if any.
    std::vector<Json> rest(exchange.replies.begin() + 2, exchange.replies.end());
    std::vector<Json> expected;
    if (!c.reply.is_null()) expected.push_back(c.reply);
    expected.push_back(Json{{"jsonrpc", "2.0"}, {"id", 99}, {"result", nullptr}});
    for (Json& reply : rest) reply = withoutMessage(reply);
    EXPECT_EQ(rest, expected);
    EXPECT_EQ(exchange.status, 0);
  }
}

TEST(LanguageServer, StopsAtAFramingErrorAndSaysWhy) {
  // Whatever follows a header the server cannot frame is never answered: the server says why on
  // stderr and ends with a failure status at once, so that the editor starts it again.
  struct Case {
    const char* what;
    std::string header;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"a length over the limit", "Content-Length: " + std::to_string(kMostMessageBytes + 1) + "\r\n\r\n", "a body larger than"},
      {"a length too long to write", "Content-Length: 123456789012345678901234567890\r\n\r\n", "a body larger than"},
      {"a negative length", "Content-Length: -5\r\n\r\n", "no number"},
      {"a length that is no number", "Content-Length: five\r\n\r\n", "no number"},
      {"a repeated length", "Content-Length: 2\r\nContent-Length: 2\r\n\r\n", "more than one"},
      {"a header without a colon", "Content-Length 2\r\n\r\n", "without a colon"},
      {"no length", "Content-Type: x\r\n\r\n", "without a Content-Length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string after = framed(request(1, "textDocument/hover", at(0, 0))) + framed(kShutdown) + framed(kExit);
    Exchange exchange = serveStream(framed(kInitialize) + framed(opening("main,main\\a\\0")) + c.header + after);
    EXPECT_EQ(exchange.replies.size(), 2u);  // initialize's reply and the diagnostics, nothing after
    EXPECT_EQ(exchange.status, kFramingStatus);
    EXPECT_NE(exchange.status, 0);
    EXPECT_NE(exchange.complaints.find(c.problem), std::string::npos) << exchange.complaints;
    EXPECT_EQ(exchange.complaints.back(), '\n');
  }
  // A huge length is not waited for: the bytes after its header are left unread.
  Exchange huge = serveStream("Content-Length: 999999999999\r\n\r\n" + std::string(1 << 20, 'x'));
  EXPECT_EQ(huge.status, kFramingStatus);
  EXPECT_GT(huge.unread, std::size_t{1} << 19);
}

TEST(LanguageServer, RefusesPositionsThatAreNoPositions) {
  // Checked before any arithmetic: huge, negative and real numbers on lines other than the first,
  // in both encodings. Huge ones are past every line and character (the end of the text); the
  // others are refused as invalid parameters.
  const std::string text = "main,main\\a\\0\n,ff\\x\\x";
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf-8" : "utf-16");
    Json capabilities = utf8 ? Json{{"general", {{"positionEncodings", {"utf-8"}}}}} : Json::object();
    auto hoverAt = [](int id, Json line, Json character) {
      return request(id, "textDocument/hover",
                     {{"textDocument", {{"uri", "file:///p.vn"}}}, {"position", {{"line", line}, {"character", character}}}});
    };
    Exchange exchange = serve({request(0, "initialize", {{"capabilities", capabilities}}), opening(text),
                               hoverAt(1, 1, INT64_MAX), hoverAt(2, 1, UINT64_MAX), hoverAt(3, INT64_MAX, INT64_MAX),
                               hoverAt(4, 1.5e300, 0), hoverAt(5, 1, -1), hoverAt(6, -1, 0), hoverAt(7, 1, 2.0),
                               request(8, "textDocument/definition", at(1, 2)), kShutdown, kExit});
    ASSERT_EQ(exchange.replies.size(), 11u);
    // Past the end: the last name of the text, the x that ends it.
    Json last{{"line", 1}, {"character", 6}};
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(exchange.replies[static_cast<std::size_t>(k)]["result"]["range"]["start"], last) << k;
    for (int k = 5; k <= 8; ++k) EXPECT_EQ(withoutMessage(exchange.replies[static_cast<std::size_t>(k)]), errorReply(k - 1, -32602)) << k;
    // The server goes on: a good position on the second line still finds the definition.
    EXPECT_EQ(exchange.replies[9]["result"]["range"]["start"]["line"], 1);
  }
}

std::string changing(const Json& changes, int version = 2) {
  return Json{{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
              {"params", {{"textDocument", {{"uri", "file:///p.vn"}, {"version", version}}}, {"contentChanges", changes}}}}
      .dump();
}

Json rangedChange(int l1, int c1, int l2, int c2, const std::string& text) {
  return Json{{"range", {{"start", {{"line", l1}, {"character", c1}}}, {"end", {{"line", l2}, {"character", c2}}}}}, {"text", text}};
}

TEST(LanguageServer, AppliesRangedChangesInTurn) {
  // Each change's positions are in the text the changes before it left; "é" is one UTF-16 unit.
  // The result is checked as the run would check it: its diagnostics name the misspelt name.
  const std::string text = "main,\nmain\\a\\[é]+0,\nff\\x\\x";
  Json changes = Json::array({
      rangedChange(1, 9, 1, 12, "]ff 1+lenght"),  // main\\a\\[é]ff 1+lenght,
      rangedChange(2, 0, 2, 0, "\n"),              // a blank line before ff
      rangedChange(0, 0, 0, 0, ""),                // nothing at all
      rangedChange(1, 7, 1, 10, ""),               // [é] goes: main\\a\\ff 1+lenght,
      rangedChange(1, 7, 1, 7, "]"),               // a bracket that closes nothing
      rangedChange(1, 7, 1, 8, ""),                // ... taken back
  });
  Exchange exchange = serve({kInitialize, opening(text), changing(changes), request(1, "textDocument/documentSymbol", {{"textDocument", {{"uri", "file:///p.vn"}}}}), kShutdown, kExit});
  ASSERT_EQ(exchange.replies.size(), 5u);
  const Json& diagnostics = exchange.replies[2]["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics;
  EXPECT_EQ(diagnostics[0]["message"], "Alive function [main] references undefined [lenght].");
  EXPECT_EQ(diagnostics[0]["range"], (Json{{"start", {{"line", 1}, {"character", 12}}}, {"end", {{"line", 1}, {"character", 18}}}}));
  EXPECT_EQ(exchange.replies[3]["result"][1]["range"]["start"]["line"], 3);  // ff moved down a line
}

TEST(LanguageServer, StopsFollowingADocumentItsChangesMakeTooLarge) {
  // Grown by changes of 8 MiB to exactly 64 MiB, it is kept; a byte more and it is dropped with a
  // warning, and requests about it are refused until it is opened again.
  std::string eighth(std::size_t{8} << 20, '1');
  std::vector<std::string> messages{kInitialize, opening("main,main\\a\\0")};
  for (int k = 0; k < 7; ++k) messages.push_back(changing(Json::array({rangedChange(0, 12, 0, 12, eighth)}), 2 + k));
  messages.push_back(changing(Json::array({rangedChange(0, 12, 0, 12, eighth.substr(13))}), 9));
  messages.push_back(changing(Json::array({rangedChange(0, 12, 0, 12, "1")}), 10));
  messages.push_back(request(1, "textDocument/hover", at(0, 0)));
  messages.push_back(opening("main,main\\a\\0"));
  messages.push_back(request(2, "textDocument/hover", at(0, 0)));
  messages.push_back(kShutdown);
  messages.push_back(kExit);
  Exchange exchange = serve(messages);
  ASSERT_EQ(exchange.replies.size(), 15u);
  const Json& dropped = exchange.replies[10]["params"]["diagnostics"];
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0]["code"], "Size");
  EXPECT_EQ(withoutMessage(exchange.replies[11]), errorReply(1, -32602));
  EXPECT_EQ(exchange.replies[13]["id"], 2);
  EXPECT_FALSE(exchange.replies[13].contains("error"));
}

TEST(LanguageServer, KeepsTheLifecycle) {
  // Requests before initialize are refused, notifications ignored; exit without shutdown is 1.
  Exchange early = serve({request(1, "textDocument/hover", at(0, 0)), opening("main"), kExit});
  ASSERT_EQ(early.replies.size(), 1u);
  EXPECT_EQ(withoutMessage(early.replies[0]), errorReply(1, -32002));
  EXPECT_EQ(early.status, 1);
  // After shutdown, requests are refused; the end of the stream after shutdown is status 0.
  Exchange late = serve({kInitialize, kShutdown, request(2, "textDocument/hover", at(0, 0))});
  ASSERT_EQ(late.replies.size(), 3u);
  EXPECT_EQ(withoutMessage(late.replies[2]), errorReply(2, -32600));
  EXPECT_EQ(late.status, 0);
  EXPECT_EQ(serve({kInitialize}).status, 1);
}

TEST(LanguageServer, RecordedSessionOnOneDocument) {
  const std::string text = "main,\nmain\\a\\twice(lenght 2),\ntwice\\n\\n+n,\nlength\\n\\n";
  Exchange exchange = serve({
      kInitialize,
      opening(text),
      request(1, "textDocument/definition", at(1, 9)),
      request(2, "textDocument/references", {{"textDocument", {{"uri", "file:///p.vn"}}}, {"position", {{"line", 2}, {"character", 1}}},
                                            {"context", {{"includeDeclaration", true}}}}),
      request(3, "textDocument/rename", {{"textDocument", {{"uri", "file:///p.vn"}}}, {"position", {{"line", 2}, {"character", 1}}}, {"newName", "length"}}),
      request(4, "textDocument/prepareRename", at(1, 7)),
      request(5, "textDocument/documentSymbol", {{"textDocument", {{"uri", "file:///p.vn"}}}}),
      R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///p.vn","version":2},"contentChanges":[{"text":"main,main\\a\\0"}]}})",
      R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///p.vn"}}})",
      kShutdown,
      kExit,
  });
  auto range = [](int l1, int c1, int l2, int c2) {
    return Json{{"start", {{"line", l1}, {"character", c1}}}, {"end", {{"line", l2}, {"character", c2}}}};
  };
  auto location = [&](Json r) { return Json{{"uri", "file:///p.vn"}, {"range", r}}; };
  ASSERT_EQ(exchange.replies.size(), 10u);
  EXPECT_EQ(exchange.replies[0]["result"]["capabilities"]["positionEncoding"], "utf-16");
  EXPECT_EQ(exchange.replies[1], (Json{{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"},
                                       {"params", {{"uri", "file:///p.vn"}, {"version", 1}, {"diagnostics", Json::array({Json{
                                           {"range", range(1, 13, 1, 19)}, {"severity", 1}, {"code", "Alive"}, {"source", "vorn"},
                                           {"message", "Alive function [main] references undefined [lenght]. Did you mean [length]?"}}})}}}}));
  EXPECT_EQ(exchange.replies[2]["result"], location(range(2, 0, 2, 5)));
  EXPECT_EQ(exchange.replies[3]["result"], Json::array({location(range(1, 7, 1, 12)), location(range(2, 0, 2, 5))}));
  EXPECT_EQ(exchange.replies[4]["error"]["message"], "[length] is defined in this file already.");
  EXPECT_EQ(exchange.replies[5]["result"], (Json{{"range", range(1, 7, 1, 12)}, {"placeholder", "twice"}}));
  EXPECT_EQ(exchange.replies[6]["result"].size(), 3u);
  EXPECT_EQ(exchange.replies[6]["result"][1]["detail"], "twice n");
  EXPECT_EQ(exchange.replies[7]["params"]["version"], 2);
  EXPECT_EQ(exchange.replies[7]["params"]["diagnostics"], Json::array());
  EXPECT_EQ(exchange.replies[8]["params"], (Json{{"uri", "file:///p.vn"}, {"diagnostics", Json::array()}}));
}

TEST(LanguageServer, CountsCharactersAsTheClientAgreed) {
  // "é" is two bytes in UTF-8 and one UTF-16 unit; "𝄞" four bytes and two units.
  const std::string text = "main,main\\a\\[é𝄞]+lenght";
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf-8" : "utf-16");
    Json capabilities = utf8 ? Json{{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}} : Json::object();
    Exchange exchange = serve({request(0, "initialize", {{"capabilities", capabilities}}), opening(text), kShutdown, kExit});
    ASSERT_EQ(exchange.replies.size(), 3u);
    EXPECT_EQ(exchange.replies[0]["result"]["capabilities"]["positionEncoding"], utf8 ? "utf-8" : "utf-16");
    Json start = exchange.replies[1]["params"]["diagnostics"][0]["range"]["start"];
    EXPECT_EQ(start["character"], utf8 ? 21 : 18);
  }
}

TEST(LanguageServer, NeverEvaluatesTheProgram) {
  // Opening, changing and asking about a program whose entry would create a file leaves no file.
  std::filesystem::path marker = std::filesystem::temp_directory_path() / ("vorn_lsp_marker_" + std::to_string(::getpid()));
  std::filesystem::remove(marker);
  std::string program = "main,main\\a\\fclose(fopen(init [" + marker.string() + "],init [w]))+puts(init [x])*0";
  Exchange exchange = serve({kInitialize, opening(program), request(1, "textDocument/hover", at(0, 12)),
                             request(2, "textDocument/completion", at(0, 15)), kShutdown, kExit});
  EXPECT_EQ(exchange.replies.size(), 5u);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(LanguageServer, LeavesTheLogAlone) {
  // A run logs the renaming of the long local name; the server, checking at every change, does not.
  support::setLogging(true);
  support::PrivateLog log;
  serve({kInitialize, opening("main,main\\args\\args"), kShutdown, kExit});
  EXPECT_FALSE(std::filesystem::exists(support::logPath()));
}

TEST(LanguageServer, SurvivesHugeAndDeepDocuments) {
  struct Case {
    const char* what;
    std::string text;
    const char* code;  // of the first diagnostic; empty for none
  };
  const std::vector<Case> cases = {
      {"a million nested parentheses", "main," + std::string(1000000, '(') + "main\\a\\0" + std::string(1000000, ')'), ""},
      {"half a million open parentheses", std::string(500000, '('), "Match"},
      {"a document over the size limit", "main,main\\a\\" + std::string(kMostAnalysedBytes, '1'), "Size"},
      {"a hundred thousand definitions, each with a mistake",
       [] {
         std::string text = "main,main\\a\\0";
         for (int k = 0; k < 100000; ++k) text += ",f" + std::string(1 + k % 20, 'a' + k % 26) + "\\(x y)\\x";
         return text;
       }(),
       "Funky"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exchange exchange = serve({kInitialize, opening(c.text), request(1, "textDocument/hover", at(0, 3)),
                               request(2, "textDocument/documentSymbol", {{"textDocument", {{"uri", "file:///p.vn"}}}}),
                               kShutdown, kExit});
    ASSERT_EQ(exchange.replies.size(), 5u);
    const Json& diagnostics = exchange.replies[1]["params"]["diagnostics"];
    if (std::string(c.code).empty()) {
      EXPECT_EQ(diagnostics, Json::array());
    } else {
      ASSERT_FALSE(diagnostics.empty());
      EXPECT_EQ(diagnostics[0]["code"], c.code);
      EXPECT_LE(diagnostics.size(), kMostDiagnostics);
    }
    EXPECT_EQ(exchange.status, 0);
  }
}

}  // namespace
}  // namespace vorn::lsp

#else

TEST(LanguageServer, IsLeftOutOfThisBuild) { EXPECT_FALSE(vorn::lsp::languageServerBuiltIn()); }

#endif
