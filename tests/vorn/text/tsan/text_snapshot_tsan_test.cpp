// Concurrency of a text snapshot with the edits after it, built and run under ThreadSanitizer
// (ctest label "tsan"): a reader thread copies slices of the snapshot of a file-sized text while
// the main thread types at its start, middle and end, deletes there and puts in a block larger
// than the room kept before the text's start, which moves the text's pages. The reader must read
// exactly the text of the snapshot's moment, and no access may race.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "vorn/text/input_state.h"
#include "vorn/text/text_snapshot.h"

namespace vorn {
namespace {

base::Str S(const std::string& s) { return base::Str(s.data(), int(s.size())); }

TEST(TextSnapshotStress, AReaderReadsItsMomentWhileAFileSizedTextMovesUnderIt) {
  InputState s;
  s.mode = InputMultiLine;
  std::string text;
  for (int i = 0; text.size() < (3u << 19); i++) text += "line " + std::to_string(i) + "\n";
  InputSetValue(&s, S(text));
  ASSERT_NE(s.textMap, nullptr) << "a file-sized text has its own mapping";
  TextSnapshot* snap = InputTextSnapshotTake(&s);
  ASSERT_NE(snap, nullptr);
  TextSnapshotRetain(snap);
  std::string read;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    std::string out;
    char slice[4096];
    for (i64 at = 0;;) {
      i64 n = TextSnapshotRead(snap, at, slice, i64(sizeof slice));
      if (n <= 0) break;
      out.append(slice, size_t(n));
      at += n;
    }
    read = out;
    done = true;
  });
  const std::string block(2u << 20, 'B');
  struct Edit {
    int start, end;
    std::string text;
  };
  for (int i = 0; !done.load() || i < 120; i++) {
    int len = s.text.len;
    Edit edits[] = {{0, 0, "a"}, {len / 2, len / 2 + 3, "bcdefgh"}, {len, len, "tail\n"}, {1, 4, ""}};
    Edit e = i == 40 || i == 80 ? Edit{2, 2, block} : edits[i % 4];
    Selection range{e.start, e.end};
    ASSERT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, &range, S(e.text)));
  }
  reader.join();
  EXPECT_TRUE(read == text) << "read " << read.size() << " bytes of " << text.size();
  TextSnapshotDetach(snap);
  TextSnapshotRelease(snap);
  TextSnapshotRelease(snap);
}

}  // namespace
}  // namespace vorn
