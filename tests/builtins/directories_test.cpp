// The directory reader: opendir, readdir and closedir over scratch folders, read back through the
// 296-byte record exactly as a program reads it, by offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "builtin_fixture.h"
#include "builtins/fault_guard.h"

namespace vorn::builtins {
// Each row of the builtin list declares its entry function here, so the tests below can call
// dirOpendir, dirReaddir, dirClosedir and dirDirent directly as well as through the table.
#define VORN_BUILTIN(name, arity, entry, family, shortcuts) CellRef entry(CellRef node);
#include "builtins/builtin_list.h"
#undef VORN_BUILTIN
}  // namespace vorn::builtins

namespace {

using namespace vorn::builtins;
using namespace vorn::builtins::fixture;
using vorn::cells::CellRef;
namespace fs = std::filesystem;

// One record as a program sees it.
struct Record {
  std::uint32_t ino;
  std::int32_t off;
  std::uint16_t reclen;
  std::uint64_t namlen;
  std::uint32_t type;
  std::string name;
};

// Copies the bytes out instead of casting the pointer, so an offset need not be aligned for T.
template <typename T>
T field(const char* record, std::size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// Bytes 10 to 15 are skipped; the name is read from offset 28 up to its terminating zero byte.
Record readRecord(const char* record) {
  return {field<std::uint32_t>(record, 0), field<std::int32_t>(record, 4),
          field<std::uint16_t>(record, 8), field<std::uint64_t>(record, 16),
          field<std::uint32_t>(record, 24), std::string(record + 28)};
}

// The hash as a program would compute it, written out independently.
std::int32_t djb2(const std::string& name) {
  // The sum wraps modulo 2^32; for "." it is 5381 * 33 + 46 = 177619, and for ".." it is 177619 *
  // 33 + 46 = 5861473.
  std::uint32_t hash = 5381;
  for (unsigned char c : name) hash = hash * 33 + c;
  // Taking the remainder by 2^31 clears the top bit, so the result always fits a non-negative
  // int32.
  return static_cast<std::int32_t>(hash % 2147483648u);
}

CellRef openDirectory(const std::string& path) {
  // The address points into the caller's string, which must outlive the call.
  return dirOpendir(applied("opendir", {address(path.c_str())}));
}

// Every record of the directory, in the order readdir gives them; the handle is closed after.
std::vector<Record> listAll(const std::string& path) {
  CellRef handle = openDirectory(path);
  EXPECT_NE(valueOf(handle), 0);
  std::vector<Record> records;
  for (;;) {
    // readdir gives the record's address, or 0 once every entry has been read.
    std::int64_t record = valueOf(dirReaddir(applied("readdir", {handle})));
    if (record == 0) break;
    // readdir writes each record into the handle's own block, so a record must be read before the
    // next call overwrites it.
    EXPECT_EQ(record, valueOf(handle)) << "the record lives at the handle's address";
    records.push_back(readRecord(reinterpret_cast<const char*>(record)));
  }
  EXPECT_EQ(valueOf(dirReaddir(applied("readdir", {handle}))), 0) << "the end stays the end";
  EXPECT_EQ(valueOf(dirClosedir(applied("closedir", {handle}))), 0);
  return records;
}

class DirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the array then holds the created folder's path.
    char pattern[] = "/tmp/vorn-dirs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    scratch_ = pattern;
  }
  void TearDown() override { fs::remove_all(scratch_); }

  fs::path scratch_;
};

TEST_F(DirectoriesTest, EachRecordCarriesTheHashOfTheNextName) {
  std::ofstream(scratch_ / "alpha") << "a";
  std::ofstream(scratch_ / "beta.txt") << "bb";
  std::vector<Record> records = listAll(scratch_.string());

  std::vector<std::string> names;
  for (const Record& r : records) names.push_back(r.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "alpha", "beta.txt"}));

  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(records[i].name);
    // A record's offset is the hash of the name read after it; the last record has no successor
    // and holds 2147483647.
    std::int32_t expected = i + 1 < records.size() ? djb2(records[i + 1].name) : 2147483647;
    EXPECT_EQ(records[i].off, expected);
    EXPECT_EQ(records[i].ino, 0u);
    // This is the same size that dirent reports in the last test.
    EXPECT_EQ(records[i].reclen, 296);
    EXPECT_EQ(records[i].namlen, records[i].name.size());
  }
}

TEST_F(DirectoriesTest, AnEmptyDirectoryListsItselfAndItsParent) {
  std::vector<Record> records = listAll(scratch_.string());
  ASSERT_EQ(records.size(), 2u);
  // The hashes of "." and ".." are 177619 and 5861473.
  const Record& first = records[0];
  // The order of "." and ".." is not fixed, so the first record carries the hash of whichever name
  // comes second.
  EXPECT_EQ(first.off, records[1].name == "." ? 177619 : 5861473);
  EXPECT_EQ(records[1].off, 2147483647);
  // "." and ".." are both directories, so the type holds whichever comes first.
  EXPECT_EQ(first.type, 16384u);
}

TEST_F(DirectoriesTest, TypesOfEntries) {
  std::ofstream(scratch_ / "file") << "f";
  fs::create_directory(scratch_ / "sub");
  fs::create_symlink("file", scratch_ / "link");
  fs::create_symlink("nowhere", scratch_ / "dangling");
  std::vector<Record> records = listAll(scratch_.string());
  auto typeOf = [&](const std::string& name) -> std::uint32_t {
    for (const Record& r : records) {
      if (r.name == name) return r.type;
    }
    ADD_FAILURE() << name << " not listed";
    return 0;
  };
  EXPECT_EQ(typeOf("file"), 32768u);
  EXPECT_EQ(typeOf("sub"), 16384u);
  // The dangling link gets the same type as the working one, so the type describes the link
  // itself, not its target.
  EXPECT_EQ(typeOf("link"), 49152u);
  EXPECT_EQ(typeOf("dangling"), 49152u);
  EXPECT_EQ(typeOf(".."), 16384u);
}

TEST(Directories, DevicesAreTypedAsDevices) {
  if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  bool found = false;
  for (const Record& r : listAll("/dev")) {
    if (r.name == "null") {
      found = true;
      EXPECT_EQ(r.type, 8192u);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(DirectoriesTest, OpendirFailures) {
  std::ofstream(scratch_ / "plain") << "p";
  struct Case {
    const char* what;
    CellRef node;
    int error;
  };
  std::string missing = (scratch_ / "missing").string();
  std::string plain = (scratch_ / "plain").string();
  Case cases[] = {
      {"the null address", applied("opendir", {integer(0)}), ENOENT},
      {"the empty string", applied("opendir", {address("")}), ENOENT},
      {"a missing path", applied("opendir", {address(missing.c_str())}), ENOENT},
      {"a regular file", applied("opendir", {address(plain.c_str())}), ENOTDIR},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // errno is cleared first, so a value left by an earlier call cannot pass the check.
    errno = 0;
    EXPECT_EQ(valueOf(dirOpendir(std::move(c.node))), 0);
    EXPECT_EQ(errno, c.error);
  }
}

TEST(Directories, ClosedirOfNullIsABadDescriptor) {
  errno = 0;
  // A null handle is an error return, not a fault.
  EXPECT_EQ(valueOf(dirClosedir(applied("closedir", {integer(0)}))), -1);
  EXPECT_EQ(errno, EBADF);
}

// An open handle whose state pointer the program has cleared is refused by readdir, which reads
// nothing; closedir of it gives -1 and still frees the block.
TEST(Directories, AHandleWithoutStateIsRefused) {
  CellRef opened = dirOpendir(applied("opendir", {address(".")}));
  auto* handle = reinterpret_cast<char*>(static_cast<std::intptr_t>(valueOf(opened)));
  ASSERT_NE(handle, nullptr);
  void* state = nullptr;
  // The state pointer sits right after the 296-byte record; it is saved here so it can be restored
  // before closing.
  std::memcpy(&state, handle + 296, sizeof state);
  std::memset(handle + 296, 0, sizeof state);
  errno = 0;
  EXPECT_EQ(valueOf(dirReaddir(applied("readdir", {address(handle)}))), 0);
  EXPECT_EQ(errno, EBADF);
  // With the pointer back in place, closedir ends normally with 0 and frees the state.
  std::memcpy(handle + 296, &state, sizeof state);
  EXPECT_EQ(valueOf(dirClosedir(applied("closedir", {address(handle)}))), 0);
}

// Only a handle opendir gave and closedir has not taken is open: a block the program made itself,
// or a handle closed before, is a fault naming the builtin, and nothing is freed twice.
TEST(Directories, AHandleNotOpenIsAFault) {
  // This block is as large as the record plus the state pointer read at 296 above, so only whether
  // opendir gave it sets it apart from a handle.
  auto* made = static_cast<char*>(std::calloc(1, 304));
  CellRef opened = dirOpendir(applied("opendir", {address(".")}));
  ASSERT_NE(valueOf(opened), 0);
  EXPECT_EQ(valueOf(dirClosedir(applied("closedir", {opened}))), 0);
  // opened was closed just above, so neither handle is open any more.
  for (const CellRef& handle : {address(made), opened}) {
    for (const char* name : {"readdir", "closedir"}) {
      SCOPED_TRACE(name);
      Entry entry = builtinTable().at(name).entry;
      try {
        entry(applied(name, {handle}));
        ADD_FAILURE() << "no fault";
      } catch (const MemoryFault& fault) {
        EXPECT_STREQ(fault.builtin, name);
        EXPECT_NE(std::string(fault.message).find("directory handle"), std::string::npos);
      }
    }
  }
  std::free(made);
}

TEST(Directories, WrongKindsAndTheRecordSize) {
  for (const char* name : {"opendir", "readdir", "closedir"}) {
    SCOPED_TRACE(name);
    // A text stands where an address integer is expected, so each of these calls gives Z.
    CellRef node = applied(name, {CellRef("[.]")});
    Entry entry = builtinTable().at(name).entry;
    EXPECT_EQ(vorn::cells::atomBytes(entry(std::move(node))), "Z");
  }
  // dirent takes no arguments, so the bare head is the whole node.
  EXPECT_EQ(valueOf(dirDirent(CellRef("dirent"))), 296);
}

}  // namespace
