// Root plug-in registration: in order, once per table, nothing for a null application or table.
// A window's frames run the registered plug-ins: build once, then prepare before the content,
// render after it (its layer appended after the content), style the root, decorate it; the
// states drop with the window.

#include "vorn/headless_components/root.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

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

}  // namespace
}  // namespace vorn
