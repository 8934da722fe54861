// The accessibility projection and the window interface on headless windows: stable ids,
// names, large inputs, live announcements, change reports, text lines, slider steps and the
// actions assistive technology performs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime_fixture.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

struct Scene {
  std::function<El*(Ctx*)> build;
  std::vector<std::string> heard;
  static El* Render(Scene* s, Ctx* ctx) { return s->build ? s->build(ctx) : nullptr; }
  static void Hear(void* data, Ctx*, const void* event, u64 tag) {
    auto* s = static_cast<Scene*>(data);
    if (tag == 0) {
      auto* a = static_cast<const AccessibilityAnnouncement*>(event);
      s->heard.push_back(std::string(a->text.s, size_t(a->text.len)) + "/" + std::to_string(a->live));
    } else {
      s->heard.push_back("listener " + std::to_string(tag));
    }
  }
};

class Accessibility : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    scene = EntityNew<Scene>(app);
    w = WindowOpenView(app, base::Str("a11y"), 400, 300, scene.id, WinOpts{});
    ASSERT_NE(w, nullptr);
  }
  Scene& S() { return *EntityGet(app, scene); }
  void Frame() { WindowDrawFrameHeadless(w, 400, 300); }
  const base::Vec<AccessibilityNode>& Nodes() { return w->accessibility->nodes; }
  const AccessibilityNode* Named(const char* name) {
    for (const AccessibilityNode& n : Nodes()) {
      if (n.name.len == int(strlen(name)) && memcmp(n.name.s, name, n.name.len) == 0) return &n;
    }
    return nullptr;
  }
  Listener Tag(u64 tag) { return ListenerWithArg(scene.id, &Scene::Hear, tag); }

  Entity<Scene> scene;
  Window* w = nullptr;
};

std::string Shown(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string("(null)"); }

El* Button(Ctx* c, const char* label) { return Div(c->arena)->Role(RoleButton)->AriaLabel(base::Str(label)); }

TEST_F(Accessibility, IdsFollowPositionUnlessAFocusHandleOrIdNamesTheElement) {
  bool swapped = false;
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena);
    root->Child(Button(c, swapped ? "B" : "A"));
    root->Child(Button(c, swapped ? "A" : "B"));
    root->Child(Button(c, swapped ? "F2" : "F1")->FocusId(swapped ? 902 : 901));
    root->Child(Button(c, swapped ? "F1" : "F2")->FocusId(swapped ? 901 : 902));
    root->Child(Button(c, swapped ? "N2" : "N1")->Id(base::Str(swapped ? "n2" : "n1")));
    root->Child(Button(c, swapped ? "N1" : "N2")->Id(base::Str(swapped ? "n1" : "n2")));
    return root;
  };
  Frame();
  u32 a = Named("A")->id, b = Named("B")->id, f1 = Named("F1")->id, f2 = Named("F2")->id;
  u32 n1 = Named("N1")->id, n2 = Named("N2")->id;
  EXPECT_NE(a, b);
  swapped = true;
  Frame();
  EXPECT_EQ(Named("B")->id, a);  // the id stays with the first position
  EXPECT_EQ(Named("A")->id, b);
  EXPECT_EQ(Named("F1")->id, f1);  // handles keep theirs
  EXPECT_EQ(Named("F2")->id, f2);
  EXPECT_EQ(Named("N1")->id, n1);  // so do id texts
  EXPECT_EQ(Named("N2")->id, n2);
}

TEST_F(Accessibility, EqualIdentitiesKeepTheirIdsInOrderAndNewOnesAreNeverReused) {
  int count = 2;
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena);
    for (int i = 0; i < count; i++) root->Child(Button(c, "same")->FocusId(77));
    return root;
  };
  Frame();
  ASSERT_EQ(Nodes().len, 2);
  u32 first = Nodes()[0].id, second = Nodes()[1].id;
  Frame();
  EXPECT_EQ(Nodes()[0].id, first);
  EXPECT_EQ(Nodes()[1].id, second);
  count = 3;
  Frame();
  EXPECT_EQ(Nodes()[0].id, first);
  EXPECT_EQ(Nodes()[1].id, second);
  EXPECT_GT(Nodes()[2].id, second);
  count = 1;
  Frame();
  count = 3;
  Frame();
  EXPECT_GT(Nodes()[2].id, second + 1);  // the id of the dropped node does not come back
}

TEST_F(Accessibility, NamesComeFromLabelsOrTextChildren) {
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena);
    El* button = Div(c->arena)->Role(RoleButton);
    button->Child(TextEl(c->arena, base::Str("Save")));
    button->Child(Div(c->arena)->Child(TextEl(c->arena, base::Str("all"))));
    El* nested = Div(c->arena)->Role(RoleImage)->AriaLabel(base::Str("icon"));
    nested->Child(TextEl(c->arena, base::Str("hidden")));
    button->Child(nested);
    root->Child(button);
    root->Child(Div(c->arena)->Role(RoleLabel)->AriaValue(base::Str("42"))->Child(TextEl(c->arena, base::Str("x"))));
    return root;
  };
  Frame();
  ASSERT_EQ(Nodes().len, 3);
  EXPECT_NE(Named("Save all"), nullptr);  // joined with spaces, not into the image
  EXPECT_NE(Named("icon"), nullptr);
  EXPECT_EQ(Nodes()[2].role, RoleLabel);
  EXPECT_EQ(Nodes()[2].name.len, 0);
  EXPECT_EQ(Nodes()[1].parent, 0);
}

// Names and focus handles gathered from below skip what nested nodes with a role hold, before and
// after them, at any depth.
TEST_F(Accessibility, NestedNodesKeepTheirTextsAndFocusHandlesToThemselves) {
  S().build = [&](Ctx* c) {
    base::Arena* a = c->arena;
    El* link = Div(a)->Role(RoleLink);
    link->Child(TextEl(a, base::Str("open")));
    El* inner = Div(a)->Role(RoleButton);
    inner->Child(Div(a)->FocusId(71)->Child(TextEl(a, base::Str("inner"))));
    El* innermost = Div(a)->Role(RoleCheckBox)->Child(TextEl(a, base::Str("deepest")));
    inner->Child(Div(a)->Child(innermost))->Child(TextEl(a, base::Str("again")));
    link->Child(Div(a)->Child(inner));
    link->Child(Div(a)->Child(TextEl(a, base::Str("the file")))->Child(Div(a)->FocusId(72)));
    return Div(a)->Child(link);
  };
  Frame();
  ASSERT_EQ(Nodes().len, 3);
  EXPECT_EQ(Shown(Nodes()[0].name), "open the file");
  EXPECT_EQ(Nodes()[0].focusId, 72);  // not the button's 71
  EXPECT_EQ(Shown(Nodes()[1].name), "inner again");
  EXPECT_EQ(Nodes()[1].focusId, 71);
  EXPECT_EQ(Shown(Nodes()[2].name), "deepest");
  EXPECT_EQ(Nodes()[2].focusId, 0);
}

TEST_F(Accessibility, ALargeInputExposesFourKibAroundItsCaret) {
  InputState field;
  field.mode = InputMultiLine;
  std::string text(2 << 20, 'a');
  text[1000000] = '\xC3';  // a two-byte character right at the window's start
  text[1000001] = '\xA9';
  InputSetValue(&field, base::Str(text.data(), int(text.size())));
  field.selection = Selection{1002049, 1002049};
  S().build = [&](Ctx* c) {
    return Div(c->arena)->Role(RoleMultilineTextInput)->AriaValue(base::Str("v"))->BindInputText(&field);
  };
  Frame();
  ASSERT_EQ(Nodes().len, 1);
  const AccessibilityNode& n = Nodes()[0];
  EXPECT_EQ(n.value.len, 0);
  EXPECT_EQ(n.textWindowStart, 1000000);  // 1002049 - 2048 = 1000001, moved back to the character start
  EXPECT_EQ(n.textWindow.len, 1002049 + 2048 - 1000000);
  EXPECT_TRUE(WindowAccessibilityHasText(n));
  EXPECT_EQ(WindowAccessibilityTextValue(n).s, n.textWindow.s);
  Selection s;
  ASSERT_TRUE(WindowAccessibilityTextSelection(n, &s));
  EXPECT_EQ(s.start, 2049);
  EXPECT_EQ(WindowAccessibilityTextCaret(n), 2049);
  ASSERT_TRUE(WindowAccessibilitySetTextSelection(w, n, Selection{0, 0}, false));
  EXPECT_EQ(field.selection.start, 1000000);
  EXPECT_EQ(n.actions & ActSetValue, 0);  // more than 1 MiB: no new values
  base::Str value("short");
  EXPECT_FALSE(InputAccessibilitySetValue(&field, app, w, &value));
}

TEST_F(Accessibility, PasswordsAndHiddenValuesExposeNoText) {
  InputState password, hidden, plain;
  InputSetValue(&password, base::Str("secret"));
  InputSetValue(&hidden, base::Str("private"));
  InputSetValue(&plain, base::Str("hello"));
  InputSetAccessibility(&hidden, InputAccessibility::New(nullptr).WithValueExposed(false));
  plain.selection = Selection{4, 1};
  plain.selectionReversed = 1;
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena);
    root->Child(Div(c->arena)->Role(RolePasswordInput)->AriaLabel(base::Str("p"))->BindInputText(&password));
    root->Child(Div(c->arena)->Role(RoleTextInput)->AriaLabel(base::Str("h"))->BindInputText(&hidden));
    root->Child(Div(c->arena)->Role(RoleTextInput)->AriaLabel(base::Str("t"))->BindInputText(&plain));
    return root;
  };
  Frame();
  EXPECT_FALSE(WindowAccessibilityHasText(*Named("p")));
  EXPECT_EQ(WindowAccessibilityTextValue(*Named("p")).s, nullptr);
  EXPECT_FALSE(WindowAccessibilityHasText(*Named("h")));
  EXPECT_EQ(WindowAccessibilityTextValue(*Named("h")).s, nullptr);
  base::Str t = WindowAccessibilityTextValue(*Named("t"));
  EXPECT_EQ(std::string(t.s, size_t(t.len)), "hello");
  Selection s;
  ASSERT_TRUE(WindowAccessibilityTextSelection(*Named("t"), &s));
  EXPECT_EQ(s.start, 4);  // as stored: the start may exceed the end
  EXPECT_EQ(s.end, 1);
  EXPECT_EQ(WindowAccessibilityTextCaret(*Named("t")), 4);
}

TEST_F(Accessibility, OneAnnouncementPerLiveChangeAndNoneForAnUnchangedFrame) {
  std::string status = "Ready";
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena);
    root->Child(Div(c->arena)->Role(RoleStatus)->AriaLive(LivePolite)->AriaLabel(base::Str(status.c_str())));
    root->Child(Button(c, "Go"));
    return root;
  };
  Frame();
  WindowOnAccessibilityAnnouncement(w, Tag(0));
  Frame();
  EXPECT_EQ(S().heard, (std::vector<std::string>{"Ready/1"}));  // a new listener hears every region once
  int changes = HeadlessAccessibilityTreeChanges();
  Frame();
  EXPECT_EQ(S().heard.size(), 1u);
  EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes);  // nothing changed: the platform hears nothing
  status = "Copied 3 files";
  Frame();
  EXPECT_EQ(S().heard, (std::vector<std::string>{"Ready/1", "Copied 3 files/1"}));
  EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes + 1);
  Frame();
  EXPECT_EQ(S().heard.size(), 2u);
}

TEST_F(Accessibility, TextProvidersReplaceTheValueAndAddARunChildPerSlice) {
  static const char kText[] = "Hello big world";
  const AccessibilityTextRun runs[] = {
      {kText, 5}, {kText + 6, 3}, {kText + 10, 5}, {kText + 12, 10} /* past the end: skipped */};
  bool caret = true;
  S().build = [&](Ctx* c) {
    El* doc = Div(c->arena)->Role(RoleDocument)->AriaValue(base::Str("replaced"));
    doc->AccessibilityText(AccessibilityTextProvider{base::Str(kText), runs, 4, caret});
    doc->Child(Button(c, "After"));
    return Div(c->arena)->Child(doc);
  };
  Frame();
  ASSERT_EQ(Nodes().len, 5);
  const AccessibilityNode& doc = Nodes()[0];
  EXPECT_EQ(std::string(doc.value.s, size_t(doc.value.len)), kText);
  EXPECT_NE(doc.value.s, kText);  // a copy kept by the tree
  const char* names[] = {"Hello", "big", "world"};
  std::vector<u32> ids;
  for (int i = 0; i < 3; i++) {
    const AccessibilityNode& run = Nodes()[1 + i];
    EXPECT_EQ(run.role, RoleTextRun);
    EXPECT_EQ(run.parent, 0);
    EXPECT_EQ(std::string(run.name.s, size_t(run.name.len)), names[i]);
    EXPECT_EQ(run.value.s, doc.value.s + (runs[i].s - kText));  // slices of the node's copy
    EXPECT_EQ(run.actions, 0);
    ids.push_back(run.id);
  }
  EXPECT_EQ(Nodes()[4].parent, 0);  // the element's own children follow its runs
  Selection s;
  ASSERT_TRUE(WindowAccessibilityTextSelection(doc, &s));  // a caret: the whole text
  EXPECT_EQ(s.start, 0);
  EXPECT_EQ(s.end, 15);
  EXPECT_EQ(WindowAccessibilityTextCaret(doc), 15);
  caret = false;
  Frame();
  EXPECT_EQ(Nodes()[0].providerStart, -1);
  EXPECT_FALSE(WindowAccessibilityTextSelection(Nodes()[0], &s));
  EXPECT_EQ(WindowAccessibilityTextCaret(Nodes()[0]), 0);
  for (int i = 0; i < 3; i++) EXPECT_EQ(Nodes()[1 + i].id, ids[size_t(i)]);  // runs keep their ids
}

TEST_F(Accessibility, CaretPointsComeFromTheLastLayoutOfTheInputsText) {
  InputState field;
  InputSetValue(&field, base::Str("hello world"));
  Bounds shown{};
  S().build = [&](Ctx* c) {
    El* text = TextEl(c->arena, InputValue(&field))->Role(RoleTextInput)->AriaLabel(base::Str("Field"));
    text->AriaValue(InputValue(&field))->BindInput(&field)->BoundsOut(&shown);
    return Div(c->arena)->Pad(10)->Child(text);
  };
  base::PointF a{}, b{};
  EXPECT_FALSE(InputLastCaretPoint(&field, w, 0, &a));  // never laid out
  Frame();
  ASSERT_TRUE(InputLastCaretPoint(&field, w, 0, &a));
  ASSERT_TRUE(InputLastCaretPoint(&field, w, 5, &b));
  EXPECT_FLOAT_EQ(shown.x, 10);
  EXPECT_FLOAT_EQ(a.x, shown.x);
  EXPECT_GE(a.y, shown.y);
  EXPECT_LT(a.y, shown.y + shown.h);
  f32 hello = 0;
  ASSERT_TRUE(TextMeasureAdvance(&w->paint, base::Str("hello"), field.fontSize, field.textStyle, &hello));
  EXPECT_NEAR(b.x - a.x, hello, 0.01);
  EXPECT_FLOAT_EQ(b.y, a.y);
  Bounds range{};
  ASSERT_TRUE(WindowAccessibilityTextRangeBounds(w, *Named("Field"), Selection{5, 0}, &range));
  EXPECT_NEAR(range.x, a.x, 0.01);
  EXPECT_NEAR(range.w, hello, 0.01);
  field.masked = 1;  // bullets are painted: the points measure them
  f32 bullets = 0;
  ASSERT_TRUE(
      TextMeasureAdvance(&w->paint, base::Str("\xE2\x80\xA2\xE2\x80\xA2"), field.fontSize, field.textStyle, &bullets));
  ASSERT_TRUE(InputLastCaretPoint(&field, w, 2, &b));
  EXPECT_NEAR(b.x - a.x, bullets, 0.01);
  field.masked = 0;
  InputSetValue(&field, base::Str("changed"));
  EXPECT_FALSE(InputLastCaretPoint(&field, w, 0, &a));  // the layout shows an older text
  Frame();
  EXPECT_TRUE(InputLastCaretPoint(&field, w, 0, &a));
}

TEST_F(Accessibility, LineRangesAndTheLineAtAnOffset) {
  struct LineCase {
    const char* text;
    int line;
    bool ok;
    int start, end;
  };
  const LineCase ranges[] = {
      {"a\nb", 1, true, 2, 3}, {"a\nb", 2, false, 0, 0},  {"", 0, true, 0, 0},
      {"a\n", 1, true, 2, 2},  {"ab\ncd", 0, true, 0, 3}, {"x", -1, false, 0, 0},
  };
  for (const LineCase& c : ranges) {
    Selection s{-9, -9};
    EXPECT_EQ(AccessibilityTextLineRange(base::Str(c.text), c.line, &s), c.ok) << c.text << " " << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(s.start, c.start) << c.text << " " << c.line;
    EXPECT_EQ(s.end, c.end) << c.text << " " << c.line;
  }
  struct AtCase {
    const char* text;
    int offset, start, end;
  };
  const AtCase at[] = {
      {"ab\ncd", 1, 0, 3}, {"ab\ncd", 3, 3, 5}, {"ab\ncd", 99, 3, 5}, {"ab\ncd", -4, 0, 3}, {"\xC3\xA9\nz", 1, 0, 3},
  };
  for (const AtCase& c : at) {
    Selection s = AccessibilityTextLineAt(base::Str(c.text), c.offset);
    EXPECT_EQ(s.start, c.start) << c.offset;
    EXPECT_EQ(s.end, c.end) << c.offset;
  }
}

// A node takes the first input and slider of its subtree in tree order, however deep and whatever
// lies between (an element with a role of its own too); a document takes no input from below and
// only slider roles look below for a slider.
TEST_F(Accessibility, NodesTakeTheFirstInputAndSliderBelowThemInTreeOrder) {
  InputState first, second, inDocument;
  SliderState thumb, later;
  S().build = [&](Ctx* c) {
    base::Arena* a = c->arena;
    El* list = Div(a)->Role(RoleList)->AriaLabel(base::Str("list"));
    list->Child(Div(a)->Role(RoleListItem)->AriaLabel(base::Str("plain")));
    El* item = Div(a)->Role(RoleListItem)->AriaLabel(base::Str("item"));
    item->Child(Div(a)->Child(Div(a)->Child(Div(a)->BindInput(&first))));
    list->Child(item)->Child(Div(a)->Child(Div(a)->BindInput(&second)));
    list->Child(Div(a)->BindSlider(&later, 0));
    El* slider = Div(a)->Role(RoleSlider)->AriaLabel(base::Str("slider"));
    slider->Child(Div(a)->Child(Div(a)->BindSlider(&thumb, 0)))->Child(Div(a)->BindSlider(&later, 0));
    El* doc = Div(a)->Role(RoleDocument)->AriaLabel(base::Str("doc"));
    doc->Child(Div(a)->BindInput(&inDocument));
    return Div(a)->Child(list)->Child(slider)->Child(doc);
  };
  Frame();
  ASSERT_NE(Named("list"), nullptr);
  EXPECT_EQ(Named("list")->input, &first);
  EXPECT_EQ(Named("item")->input, &first);
  EXPECT_EQ(Named("plain")->input, nullptr);
  EXPECT_EQ(Named("list")->slider, nullptr);
  EXPECT_EQ(Named("slider")->slider, &thumb);
  EXPECT_EQ(Named("slider")->input, nullptr);
  EXPECT_EQ(Named("slider")->actions & (ActIncrement | ActDecrement), ActIncrement | ActDecrement);
  EXPECT_EQ(Named("doc")->input, nullptr);
}

// A slider's state released between two frames: the node made of it is the last frame's, and an
// assistive technology's value set before the next frame must not reach the released state. A
// state made next at the same address (the storage given to both, so the reuse is certain) is the
// node's slider again at the next frame, though the node's sources look the same.
TEST_F(Accessibility, ANodeLetsGoOfASliderReleasedBeforeTheNextFrame) {
  alignas(SliderState) unsigned char storage[sizeof(SliderState)];
  SliderState* thumb = new (storage) SliderState();
  thumb->max = 100;
  S().build = [&](Ctx* c) {
    El* slider = Div(c->arena)->Role(RoleSlider)->AriaLabel(base::Str("slider"));
    if (thumb) slider->Child(Div(c->arena)->BindSlider(thumb, 0));
    return Div(c->arena)->Child(slider);
  };
  Frame();
  ASSERT_NE(Named("slider"), nullptr);
  ASSERT_EQ(Named("slider")->slider, thumb);
  u32 id = Named("slider")->id;
  thumb->~SliderState();
  float applied = -1;
  EXPECT_FALSE(WindowAccessibilitySetNumericValue(w, id, 40, &applied));
  EXPECT_EQ(applied, -1);

  thumb = new (storage) SliderState();
  thumb->max = 100;
  Frame();
  ASSERT_NE(Named("slider"), nullptr);
  EXPECT_EQ(Named("slider")->slider, thumb);
  EXPECT_TRUE(WindowAccessibilitySetNumericValue(w, Named("slider")->id, 40, &applied));
  EXPECT_EQ(applied, 40);
  S().build = nullptr;
  Frame();
  thumb->~SliderState();
}

TEST_F(Accessibility, SlidersStepWithoutHandlersAndRefuseWhenDisabled) {
  SliderState slider, disabled;
  slider.min = 0;
  slider.max = 50;
  slider.value = 10;
  disabled = slider;
  std::vector<float> heard;
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena);
    root->Child(Div(c->arena)->Role(RoleSlider)->AriaLabel(base::Str("s"))->BindSlider(&slider, 0));
    root->Child(
        Div(c->arena)->Role(RoleSlider)->AriaLabel(base::Str("d"))->AriaDisabled(true)->BindSlider(&disabled, 0));
    return root;
  };
  Frame();
  const AccessibilityNode* s = Named("s");
  EXPECT_EQ(s->actions & (ActIncrement | ActDecrement), ActIncrement | ActDecrement);
  EXPECT_EQ(Named("d")->actions, 0);
  EXPECT_TRUE(WindowAccessibilityPerform(w, s->id, AccessibilityIncrement, base::Str()));
  EXPECT_FLOAT_EQ(slider.value, 10.5f);
  EXPECT_TRUE(WindowAccessibilityPerform(w, s->id, AccessibilityDecrement, base::Str()));
  EXPECT_TRUE(WindowAccessibilityPerform(w, s->id, AccessibilityDecrement, base::Str()));
  EXPECT_FLOAT_EQ(slider.value, 9.5f);
  EXPECT_FALSE(WindowAccessibilityPerform(w, Named("d")->id, AccessibilityIncrement, base::Str()));
  float applied = -1;
  EXPECT_FALSE(WindowAccessibilitySetNumericValue(w, s->id, INFINITY, &applied));
  EXPECT_TRUE(WindowAccessibilitySetNumericValue(w, s->id, 80, &applied));
  EXPECT_FLOAT_EQ(applied, 50);
  slider.value = 50;
  EXPECT_FALSE(WindowAccessibilityPerform(w, s->id, AccessibilityIncrement, base::Str()));  // nothing moved
}

TEST_F(Accessibility, SliderThumbsSnapClampAndKeepTheirOrder) {
  struct ThumbCase {
    const char* name;
    float min, max, step, start, value;
    bool range, startThumb;
    float delta;
    bool changed;
    float wantStart, wantValue;
  };
  const ThumbCase cases[] = {
      {"snaps to the step grid from the minimum", 1, 11, 2, 0, 3, false, false, 2.6f, true, 0, 5},
      {"clamps at the maximum", 0, 10, 0, 0, 9, false, false, 5, true, 0, 10},
      {"the value stops at the start", 0, 10, 1, 4, 6, true, false, -5, true, 4, 4},
      {"the start stops at the value", 0, 10, 1, 4, 6, true, true, 5, true, 6, 6},
      {"a single slider moves its value even when the start is asked for", 0, 10, 1, 0, 2, false, true, 1, true, 0, 3},
      {"an inverted range moves nothing", 10, 0, 1, 0, 5, false, false, 1, false, 0, 5},
      {"a start above the value moves nothing", 0, 10, 1, 7, 5, true, false, 1, false, 7, 5},
  };
  for (const ThumbCase& c : cases) {
    SliderState s;
    s.min = c.min, s.max = c.max, s.step = c.step, s.start = c.start, s.value = c.value;
    s.flags = c.range ? u32(SliderRange) : 0u;
    EXPECT_EQ(SliderStepThumb(&s, c.startThumb, c.delta), c.changed) << c.name;
    EXPECT_FLOAT_EQ(s.start, c.wantStart) << c.name;
    EXPECT_FLOAT_EQ(s.value, c.wantValue) << c.name;
  }
}

TEST_F(Accessibility, PressRunsTheClickListenerBeforeTheClickAction) {
  const u32 kAct = 4411;
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena)->OnAction(kAct, Tag(2));
    El* inner = Div(c->arena)->FocusId(55);
    inner->Child(Div(c->arena)->Role(RoleButton)->AriaLabel(base::Str("Both"))->OnClick(Tag(1))->OnClickAction(kAct));
    inner->Child(Div(c->arena)
                     ->Role(RoleButton)
                     ->AriaLabel(base::Str("Default"))
                     ->OnClick(Tag(3))
                     ->OnAccessibilityDefault(Tag(4)));
    inner->Child(Div(c->arena)->Role(RoleButton)->AriaLabel(base::Str("Inert")));
    return root->Child(inner);
  };
  Frame();
  ASSERT_TRUE(WindowAccessibilityPerform(w, Named("Both")->id, AccessibilityPress, base::Str()));
  EXPECT_EQ(S().heard, (std::vector<std::string>{"listener 1", "listener 2"}));
  S().heard.clear();
  ASSERT_TRUE(WindowAccessibilityPerform(w, Named("Default")->id, AccessibilityPress, base::Str()));
  EXPECT_EQ(S().heard, (std::vector<std::string>{"listener 4"}));  // the default action replaces the click
  EXPECT_FALSE(WindowAccessibilityPerform(w, Named("Inert")->id, AccessibilityPress, base::Str()));
  EXPECT_FALSE(WindowAccessibilityPerform(w, 999999, AccessibilityPress, base::Str()));
  EXPECT_FALSE(WindowAccessibilityPerform(w, Named("Both")->id, AccessibilityAction(9), base::Str()));
}

TEST_F(Accessibility, SetValueAndFocusGoThroughTheInput) {
  InputState field;
  InputSetValue(&field, base::Str("old"));
  S().build = [&](Ctx* c) {
    return Div(c->arena)->Role(RoleTextInput)->AriaLabel(base::Str("Name"))->BindInput(&field);
  };
  Frame();
  const AccessibilityNode* n = Named("Name");
  ASSERT_NE(n, nullptr);
  EXPECT_NE(n->focusId, 0);
  EXPECT_EQ(n->actions & (ActFocus | ActSetValue), ActFocus | ActSetValue);
  EXPECT_TRUE(WindowAccessibilityPerform(w, n->id, AccessibilitySetValue, base::Str("new text")));
  EXPECT_EQ(std::string(InputValue(&field).s, size_t(InputValue(&field).len)), "new text");
  EXPECT_EQ(field.selection.start, 8);  // a single-line field: caret at the end
  EXPECT_TRUE(WindowAccessibilityPerform(w, n->id, AccessibilityFocus, base::Str()));
  EXPECT_EQ(WindowFocusedId(w), n->focusId);
  Frame();
  EXPECT_EQ(HeadlessAccessibilityFocusedNode(), Named("Name")->id);
  field.readOnly = true;
  EXPECT_FALSE(InputAccessibilitySetValue(&field, app, w, nullptr));
  base::Str value("x");
  EXPECT_FALSE(InputAccessibilitySetValue(&field, app, w, &value));
}

TEST_F(Accessibility, SelectedRangesAreClampedAndKeepTheirDirection) {
  InputState field;
  InputSetValue(&field, base::Str("h\xC3\xA9llo"));  // 6 bytes, the second character is two
  InputSetSelectedRangeWithDirection(&field, app, w, 2, 5, true);
  EXPECT_EQ(field.selection.start, 1);  // 2 is inside the two-byte character
  EXPECT_EQ(field.selection.end, 5);
  EXPECT_EQ(InputCursor(&field), 1);
  InputSetSelectedRangeWithDirection(&field, app, w, -3, 40, false);
  EXPECT_EQ(field.selection.start, 0);
  EXPECT_EQ(field.selection.end, 6);
  EXPECT_EQ(InputCursor(&field), 6);
}

// What a frame of the kept-node tests builds: a list of unchanged rows, then a deep branch whose
// innermost parts each test changes.
struct Knobs {
  std::string label = "deep", live = "Idle", text = "inner text";
  u8 role = RoleButton;
  int extra = 0;  // extra children of the deep group (negative: its one child goes)
  int focusBelow = 0;
  bool click = true;
};

El* KeptTree(Ctx* c, const Knobs& k, const Listener& click) {
  base::Arena* a = c->arena;
  El* root = Div(a);
  El* list = Div(a)->Role(RoleList)->AriaLabel(base::Str("rows"));
  for (int i = 0; i < 40; i++) {
    list->Child(
        Div(a)->Role(RoleListItem)->Child(TextEl(a, base::StrDup(a, base::Str(("row " + std::to_string(i)).c_str())))));
  }
  root->Child(list);
  El* branch = Div(a)->Role(RoleGroup)->AriaLabel(base::Str("branch"));
  El* deep = Div(a);
  branch->Child(Div(a)->Child(Div(a)->Child(deep)));
  El* target = Div(a)->Role(k.role)->AriaLabel(base::StrDup(a, base::Str(k.label.c_str())));
  if (k.click) target->OnClick(click);
  deep->Child(target);
  El* group = Div(a)->Role(RoleGroup)->AriaLabel(base::Str("group"));
  if (k.extra >= 0) group->Child(Div(a)->Role(RoleListItem)->AriaLabel(base::Str("child 0")));
  for (int i = 1; i <= k.extra; i++) {
    group->Child(
        Div(a)->Role(RoleListItem)->AriaLabel(base::StrDup(a, base::Str(("child " + std::to_string(i)).c_str()))));
  }
  deep->Child(group);
  El* named = Div(a)->Role(RoleLink);
  named->Child(Div(a)->Child(TextEl(a, base::StrDup(a, base::Str(k.text.c_str())))));
  if (k.focusBelow) named->Child(Div(a)->FocusId(k.focusBelow));
  deep->Child(named);
  deep->Child(Div(a)->Role(RoleStatus)->AriaLive(LivePolite)->AriaLabel(base::StrDup(a, base::Str(k.live.c_str()))));
  root->Child(branch);
  El* tail = Div(a)->Role(RoleList);
  for (int i = 0; i < 20; i++) tail->Child(Div(a)->Role(RoleListItem)->AriaLabel(base::Str("tail")));
  return root->Child(tail);
}

// Unchanged frames keep their nodes; every kind of change deep in an otherwise unchanged tree
// still reaches the nodes, tells the platform once and is kept by the next unchanged frame.
TEST_F(Accessibility, ChangesDeepInAnUnchangedTreeReachTheNodes) {
  struct Case {
    const char* what;
    std::function<void(Knobs&)> change;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"label", [](Knobs& k) { k.label = "renamed"; },
       [this] {
         ASSERT_NE(Named("renamed"), nullptr);
         EXPECT_EQ(Named("deep"), nullptr);
       }},
      {"role", [](Knobs& k) { k.role = RoleCheckBox; }, [this] { EXPECT_EQ(Named("deep")->role, RoleCheckBox); }},
      {"live text", [](Knobs& k) { k.live = "Copied 2 files"; },
       [this] { EXPECT_NE(Named("Copied 2 files"), nullptr); }},
      {"added child", [](Knobs& k) { k.extra = 2; },
       [this] {
         ASSERT_NE(Named("child 2"), nullptr);
         EXPECT_EQ(Shown(Nodes()[Named("child 2")->parent].name), "group");
         EXPECT_NE(Named("tail"), nullptr);
       }},
      {"removed child", [](Knobs& k) { k.extra = -1; }, [this] { EXPECT_EQ(Named("child 0"), nullptr); }},
      {"text of a child", [](Knobs& k) { k.text = "other text"; }, [this] { EXPECT_NE(Named("other text"), nullptr); }},
      {"focus below", [](Knobs& k) { k.focusBelow = 321; },
       [this] {
         EXPECT_EQ(Named("inner text")->focusId, 321);
         EXPECT_NE(Named("inner text")->actions & ActFocus, 0);
       }},
      {"click handler", [](Knobs& k) { k.click = false; }, [this] { EXPECT_EQ(Named("deep")->actions & ActPress, 0); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    Knobs knobs;
    S().build = [&](Ctx* c) { return KeptTree(c, knobs, Tag(7)); };
    Frame();
    Frame();
    ASSERT_NE(Named("deep"), nullptr);
    EXPECT_EQ(Named("Idle")->liveChanged, 0);  // kept, and no longer new
    int count = Nodes().len;
    u32 rowId = Named("row 39")->id, tailId = Nodes()[count - 1].id;
    int changes = HeadlessAccessibilityTreeChanges();
    test.change(knobs);
    Frame();
    test.check();
    EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes + 1);
    EXPECT_EQ(Named(knobs.live.c_str())->liveChanged, knobs.live != "Idle");
    EXPECT_EQ(Named("row 39")->id, rowId);  // the unchanged nodes keep their ids
    EXPECT_EQ(Nodes()[Nodes().len - 1].id, tailId);
    Frame();  // kept as changed
    test.check();
    EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes + 1);
    EXPECT_EQ(Named(knobs.live.c_str())->liveChanged, 0);
    for (int i = 0; i < Nodes().len; i++) {  // parents always come first and texts stay readable
      EXPECT_LT(Nodes()[i].parent, i);
      if (Nodes()[i].name.s) {
        EXPECT_EQ(Nodes()[i].name.s[Nodes()[i].name.len], '\0');
      }
    }
    EXPECT_EQ(Nodes()[1].name.len, 5);  // "row 0"
    EXPECT_EQ(Shown(Nodes()[1].name), "row 0");
  }
}

// A kept node acts through this frame's element, not the one it was made from.
TEST_F(Accessibility, KeptNodesActThroughTheNewestElement) {
  int frame = 0;
  S().build = [&](Ctx* c) { return Div(c->arena)->Child(Button(c, "Go")->OnClick(Tag(u64(100 + frame)))); };
  Frame();
  u32 id = Named("Go")->id;
  frame = 1;
  Frame();
  int changes = HeadlessAccessibilityTreeChanges();
  frame = 2;
  Frame();
  EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes);  // a new listener is not something the platform sees
  EXPECT_EQ(Named("Go")->id, id);
  ASSERT_TRUE(WindowAccessibilityPerform(w, id, AccessibilityPress, base::Str()));
  EXPECT_EQ(S().heard, (std::vector<std::string>{"listener 102"}));
}

// Inputs change in place: their text, selection and editability reach the node although the
// element tree is the same.
TEST_F(Accessibility, InputChangesInPlaceAreSeenByTheNextFrame) {
  InputState field;
  InputSetValue(&field, base::Str("one"));
  S().build = [&](Ctx* c) {
    return Div(c->arena)->Child(Div(c->arena)->Role(RoleTextInput)->AriaLabel(base::Str("f"))->BindInputText(&field));
  };
  Frame();
  Frame();
  int changes = HeadlessAccessibilityTreeChanges();
  InputSetValue(&field, base::Str("two words"));
  Frame();
  EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes + 1);
  EXPECT_EQ(Shown(WindowAccessibilityTextValue(*Named("f"))), "two words");
  field.selection = Selection{1, 3};
  Frame();
  EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes + 2);
  field.readOnly = true;
  Frame();
  EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes + 3);
  EXPECT_EQ(Named("f")->actions & ActSetValue, 0);
  Frame();
  EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes + 3);
}

// An editor state released between frames is let go of by the node that showed it. The field
// made next may live where the released one did (the allocator hands a freed block to the next
// request of its size; here it is made in the same storage) with the same text, focus handle and
// caret, so that everything its node is made from is as before: the node is the new field's.
TEST_F(Accessibility, AFieldMadeWhereAReleasedOneWasIsItsNodesInput) {
  alignas(InputState) static unsigned char storage[sizeof(InputState)];
  InputState* field = new (storage) InputState();
  InputSetValue(field, base::Str("same"));
  S().build = [&](Ctx* c) {
    return Div(c->arena)->Role(RoleTextInput)->AriaLabel(base::Str("f"))->BindInputText(field);
  };
  Frame();
  ASSERT_NE(Named("f"), nullptr);
  ASSERT_EQ(Named("f")->input, field);
  int focusId = field->focusId;
  field->~InputState();
  EXPECT_EQ(Named("f")->input, nullptr) << "the node let go of the released field";
  field = new (storage) InputState();
  InputSetValue(field, base::Str("same"));
  field->focusId = focusId;
  Frame();
  ASSERT_NE(Named("f"), nullptr);
  EXPECT_EQ(Named("f")->input, field);
  EXPECT_EQ(Shown(WindowAccessibilityTextValue(*Named("f"))), "same");
  EXPECT_TRUE(WindowAccessibilityPerform(w, Named("f")->id, AccessibilitySetValue, base::Str("typed")));
  EXPECT_EQ(Shown(InputValue(field)), "typed");
  field->~InputState();
}

// Texts outlive many frames of changes: the tree's text store is compacted, and kept nodes, text
// runs (slices of their owner's copy) and document sources move with it intact.
TEST_F(Accessibility, KeptTextsSurviveTheStoreBeingCompacted) {
  static const char kText[] = "alpha beta";
  const AccessibilityTextRun runs[] = {{kText, 5}, {kText + 6, 4}};
  u64 stamp = 1;
  int count = 0;
  auto text = [](void*, const AccessibilityNode*) { return base::Str("document text"); };
  std::string big(40000, 'x');
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena);
    El* owner = Div(c->arena)->Role(RoleParagraph)->AriaLabel(base::Str("owner"));
    owner->AccessibilityText(AccessibilityTextProvider{base::Str(kText), runs, 2, false});
    root->Child(owner);
    AccessibilityDocumentSource source{};
    source.text = text;
    source.textStamp = stamp;
    root->Child(Div(c->arena)->AriaLabel(base::Str("doc"))->AccessibilityDocument(&source));
    big[0] = char('a' + count % 26);
    root->Child(Div(c->arena)->Role(RoleStatus)->AriaLabel(base::StrDup(c->arena, base::Str(big.c_str()))));
    return root;
  };
  for (count = 0; count < 30; count++) Frame();  // about 1.2 MB of changed labels
  ASSERT_NE(Named("owner"), nullptr);
  const AccessibilityNode* owner = Named("owner");
  EXPECT_EQ(Shown(owner->value), kText);
  EXPECT_EQ(Shown(Named("alpha")->value), "alpha");
  EXPECT_EQ(Named("alpha")->value.s, owner->value.s);
  EXPECT_EQ(Named("beta")->value.s, owner->value.s + 6);
  ASSERT_NE(Named("doc"), nullptr);
  EXPECT_EQ(Shown(WindowAccessibilityTextValue(*Named("doc"))), "document text");
  EXPECT_FALSE(Named("doc")->documentTextChanged);
  stamp = 2;
  Frame();
  EXPECT_TRUE(Named("doc")->documentTextChanged);
  Frame();
  EXPECT_FALSE(Named("doc")->documentTextChanged);  // told once
  EXPECT_EQ(Nodes()[Nodes().len - 1].name.len, 40000);
}

// A node that changes one field is written again, but its unchanged texts keep their copies, so
// a frame that changes a state does not copy every text again.
TEST_F(Accessibility, AChangedNodeKeepsTheCopiesOfItsUnchangedTexts) {
  u8 toggled = ToggledOff;
  S().build = [&](Ctx* c) {
    return Div(c->arena)->Child(
        Div(c->arena)->Role(RoleCheckBox)->AriaLabel(base::Str("Hidden files"))->AriaToggled(toggled));
  };
  Frame();
  const char* copy = Nodes()[0].name.s;
  for (int i = 0; i < 4; i++) {
    toggled = toggled == ToggledOn ? ToggledOff : ToggledOn;
    int changes = HeadlessAccessibilityTreeChanges();
    Frame();
    EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes + 1);
    EXPECT_EQ(Nodes()[0].toggled, toggled);
    EXPECT_EQ(Nodes()[0].name.s, copy);
  }
}

// A list that grows past its buffer keeps the nodes before the growth (their texts are not copied
// again) and they act through this frame's elements; when it shrinks, a node that takes the slot
// of a text run gets texts of its own, not the run's slice of its owner's text.
TEST_F(Accessibility, GrowingAndShrinkingListsKeepTheNodesBeforeTheChange) {
  static const char kText[] = "alpha beta";
  const AccessibilityTextRun runs[] = {{kText, 5}, {kText + 6, 4}};
  int rows = 2, frame = 0;
  bool provider = true;
  S().build = [&](Ctx* c) {
    El* root = Div(c->arena);
    root->Child(Button(c, "first")->OnClick(Tag(u64(100 + frame))));
    El* owner = Div(c->arena)->Role(RoleParagraph)->AriaLabel(base::Str("owner"));
    if (provider) owner->AccessibilityText(AccessibilityTextProvider{base::Str(kText), runs, 2, false});
    root->Child(owner);
    for (int i = 0; i < rows; i++) {
      std::string label = i == 0 ? "alpha" : "row " + std::to_string(i);
      root->Child(Button(c, "")->AriaLabel(base::StrDup(c->arena, base::Str(label.c_str()))));
    }
    return root;
  };
  Frame();
  ASSERT_NE(Named("first"), nullptr);
  const char* firstName = Named("first")->name.s;
  const char* ownerValue = Named("owner")->value.s;
  u32 firstId = Named("first")->id;
  frame = 1, rows = 3000;
  Frame();
  ASSERT_EQ(Nodes().len, 4 + 3000);
  EXPECT_EQ(Named("first")->name.s, firstName);
  EXPECT_EQ(Named("owner")->value.s, ownerValue);
  EXPECT_EQ(Named("first")->id, firstId);
  ASSERT_TRUE(WindowAccessibilityPerform(w, firstId, AccessibilityPress, base::Str()));
  EXPECT_EQ(S().heard, (std::vector<std::string>{"listener 101"}));
  frame = 2, rows = 2, provider = false;
  Frame();
  ASSERT_EQ(Nodes().len, 4);
  EXPECT_EQ(Nodes()[2].role, RoleButton);
  EXPECT_EQ(Shown(Nodes()[2].name), "alpha");
  EXPECT_EQ(Nodes()[2].name.s[5], '\0');  // a copy of its own
  EXPECT_EQ(Shown(Nodes()[3].name), "row 1");
  EXPECT_EQ(Nodes()[1].value.s, nullptr);
  int changes = HeadlessAccessibilityTreeChanges();
  Frame();
  EXPECT_EQ(HeadlessAccessibilityTreeChanges(), changes);
  ASSERT_TRUE(WindowAccessibilityPerform(w, firstId, AccessibilityPress, base::Str()));
  EXPECT_EQ(S().heard.back(), "listener 102");
}

}  // namespace
}  // namespace vorn
