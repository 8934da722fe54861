// The styled single-line field in headless frames: metrics per size and rem, the caption column,
// the clear and show/hide buttons across disabled and read-only fields, the press listener,
// right-to-left frames, the border under focus, the content type reaching the platform only
// while the field is focused and editable, the accessibility description of masked and typed
// fields, and the token presentation. The painted fields are kept as PNG artefacts.

#include "vorn/component/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/input_context_menu.h"
#include "vorn/component/input_token.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/runtime_services.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Turns a length-counted string into a std::string. A null pointer becomes an empty string, so
// null and empty compare equal here; a check that must tell them apart looks at the pointer
// itself, as the masked-value test does.
std::string FieldText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// Depth-first search, parent before children, that stops at the first match. Elements without an
// id read as "", so an empty search string would match the first of those. Each build stores a new
// tree in out, so look an element up again after a Draw.
El* FieldFindId(El* el, const char* id) {
  if (!el) return nullptr;
  if (FieldText(el->id) == id) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* f = FieldFindId(c, id)) return f;
  return nullptr;
}

// The first text element under el (the editor's text or placeholder).
El* FieldFirstText(El* el) {
  // Visits a parent before its children and takes the first text it meets. Start it at Frame(),
  // not at out: in a captioned field the caption comes first and would be returned in place of the
  // editor's text.
  if (!el) return nullptr;
  if (el->kind == ElText) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* f = FieldFirstText(c)) return f;
  return nullptr;
}

// Counts how often each listener fires, so a test can assert both that one ran and that another
// stayed silent. It lives as an entity because listeners are bound to an entity handle; the
// windows are opened on the BuildView, not on this one.
struct FieldHeard {
  int toggles = 0, clears = 0, changes = 0, focuses = 0;
  static void Toggle(FieldHeard* h, Ctx*, const void*) { h->toggles++; }
  static void Clear(FieldHeard* h, Ctx*, const void*) { h->clears++; }
  static void Change(FieldHeard* h, Ctx*, const void*) { h->changes++; }
  static void Focus(FieldHeard* h, Ctx*, const void*) { h->focuses++; }
  static El* Render(FieldHeard*, Ctx* c) { return Div(c->arena); }
};

// Holds one field state and one view whose build closure reads withState and configure afresh in
// each frame. A test changes a captured variable or swaps configure, calls Draw, then inspects
// out. Closures capturing test locals by reference must not be drawn once those locals are gone.
class InputFrameTest : public ::testing::Test {
 protected:
  // Prepares the app, the listener entity and the view but opens no window, so a test can set
  // withState, configure or the field's value first and then choose Open or OpenNative.
  void SetUp() override {
    app = TestAppNew();
    ThemeStateOf(app);
    heard = EntityNew<FieldHeard>(app);
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      // Stored before configure runs, because a configure closure may need the current frame's
      // arena, as the right-to-left test does to build its prefix.
      ctx = c;
      Input* in = Input::New(c, base::Str("field"), withState ? &s : nullptr);
      // Runs before IntoEl, which turns the finished builder into elements; settings made after
      // that call would miss this frame.
      if (configure) configure(in);
      out = in->IntoEl();
      El* page =
          Div(c->arena)->W(kW)->H(kH)->Pad(20)->Flex()->FlexCol()->Bg(BackgroundSolidOf(ThemeNow(app)->background));
      return page->Child(out);
    };
  }
  void TearDown() override {
    // The blur needs a live app and window, so it comes before TestAppFree. The state is a fixture
    // member and outlives both.
    if (s.focused) InputBlur(&s, app, w);
    // Undoes the direction set by the right-to-left test. Doing it in TearDown covers a test that
    // ends early on a failed ASSERT.
    LayoutDirectionSetGlobal(app, LayoutLtr);
    TestAppFree(app);
  }
  // The first frame is built while the window opens: tests read out straight afterwards without
  // calling Draw.
  void Open(float scale = 1) { w = TestWindowOpen(app, view.id, kW, kH, scale); }
  // A window with a headless platform window, whose native view records the content type.
  void OpenNative() {
    w = WindowOpenView(app, base::Str("fields"), int(kW), int(kH), view.id, WinOpts{});
    // A failing ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_NE(w, nullptr);
    ASSERT_NE(HeadlessNativeOf(w), nullptr);
    TestSimulateResize(w, kW, kH);
    Draw();
  }
  void Draw() {
    // Tests alter plain variables that the app cannot observe, so the window is marked stale first
    // to make the view build again with the new values.
    AppInvalidate(w);
    TestDraw(w);
  }
  // The frame: the outermost element, or the second child of the caption column.
  El* Frame() const {
    // Direction 1 is the caption column. A bare frame is a row, 0 left to right or 2 right to
    // left, so it fails this test even if its first child is text. With no tree yet, out is null
    // and null is returned.
    bool captioned = out && out->style.direction == 1 && out->firstChild && out->firstChild->kind == ElText;
    return captioned ? out->firstChild->next : out;
  }
  Listener On(void (*fn)(FieldHeard*, Ctx*, const void*)) { return Listen(heard, fn); }
  FieldHeard& H() { return *EntityGet(app, heard); }
  void Focus() {
    // Uses the focus handle stored in the state, so call this once a window is open. The Draw that
    // follows lets the tree reflect the focus.
    TestFocus(w, s.focusId);
    Draw();
  }
  // Works from the bounds of the last layout. After a change that moves or adds elements, draw
  // first and then compute the point to click.
  static base::PointF Centre(const El* el) {
    return base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2};
  }

  static constexpr float kW = 420, kH = 200;
  App* app = nullptr;
  Window* w = nullptr;
  Ctx* ctx = nullptr;
  Entity<BuildView> view;
  Entity<FieldHeard> heard;
  InputState s;
  bool withState = true;
  std::function<void(Input*)> configure;
  El* out = nullptr;
};

// Expected values per size and rem. Points(50) and the unknown kind 9 both fall back to the medium
// row. At rem 20 the medium height is 32 * 20 / 16 = 40 and the large one 44 * 20 / 16 = 55, while
// padding and font size keep their 16-point values.
TEST_F(InputFrameTest, MetricsFollowTheSizeAndOnlyTheHeightScalesWithRem) {
  struct Case {
    UiSize size;
    float rem, height, padX, padY, font;
  } cases[] = {
      {UiSize::XSmall(), 16, 20, 4, 0, 12},    {UiSize::Small(), 16, 24, 8, 2, 14},
      {UiSize::Medium(), 16, 32, 10, 8, 14},   {UiSize::Large(), 16, 44, 12, 10, 16},
      {UiSize::Points(50), 16, 32, 10, 8, 14}, {UiSize{9, 0}, 16, 32, 10, 8, 14},
      {UiSize::Medium(), 20, 40, 10, 8, 14},   {UiSize::Large(), 20, 55, 12, 10, 16},
  };
  Open();
  for (const Case& c : cases) {
    WindowSetRemSize(w, c.rem);
    configure = [&](Input* in) { in->WithSize(c.size); };
    Draw();
    El* f = Frame();
    ASSERT_NE(f, nullptr);
    // The requested height already includes the rem factor; the next check makes sure layout
    // neither stretches nor shrinks it.
    EXPECT_FLOAT_EQ(f->style.h, c.height) << int(c.size.kind) << " at rem " << c.rem;
    EXPECT_FLOAT_EQ(f->bounds.h, c.height) << int(c.size.kind) << " at rem " << c.rem;
    EXPECT_FLOAT_EQ(f->style.padL, c.padX);
    EXPECT_FLOAT_EQ(f->style.padR, c.padX);
    EXPECT_FLOAT_EQ(f->style.padT, c.padY);
    EXPECT_FLOAT_EQ(f->style.padB, c.padY);
    // The editor draws the text at the table's size (its element scales it by rem like any).
    El* text = FieldFirstText(f);
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->style.fontSize, c.font);
  }
  // Without a window the 16-point table stands.
  Ctx bare{app, nullptr, nullptr, EntityId{}, 0};
  // The context has a null window and so no rem to read; large then keeps its unscaled height of
  // 44.
  EXPECT_FLOAT_EQ(InputMetricsOf(&bare, UiSize::Large()).height, 44);
}

TEST_F(InputFrameTest, CaptionColumnTakesTheWidthAndTheFrameFillsIt) {
  configure = [](Input* in) { in->Label(base::Str("Name"))->W(240); };
  Open();
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->firstChild->kind, ElText);
  EXPECT_EQ(FieldText(out->firstChild->text), "Name");
  EXPECT_FLOAT_EQ(out->style.w, 240);
  // The width given to the builder moves to the column, and the frame's own -2 lays out as the
  // full 240 of that column.
  EXPECT_FLOAT_EQ(Frame()->style.w, -2);
  EXPECT_FLOAT_EQ(Frame()->bounds.w, 240);
  EXPECT_EQ(out->firstChild->style.fg, ThemeNow(app)->foreground);
  // Without a caption the frame itself carries the width.
  configure = [](Input* in) { in->W(180); };
  Draw();
  // Frame() being out itself shows that no caption column was built.
  EXPECT_EQ(Frame(), out);
  EXPECT_FLOAT_EQ(out->style.w, 180);
}

TEST_F(InputFrameTest, ClearButtonAppearsWithTextNeverWhenDisabledStillWhenReadOnly) {
  bool disabled = false, readOnly = false;
  // The flags are captured by reference, so flipping one and drawing again is enough to rebuild
  // the field with it.
  configure = [&](Input* in) {
    in->Cleanable(true)->Disabled(disabled)->Readonly(readOnly)->OnClear(On(FieldHeard::Clear));
  };
  Open();
  // The state is still empty, and being cleanable alone does not bring the button up.
  EXPECT_EQ(FieldFindId(out, "clean"), nullptr);
  Focus();
  InputTypeChar(&s, app, w, 'a');
  Draw();
  El* clean = FieldFindId(out, "clean");
  ASSERT_NE(clean, nullptr);
  // The click goes by laid-out bounds, which is why the typed character was drawn before the
  // button was looked up.
  TestSimulateClick(w, Centre(clean), Modifiers{});
  EXPECT_EQ(H().clears, 1);
  EXPECT_EQ(FieldText(InputValue(&s)), "a");  // the owner clears the text, not the button
  disabled = true;
  Draw();
  EXPECT_EQ(FieldFindId(out, "clean"), nullptr);
  disabled = false, readOnly = true;
  Draw();
  EXPECT_NE(FieldFindId(out, "clean"), nullptr);
  // The builder's read-only flag is written through to the state, where editing code can see it.
  EXPECT_TRUE(s.readOnly);
}

// The toggle reports a press and leaves the masking to its owner. The test plays that owner by
// flipping masked itself, after which the label changes from "Show password" to "Hide password":
// it names what the next press would do.
TEST_F(InputFrameTest, MaskToggleShowsAndFiresEvenOnADisabledField) {
  bool masked = true;
  configure = [&](Input* in) {
    in->Disabled(true)
        ->Masked(masked)
        ->MaskToggle(true)
        ->OnToggleMask(On(FieldHeard::Toggle))
        ->OnFocus(On(FieldHeard::Focus));
  };
  InputSetValue(&s, base::Str("secret"));
  Open();
  El* mask = FieldFindId(out, "mask");
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(FieldText(mask->Aria().ariaLabel), "Show password");
  TestSimulateClick(w, Centre(mask), Modifiers{});
  EXPECT_EQ(H().toggles, 1);
  EXPECT_EQ(H().focuses, 0);  // the button's click stops there, and a disabled frame has no press
  masked = false;
  Draw();
  EXPECT_EQ(FieldText(FieldFindId(out, "mask")->Aria().ariaLabel), "Hide password");
  // A disabled field is dimmed, takes no focus and shows no clear button.
  EXPECT_FLOAT_EQ(Frame()->style.opacity, 0.5f);
  TestSimulateClick(w, Centre(Frame()), Modifiers{});
  // A focus id of 0 means that nothing in the window holds focus.
  EXPECT_EQ(WindowFocusedId(w), 0);
  EXPECT_FALSE(s.focused);
}

// A press on the frame goes to one listener: the OnFocus one if given, otherwise the OnChange one.
// Adding OnFocus for the second click therefore raises focuses to 1 and leaves changes at 1.
TEST_F(InputFrameTest, PressFiresOnFocusElseOnChange) {
  bool withFocus = false;
  configure = [&](Input* in) {
    in->OnChange(On(FieldHeard::Change));
    if (withFocus) in->OnFocus(On(FieldHeard::Focus));
  };
  Open();
  TestSimulateClick(w, Centre(Frame()), Modifiers{});
  EXPECT_EQ(H().changes, 1);
  withFocus = true;
  Draw();
  TestSimulateClick(w, Centre(Frame()), Modifiers{});
  EXPECT_EQ(H().focuses, 1);
  EXPECT_EQ(H().changes, 1);
  // Typing is not a change of the builder's listener: text changes are the state's.
  InputTypeChar(&s, app, w, 'x');
  EXPECT_EQ(H().changes, 1);
}

TEST_F(InputFrameTest, RightToLeftReversesTheFrameAndAlignsTextToTheEnd) {
  El* prefix = nullptr;
  configure = [&](Input* in) {
    // Built anew in each frame and stored through the reference, so prefix points into the latest
    // tree after a Draw.
    prefix = Div(ctx->arena)->W(12)->H(12);
    in->Prefix(prefix);
  };
  Open();
  EXPECT_EQ(Frame()->style.direction, 0);
  EXPECT_EQ(s.align, 0);
  // Kept as a number because the next Draw replaces the element that prefix points to.
  float ltrPrefixX = prefix->bounds.x;
  LayoutDirectionSetGlobal(app, LayoutRtl);
  Draw();
  EXPECT_EQ(Frame()->style.direction, 2);
  EXPECT_EQ(s.align, 2);
  // The prefix now sits at the frame's right edge, inside its padding.
  EXPECT_GT(prefix->bounds.x, ltrPrefixX + 200);
  // The inset of 11 is the medium size's horizontal padding of 10 plus a border of 1.
  EXPECT_FLOAT_EQ(prefix->bounds.x + prefix->bounds.w,
                  Frame()->bounds.x + Frame()->bounds.w - 11);  // border and padding
  // An explicit alignment ignores the direction.
  configure = [](Input* in) { in->Align(InputAlignCenter); };
  Draw();
  // The direction is still right to left, which gave alignment 2 a moment ago; the explicit centre
  // wins with 1.
  EXPECT_EQ(s.align, 1);
}

TEST_F(InputFrameTest, BorderTakesTheRingColourWhileFocused) {
  Open();
  const Theme* t = ThemeNow(app);
  // A context made by hand, with the real window but no arena or view, is enough to ask about
  // focus outside a build.
  Ctx here{app, w, nullptr, EntityId{}, 0};
  EXPECT_EQ(Frame()->style.borderColor, t->input_border);
  EXPECT_FALSE(InputFrameFocused(&here, &s, false));
  Focus();
  EXPECT_TRUE(InputFrameFocused(&here, &s, false));
  // With the last argument set the answer is false even though the editor holds focus at this
  // point.
  EXPECT_FALSE(InputFrameFocused(&here, &s, true));
  // Focus on an element inside the frame (not the editor) still counts, through the frame's handle.
  InputBlur(&s, app, w);
  // Moves the window's focus to the frame's handle without touching the editor, so s.focused stays
  // false while the frame still counts as focused.
  WindowSetFocusId(w, s.frameFocusId);
  EXPECT_FALSE(s.focused);
  EXPECT_TRUE(InputFrameFocused(&here, &s, false));
  Focus();
  EXPECT_EQ(Frame()->style.borderColor, t->ring);
  EXPECT_EQ(Frame()->style.radius, t->radius);
  // The editor is the field's one tab stop: the frame is a focus entry without one.
  const FocusEntry* frameEntry = FocusEntryOf(w, s.frameFocusId);
  ASSERT_NE(frameEntry, nullptr);
  EXPECT_FALSE(frameEntry->tabStop);
  ASSERT_NE(FocusEntryOf(w, s.focusId), nullptr);
  EXPECT_TRUE(FocusEntryOf(w, s.focusId)->tabStop);
}

// Each case runs in an app of its own, so the native view's record starts empty. The sets column
// is compared as zero or not zero, not as an exact count. A field without a known token still
// makes a call when focused, with an empty token.
TEST_F(InputFrameTest, ContentTypeReachesThePlatformOnlyWhileFocusedAndEditable) {
  struct Case {
    const char* what;
    u8 type;
    bool focused, disabled, readOnly, stateReadOnly;
    int sets;
    const char* token;
    bool typeSet = true, masked = false;
  } cases[] = {
      {"unfocused", ContentTypeOneTimeCode, false, false, false, false, 0, ""},
      {"focused", ContentTypeOneTimeCode, true, false, false, false, 1, "one-time-code"},
      {"disabled", ContentTypeOneTimeCode, true, true, false, false, 0, ""},
      {"read-only", ContentTypeOneTimeCode, true, false, true, false, 0, ""},
      {"state read-only", ContentTypeOneTimeCode, true, false, false, true, 0, ""},
      {"no token", ContentTypeCellularImei, true, false, false, false, 1, ""},
      {"email", ContentTypeEmailAddress, true, false, false, false, 1, "email"},
      {"untyped", 0, true, false, false, false, 1, "", false},
      {"masked, untyped", 0, true, false, false, false, 1, "password", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestAppFree(app);
    app = TestAppNew();
    ThemeStateOf(app);
    // The state is shared by all cases and still carries what the previous one left. Its focus
    // flag and window pointer belong to the app just freed and must be cleared before the next
    // window uses it.
    s.readOnly = false;
    s.focused = false;
    s.window = nullptr;
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [&, this](Ctx* cx) {
      ctx = cx;
      Input* in = Input::New(cx, base::Str("field"), &s)->Disabled(c.disabled)->Masked(c.masked);
      if (c.typeSet) in->ContentType(c.type);
      if (c.readOnly) in->Readonly(true);
      out = in->IntoEl();
      return Div(cx->arena)->W(kW)->H(kH)->Child(out);
    };
    OpenNative();
    // Set on the state after the builder's first frame, to show that a read-only state blocks the
    // content type even when the builder never asked for read-only.
    s.readOnly = c.stateReadOnly;
    if (c.focused) {
      // Keeps a handle the state already has and makes one only when it is still 0.
      s.focusId = s.focusId ? s.focusId : FocusHandleNew(app);
      WindowSetFocusId(w, s.focusId);
      InputFocus(&s, app, w);
    }
    Draw();
    Draw();
    HeadlessNative* native = HeadlessNativeOf(w);
    EXPECT_EQ(native->textContentTypeSets > 0, c.sets > 0);
    EXPECT_EQ(FieldText(native->textContentType), c.token);
    if (s.focused) InputBlur(&s, app, w);
    // Blurred, the field tells the platform nothing more.
    int sets = native->textContentTypeSets;
    // The count was taken after the blur, so a call made by the blur itself does not matter; what
    // is checked is that later frames add none.
    Draw();
    EXPECT_EQ(native->textContentTypeSets, sets);
  }
  EXPECT_EQ(FieldText(InputContentTypeToken(ContentTypeAddressCityAndState)), "address-level1+2");
  EXPECT_EQ(FieldText(InputContentTypeToken(ContentTypeBirthdateYear)), "bday-year");
  EXPECT_EQ(InputContentTypeToken(ContentTypeCellularEid).len, 0);
  // A value outside the known types, like a type without a token, gives an empty token.
  EXPECT_EQ(InputContentTypeToken(200).len, 0);
}

// Masking by the builder, masking by the state or a password content type each hide the value. The
// role is decided apart from that: a masked email field keeps the email role, yet its value is not
// exposed.
TEST_F(InputFrameTest, MaskedFieldsNeverExposeTheirValue) {
  struct Case {
    const char* what;
    bool masked, stateMasked, typeSet;
    u8 type;
    AccessibilityRole role;
    bool exposed;
  } cases[] = {
      {"plain", false, false, false, 0, RoleTextInput, true},
      {"masked by the builder", true, false, false, 0, RolePasswordInput, false},
      {"masked by the state", false, true, false, 0, RolePasswordInput, false},
      {"password type, not masked", false, false, true, ContentTypePassword, RolePasswordInput, false},
      {"new password", false, false, true, ContentTypeNewPassword, RolePasswordInput, false},
      {"masked email", true, false, true, ContentTypeEmailAddress, RoleEmailInput, false},
      {"email", false, false, true, ContentTypeEmailAddress, RoleEmailInput, true},
      {"url", false, false, true, ContentTypeUrl, RoleUrlInput, true},
      {"tel", false, false, true, ContentTypeTelephoneNumber, RolePhoneNumberInput, true},
      {"birthdate", false, false, true, ContentTypeBirthdate, RoleDateInput, true},
      {"date and time", false, false, true, ContentTypeDateTime, RoleDateTimeInput, true},
      {"username", false, false, true, ContentTypeUsername, RoleTextInput, true},
  };
  InputSetValue(&s, base::Str("hunter2"));
  InputSetPlaceholder(&s, base::Str("Password"));
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set directly on the state while the builder may pass false, which proves that the builder's
    // false does not unmask a field its state has masked.
    s.masked = c.stateMasked;
    configure = [&](Input* in) {
      in->Masked(c.masked);
      if (c.typeSet) in->ContentType(c.type);
    };
    Draw();
    EXPECT_TRUE(s.accessibilitySet);
    EXPECT_EQ(s.accessibility.role, u8(c.role));
    EXPECT_EQ(InputAccessibilityValueExposed(&s), c.exposed);
    EXPECT_EQ(FieldText(s.accessibility.label), "Password");
    El* node = FieldFindId(out, "input-state");
    ASSERT_NE(node, nullptr);
    // Compares the pointer because a hidden value must be absent altogether; through FieldText,
    // null and an empty string would look the same.
    EXPECT_EQ(node->Aria().ariaValue.s != nullptr, c.exposed);
  }
  // An explicit role wins, and the aria label beats the caption and the placeholder.
  configure = [](Input* in) {
    in->Role(RoleSearchInput)
        ->Label(base::Str("Caption"))
        ->AriaLabel(base::Str("Find"))
        ->AccessibilityId(base::Str("q"));
  };
  Draw();
  EXPECT_EQ(s.accessibility.role, u8(RoleSearchInput));
  EXPECT_EQ(FieldText(s.accessibility.label), "Find");
  EXPECT_EQ(FieldText(s.accessibility.accessibility_id), "q");
  // Replacing configure drops the aria label, so the caption is next in line. The placeholder
  // "Password" is still set and comes last.
  configure = [](Input* in) { in->Label(base::Str("Caption")); };
  Draw();
  EXPECT_EQ(FieldText(s.accessibility.label), "Caption");
}

TEST_F(InputFrameTest, TokenPresentationAndPasteHandlerFollowTheField) {
  // Static so that the lambda can use it without a capture; only a captureless lambda converts to
  // the plain function pointer the handler stores.
  static int calls = 0;
  auto paste = [](void*, InputState*, App*, Window*, const ClipboardItem*) {
    calls++;
    return true;
  };
  auto hover = [](const InlineTokenHoverEvent*, Ctx*, void*) {};
  bool readOnly = false;
  u8 type = ContentTypePassword;
  int data = 0;
  configure = [&](Input* in) {
    in->pasteHandler = InputPasteHandler{&data, paste};
    in->tokens.hoverData = &data;  // no hover handler: its data is not kept
    in->ContentType(type)->Readonly(readOnly);
  };
  Open();
  ASSERT_NE(s.tokens, nullptr);
  // Follows from the content type alone, as the builder is not told to mask the field.
  EXPECT_TRUE(s.tokens->password);
  EXPECT_EQ(s.tokens->hoverData, nullptr);
  EXPECT_EQ(s.tokens->render, &DefaultInputTokenRender);  // the library's chips unless given one
  // The unary plus converts the lambda to its function pointer, which can then be compared with
  // the stored one.
  EXPECT_EQ(s.pasteHandler.fn, +paste);
  type = ContentTypeUsername;
  readOnly = true;
  configure = [&](Input* in) {
    in->pasteHandler = InputPasteHandler{&data, paste};
    in->tokens.onHover = hover;
    in->tokens.hoverData = &data;
    in->ContentType(type)->Readonly(readOnly);
  };
  Draw();
  EXPECT_FALSE(s.tokens->password);
  // The same data pointer that was dropped in the first frame is kept now that a hover handler
  // comes with it.
  EXPECT_EQ(s.tokens->hoverData, &data);
  EXPECT_EQ(s.tokens->render, &DefaultInputTokenRender);
  EXPECT_EQ(s.pasteHandler.fn, nullptr);  // a read-only field takes no paste
  auto chip = [](Ctx* c, const InlineTokenContext*, void*) { return Div(c->arena); };
  configure = [&](Input* in) {
    in->tokens.render = chip;
    in->tokens.renderData = &data;
  };
  Draw();
  EXPECT_EQ(s.tokens->render, +chip);
  EXPECT_EQ(s.tokens->renderData, &data);
}

TEST_F(InputFrameTest, NullStateDrawsAFieldWithoutBindingOrButtons) {
  // Must be set before the window opens, since the first frame already reads it.
  withState = false;
  configure = [](Input* in) { in->Cleanable(true)->ContentType(ContentTypePassword); };
  OpenNative();
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Frame()->input, nullptr);
  EXPECT_EQ(FieldFindId(out, "clean"), nullptr);
  EXPECT_FLOAT_EQ(Frame()->bounds.h, 32);
  // A password content type is given, but without a state there is nothing to focus and so nothing
  // to report.
  EXPECT_EQ(HeadlessNativeOf(w)->textContentTypeSets, 0);
}

TEST_F(InputFrameTest, PaintsTheCaptionedFieldAndThePasswordFieldInBothThemes) {
  InputState password;
  InputSetValue(&password, base::Str("hunter2"));
  InputSetValue(&s, base::Str("report.txt"));
  // Replaces the fixture's build, so withState and configure have no effect here. The closure
  // refers to the local password state, and no frame may be drawn after the test returns.
  EntityGet(app, view)->build = [&, this](Ctx* c) {
    ctx = c;
    El* page = Div(c->arena)->W(kW)->H(kH)->Pad(20)->Gap(16)->Flex()->FlexCol();
    page->Bg(BackgroundSolidOf(ThemeNow(app)->background));
    El* prefix = IconEl(c->arena, IconSearch, 16);
    // Only the first field is stored in out, so Frame() and the clear-button lookup below concern
    // the file name and not the password.
    out =
        Input::New(c, base::Str("name"), &s)->Label(base::Str("File name"))->Prefix(prefix)->Cleanable(true)->IntoEl();
    page->Child(out);
    page->Child(Input::New(c, base::Str("password"), &password)->Masked(true)->MaskToggle(true)->IntoEl());
    return page;
  };
  Open();
  Focus();
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    ThemeSet(app, mode);
    Draw();
    HeadlessFrame f(w, int(kW), int(kH));
    const Theme* t = ThemeNow(app);
    // The focused frame's border is drawn in the ring colour, left edge, mid height.
    El* frame = Frame();
    // The window has scale 1, so layout coordinates serve directly as pixel coordinates.
    // Truncating bounds.x lands on the left border. The bytes are stored blue first, hence red is
    // read from index 2 and blue from index 0.
    const u8* px = f.At(int(frame->bounds.x), int(frame->bounds.y + frame->bounds.h / 2));
    EXPECT_NEAR(px[2], t->ring.r, 40) << int(mode);
    EXPECT_NEAR(px[1], t->ring.g, 40) << int(mode);
    EXPECT_NEAR(px[0], t->ring.b, 40) << int(mode);
    EXPECT_NE(FieldFindId(out, "clean"), nullptr);
    EXPECT_TRUE(f.WritePng("input-artefacts", mode == ThemeModeDark ? "input-dark.png" : "input-light.png"));
  }
  // The local state is about to be destroyed, so it must not stay focused; TearDown looks after
  // the fixture's state alone.
  if (password.focused) InputBlur(&password, app, w);
}

TEST_F(InputFrameTest, RightClickMenuProviderIsBoundWithTheFieldsFlagsAndBuilder) {
  auto builder = [](Ctx*, NativeMenu* menu, void*) { return menu; };
  bool disabled = false;
  int data = 0;
  configure = [&](Input* in) {
    in->menuBuilder = builder;
    in->menuBuilderData = &data;
    in->Disabled(disabled);
  };
  Open();
  EXPECT_EQ(s.contextMenuBuilder, &InputContextMenu::Show);
  auto* binding = static_cast<InputContextMenuBinding*>(s.contextMenuContext);
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->state, &s);
  EXPECT_FALSE(binding->disabled);
  EXPECT_EQ(binding->builder, +builder);
  EXPECT_EQ(binding->builderData, &data);
  // The next frame refreshes the same record: a disabled field shows no menu.
  disabled = true;
  Draw();
  // The pointer is unchanged while the flag inside differs: the binding is updated in place across
  // frames, not replaced.
  EXPECT_EQ(s.contextMenuContext, binding);
  EXPECT_TRUE(binding->disabled);
}

TEST_F(InputFrameTest, ALongPressShowsTheTouchHandlesAndEditMenuOnTheFrame) {
  InputSetValue(&s, base::Str("hello touch world"));
  Open();
  Focus();
  base::PointF caret;
  // Offset 8 falls between "o" and "u": "touch" covers offsets 6 to 11. The point comes from the
  // last laid-out text, so the field has to be drawn first.
  ASSERT_TRUE(InputLastCaretPoint(&s, w, 8, &caret));  // inside "touch"
  base::PointF at{caret.x, s.screenBounds.y + s.screenBounds.h / 2};
  EXPECT_EQ(FieldFindId(out, "input-touch-selection"), nullptr);
  // Begin and end share one point, which makes this a long press without a drag; the word under
  // the finger is selected, not a dragged range.
  InputOnLongPress(&s, app, w, TouchDragEvent{TouchBegan, at, at, Bounds{}});
  InputOnLongPress(&s, app, w, TouchDragEvent{TouchEnded, at, at, Bounds{}});
  Draw();
  Draw();
  // Cuts the selected range out of the value: start 6 and end 11 give five characters from offset
  // 6.
  EXPECT_EQ(FieldText(InputValue(&s)).substr(size_t(s.selection.start), size_t(s.selection.end - s.selection.start)),
            "touch");
  EXPECT_NE(FieldFindId(out, "input-touch-selection"), nullptr);
}

}  // namespace
}  // namespace vorn::component
