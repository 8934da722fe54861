// Script action names whose "shell::" id is a kit action's: the kit remembers the ids its actions
// are made from (ActionOf, and the editing actions' constant ids), a script name is never among
// them, and CommandItem, NativeMenuItem and MenuItem refuse at render a name that reaches a kit
// action's id (found here by inverting the hash), while ordinary names render.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "binding_test.h"
#include "kit_action_names.h"
#include "vorn/base/hash.h"
#include "vorn/elements/actions.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/shell/shell_action.h"
#include "vorn/text/input_action.h"

namespace vorn::component_shell::kit_action_collision_test {
namespace {

using kit_action_names::ShellNameFor;
using test::BindingTest;
using test::gBindingLog;

u32 BareHash(const char* name) { return base::Fnv1a32(base::kFnv32Offset, name, std::strlen(name)); }

TEST(KitActions, TheKitRemembersItsOwnActionIdsAndNoScriptName) {
  // Hashed without the kit first: an id is remembered once the kit makes it, not before.
  const char* fresh = "collision_test::NeverMadeBefore";
  EXPECT_FALSE(IsKitAction(BareHash(fresh)));
  EXPECT_EQ(ActionOf(base::Str(fresh)), BareHash(fresh));
  EXPECT_TRUE(IsKitAction(BareHash(fresh)));

  struct Case {
    const char* what;
    u32 id;
    bool kit;
  } cases[] = {
      {"a built-in action", action::Quit(), true},
      {"a ui action", action::Confirm(), true},
      {"an editing action (a constant id)", input::Copy(), true},
      {"a script action", shell::ShellActionOf(base::Str("collision-test-open")), false},
      {"the shell's own namespace through ActionOf", ActionOf(base::Str("shell::collision-test-save")), false},
      {"no action", 0, false},
      {"the kit's no-action value", 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsKitAction(c.id), c.kit) << c.what;
  // The editing action's constant is the hash of its qualified name, so a collision with it is
  // found the same way as with any other kit action.
  EXPECT_EQ(input::Copy(), BareHash("input::Copy"));
}

TEST(KitActions, TheCollisionSearchReachesTheTargetId) {
  for (u32 target : {action::Quit(), input::Copy()}) {
    std::string name = ShellNameFor(target);
    ASSERT_EQ(name.size(), 6u) << target;
    EXPECT_EQ(shell::ShellActionOf(base::Str(name.c_str())), target) << name;
    // Asked for, the colliding name is not remembered as the kit action's script name.
    EXPECT_EQ(shell::ShellActionScriptId(target).s, nullptr) << name;
  }
}

class KitActionCollisionTest : public BindingTest {
 protected:
  // The node to render whose one item carries the action name, per family.
  u32 Build(const char* family, const char* action) {
    std::string f = family;
    if (f == "CommandItem") {
      u32 palette = Make("Command", {StateArg(NewState("CommandState", {}), "CommandState")});
      u32 item = Make("CommandItem", {Str("Open")});
      EXPECT_TRUE(Call(item, "action", {Str(action)}));
      Attach(palette, item);
      return palette;
    }
    if (f == "NativeMenuItem") {
      u32 trigger = Make("NativeMenuTrigger", {Str("files"), Str("Files")});
      EXPECT_TRUE(Call(trigger, "on_effect_error", {Callback(5)}));
      Attach(trigger, Make("NativeMenuItem", {Str("Open"), Str(action)}));
      return trigger;
    }
    u32 menu = Make("Menu", {Str("File")});
    Attach(menu, Make("MenuItem", {Str("Open"), Str(action)}));
    return menu;
  }
};

TEST_F(KitActionCollisionTest, EachActionNamingPartRefusesANameThatReachesAKitAction) {
  struct Target {
    const char* what;
    u32 id;
  } targets[] = {{"vorn::Quit", action::Quit()}, {"input::Copy", input::Copy()}};
  struct Family {
    const char* item;
    const char* parent;
  } families[] = {{"CommandItem", "Command"}, {"NativeMenuItem", "NativeMenuTrigger"}, {"MenuItem", "Menu"}};
  for (const Target& t : targets) {
    ASSERT_TRUE(IsKitAction(t.id)) << t.what;
    const std::string colliding = ShellNameFor(t.id);
    ASSERT_FALSE(colliding.empty()) << t.what;
    const std::string refusal = "`: action `" + colliding + "` collides with a kit action\n";
    for (const Family& f : families) {
      gBindingLog.clear();
      Materialize(Build(f.item, colliding.c_str()));
      EXPECT_NE(gBindingLog.find(std::string("shell: failed to materialize `") + f.item + refusal), std::string::npos)
          << f.item << " with " << t.what << "\n"
          << gBindingLog;
      EXPECT_NE(gBindingLog.find(std::string("shell: failed to materialize `") + f.parent + "`"), std::string::npos)
          << f.parent << " takes no refused item\n"
          << gBindingLog;
    }
  }
  // Ordinary names, and a name one letter away from a colliding one, render.
  std::string near = ShellNameFor(action::Quit());
  near[0] = near[0] == 'a' ? 'b' : 'a';
  for (const Family& f : families)
    for (const char* name : {"open", near.c_str()}) {
      gBindingLog.clear();
      EXPECT_NE(Materialize(Build(f.item, name)), nullptr) << f.item;
      EXPECT_EQ(gBindingLog.find("failed to materialize"), std::string::npos) << f.item << " " << name << "\n"
                                                                              << gBindingLog;
    }
}

}  // namespace
}  // namespace vorn::component_shell::kit_action_collision_test
