// The focused field's text-content type on the desktop backend: the token sets the view's
// input-method purpose and hints, applies only to the field that gave it, and a masked field
// always asks for a password method.

#include <gtest/gtest.h>

#include "gtk_fixture.h"
#include "vorn/elements/element.h"
#include "vorn/platform/gtk/gtk_input_internal.h"
#include "vorn/runtime/text_content_type.h"
#include "vorn/runtime/window_services.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

struct ContentTypeView {
  static El* Render(ContentTypeView*, Ctx* ctx) { return Div(ctx->arena)->SizeFull(); }
};

class GtkContentTypeTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    w = Open(EntityNew<ContentTypeView>(app).id);
    ASSERT_NE(w, nullptr);
    in = static_cast<GtkInput*>(GtkWinOf(w)->input);
    ASSERT_NE(in, nullptr);
  }
  void TearDown() override {
    if (w) w->focusedInput = nullptr;
    GtkTest::TearDown();
  }
  void FocusField(InputState* field) {
    field->focused = true;
    field->window = w;
    w->focusedInput = field;
  }
  void Read(GtkInputPurpose* purpose, GtkInputHints* hints) {
    g_object_get(in->im, "input-purpose", purpose, "input-hints", hints, nullptr);
  }

  Window* w = nullptr;
  GtkInput* in = nullptr;
};

TEST_F(GtkContentTypeTest, TokensChooseThePurposeAndHints) {
  if (!app) GTEST_SKIP() << "no display";
  InputState field;
  FocusField(&field);
  struct Case {
    const char* token;
    GtkInputPurpose purpose;
    GtkInputHints hints;
  } cases[] = {
      {"password", GTK_INPUT_PURPOSE_PASSWORD, GTK_INPUT_HINT_NO_SPELLCHECK},
      {"new-password", GTK_INPUT_PURPOSE_PASSWORD, GTK_INPUT_HINT_NO_SPELLCHECK},
      {"email", GTK_INPUT_PURPOSE_EMAIL, GTK_INPUT_HINT_NONE},
      {"url", GTK_INPUT_PURPOSE_URL, GTK_INPUT_HINT_NONE},
      {"tel", GTK_INPUT_PURPOSE_PHONE, GTK_INPUT_HINT_NONE},
      {"one-time-code", GTK_INPUT_PURPOSE_PIN, GTK_INPUT_HINT_NONE},
      {"username", GTK_INPUT_PURPOSE_FREE_FORM, GTK_INPUT_HINT_NONE},
      {"", GTK_INPUT_PURPOSE_FREE_FORM, GTK_INPUT_HINT_NONE},
  };
  for (const Case& c : cases) {
    WindowSetTextContentType(w, base::Str(c.token));
    GtkInputPurpose purpose;
    GtkInputHints hints;
    Read(&purpose, &hints);
    EXPECT_EQ(purpose, c.purpose) << c.token;
    EXPECT_EQ(hints, c.hints) << c.token;
  }
}

TEST_F(GtkContentTypeTest, ATypeStaysWithItsFieldAndMaskedFieldsAskForAPasswordMethod) {
  if (!app) GTEST_SKIP() << "no display";
  InputState code, other;
  FocusField(&code);
  WindowSetTextContentType(w, base::Str("one-time-code"));
  GtkInputPurpose purpose;
  GtkInputHints hints;
  Read(&purpose, &hints);
  EXPECT_EQ(purpose, GTK_INPUT_PURPOSE_PIN);
  // Focus moves to a field that gave no type: the input method is told free text again.
  code.focused = false;
  FocusField(&other);
  WindowInvalidateCharacterCoordinates(w);
  WindowFlushImeCoordinates(w);
  Read(&purpose, &hints);
  EXPECT_EQ(purpose, GTK_INPUT_PURPOSE_FREE_FORM);
  // A masked field without any type still asks for a password method.
  other.masked = 1;
  WindowInvalidateCharacterCoordinates(w);
  WindowFlushImeCoordinates(w);
  Read(&purpose, &hints);
  EXPECT_EQ(purpose, GTK_INPUT_PURPOSE_PASSWORD);
  EXPECT_TRUE(hints & GTK_INPUT_HINT_NO_SPELLCHECK);
  other.focused = false;
}

// A field released while it holds a type, and a new one made at the very address it lived at (the
// storage given to both, so the reuse is certain): the new field never gave a type.
TEST_F(GtkContentTypeTest, AFieldMadeWhereAReleasedOneLivedHasNoType) {
  if (!app) GTEST_SKIP() << "no display";
  alignas(InputState) unsigned char storage[sizeof(InputState)];
  InputState* code = new (storage) InputState();
  FocusField(code);
  WindowSetTextContentType(w, base::Str("one-time-code"));
  GtkInputPurpose purpose;
  GtkInputHints hints;
  Read(&purpose, &hints);
  ASSERT_EQ(purpose, GTK_INPUT_PURPOSE_PIN);
  code->~InputState();
  InputState* next = new (storage) InputState();
  FocusField(next);
  WindowInvalidateCharacterCoordinates(w);
  WindowFlushImeCoordinates(w);
  Read(&purpose, &hints);
  EXPECT_EQ(purpose, GTK_INPUT_PURPOSE_FREE_FORM);
  EXPECT_EQ(hints, GTK_INPUT_HINT_NONE);
  next->focused = false;
  w->focusedInput = nullptr;
  next->~InputState();
}

}  // namespace
}  // namespace vorn
