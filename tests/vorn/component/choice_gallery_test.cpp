// The choice controls together in one headless frame (500 by 300), light and dark: check boxes
// unchecked, checked, indeterminate and disabled, a radio group, switches on, off and disabled, a
// segmented toggle group, a range slider whose end thumb is being dragged (its halo showing) and
// a split button. Each frame is kept as a PNG artefact; pixels are checked against the tokens.

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/component/button_group.h"
#include "vorn/component/check_box.h"
#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/component/radio.h"
#include "vorn/component/slider.h"
#include "vorn/component/switch.h"
#include "vorn/component/toggle.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/slider.h"

namespace vorn::component {
namespace {

Rgba ChoiceOver(Rgba top, Rgba under) {
  auto mix = [&](u8 a, u8 b) { return u8((int(a) * top.a + int(b) * (255 - top.a) + 127) / 255); };
  return Rgba{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

struct ChoiceShown {
  Bounds boxes[4], radios[3], tracks[3], toggles[3], halo, split;
};

struct ChoiceGallery {
  ChoiceShown* shown = nullptr;
  SliderState slider = SliderStateNew(0, 100, SliderValue::Range(20, 70), 1, SliderLinear);

  static El* Render(ChoiceGallery* g, Ctx* ctx) {
    ChoiceShown* s = g->shown;
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(*ThemeNow(ctx->app), "background"));
    struct Box {
      const char* id;
      bool checked, mixed, disabled;
    } boxes[4] = {
        {"c0", false, false, false}, {"c1", true, false, false}, {"c2", false, true, false}, {"c3", true, false, true}};
    for (int i = 0; i < 4; i++) {
      El* el = Checkbox::New(ctx, S(boxes[i].id))
                   ->Label(S("Box"))
                   ->Checked(boxes[i].checked)
                   ->Indeterminate(boxes[i].mixed)
                   ->Disabled(boxes[i].disabled)
                   ->IntoEl();
      el->firstChild->BoundsOut(&s->boxes[i]);
      root->Child(el->Absolute()->Left(10 + 110 * float(i))->Top(10));
    }
    RadioGroup* rg = RadioGroup::Horizontal(ctx, S("rg"))->Selected(1);
    rg->Child(S("Skip"))->Child(S("Overwrite"))->Child(S("Keep"));
    El* radios = rg->IntoEl();
    int i = 0;
    for (El* r = radios->firstChild->firstChild; r; r = r->next) r->firstChild->BoundsOut(&s->radios[i++]);
    root->Child(Div(ctx->arena)->Absolute()->Left(10)->Top(50)->W(400)->Child(radios));
    struct Sw {
      const char* id;
      bool on, disabled;
    } sws[3] = {{"s0", true, false}, {"s1", false, false}, {"s2", true, true}};
    for (int k = 0; k < 3; k++) {
      El* el =
          Switch::New(ctx, S(sws[k].id))->Label(S("Wi-Fi"))->Checked(sws[k].on)->Disabled(sws[k].disabled)->IntoEl();
      el->firstChild->BoundsOut(&s->tracks[k]);
      root->Child(el->Absolute()->Left(10 + 110 * float(k))->Top(90));
    }
    ToggleGroup* tg = ToggleGroup::New(ctx, S("tg"))->Segmented(true)->Outline();
    tg->Child(Toggle::New(ctx, S("l"))->Label(S("Left"))->Checked(true));
    tg->Child(Toggle::New(ctx, S("c"))->Label(S("Centre")));
    tg->Child(Toggle::New(ctx, S("r"))->Label(S("Right")));
    El* toggles = tg->IntoEl();
    i = 0;
    for (El* t = toggles->firstChild->firstChild; t; t = t->next) t->BoundsOut(&s->toggles[i++]);
    root->Child(toggles->Absolute()->Left(10)->Top(140));
    g->slider.dragging = true;  // the end thumb is being dragged: its halo shows
    El* slider = Slider::New(ctx, S("range"), &g->slider)->W(300)->IntoEl();
    for (El* c = slider->firstChild->firstChild; c; c = c->next)
      if (c->clickId == 0 && c->style.w > 16) c->BoundsOut(&s->halo);
    root->Child(slider->Absolute()->Left(20)->Top(200));
    PopupMenu* menu = PopupMenu::New(ctx, S("split-menu"))->MenuWithAction(S("Copy as path"), 1, 0);
    El* split = DropdownButton::New(ctx, S("split"))
                    ->Outline()
                    ->Menu(menu)
                    ->Button_(Button::New(ctx, S("copy"))->Label(S("Copy")))
                    ->IntoEl();
    root->Child(split->Absolute()->Left(10)->Top(250)->BoundsOut(&s->split));
    return root;
  }
};

TEST(ChoiceGallery, LightAndDarkFramesShowEachControlInItsTokens) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string what = mode == ThemeModeDark ? "dark" : "light";
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    ChoiceShown shown;
    Entity<ChoiceGallery> view = EntityNew<ChoiceGallery>(app);
    EntityGet(app, view)->shown = &shown;
    Window* w = TestWindowOpen(app, view.id, 500, 300, 1);
    ASSERT_NE(w, nullptr);
    TestDraw(w);
    TestAdvanceClock(app, 1000);  // springs settle
    w->redraw = true;
    HeadlessFrame frame(w, 500, 300);
    EXPECT_TRUE(frame.WritePng("component_frames", ("choice_gallery_" + what + ".png").c_str()));
    const Theme& t = *ThemeNow(app);
    Rgba bg = ThemeTokenByKey(t, "background").color;
    auto at = [&](Bounds b, f32 dx, f32 dy) { return ComponentPixel(frame, int(b.x + dx), int(b.y + dy)); };
    // Check boxes: the unchecked one is empty inside, the checked and indeterminate ones filled
    // with a mark, the disabled one at half strength.
    EXPECT_TRUE(ComponentNear(at(shown.boxes[0], 3, 3), bg, 2)) << what;
    EXPECT_EQ(at(shown.boxes[1], 2, 2), t.primary_background) << what;
    EXPECT_EQ(at(shown.boxes[2], 2, 2), t.primary_background) << what;
    EXPECT_GT(ComponentCountNear(frame, shown.boxes[1], t.primary_foreground, 40), 4) << what;
    EXPECT_GT(ComponentCountNear(frame, shown.boxes[2], t.primary_foreground, 40), 4) << what;
    Rgba half = ChoiceOver(RgbaOpacity(t.primary_background, 0.5f), bg);
    EXPECT_TRUE(ComponentNear(at(shown.boxes[3], 2, 2), half, 3))
        << what << " " << ComponentHex(at(shown.boxes[3], 2, 2));
    // Radios: the selected circle is filled in the primary colour, the others are not.
    EXPECT_EQ(at(shown.radios[1], shown.radios[1].w / 2, 2), t.primary_background) << what;
    EXPECT_NE(at(shown.radios[0], shown.radios[0].w / 2, 2), t.primary_background) << what;
    // Switches: on, off, disabled on at half alpha.
    EXPECT_EQ(at(shown.tracks[0], 5, shown.tracks[0].h / 2), t.primary_background) << what;
    EXPECT_EQ(at(shown.tracks[1], shown.tracks[1].w - 5, shown.tracks[1].h / 2), t.secondary_background) << what;
    Rgba sw = at(shown.tracks[2], 5, shown.tracks[2].h / 2);
    EXPECT_TRUE(ComponentNear(sw, half, 3)) << what << " " << ComponentHex(sw);
    // The toggle group: the pressed segment in the accent, the borders one line between.
    EXPECT_EQ(at(shown.toggles[0], 4, shown.toggles[0].h / 2), t.accent_background) << what;
    EXPECT_EQ(shown.toggles[1].x, shown.toggles[0].x + shown.toggles[0].w) << what;
    // The slider's halo: wider than the thumb, in the ring colour at half alpha.
    EXPECT_GT(shown.halo.w, 16) << what;
    Rgba ring = at(shown.halo, shown.halo.w / 2, 1);
    EXPECT_TRUE(ComponentNear(ring, ChoiceOver(RgbaOpacity(t.ring, 0.5f), bg), 24))
        << what << " " << ComponentHex(ring);
    // The split button: two halves side by side.
    EXPECT_GT(shown.split.w, 60) << what;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
