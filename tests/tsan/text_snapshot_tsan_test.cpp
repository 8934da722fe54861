// Snapshots of an input's text read on a thread of their own while the main thread types,
// deletes and grows the text, and then lets the snapshot go in every way (detach, a new value,
// the input's end) at any point of the read: the thread sanitizer sees no race on the text or the
// snapshot, a read that ends reads the text of the snapshot's moment, one cut short says so, and
// each snapshot is freed once, by whichever side lets go last.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

#include "vorn/text/input_state.h"
#include "vorn/text/text_snapshot.h"

namespace {

constexpr int kSnapshotTsanRounds = 24;

TEST(TextSnapshotTsan, ReadersOnTheirThreadsWhileTheTextChangesAndGoes) {
  std::mt19937 rng(220);
  std::string text;
  for (int i = 0; text.size() < (200u << 10); i++) text += "line " + std::to_string(i) + "\n";
  for (int round = 0; round < kSnapshotTsanRounds; round++) {
    auto* s = new vorn::InputState;
    s->mode = vorn::InputMultiLine;
    vorn::InputSetValue(s, base::Str(text.data(), int(text.size())));
    vorn::TextSnapshot* snap = vorn::InputTextSnapshotTake(s);
    ASSERT_NE(snap, nullptr);
    vorn::TextSnapshotRetain(snap);  // the reader's
    std::atomic<int> outcome{0};     // 1 read whole and equal, 2 cut short, 3 read whole but wrong
    const i64 slice = 1 + i64(rng() % 4096);
    std::thread reader([snap, slice, &outcome, &text] {
      std::string out(size_t(vorn::TextSnapshotLen(snap)), '\0');
      int result = 1;
      for (i64 at = 0; at < i64(out.size());) {
        i64 n = vorn::TextSnapshotRead(snap, at, out.data() + at, slice);
        if (n <= 0) {
          result = 2;
          break;
        }
        at += n;
      }
      if (result == 1 && out != text) result = 3;
      outcome = result;
      vorn::TextSnapshotRelease(snap);
    });
    const int edits = int(rng() % 300);
    for (int i = 0; i < edits; i++) {
      int len = s->text.len, at = len > 0 ? int(rng() % unsigned(len)) : 0;
      vorn::Selection range{at, std::min(len, at + int(rng() % 8))};
      const char* bytes = rng() % 2 ? "typed" : "";
      ASSERT_TRUE(vorn::InputReplaceTextInRange(s, nullptr, nullptr, &range, base::Str(bytes)));
    }
    switch (round % 3) {
      case 0:
        vorn::TextSnapshotDetach(snap);
        break;
      case 1:
        vorn::InputSetValue(s, base::Str("another text\n"));
        break;
      default:
        break;  // the input's end lets it go below
    }
    vorn::TextSnapshotRelease(snap);  // the taker's
    delete s;
    reader.join();
    EXPECT_NE(outcome.load(), 3) << "round " << round << ": a read that ended read another text";
  }
}

}  // namespace
