// Random operation sequences over single-line, masked and multi-line states: typing, replacing
// random (also out-of-range) ranges with random bytes including broken UTF-8, deletions, extra
// cursors, undo, redo and programmatic values. After every step the text keeps its NUL, the
// version rises with every change, and every cursor lies on a character boundary; at the end
// undoing everything gives back the last programmatic value and redoing everything the newest
// text. An injected allocation failure leaves the text unchanged.

#include <gtest/gtest.h>

#include <random>

#include "input_test_util.h"
#include "vorn/base/vec.h"

namespace vorn {
namespace {

bool OnBoundary(const InputState& s, int at) {
  return at >= 0 && at <= s.text.len && (at == 0 || at == s.text.len || !base::Utf8IsCont(s.text.els[at]));
}

void CheckInvariants(const InputState& s, const std::string& before, u64 versionBefore, const char* what) {
  ASSERT_TRUE(s.text.len == 0 || s.text.els[s.text.len] == 0) << what;
  if (Value(s) != before) {
    ASSERT_GT(s.version, versionBefore) << what;
  }
  ASSERT_GE(s.version, versionBefore) << what;
  ASSERT_LE(s.selection.start, s.selection.end) << what;
  ASSERT_TRUE(OnBoundary(s, s.selection.start) && OnBoundary(s, s.selection.end)) << what;
  if (s.mode == InputSingleLine) {
    ASSERT_EQ(s.extraCursors.len, 0) << what;
  }
  for (const CursorSelection& c : s.extraCursors) {
    ASSERT_TRUE(c.start <= c.end && OnBoundary(s, c.start) && OnBoundary(s, c.end)) << what;
  }
}

std::string RandomBytes(std::mt19937& rng, int maxLen) {
  static const char* pieces[] = {
      "a",        "Z",    "0",    "7",    ".",   "-", ",", " ", "\n", "\t", "\r", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
      "\xC3\xA9", "\x80", "\xE2", "\xF8", "\xC3"};
  std::string out;
  int n = int(rng() % (maxLen + 1));
  for (int i = 0; i < n; i++) out += pieces[rng() % (sizeof pieces / sizeof *pieces)];
  return out;
}

void RunSequence(InputState& s, std::mt19937& rng, int steps) {
  InputSetValue(&s, TS(RandomBytes(rng, 6)));
  std::string base = Value(s);
  for (int step = 0; step < steps; step++) {
    std::string before = Value(s);
    u64 version = s.version;
    int len = s.text.len;
    int op = int(rng() % 100);
    const char* what = "";
    if (op < 35) {
      what = "type";
      u32 cps[] = {'a', '5', '\n', 0x20AC, 0x1F600, '.', '-'};
      InputTypeChar(&s, nullptr, nullptr, cps[rng() % 7]);
    } else if (op < 60) {
      what = "replace";
      Selection r{int(rng() % (len + 3)) - 1, int(rng() % (len + 3)) - 1};
      InputReplaceTextInRange(&s, nullptr, nullptr, rng() % 3 ? &r : nullptr, TS(RandomBytes(rng, 4)));
    } else if (op < 70) {
      what = "delete";
      int at = InputCursor(&s);
      bool back = rng() % 2;
      Selection r = back ? Selection{Utf8ClipLeft(InputValue(&s), at - 1), at}
                         : Selection{at, Utf8ClipRight(InputValue(&s), at + 1)};
      s.undo.overrideSet = 1;
      s.undo.overrideIntent = back ? EditIntent::DeleteBackward : EditIntent::DeleteForward;
      InputReplaceTextInRange(&s, nullptr, nullptr, &r, TS(""));
    } else if (op < 78) {
      what = "cursor";
      if (s.mode != InputSingleLine) {
        int at = Utf8ClipLeft(InputValue(&s), int(rng() % (len + 1)));
        s.extraCursors.Append(CursorSelection{at, at});
        InputMergeOverlappingCursors(&s);
      }
    } else if (op < 86) {
      what = "undo";
      DoUndo(&s, nullptr, nullptr);
    } else if (op < 92) {
      what = "redo";
      DoRedo(&s, nullptr, nullptr);
    } else if (op < 96) {
      what = "big insert under an allocation failure";
      std::string big(size_t(s.text.cap) + 64, 'q');
      base::VecFailGrowthAfter(0);
      bool ok = InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS(big));
      base::VecFailGrowthAfter(-1);
      ASSERT_FALSE(ok);
      ASSERT_EQ(Value(s), before);
      ASSERT_EQ(s.version, version);
    } else {
      what = "set value";
      InputSetValue(&s, TS(RandomBytes(rng, 8)));
      base = Value(s);
    }
    CheckInvariants(s, before, version, what);
  }
  // From the newest state of the history (steps undone last may wait on the redo stack).
  while (DoRedo(&s, nullptr, nullptr)) {}
  std::string final = Value(s);
  while (DoUndo(&s, nullptr, nullptr)) {}
  ASSERT_EQ(Value(s), base);
  while (DoRedo(&s, nullptr, nullptr)) {}
  ASSERT_EQ(Value(s), final);
}

TEST(InputProperty, RandomSequencesKeepTheInvariantsAndRoundTrip) {
  std::mt19937 rng(20261213);
  for (int round = 0; round < 160; round++) {
    InputState s;
    switch (round % 4) {
      case 0:
        break;
      case 1:
        InputSetMaskPattern(&s, MaskPatternNumber(','));
        break;
      case 2:
        InputSetMaskPattern(&s, MaskPatternNew(TS("AA-999.99")));
        break;
      default:
        s.mode = InputMultiLine;
        break;
    }
    SCOPED_TRACE(round);
    RunSequence(s, rng, 60);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace vorn
