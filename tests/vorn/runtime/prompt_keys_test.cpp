// The keyboard of a platform prompt: where the focus starts and which buttons Escape and Return
// answer, for the button rows prompts are asked with.

#include <gtest/gtest.h>

#include <vector>

#include "vorn/runtime/prompts.h"

namespace vorn {
namespace {

// Runs a table of button rows through the key rules and compares the three button indexes that
// come back: the focus, the answer to Escape and the answer to Return. An index counts from 0 in
// row order, and -1 means no button, or no default when given as input.
struct PromptKeysCase {
  const char* what;
  std::vector<u8> kinds;  // one per button, in order
  int defaultButton;
  int focus, escape, ret;
};

TEST(PromptKeys, FocusEscapeAndReturnFollowTheButtons) {
  const u8 ok = kPromptOk, cancel = kPromptCancel, custom = kPromptCustom;
  // With {ok, custom, custom, cancel} the focus goes to 2, the last non-cancel button after the
  // first. With {ok, cancel, cancel} and default 1, Return takes button 1, so Escape moves on to
  // the cancel button at 2.
  const PromptKeysCase cases[] = {
      {"Save, Don't Save, Cancel", {ok, custom, cancel}, -1, 1, 2, 0},
      {"the same with default 1", {ok, custom, cancel}, 1, 1, 2, 1},
      {"default 0 is the first button's own Return", {ok, custom, cancel}, 0, 1, 2, 0},
      {"a default past the list changes nothing", {ok, custom, cancel}, 3, 1, 2, 0},
      {"a single button keeps the platform's focus", {ok}, -1, -1, -1, 0},
      {"OK and Cancel: no button after the first to focus", {ok, cancel}, -1, -1, 1, 0},
      {"a cancel button first has Escape, not Return", {cancel, ok}, -1, 1, 0, -1},
      {"the default takes Return from a cancel button's Escape", {ok, cancel, cancel}, 1, -1, 2, 1},
      {"the last non-cancel button after the first", {ok, custom, custom, cancel}, -1, 2, 3, 0},
  };
  for (const PromptKeysCase& c : cases) {
    std::vector<PromptRequestButton> buttons;
    for (u8 kind : c.kinds) buttons.push_back(PromptRequestButton{kind, nullptr, 0});
    PromptRequest r;
    // The request only points at the vector's storage, so the vector must outlive the call and not
    // grow after this.
    r.buttons = buttons.data();
    r.buttonCount = (int)buttons.size();
    r.options.defaultButton = c.defaultButton;
    PromptKeys keys = PromptKeyRules(&r);
    EXPECT_EQ(keys.focus, c.focus) << c.what;
    EXPECT_EQ(keys.escape, c.escape) << c.what;
    EXPECT_EQ(keys.ret, c.ret) << c.what;
  }
  PromptKeys none = PromptKeyRules(nullptr);
  EXPECT_EQ(none.focus, -1);
  EXPECT_EQ(none.escape, -1);
  EXPECT_EQ(none.ret, -1);
}

}  // namespace
}  // namespace vorn
