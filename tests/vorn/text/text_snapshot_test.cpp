// Snapshots of an input's text: whatever the edits after it, a snapshot reads the text of the
// moment it was taken, read whole or in slices around the edits; an edit keeps only the bytes it
// removes from under the snapshot; a new value, a detach or the input's end makes it void; a
// reader on another thread copying slices while the main thread types reads that same text.

#include "vorn/text/text_snapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "input_test_util.h"

namespace vorn {
namespace {

std::string ReadAll(TextSnapshot* snap, i64 slice) {
  std::string out(size_t(TextSnapshotLen(snap)), '\0');
  for (i64 at = 0; at < TextSnapshotLen(snap);) {
    i64 n = TextSnapshotRead(snap, at, out.data() + at, slice);
    if (n <= 0) return "<void>";
    at += n;
  }
  return out;
}

struct Edit {
  int start, end;
  const char* text;
};

// Each case: edits made after the snapshot, the bytes they must have kept for it. The text is
// read in slices of every size from 1 byte to the whole, so that every piece boundary is crossed.
TEST(TextSnapshot, ReadsTheTextOfItsMomentWhateverTheEditsAfter) {
  const std::string before = "alpha\nbeta\ngamma\ndelta\n";
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    i64 kept;
  } cases[] = {
      {"typing at the start", {{0, 0, "x"}, {1, 1, "y"}}, 0},
      {"typing at the end", {{23, 23, "zz"}}, 0},
      {"typing inside", {{8, 8, "QQ"}, {3, 3, "\n"}}, 0},
      {"a deletion", {{6, 11, ""}}, 5},
      {"a replacement across lines", {{4, 14, "--"}}, 10},
      {"edits over edits", {{0, 0, "abc"}, {1, 5, "Z"}, {10, 12, ""}, {0, 20, "w"}}, 22},
      {"everything deleted", {{0, 23, ""}}, 23},
  };
  for (const Case& c : cases) {
    InputState s;
    s.mode = InputMultiLine;
    InputSetValue(&s, TS(before));
    TextSnapshot* snap = InputTextSnapshotTake(&s);
    ASSERT_NE(snap, nullptr);
    for (const Edit& e : c.edits) {
      Selection range{e.start, e.end};
      ASSERT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, &range, TS(e.text))) << c.what;
    }
    EXPECT_NE(Value(s), before) << c.what;
    for (i64 slice = 1; slice <= i64(before.size()); slice++) EXPECT_EQ(ReadAll(snap, slice), before) << c.what;
    EXPECT_EQ(TextSnapshotKeptBytes(snap), c.kept) << c.what;
    TextSnapshotRelease(snap);
  }
}

// Undo goes through the same splices: a snapshot taken in the middle of typing stays put.
TEST(TextSnapshot, UndoAndRedoLeaveItAsItWas) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("one two\n"));
  Type(&s, "abc ");
  const std::string at = Value(s);
  TextSnapshot* snap = InputTextSnapshotTake(&s);
  Type(&s, "def");
  while (DoUndo(&s, nullptr, nullptr)) {}
  EXPECT_EQ(Value(s), "one two\n");
  while (DoRedo(&s, nullptr, nullptr)) {}
  EXPECT_EQ(ReadAll(snap, 3), at);
  TextSnapshotRelease(snap);
}

// A new value, a detach and the end of the input make every snapshot of it void, and later
// edits keep nothing for it.
TEST(TextSnapshot, GoesVoidWhenItsTextIsReplacedDetachedOrGone) {
  for (int how = 0; how < 3; how++) {
    InputState* s = new InputState;
    s->mode = InputMultiLine;
    InputSetValue(s, TS("some text\n"));
    TextSnapshot* snap = InputTextSnapshotTake(s);
    TextSnapshotRetain(snap);  // a reader's second reference
    if (how == 0) InputSetValue(s, TS("another text\n"));
    if (how == 1) TextSnapshotDetach(snap);
    if (how == 2) {
      delete s;
      s = nullptr;
    }
    char byte = 0;
    EXPECT_EQ(TextSnapshotRead(snap, 0, &byte, 1), -1) << how;
    if (s) {
      Selection all{0, s->text.len};
      ASSERT_TRUE(InputReplaceTextInRange(s, nullptr, nullptr, &all, TS("")));
      EXPECT_EQ(TextSnapshotKeptBytes(snap), 0) << how;
      EXPECT_EQ(s->textSnapshots, nullptr) << how;
    }
    TextSnapshotRelease(snap);
    TextSnapshotRelease(snap);
    delete s;
  }
}

// A reader copying slices on its own thread while the main thread types at the start, in the
// middle and at the end, deletes and grows the buffer: it reads the text of the snapshot's moment.
// A file-sized text (in a mapping of its own) also gets a block at its start larger than the room
// kept there, so that its pages move while the reader reads.
TEST(TextSnapshot, AReaderOnAnotherThreadReadsItsMomentWhileTheTextChanges) {
  for (int lines : {20000, 120000}) {
    SCOPED_TRACE(lines);
    InputState s;
    s.mode = InputMultiLine;
    std::string text;
    for (int i = 0; i < lines; i++) text += "line " + std::to_string(i) + "\n";
    InputSetValue(&s, TS(text));
    if (text.size() >= (1u << 20)) ASSERT_NE(s.textMap, nullptr) << "a file-sized text has its own mapping";
    TextSnapshot* snap = InputTextSnapshotTake(&s);
    TextSnapshotRetain(snap);
    std::string read;
    std::atomic<bool> done{false};
    std::thread reader([&] {
      read = ReadAll(snap, 97);
      done = true;
    });
    const std::string block(3u << 20, 'B');
    for (int i = 0; !done || i < 200; i++) {
      int len = s.text.len;
      Edit edits[] = {{0, 0, "a"}, {len / 2, len / 2 + 3, "bcdefgh"}, {len, len, "tail\n"}, {1, 4, ""}};
      Edit e = edits[i % 4];
      Selection range{e.start, e.end};
      ASSERT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, &range, TS(e.text)));
      if (i == 50) {
        Selection start{2, 2};
        ASSERT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, &start, TS(block)));
      }
    }
    reader.join();
    EXPECT_EQ(read, text);
    TextSnapshotDetach(snap);
    TextSnapshotRelease(snap);
    TextSnapshotRelease(snap);
  }
}

}  // namespace
}  // namespace vorn
