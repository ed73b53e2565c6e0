// The stream, file and descriptor bindings, called directly on hand-built nodes against files in
// a scratch folder and pipes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "builtin_fixture.h"

namespace vorn::builtins {
// Each row of builtin_list.h expands to a declaration CellRef entry(CellRef), so the tests can
// call ioFopen and the others directly instead of through the table.
#define VORN_BUILTIN(name, arity, entry, family, shortcuts) CellRef entry(CellRef node);
#include "builtins/builtin_list.h"
#undef VORN_BUILTIN
}  // namespace vorn::builtins

namespace {

using namespace vorn::builtins;
using namespace vorn::builtins::fixture;
using vorn::cells::CellRef;
namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  // Binary mode, so the bytes come back exactly as written.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class StreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorn-streams-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's name.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    scratch_ = pattern;
  }
  // Removes the scratch folder with every file the test left in it.
  void TearDown() override { fs::remove_all(scratch_); }

  std::string at(const std::string& name) const { return (scratch_ / name).string(); }

  // Opens a file of the scratch folder through the binding.
  std::FILE* open(const std::string& name, const char* mode) {
    // The path and mode are passed as blobs, and the returned address is turned back into a stream
    // pointer.
    return pointerOf<std::FILE>(ioFopen(applied("fopen", {blob(at(name)), blob(mode)})));
  }

  fs::path scratch_;
};

TEST_F(StreamsTest, WritesSeeksAndReadsBackAFile) {
  std::FILE* stream = open("round.txt", "w+");
  ASSERT_NE(stream, nullptr);
  CellRef s = address(stream);

  // A text Atom is written as its own bytes, brackets included.
  EXPECT_EQ(valueOf(ioFwrite(applied("fwrite", {CellRef("[hello]"), integer(1), integer(7), s}))), 7);
  const char line[] = " line\nrest";
  EXPECT_GE(valueOf(ioFputs(applied("fputs", {address(line), s}))), 0);
  // 7 bytes of "[hello]" and 10 of " line\nrest" put the position at 17.
  EXPECT_EQ(valueOf(ioFtell(applied("ftell", {s}))), 17);

  EXPECT_EQ(valueOf(ioFseek(applied("fseek", {s, integer(0), integer(SEEK_SET)}))), 0);
  char buffer[64] = {};
  // fgets returns the buffer on success and stops after the newline.
  EXPECT_EQ(pointerOf<char>(ioFgets(applied("fgets", {address(buffer), integer(sizeof buffer), s}))), buffer);
  EXPECT_STREQ(buffer, "[hello] line\n");
  std::memset(buffer, 0, sizeof buffer);
  // fread asks for up to 64 bytes, gets the last 4 and sets end-of-file, which the next line
  // checks.
  EXPECT_EQ(valueOf(ioFread(applied("fread", {address(buffer), integer(1), integer(sizeof buffer), s}))), 4);
  EXPECT_STREQ(buffer, "rest");
  EXPECT_NE(valueOf(ioFeof(applied("feof", {s}))), 0);
  EXPECT_EQ(valueOf(ioFerror(applied("ferror", {s}))), 0);

  EXPECT_EQ(bytesOf(ioClearerr(applied("clearerr", {s}))), "I");
  EXPECT_EQ(valueOf(ioFeof(applied("feof", {s}))), 0);
  EXPECT_EQ(bytesOf(ioRewind(applied("rewind", {s}))), "I");
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {s}))), '[');
  // ungetc pushes '<' back, so getc returns it before the file's own next byte, 'h'.
  EXPECT_EQ(valueOf(ioUngetc(applied("ungetc", {integer('<'), s}))), '<');
  EXPECT_EQ(valueOf(ioGetc(applied("getc", {s}))), '<');
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {s}))), 'h');
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {s}))), 0);
  // The pushed-back character never reaches the file.
  EXPECT_EQ(fileText(at("round.txt")), "[hello] line\nrest");
}

TEST_F(StreamsTest, CharactersAndFlushReachTheFile) {
  std::FILE* stream = open("chars.txt", "w");
  ASSERT_NE(stream, nullptr);
  CellRef s = address(stream);
  // A character argument keeps its low 32 bits: 2^32 + 65 is 'A'.
  EXPECT_EQ(valueOf(ioFputc(applied("fputc", {integer((std::int64_t{1} << 32) + 65), s}))), 'A');
  EXPECT_EQ(valueOf(ioPutc(applied("putc", {integer('b'), s}))), 'b');
  // fflush moves the buffered bytes into the file, so fileText sees them while the stream is still
  // open.
  EXPECT_EQ(valueOf(ioFflush(applied("fflush", {s}))), 0);
  EXPECT_EQ(fileText(at("chars.txt")), "Ab");
  // Descriptors 0 to 2 belong to the standard streams, so a new file's descriptor is above 2.
  EXPECT_GT(valueOf(ioFileno(applied("fileno", {s}))), 2);
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {s}))), 0);
}

TEST_F(StreamsTest, ATextPathIncludesItsBrackets) {
  fs::path old = fs::current_path();
  // The relative name has to land in the scratch folder. The old directory is restored before the
  // ASSERT, which could otherwise return early.
  fs::current_path(scratch_);
  CellRef stream = ioFopen(applied("fopen", {CellRef("[note]"), blob("w")}));
  fs::current_path(old);
  ASSERT_NE(valueOf(stream), 0);
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {stream}))), 0);
  // The file name keeps the brackets of the text atom.
  EXPECT_TRUE(fs::exists(scratch_ / "[note]"));
}

TEST_F(StreamsTest, RenameAndRemoveFiles) {
  std::ofstream(at("a.txt")) << "x";
  EXPECT_EQ(valueOf(ioRename(applied("rename", {blob(at("a.txt")), blob(at("b.txt"))}))), 0);
  EXPECT_FALSE(fs::exists(at("a.txt")));
  EXPECT_EQ(fileText(at("b.txt")), "x");
  EXPECT_EQ(valueOf(ioRemove(applied("remove", {blob(at("b.txt"))}))), 0);
  EXPECT_FALSE(fs::exists(at("b.txt")));
  errno = 0;
  // Removing the same file again fails with -1 and ENOENT.
  EXPECT_EQ(valueOf(ioRemove(applied("remove", {blob(at("b.txt"))}))), -1);
  EXPECT_EQ(errno, ENOENT);
  // A failed fopen is the null address.
  EXPECT_EQ(valueOf(ioFopen(applied("fopen", {blob(at("missing")), blob("r")}))), 0);
}

TEST_F(StreamsTest, FseekTakesA32BitOffset) {
  std::ofstream(at("seek.txt")) << "0123456789";
  std::FILE* stream = open("seek.txt", "r");
  ASSERT_NE(stream, nullptr);
  CellRef s = address(stream);
  // 2^32 + 3 is 3; 2^32 - 2 is -2.
  EXPECT_EQ(valueOf(ioFseek(applied("fseek", {s, integer((std::int64_t{1} << 32) + 3), integer(SEEK_SET)}))), 0);
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {s}))), '3');
  // -2 from the end of the 10-byte file is position 8, which holds '8'.
  EXPECT_EQ(valueOf(ioFseek(applied("fseek", {s, integer((std::int64_t{1} << 32) - 2), integer(SEEK_END)}))), 0);
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {s}))), '8');
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {s}))), 0);
}

TEST_F(StreamsTest, PositionsAreEightBytes) {
  std::ofstream(at("pos.txt")) << "abcdef";
  std::FILE* stream = open("pos.txt", "r");
  ASSERT_NE(stream, nullptr);
  CellRef s = address(stream);
  // Exactly eight bytes for the position: anything written beyond them is a sanitizer report.
  auto* position = static_cast<std::int64_t*>(std::malloc(8));
  EXPECT_EQ(valueOf(ioFseek(applied("fseek", {s, integer(4), integer(SEEK_SET)}))), 0);
  // fgetpos writes the current position, 4, into the eight bytes.
  EXPECT_EQ(valueOf(ioFgetpos(applied("fgetpos", {s, address(position)}))), 0);
  EXPECT_EQ(*position, 4);
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {s}))), 'e');
  // fsetpos returns to position 4, so 'e' is read a second time.
  EXPECT_EQ(valueOf(ioFsetpos(applied("fsetpos", {s, address(position)}))), 0);
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {s}))), 'e');
  std::free(position);
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {s}))), 0);
}

TEST_F(StreamsTest, SetbufUsesTheProgramsBuffer) {
  std::FILE* stream = open("buffered.txt", "w");
  ASSERT_NE(stream, nullptr);
  CellRef s = address(stream);
  // The buffer is freed only after fclose, because the stream uses it until then.
  auto* buffer = static_cast<char*>(std::malloc(512));
  EXPECT_EQ(bytesOf(ioSetbuf(applied("setbuf", {s, address(buffer)}))), "I");
  std::string text(3000, 'q');
  EXPECT_EQ(valueOf(ioFwrite(applied("fwrite", {blob(text), integer(1), integer(3000), s}))), 3000);
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {s}))), 0);
  std::free(buffer);
  EXPECT_EQ(fileText(at("buffered.txt")), text);

  // A null buffer makes the stream unbuffered: the bytes are in the file before any flush.
  stream = open("unbuffered.txt", "w");
  ASSERT_NE(stream, nullptr);
  s = address(stream);
  EXPECT_EQ(bytesOf(ioSetbuf(applied("setbuf", {s, integer(0)}))), "I");
  EXPECT_EQ(valueOf(ioFwrite(applied("fwrite", {blob("now"), integer(1), integer(3), s}))), 3);
  // The file already holds "now" before any flush or close.
  EXPECT_EQ(fileText(at("unbuffered.txt")), "now");
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {s}))), 0);
}

TEST_F(StreamsTest, DescriptorsReadAndWriteThroughAPipe) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_EQ(valueOf(ioWrite(applied("write", {integer(ends[1]), blob("abc"), integer(3)}))), 3);
  EXPECT_EQ(valueOf(ioWrite(applied("write", {integer(ends[1]), CellRef("[xy]"), integer(4)}))), 4);
  // A text made of two pieces is written as its joined text, and only as far as that reaches.
  CellRef joined = vorn::cells::makePair(CellRef("[p]"), CellRef("[q]"));
  std::string flat(vorn::cells::atomBytes(vorn::cells::flattenText(joined)));
  auto size = static_cast<std::int64_t>(flat.size());
  // The joined text is size bytes, so size + 2 goes past it and is refused with -1.
  EXPECT_EQ(valueOf(ioWrite(applied("write", {integer(ends[1]), joined, integer(size + 2)}))), -1);
  EXPECT_EQ(valueOf(ioWrite(applied("write", {integer(ends[1]), joined, integer(size)}))), size);
  char buffer[32] = {};
  // One read returns every byte written so far: 3 + 4 + size.
  EXPECT_EQ(valueOf(ioRead(applied("read", {integer(ends[0]), address(buffer), integer(sizeof buffer)}))), 7 + size);
  EXPECT_EQ(std::string(buffer), "abc[xy]" + flat);
  ::close(ends[1]);
  // With the write end closed and the pipe empty, read returns 0.
  EXPECT_EQ(valueOf(ioRead(applied("read", {integer(ends[0]), address(buffer), integer(sizeof buffer)}))), 0);
  ::close(ends[0]);
}

TEST_F(StreamsTest, FdopenWrapsADescriptor) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "z", 1), 1);
  ::close(ends[1]);
  // The stream takes over ends[0], and closing it with fclose closes that descriptor too, so no
  // separate close follows.
  CellRef stream = ioFdopen(applied("fdopen", {integer(ends[0]), blob("r")}));
  ASSERT_NE(valueOf(stream), 0);
  EXPECT_EQ(valueOf(ioFileno(applied("fileno", {stream}))), ends[0]);
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {stream}))), 'z');
  // The write end is closed, so after the single byte fgetc reports EOF.
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {stream}))), EOF);
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {stream}))), 0);
}

TEST_F(StreamsTest, TemporaryFilesAndNames) {
  // tmpfile takes no arguments, so it is called on the bare name node.
  CellRef stream = ioTmpfile(CellRef("tmpfile"));
  ASSERT_NE(valueOf(stream), 0);
  EXPECT_EQ(valueOf(ioFputc(applied("fputc", {integer('t'), stream}))), 't');
  EXPECT_EQ(bytesOf(ioRewind(applied("rewind", {stream}))), "I");
  EXPECT_EQ(valueOf(ioFgetc(applied("fgetc", {stream}))), 't');
  EXPECT_EQ(valueOf(ioFclose(applied("fclose", {stream}))), 0);

  // The name fits a 14-byte buffer and names no file yet.
  auto* buffer = static_cast<char*>(std::malloc(14));
  EXPECT_EQ(pointerOf<char>(ioTmpnam(applied("tmpnam", {address(buffer)}))), buffer);
  EXPECT_LE(std::strlen(buffer), 13u);
  EXPECT_FALSE(fs::exists(buffer));
  std::string first = buffer;
  std::free(buffer);
  // With a null argument, tmpnam writes into a buffer of its own and returns its address. The name
  // differs from the one produced before.
  char* shared = pointerOf<char>(ioTmpnam(applied("tmpnam", {integer(0)})));
  ASSERT_NE(shared, nullptr);
  EXPECT_NE(first, shared);
}

TEST(StreamsBindings, StandardStreamsAreTheRuntimes) {
  EXPECT_EQ(pointerOf<std::FILE>(ioStdout(CellRef("stdout"))), stdout);
  EXPECT_EQ(pointerOf<std::FILE>(ioStderr(CellRef("stderr"))), stderr);
  // The standard error stream's descriptor is 2.
  EXPECT_EQ(valueOf(ioFileno(applied("fileno", {ioStderr(CellRef("stderr"))}))), 2);
}

TEST(StreamsBindings, WrongKindsGiveZAndLeaveErrnoAlone) {
  struct Case {
    const char* what;
    Entry entry;
    CellRef node;
  };
  char buffer[8] = {};
  CellRef out = address(stdout);
  // Each case gives a wrong kind or a negative size. For example, fputs accepts only an address as
  // its string, and "r" without brackets is a name, not text.
  Case cases[] = {
      {"fputs of a text", ioFputs, applied("fputs", {CellRef("[hi]"), out})},
      {"fwrite of a negative size", ioFwrite, applied("fwrite", {CellRef("[hi]"), integer(-1), integer(1), out})},
      {"fwrite of a negative count", ioFwrite, applied("fwrite", {CellRef("[hi]"), integer(1), integer(-1), out})},
      {"fwrite of a real", ioFwrite, applied("fwrite", {vorn::cells::makeReal(1.0), integer(1), integer(1), out})},
      {"fopen of a real path", ioFopen, applied("fopen", {vorn::cells::makeReal(1.0), blob("r")})},
      {"fopen of a name as mode", ioFopen, applied("fopen", {blob("x"), CellRef("r")})},
      {"fgets into a text", ioFgets, applied("fgets", {CellRef("[buf]"), integer(8), out})},
      {"fgets from a name", ioFgets, applied("fgets", {address(buffer), integer(8), CellRef("stdin")})},
      {"fclose of a text", ioFclose, applied("fclose", {CellRef("[f]")})},
      {"read into a blob", ioRead, applied("read", {integer(0), blob("b"), integer(1)})},
      {"write of a pair", ioWrite, applied("write", {integer(1), vorn::cells::makePair(CellRef("K"), CellRef("K")), integer(1)})},
      {"puts of a real", ioPuts, applied("puts", {vorn::cells::makeReal(2.5)})},
      {"fseek with a text origin", ioFseek, applied("fseek", {out, integer(0), CellRef("[0]")})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 12345 is a sentinel, so any change would show that the library was reached.
    errno = 12345;
    EXPECT_EQ(bytesOf(c.entry(std::move(c.node))), "Z");
    EXPECT_EQ(errno, 12345);
  }
}

// The null stream that a failed fopen returns, and null strings, are refused instead of crashing.
TEST(StreamsBindings, NullStreamsAndStringsAreRefused) {
  struct Case {
    const char* what;
    Entry entry;
    CellRef node;
    const char* result;
  };
  char buffer[8] = {};
  // Each case passes a null stream, string or mode and expects the atom text in result.
  Case cases[] = {
      {"fclose", ioFclose, applied("fclose", {integer(0)}), "01"},
      {"feof", ioFeof, applied("feof", {integer(0)}), "01"},
      {"fgetc", ioFgetc, applied("fgetc", {integer(0)}), "01"},
      {"ftell", ioFtell, applied("ftell", {integer(0)}), "01"},
      {"rewind", ioRewind, applied("rewind", {integer(0)}), "I"},
      {"fgets", ioFgets, applied("fgets", {address(buffer), integer(8), integer(0)}), "0"},
      {"fread", ioFread, applied("fread", {address(buffer), integer(1), integer(8), integer(0)}), "0"},
      {"fwrite", ioFwrite, applied("fwrite", {blob("x"), integer(1), integer(1), integer(0)}), "0"},
      {"fputc", ioFputc, applied("fputc", {integer('x'), integer(0)}), "01"},
      {"fputs of a null string", ioFputs, applied("fputs", {integer(0), address(stdout)}), "01"},
      {"puts of a null string", ioPuts, applied("puts", {integer(0)}), "01"},
      {"fseek", ioFseek, applied("fseek", {integer(0), integer(0), integer(0)}), "01"},
      {"fgetpos", ioFgetpos, applied("fgetpos", {integer(0), address(buffer)}), "01"},
      {"fopen with a null mode", ioFopen, applied("fopen", {blob("x"), integer(0)}), "0"},
      {"fdopen with a null mode", ioFdopen, applied("fdopen", {integer(0), integer(0)}), "0"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // errno is cleared first, so an EINVAL afterwards can only come from this call.
    errno = 0;
    EXPECT_EQ(bytesOf(c.entry(std::move(c.node))), c.result);
    EXPECT_EQ(errno, EINVAL);
  }
}

// An Atom's bytes end where the Atom ends (its NUL included): a count beyond them is refused and
// nothing is written.
TEST(StreamsBindings, WritesDoNotReadPastAnAtom) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The read end is non-blocking, so the final read cannot hang if fewer bytes arrived.
  ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  errno = 0;
  // "[ab]" and its NUL make 5 bytes, so a count of 6 is refused with EINVAL.
  EXPECT_EQ(valueOf(ioWrite(applied("write", {integer(ends[1]), CellRef("[ab]"), integer(6)}))), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(valueOf(ioWrite(applied("write", {integer(ends[1]), blob("ab"), integer(4)}))), -1);
  // Counts above INT_MAX are refused too.
  EXPECT_EQ(valueOf(ioWrite(applied("write", {integer(ends[1]), integer(0), integer(std::int64_t{1} << 31)}))), -1);
  auto* stream = pointerOf<std::FILE>(ioFdopen(applied("fdopen", {integer(ends[1]), blob("w")})));
  ASSERT_NE(stream, nullptr);
  // 2 × 3 = 6 bytes is more than "abcd" and its NUL, 5, so the item count is 0 and nothing is
  // written.
  EXPECT_EQ(valueOf(ioFwrite(applied("fwrite", {blob("abcd"), integer(2), integer(3), address(stream)}))), 0);
  // The NUL after the Atom's bytes may be written.
  EXPECT_EQ(valueOf(ioFwrite(applied("fwrite", {CellRef("[ab]"), integer(5), integer(1), address(stream)}))), 1);
  // fclose flushes the five bytes and also closes ends[1], so the read below sees exactly those
  // bytes.
  ioFclose(applied("fclose", {address(stream)}));
  char buffer[16] = {};
  EXPECT_EQ(::read(ends[0], buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), std::string("[ab]\0", 5));
  ::close(ends[0]);
}

}  // namespace
