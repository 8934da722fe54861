// Script panels: the names they register under, what a layout saves of them (only JSON dumps are
// kept; a garbled or missing dump and a released view save the last good state), the state a
// loaded layout gives back, their body, and the release of their script data.

#include "vorn/shell/script_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_layout_json.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::shell {
namespace {

// The script side: answers the next scripted dump, counts dumps and releases.
struct FakeScript {
  std::vector<std::pair<bool, std::string>> dumps;  // (succeeded, text), consumed in order
  int dumped = 0, released = 0;
  static bool Dump(EntityId, App*, void* user, base::StrBuilder* out) {
    auto* s = static_cast<FakeScript*>(user);
    auto next = s->dumps[(size_t)s->dumped++];
    out->Append(shell_test::S(next.second));
    return next.first;
  }
  static void Release(void* user) { static_cast<FakeScript*>(user)->released++; }
  ShellPanelScript Callbacks() {
    ShellPanelScript script;
    script.user = this;
    script.serializer = &Dump;
    script.release = &Release;
    return script;
  }
};

struct Body {
  static El* Render(Body*, Ctx* ctx) { return TextEl(ctx->arena, base::Str("panel body")); }
};

std::string Saved(const PanelStateNode& node) { return shell_test::Str(node.info.panelState); }

TEST(ScriptPanels, OnlyJsonDumpsReplaceTheSavedState) {
  struct Step {
    const char* name;
    bool ok;
    const char* text;
    const char* saved;  // what the layout node gets
  } steps[] = {
      {"a JSON object", true, "{\"tab\":2}", "{\"tab\":2}"},
      {"not JSON keeps the last", true, "tab=3", "{\"tab\":2}"},
      {"empty keeps the last", true, "", "{\"tab\":2}"},
      {"a failed dump keeps the last", false, "{\"tab\":4}", "{\"tab\":2}"},
      {"an empty object is kept raw", true, "{}", "{}"},
  };
  App* app = TestAppNew();
  FakeScript script;
  for (const Step& s : steps) script.dumps.push_back({s.ok, s.text});
  ScriptPanelType* type = ShellRegisterPanel(app, base::Str("notes"), script.Callbacks());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(shell_test::Str(type->name), "shell:notes");
  ScriptPanelInstance* panel = ScriptPanelInstanceNew(app, type, EntityNew<Body>(app).id);
  ASSERT_NE(panel, nullptr);
  for (const Step& s : steps) {
    PanelStateNode node;
    DumpPanel(panel, &node);
    EXPECT_EQ(Saved(node), s.saved) << s.name;
    EXPECT_TRUE(node.info.stateIsRaw) << s.name;
  }
  // The view released: the script is not asked, the last state is saved.
  EntityDrop(app, panel->view);
  PanelStateNode node;
  DumpPanel(panel, &node);
  EXPECT_EQ(Saved(node), "{}");
  EXPECT_EQ(script.dumped, 5);
  TestAppFree(app);
  EXPECT_EQ(script.released, 1) << "the manager releases the script's data with the App";
}

TEST(ScriptPanels, ALoadedLayoutGivesThePanelItsSavedStateAndItsBodyDraws) {
  App* app = TestAppNew();
  FakeScript script;
  ScriptPanelType* type = ShellRegisterPanel(app, base::Str("shell:files"), script.Callbacks());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(shell_test::Str(type->name), "shell:files") << "a prefixed name keeps its one prefix";
  EXPECT_EQ(InternPanelName(base::Str("shell:files")).s, type->name.s) << "one copy per name";

  PanelStateNode saved;
  saved.info.panelState = base::Str("{\"path\":\"/tmp\"}");
  saved.info.stateIsRaw = true;
  PanelBuildContext build;
  build.info = &saved.info;
  DockPanelDef def;
  ASSERT_TRUE(PanelRegistryGlobal(app)->BuildPanel(base::Str("shell:files"), &build, nullptr, app, &def));
  EXPECT_EQ(shell_test::Str(def.name), "shell:files");
  auto* panel = static_cast<ScriptPanelInstance*>(def.user);
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(def.focusId, 0);
  PanelStateNode node;
  def.dump(def.user, &node);
  EXPECT_EQ(Saved(node), "{\"path\":\"/tmp\"}") << "no view yet: the layout's state is saved again";
  EXPECT_EQ(script.dumped, 0);

  // Registering the name again replaces the callbacks and releases the old data.
  FakeScript second;
  EXPECT_EQ(ShellRegisterPanel(app, base::Str("files"), second.Callbacks()), type);
  EXPECT_EQ(script.released, 1);

  panel->view = EntityNew<Body>(app).id;
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  El* el = RenderPanel(&ctx, panel);
  EXPECT_EQ(el->style.focusId, panel->focus_id);
  ASSERT_NE(el->firstChild, nullptr);
  EXPECT_EQ(shell_test::Str(el->firstChild->text), "panel body");
  El* empty = RenderPanel(&ctx, nullptr);
  EXPECT_EQ(empty->firstChild, nullptr);
  base::ArenaDelete(arena);
  TestAppFree(app);
  EXPECT_EQ(second.released, 1);
}

}  // namespace
}  // namespace vorn::shell
