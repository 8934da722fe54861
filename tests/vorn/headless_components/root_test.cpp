// Root plug-in registration: in order, once per table, nothing for a null application or table.
// A window's frames run the registered plug-ins: build once, then prepare before the content,
// render after it (its layer appended after the content), style the root, decorate it; the
// states drop with the window. A Root entity composes the window's root element itself: id
// "root", key context "Root", the text-selection layer, the view and the layers in registration
// order; it keeps the plug-in states (built at creation with a window, else on its first frame)
// and drops them with itself; the frame driver leaves such a window's plug-ins alone.

#include "vorn/headless_components/root.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "test_str.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {
namespace {

const RootPlugin kFirstPlugin = {};
const RootPlugin kSecondPlugin = {};

TEST(RootPlugins, RegisterInOrderOncePerTable) {
  App* app = TestAppNew();
  EXPECT_EQ(RootRegisteredPlugins(app), nullptr);
  Root::RegisterPlugin(nullptr, &kFirstPlugin);
  Root::RegisterPlugin(app, nullptr);
  EXPECT_EQ(RootRegisteredPlugins(app), nullptr);

  Root::RegisterPlugin(app, &kSecondPlugin);
  Root::RegisterPlugin(app, &kFirstPlugin);
  Root::RegisterPlugin(app, &kSecondPlugin);
  const base::Vec<const RootPlugin*>* list = RootRegisteredPlugins(app);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->len, 2);
  EXPECT_EQ((*list)[0], &kSecondPlugin);
  EXPECT_EQ((*list)[1], &kFirstPlugin);
  TestAppFree(app);
}

// What the recording plug-in saw, in call order.
struct RootProbe {
  std::string calls;
  int built = 0, dropped = 0;
  El* content = nullptr;
  El* layer = nullptr;
  El* styled = nullptr;
  El* decorated = nullptr;
  Bounds layerBox, wrapperBox;
  bool renderLayer = true;
};
RootProbe* gRootProbe = nullptr;

void* ProbeBuild(Window*, App*) {
  gRootProbe->built++;
  gRootProbe->calls += "b";
  return gRootProbe;
}
void ProbeDrop(void* state) { static_cast<RootProbe*>(state)->dropped++; }
void ProbePrepare(void*, Ctx*) { gRootProbe->calls += "p"; }
void ProbeStyle(void*, El* root, Ctx*) {
  gRootProbe->calls += "s";
  gRootProbe->styled = root;
}
El* ProbeDecorate(void*, El* rootEl, Root*, Ctx* ctx) {
  gRootProbe->calls += "d";
  gRootProbe->decorated = Div(ctx->arena)->SizeFull()->BoundsOut(&gRootProbe->wrapperBox)->Child(rootEl);
  return gRootProbe->decorated;
}
El* ProbeRender(void*, Ctx* ctx) {
  gRootProbe->calls += "r";
  if (!gRootProbe->renderLayer) return nullptr;
  gRootProbe->layer = Div(ctx->arena)->W(10)->H(10)->BoundsOut(&gRootProbe->layerBox);
  return gRootProbe->layer;
}

const RootPlugin kProbePlugin = {ProbeBuild, ProbeDrop, ProbePrepare, ProbeStyle, ProbeDecorate, ProbeRender};

TEST(RootPlugins, EveryFrameRunsTheHooksAroundTheContent) {
  RootProbe probe;
  gRootProbe = &probe;
  App* app = TestAppNew();
  Root::RegisterPlugin(app, &kProbePlugin);
  Entity<BuildView> view = EntityNew<BuildView>(app);
  EntityGet(app, view)->build = [&probe](Ctx* c) {
    probe.calls += "c";
    probe.content = Div(c->arena)->SizeFull();
    return probe.content;
  };
  Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
  EXPECT_EQ(probe.calls, "bpcrsd");
  EXPECT_EQ(RootPluginState(w, &kProbePlugin), &probe);
  EXPECT_EQ(RootPluginState(w, &kFirstPlugin), nullptr);
  // The styled root holds the content, then a full-window container with the layer.
  ASSERT_NE(probe.styled, nullptr);
  EXPECT_EQ(probe.styled->firstChild, probe.content);
  ASSERT_NE(probe.styled->lastChild, probe.content);
  EXPECT_EQ(probe.styled->lastChild->firstChild, probe.layer);
  EXPECT_EQ(probe.decorated->firstChild, probe.styled);
  // The decorated root replaced the root: it and the layer were laid out.
  EXPECT_FLOAT_EQ(probe.wrapperBox.w, 200);
  EXPECT_FLOAT_EQ(probe.layerBox.w, 10);

  probe.calls.clear();
  probe.renderLayer = false;
  w->redraw = true;
  TestDraw(w);
  EXPECT_EQ(probe.calls, "pcrsd");  // built once
  EXPECT_EQ(probe.styled->firstChild, probe.content);
  EXPECT_EQ(probe.styled->lastChild, probe.content);  // no layer: no container
  EXPECT_EQ(probe.built, 1);
  EXPECT_EQ(probe.dropped, 0);
  TestAppFree(app);
  EXPECT_EQ(probe.dropped, 1);
  gRootProbe = nullptr;
}

TEST(RootPlugins, WithoutPluginsTheRootIsTheContent) {
  App* app = TestAppNew();
  El* content = nullptr;
  Entity<BuildView> view = EntityNew<BuildView>(app);
  EntityGet(app, view)->build = [&content](Ctx* c) {
    content = Div(c->arena)->SizeFull();
    return content;
  };
  Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
  EXPECT_EQ(RootPluginState(w, &kFirstPlugin), nullptr);
  EXPECT_EQ(RootFrameFinish(w, content), content);
  TestAppFree(app);
}

TEST(RootPlugins, StateIsBuiltBeforeTheFirstFrameOnDemand) {
  RootProbe probe;
  gRootProbe = &probe;
  App* app = TestAppNew();
  Root::RegisterPlugin(app, &kProbePlugin);
  Window* w = WindowAlloc(app, WinOpts{});
  EXPECT_EQ(RootPluginState(w, &kProbePlugin), nullptr);
  EXPECT_EQ(RootPluginStateEnsure(w, &kProbePlugin), &probe);
  EXPECT_EQ(RootPluginStateEnsure(w, &kProbePlugin), &probe);
  EXPECT_EQ(probe.built, 1);
  TestAppFree(app);
  EXPECT_EQ(probe.dropped, 1);
  gRootProbe = nullptr;
}

// --- The Root entity ---

// A plug-in whose layer is a 10 by 10 element tagged with its name, and one that renders nothing.
El* LayerA(void*, Ctx* ctx) { return Div(ctx->arena)->Id(base::Str("layer-a"))->W(10)->H(10); }
El* LayerB(void*, Ctx* ctx) { return Div(ctx->arena)->Id(base::Str("layer-b"))->W(10)->H(10); }
El* NoLayer(void*, Ctx*) { return nullptr; }
const RootPlugin kLayerA = {nullptr, nullptr, nullptr, nullptr, nullptr, LayerA};
const RootPlugin kLayerB = {nullptr, nullptr, nullptr, nullptr, nullptr, LayerB};
const RootPlugin kQuiet = {nullptr, nullptr, nullptr, nullptr, nullptr, NoLayer};

// Catches the root element each frame, after its children are in place.
El* gStyledRoot = nullptr;
void CatchRoot(void*, El* root, Ctx*) { gStyledRoot = root; }
const RootPlugin kCatcher = {nullptr, nullptr, nullptr, CatchRoot, nullptr, nullptr};

std::vector<std::string> ChildIds(const El* el) {
  std::vector<std::string> ids;
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) ids.push_back(Std(c->id));
  return ids;
}

struct RootTest : ::testing::Test {
  App* app = TestAppNew();
  El* viewEl = nullptr;
  Entity<BuildView> view = EntityNew<BuildView>(app);
  RootTest() {
    gStyledRoot = nullptr;
    EntityGet(app, view)->build = [this](Ctx* c) {
      viewEl = Div(c->arena)->Id(base::Str("view"))->SizeFull();
      return viewEl;
    };
  }
  ~RootTest() override {
    TestAppFree(app);
    gStyledRoot = nullptr;
  }
  // A window opened around a new root of the view, drawn once.
  Window* OpenWithRoot() {
    Window* w = KitOpenWindow(app, base::Str("root"), 300, 200, view.id, WinOpts{});
    if (w) TestDraw(w);
    return w;
  }
};

TEST_F(RootTest, TheRootHoldsTheSelectionLayerTheViewAndTheLayersInOrder) {
  Root::RegisterPlugin(app, &kCatcher);
  Root::RegisterPlugin(app, &kLayerA);
  Root::RegisterPlugin(app, &kQuiet);
  Root::RegisterPlugin(app, &kLayerB);
  Window* w = OpenWithRoot();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(gStyledRoot, nullptr);
  EXPECT_EQ(Std(gStyledRoot->id), "root");
  EXPECT_EQ(gStyledRoot->KeyContextGet(), KeyContextOf(base::Str("Root")));
  EXPECT_EQ(ChildIds(gStyledRoot), (std::vector<std::string>{"window-text-selection", "view", "<null>"}));
  const El* selection = gStyledRoot->firstChild;
  EXPECT_EQ(selection->bounds.w, 0);
  EXPECT_EQ(selection->bounds.h, 0);
  ASSERT_NE(w->selection, nullptr);  // the layer made the window's selection and stamped its frame
  EXPECT_GT(w->selection->layerFrame, 0u);
  // The layers: the first plug-in's below the later one's; the quiet plug-in adds none.
  EXPECT_EQ(ChildIds(gStyledRoot->lastChild), (std::vector<std::string>{"layer-a", "layer-b"}));
  EXPECT_EQ(gStyledRoot->bounds.w, 300);
  EXPECT_EQ(viewEl->bounds.h, 200);  // the view takes the column; the layer takes no room
}

TEST_F(RootTest, WithoutLayersTheRootHasTheSelectionLayerAndTheViewOnly) {
  Root::RegisterPlugin(app, &kCatcher);
  Root::RegisterPlugin(app, &kQuiet);
  Window* w = OpenWithRoot();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ChildIds(gStyledRoot), (std::vector<std::string>{"window-text-selection", "view"}));
  // Without a root: the selection layer and the main element only.
  base::Arena* arena = base::ArenaNew();
  Ctx bare{app, nullptr, arena, kNoEntity, 0};
  El* main = Div(arena)->Id(base::Str("main"));
  EXPECT_EQ(ChildIds(RootSurface(&bare, nullptr, main)), (std::vector<std::string>{"window-text-selection", "main"}));
  EXPECT_EQ(Root::Render(nullptr, &bare)->firstChild, nullptr);  // a null root: a bare element
  base::ArenaDelete(arena);
  // A view that renders nothing leaves the selection layer alone.
  EntityGet(app, view)->build = [](Ctx*) { return static_cast<El*>(nullptr); };
  w->redraw = true;
  TestDraw(w);
  EXPECT_EQ(ChildIds(gStyledRoot), (std::vector<std::string>{"window-text-selection"}));
}

TEST_F(RootTest, TheRootKeepsThePluginStatesAndTheFrameDriverLeavesThemAlone) {
  RootProbe probe;
  gRootProbe = &probe;
  Root::RegisterPlugin(app, &kProbePlugin);
  Window* w = KitOpenWindow(app, base::Str("root"), 300, 200, view.id, WinOpts{});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(probe.calls, "b");  // built when the window opened
  TestDraw(w);
  EXPECT_EQ(probe.calls, "bprsd");  // once per frame, by the root alone
  Root* root = Root::Read(w);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->view, view.id);
  EXPECT_EQ(root->Plugin(&kProbePlugin), &probe);
  EXPECT_EQ(RootPluginState(w, &kProbePlugin), &probe);
  EXPECT_EQ(RootPluginStateEnsure(w, &kProbePlugin), &probe);
  EXPECT_EQ(probe.built, 1);
  // The decorated wrapper is the frame's root: it was laid out over the whole window.
  EXPECT_FLOAT_EQ(probe.wrapperBox.w, 300);
  // A plug-in registered now is not taken by this root.
  Root::RegisterPlugin(app, &kLayerA);
  w->redraw = true;
  TestDraw(w);
  EXPECT_EQ(root->Plugin(&kLayerA), nullptr);
  EXPECT_EQ(root->plugins.len, 1);
  // Dropping the root drops the states, and the window's root state no longer answers.
  EntityDrop(app, w->root);
  EXPECT_EQ(probe.dropped, 1);
  EXPECT_EQ(Root::Read(w), nullptr);
  w->root = kNoEntity;
  gRootProbe = nullptr;
}

TEST_F(RootTest, ARootMadeWithoutAWindowAttachesOnItsFirstFrame) {
  RootProbe probe;
  gRootProbe = &probe;
  Root::RegisterPlugin(app, &kProbePlugin);
  EntityId id = Root::New(app, nullptr, view.id);
  ASSERT_TRUE(id.Valid());
  EXPECT_EQ(probe.built, 0);
  Window* w = TestWindowOpen(app, id, 300, 200, 1);
  EXPECT_EQ(probe.calls, "bprsd");
  Root* root = EntityGet(app, Entity<Root>{id});
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Plugin(&kProbePlugin), &probe);
  // Not recorded in the window's root state: Read answers only for a recorded root.
  EXPECT_EQ(Root::Read(w), nullptr);
  // Made with the window, the root is recorded, and Read answers once it is the window's root.
  EntityId other = Root::New(app, w, view.id);
  EXPECT_EQ(probe.built, 2);
  EXPECT_EQ(*BaseRootWindowStateOf(w), other);
  EXPECT_EQ(Root::Read(w), nullptr);  // the window still renders the first root
  w->root = other;
  EXPECT_EQ(Root::Read(w), EntityGet(app, Entity<Root>{other}));
  EXPECT_EQ(BaseRootWindowStateOf(nullptr), nullptr);
  TestAppFree(app);
  app = TestAppNew();
  EXPECT_EQ(probe.dropped, 2);
  gRootProbe = nullptr;
}

TEST_F(RootTest, RefinedStyleFieldsReachTheRootElement) {
  Root::RegisterPlugin(app, &kCatcher);
  Window* w = OpenWithRoot();
  ASSERT_NE(w, nullptr);
  Style half;
  half.opacity = 0.5f;
  half.gapX = 7;  // not in the mask: not applied
  EXPECT_EQ(Root::Read(w)->Refine(half, StyleField::Opacity), Root::Read(w));
  w->redraw = true;
  TestDraw(w);
  EXPECT_EQ(Root::Read(w)->refine_mask, StyleField::Opacity);
  EXPECT_FLOAT_EQ(gStyledRoot->style.opacity, 0.5f);
  EXPECT_FLOAT_EQ(gStyledRoot->style.gapX, 0);
}

// A platform whose windows never open.
bool RefuseWindow(Window*, const PlatWindowStyle&, int, int) { return false; }

TEST_F(RootTest, KitRunViewAnswersOneAndDropsTheRootWhenTheWindowDoesNotOpen) {
  PlatBackend refusing = *Plat();
  refusing.windowCreate = &RefuseWindow;
  const PlatBackend* before = Plat();
  PlatInstall(&refusing);
  int slots = app->slots.len;
  int code = KitRunView(base::Str("root"), 300, 200, view.id, app, WinOpts{});
  PlatInstall(before);
  EXPECT_EQ(code, 1);
  int live = 0;
  for (int i = slots; i < app->slots.len; i++) live += app->slots[i].data != nullptr;
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(app->windows.len == 0);
  EXPECT_EQ(KitRunView(base::Str("root"), 300, 200, view.id, nullptr, WinOpts{}), 1);
}

}  // namespace
}  // namespace vorn
