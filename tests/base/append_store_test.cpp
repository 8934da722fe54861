#include "base/append_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/str_util.h"
#include "test_files.h"
#include "test_str.h"

namespace {

struct SeenRecord {
  int storage;
  std::string kind, meta, fileName, payload;
  int64 id, size, time;
};

void CollectRecord(AppendStoreRecord* r, base::Str payload, void* user) {
  auto* seen = (std::vector<SeenRecord>*)user;
  seen->push_back({r->storage, Std(r->kind), Text(r->meta), Text(r->fileName), Text(payload), r->id, r->size, r->time});
}

struct TestStore {
  std::string dirText;
  AppendStore s;
  std::vector<SeenRecord> seen;
  explicit TestStore(const std::string& dir) : dirText(dir) {
    s.dir = S(dirText);
    s.onRecord = CollectRecord;
    s.user = &seen;
  }
  ~TestStore() { AppendStoreClose(&s); }
  bool Open() {
    seen.clear();
    AppendStoreClose(&s);  // the store's own copy of the folder dies with its arena
    s.dir = S(dirText);
    return AppendStoreOpen(&s);
  }
  bool Append(int storage, const char* kind, const char* data, const char* meta = "", int64 time = 1000) {
    AppendStoreAppendOptions o;
    o.storage = storage;
    o.kind = base::Str(kind);
    o.meta = base::Str(meta);
    o.data = base::Str(data);
    o.time = time;
    return AppendStoreAppend(&s, o, &last);
  }
  std::string Payload(const AppendStoreRecord* r, int64 n = -1) {
    base::Str p = n < 0 ? AppendStoreReadPayload(&s, r) : AppendStoreReadPayloadPart(&s, r, n);
    std::string out = Text(p);
    str::Free(p);
    return out;
  }
  AppendStoreRecord* last = nullptr;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

TEST(AppendStore, NewFolderIsCreatedWithAnEmptyIndexAndNoDataFileUntilNeeded) {
  TestDir d;
  TestStore st(d / "a/b");
  ASSERT_TRUE(st.Open()) << st.s.error;
  EXPECT_TRUE(st.seen.empty());
  EXPECT_EQ(ReadAll(d / "a/b/index.txt"), "");
  EXPECT_FALSE(PathExists(d / "a/b/data.bin"));
}

TEST(AppendStore, DataFilePayloadsGetOffsetsAndReadBack) {
  TestDir d;
  TestStore st(d.path);
  ASSERT_TRUE(st.Open());
  ASSERT_TRUE(st.Append(0, "clip", "hello", "", 1234));
  AppendStoreRecord* first = st.last;
  ASSERT_TRUE(st.Append(0, "clip", "abc", "", 1235));
  EXPECT_EQ(ReadAll(d / "data.bin"), "hello\nabc\n");
  EXPECT_EQ(ReadAll(d / "index.txt"), "0 5 1234 clip\n6 3 1235 clip\n");
  EXPECT_EQ(first->id, 0);
  EXPECT_EQ(st.last->id, 14);
  EXPECT_EQ(st.last->dataOffset, 6);
  EXPECT_EQ(st.Payload(first), "hello");
  EXPECT_EQ(st.Payload(st.last), "abc");
  EXPECT_EQ(st.Payload(first, 4), "hell");
  // Appends are reported too, with their payload.
  ASSERT_EQ(st.seen.size(), 2u);
  EXPECT_EQ(st.seen[0].payload, "hello");
}

TEST(AppendStore, ReopenReportsEveryRecordAndInlinePayloadsPointAtTheirBytes) {
  TestDir d;
  TestStore st(d.path);
  ASSERT_TRUE(st.Open());
  ASSERT_TRUE(st.Append(0, "clip", "data one"));
  ASSERT_TRUE(st.Append(1, "note", "inline text", "meta with  spaces"));
  ASSERT_TRUE(st.Append(0, "empty", ""));
  ASSERT_TRUE(st.Open()) << st.s.error;
  ASSERT_EQ(st.seen.size(), 3u);
  EXPECT_EQ(st.seen[0].storage, 0);
  EXPECT_EQ(st.seen[0].payload, "");  // data-file payloads stay on disk
  EXPECT_EQ(st.seen[1].storage, 1);
  EXPECT_EQ(st.seen[1].payload, "inline text");
  EXPECT_EQ(st.seen[1].meta, "meta with  spaces");
  // An empty data-file payload is written as "_" and reads back as an empty inline record.
  EXPECT_EQ(st.seen[2].storage, 1);
  EXPECT_EQ(st.seen[2].size, 0);
  EXPECT_EQ(ReadAll(d / "data.bin"), "data one\n");  // the empty payload wrote nothing there
}

TEST(AppendStore, InlinePayloadReadsExactlyItsBytes) {
  TestDir d;
  TestStore st(d.path);
  ASSERT_TRUE(st.Open());
  ASSERT_TRUE(st.Append(1, "k", "0123456789"));
  EXPECT_EQ(st.Payload(st.last), "0123456789");
  EXPECT_EQ(st.Payload(st.last, 4), "0123");
  // A zero-length read is empty and leaves the error alone.
  std::strcpy(st.s.error, "before");
  base::Str none = AppendStoreReadPayloadPart(&st.s, st.last, 0);
  EXPECT_EQ(none.s, nullptr);
  EXPECT_STREQ(st.s.error, "before");
}

TEST(AppendStore, AppendChecksRefuseBadRecordsWithTheirMessages) {
  struct Case {
    int storage;
    const char* kind;
    const char* meta;
    const char* data;
    const char* fileName;
    const char* want;
  } cases[] = {
      {0, "", "", "x", "", "kind is empty"},
      {0, "a b", "", "x", "", "kind cannot contain whitespace"},
      {0, "a\nb", "", "x", "", "kind cannot contain whitespace"},
      {0, "k", "m\rx", "x", "", "metadata cannot contain newlines"},
      {1, "k", "", "two\nlines", "", "inline data cannot contain newlines"},
      {2, "k", "", "", "", "invalid file record"},
      {2, "k", "", "", "a\nb", "invalid file record"},
      {2, "k", "", "", "/etc/passwd", "invalid file record"},
      {2, "k", "", "", "a/../../b", "invalid file record"},
      {2, "k", "", "", "..", "invalid file record"},
  };
  TestDir d;
  TestStore st(d.path);
  ASSERT_TRUE(st.Open());
  for (const Case& c : cases) {
    AppendStoreAppendOptions o;
    o.storage = c.storage;
    o.kind = base::Str(c.kind);
    o.meta = base::Str(c.meta);
    o.data = base::Str(c.data);
    o.fileName = base::Str(c.fileName);
    EXPECT_FALSE(AppendStoreAppend(&st.s, o, nullptr)) << c.kind << " " << c.fileName;
    EXPECT_STREQ(st.s.error, c.want) << c.kind << " " << c.fileName;
  }
  EXPECT_EQ(ReadAll(d / "index.txt"), "");
}

TEST(AppendStore, NamedFileIsPublishedAndItsInlinePartKeptInTheIndex) {
  TestDir d;
  TestStore st(d.path);
  ASSERT_TRUE(st.Open());
  AppendStoreAppendOptions o;
  o.storage = 2;
  o.kind = base::Str("image");
  o.fileName = base::Str("blobs/one.png");
  o.fileData = base::Str("PNGDATA");
  o.inlineData = base::Str("preview");
  o.time = 5;
  ASSERT_TRUE(AppendStoreAppend(&st.s, o, &st.last)) << st.s.error;
  EXPECT_EQ(ReadAll(d / "blobs/one.png"), "PNGDATA");
  EXPECT_FALSE(PathExists(d / "blobs/one.png.tmp"));
  EXPECT_EQ(ReadAll(d / "index.txt"), "f 7 5 image blobs/one.png\npreview\n");
  EXPECT_EQ(st.Payload(st.last), "preview");
  ASSERT_TRUE(st.Open());
  ASSERT_EQ(st.seen.size(), 1u);
  EXPECT_EQ(st.seen[0].fileName, "blobs/one.png");
  EXPECT_EQ(st.seen[0].payload, "preview");
}

TEST(AppendStore, DamagedIndexesFailTheOpenWithTheirMessage) {
  struct Case {
    const char* index;
    const char* want;
    size_t reported;
  } cases[] = {
      {"0 5 1 k\n1 2 3\n0 1 1 k\n", "invalid index line: 1 2 3", 1},
      {"x1 5 1 k\n", "invalid data offset: x1", 0},
      {"0 5 -1 k\n", "invalid size or timestamp: 0 5 -1 k", 0},
      {"0 99999999999999999999 1 k\n", "invalid size or timestamp: 0 99999999999999999999 1 k", 0},
      {"f 0 1 k\n", "file record is missing its file name", 0},
      // A payload too long for the bytes left is damage, not a torn tail, when lines follow.
      {"_ 50 1 k\nabc\n0 1 1 k\n", "inline record extends past the end of the index", 0},
  };
  for (const Case& c : cases) {
    TestDir d;
    WriteBytes(d / "index.txt", c.index);
    TestStore st(d.path);
    EXPECT_FALSE(st.Open()) << c.index;
    EXPECT_STREQ(st.s.error, c.want) << c.index;
    EXPECT_EQ(st.seen.size(), c.reported) << c.index;
    EXPECT_EQ(st.s.indexFd, -1);
    EXPECT_EQ(st.s.arena, nullptr);
    EXPECT_EQ(ReadAll(d / "index.txt"), c.index);  // left unchanged
  }
}

TEST(AppendStore, CrLfLinesReadLikeLfLines) {
  TestDir d;
  WriteBytes(d / "index.txt", "_ 3 7 k meta\r\nabc\r\n\r\n0 0 8 k\r\n");
  TestStore st(d.path);
  ASSERT_TRUE(st.Open()) << st.s.error;
  ASSERT_EQ(st.seen.size(), 2u);
  EXPECT_EQ(st.seen[0].meta, "meta");
  EXPECT_EQ(st.seen[0].payload, "abc");
  EXPECT_EQ(st.seen[1].time, 8);
}

// A crash mid-append leaves the last line without its line feed, or an inline payload cut short.
// The records before it open, and the next append cuts the torn bytes off first.
TEST(AppendStore, TornTailIsDroppedOnOpenAndCutBeforeTheNextAppend) {
  const char* tails[] = {"0 3 9 k", "_ 10 9 k\n0123", "_ 4 9 k\n0123"};
  for (const char* tail : tails) {
    TestDir d;
    std::string good = "_ 2 1 k\nab\n";
    WriteBytes(d / "index.txt", good + tail);
    TestStore st(d.path);
    ASSERT_TRUE(st.Open()) << tail << ": " << st.s.error;
    ASSERT_EQ(st.seen.size(), 1u) << tail;
    EXPECT_EQ(st.seen[0].payload, "ab");
    ASSERT_TRUE(st.Append(1, "n", "cd", "", 2));
    EXPECT_EQ(ReadAll(d / "index.txt"), good + "_ 2 2 n\ncd\n") << tail;
    EXPECT_EQ(st.last->id, (int64)good.size());
    ASSERT_TRUE(st.Open());
    EXPECT_EQ(st.seen.size(), 2u);
  }
}

TEST(AppendStore, ErasedPayloadBecomesZerosAndOffsetsStay) {
  TestDir d;
  TestStore st(d.path);
  ASSERT_TRUE(st.Open());
  ASSERT_TRUE(st.Append(0, "clip", "secret"));
  AppendStoreRecord* secret = st.last;
  ASSERT_TRUE(st.Append(0, "clip", "kept"));
  ASSERT_TRUE(AppendStoreErasePayload(&st.s, secret)) << st.s.error;
  EXPECT_EQ(ReadAll(d / "data.bin"), std::string(6, '\0') + "\nkept\n");
  EXPECT_EQ(st.Payload(st.last), "kept");
}

TEST(AppendStore, OwnerOnlyStoresMakePrivateFiles) {
  TestDir d;
  TestStore st(d / "private");
  st.s.ownerOnly = 1;
  ASSERT_TRUE(st.Open());
  ASSERT_TRUE(st.Append(0, "clip", "x"));
  struct stat sb;
  ASSERT_EQ(stat((d / "private/index.txt").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((d / "private/data.bin").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((d / "private").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0700u);
}

TEST(AppendStore, ClosedStoreRefusesAppendsAndReads) {
  AppendStore s;
  AppendStoreAppendOptions o;
  o.kind = base::Str("k");
  EXPECT_FALSE(AppendStoreAppend(&s, o, nullptr));
  EXPECT_FALSE(AppendStoreOpen(&s));  // no folder
  EXPECT_FALSE(AppendStoreOpen(nullptr));
  AppendStoreClose(nullptr);
  AppendStoreRecord r;
  r.size = 3;
  EXPECT_EQ(AppendStoreReadPayloadPart(&s, &r, -1).s, nullptr);
}

}  // namespace
