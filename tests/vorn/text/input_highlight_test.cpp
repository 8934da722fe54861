// The highlighter feed and change events: edits replayed once per outermost edit with the text
// after each, the 64-entry log and its full pass, batches with UpdateBatch, no logging without
// a highlighter, silence while events are off, and the whole-text edit of a long batch.

#include "vorn/text/input_highlight.h"

#include <gtest/gtest.h>

#include "input_test_util.h"

namespace vorn {
namespace {

struct Seen {
  InputEdit edit;
  std::string text;
};

struct FakeHighlighter {
  std::vector<Seen> updates;
  std::vector<std::vector<Seen>> batches;
  static void Update(void* c, const InputEdit* e, const char* text, i32 len, bool) {
    static_cast<FakeHighlighter*>(c)->updates.push_back(Seen{*e, std::string(text, len)});
  }
  static void UpdateBatch(void* c, const InputEditWithText* edits, i32 count, bool) {
    std::vector<Seen> b;
    for (int i = 0; i < count; i++) b.push_back(Seen{edits[i].edit, std::string(edits[i].text, edits[i].textLen)});
    static_cast<FakeHighlighter*>(c)->batches.push_back(b);
  }
  void Attach(InputState* s, bool batch) {
    s->highlighter.user_data = this;
    s->highlighter.update = &Update;
    if (batch) s->highlighter.update_batch = &UpdateBatch;
  }
};

void Edit(InputState* s, int start, int end, const std::string& text) {
  Selection r{start, end};
  InputReplaceTextInRange(s, nullptr, nullptr, &r, TS(text));
}

TEST(Highlighter, OneEditReplaysWithTheCurrentText) {
  InputState s;
  s.mode = InputMultiLine;
  FakeHighlighter h;
  h.Attach(&s, false);
  Edit(&s, 0, 0, "abc");
  ASSERT_EQ(h.updates.size(), 1u);
  EXPECT_EQ(h.updates[0].edit.startByte, 0);
  EXPECT_EQ(h.updates[0].edit.newEndByte, 3);
  EXPECT_EQ(h.updates[0].text, "abc");
  EXPECT_FALSE(s.highlightPending);
  EXPECT_TRUE(s.editLog.IsEmpty());
}

TEST(Highlighter, EditsOfOneActionReplayInOrderWithTheTextAfterEach) {
  for (bool batch : {false, true}) {
    InputState s;
    s.mode = InputMultiLine;
    std::string base(1000, '.');
    InputSetValue(&s, TS(base));
    FakeHighlighter h;
    h.Attach(&s, batch);
    {
      HighlightChange outer(&s);
      Edit(&s, 10, 12, "X");
      Edit(&s, 500, 500, "YY");
      EXPECT_TRUE(h.updates.empty() && h.batches.empty());  // nothing until the outermost edit ends
    }
    std::string after1 = base.substr(0, 10) + "X" + base.substr(12);
    std::string after2 = after1.substr(0, 500) + "YY" + after1.substr(500);
    std::vector<Seen> got = batch ? h.batches.at(0) : h.updates;
    ASSERT_EQ(got.size(), 2u) << batch;
    EXPECT_EQ(got[0].text, after1);
    EXPECT_EQ(got[0].edit.oldEndByte, 12);
    EXPECT_EQ(got[1].text, after2);
    EXPECT_EQ(got[1].edit.startByte, 500);
    if (batch) {
      EXPECT_TRUE(h.updates.empty());
    }
  }
}

TEST(Highlighter, TheSixtyFifthEditGivesOneFullPass) {
  InputState s;
  s.mode = InputMultiLine;
  FakeHighlighter h;
  h.Attach(&s, true);
  {
    HighlightChange outer(&s);
    for (int i = 0; i < kEditLogMax; i++) Edit(&s, i, i, "a");
    EXPECT_EQ(s.editLog.len, kEditLogMax);
    EXPECT_FALSE(s.editLogOverflow);
    Edit(&s, 0, 0, "b");
    EXPECT_TRUE(s.editLogOverflow);
    EXPECT_TRUE(s.editLog.IsEmpty());
  }
  ASSERT_EQ(h.updates.size(), 1u);
  EXPECT_TRUE(h.batches.empty());
  EXPECT_EQ(h.updates[0].edit.startByte, 0);
  EXPECT_EQ(h.updates[0].edit.oldEndByte, -1);
  EXPECT_EQ(h.updates[0].edit.newEndByte, kEditLogMax + 1);
  EXPECT_FALSE(s.editLogOverflow);
  // A wholesale replacement also asks for a full pass.
  InputDefaultValue(&s, TS("whole"));
  EXPECT_EQ(h.updates.back().edit.oldEndByte, -1);
  EXPECT_EQ(h.updates.back().text, "whole");
}

TEST(Highlighter, NothingIsLoggedWithoutOne) {
  InputState s;
  s.mode = InputMultiLine;
  Edit(&s, 0, 0, "abc");
  EXPECT_TRUE(s.editLog.IsEmpty());
  EXPECT_TRUE(s.editLogBytes.IsEmpty());
}

TEST(ChangeEvents, OneEventPerEditWithItsBatch) {
  RecordingApp ra;
  InputState s;
  ra.Listen(&s);
  InputTypeChar(&s, ra.app, nullptr, 'x');
  InputTypeChar(&s, ra.app, nullptr, 'y');
  EXPECT_EQ(ra.rec->changes, 2);
  ASSERT_EQ(ra.rec->batches.size(), 2u);
  EXPECT_EQ(ra.rec->batches[1], std::vector<std::string>{"xy"});
  const InputBatchEdit* e = InputLastEditAt(&s, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->edit.startByte, 1);
  EXPECT_EQ(e->edit.newEndByte, 2);
  EXPECT_FALSE(InputLastEditAt(&s, 1));
  // While events are off nothing is batched and no listener runs.
  s.eventsEnabled = 0;
  InputTypeChar(&s, ra.app, nullptr, 'z');
  EXPECT_EQ(ra.rec->changes, 2);
  EXPECT_EQ(InputLastEditCount(&s), 0);
}

TEST(ChangeEvents, ABatchWhoseCopiesWouldPassTheLimitBecomesOneEdit) {
  RecordingApp ra;
  InputState s;
  s.mode = InputMultiLine;
  // 4 MiB of text and 20 cursors: the copies after each edit would take 80 MiB.
  std::string text;
  for (int i = 0; i < 20; i++) text += std::string(200 * 1024, 'a') + "\n";
  InputSetValue(&s, TS(text));
  ra.Listen(&s);
  int lineLen = 200 * 1024 + 1;
  s.selection = Selection{0, 0};
  for (int i = 1; i < 20; i++) s.extraCursors.Append(CursorSelection{i * lineLen, i * lineLen});
  InputTypeChar(&s, ra.app, nullptr, '#');
  ASSERT_EQ(InputLastEditCount(&s), 1);
  const InputBatchEdit* e = InputLastEditAt(&s, 0);
  EXPECT_EQ(e->edit.startByte, 0);
  EXPECT_EQ(e->edit.oldEndByte, 19 * lineLen);
  EXPECT_EQ(e->edit.newEndByte, 19 * lineLen + 20);
  EXPECT_EQ(e->edit.oldEndPoint.row, 19);
  EXPECT_EQ(e->edit.oldEndPoint.column, 0);
  EXPECT_EQ(e->edit.newEndPoint.row, 19);
  EXPECT_EQ(e->edit.newEndPoint.column, 1);
  EXPECT_EQ(InputLastEditText(&s, 0).len, int(text.size()) + 20);
  EXPECT_LT(s.editBatchText.len, 64 << 20);
  EXPECT_EQ(ra.rec->changes, 1);
}

}  // namespace
}  // namespace vorn
