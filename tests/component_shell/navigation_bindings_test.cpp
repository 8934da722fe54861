// The Icon and the sidebar parts through their descriptors: the path, size, colour, rotation and
// sidebar refusals a script meets, an icon turned once by a full turn of radians, the typed-child
// refusals of menus and rows, a row that refuses style, the sidebar's header slot keeping its
// last element, its width from the node's style (255 without one) and the built-in icons of the
// row icon names.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/navigation/navigation_parts.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

const char kInside[] = "Icon path must stay inside the application asset root";

// Refusals come at two moments: Make and Call refuse bad arguments at once through `failure`,
// while wrong children, styles and payloads are accepted when recorded and show up in the log at
// render. The helpers serve the second kind.
class NavigationBindingsTest : public BindingTest {
 protected:
  void Slot(u32 parent, const char* slot, u32 child) {
    shell::SpecError e;
    // Filling a slot that is already filled must succeed too, as the header test does so twice.
    ASSERT_TRUE(spec.FillSlot(parent, base::Str(slot), child, &e));
  }
  // The id is optional; tests that must tell two texts apart in the drawn tree look them up by it.
  u32 Text(const char* text, const char* id = nullptr) {
    u32 node = Plain(shell::SpecText, text);
    if (id) Id(node, id);
    return node;
  }
  // Children are attached in the order given, before the caller adds anything else to the row.
  u32 MenuItem(const char* label, std::vector<u32> children = {}) {
    u32 item = Make("SidebarMenuItem", {Str(label)});
    for (u32 c : children) Attach(item, c);
    return item;
  }
  // A refused render still has to give an element, so null is a failure here and the refusal can
  // be seen only in the log. The whole log is returned, so callers search it and do not compare
  // it.
  std::string Failure(u32 node) {
    test::gBindingLog.clear();
    El* el = Materialize(node);
    EXPECT_NE(el, nullptr);
    return test::gBindingLog;
  }
  // Looks at the element itself, then at its children in order, and returns the first match. The
  // limit of 64 levels ends the walk in a very deep tree with null, the same answer as for an icon
  // that is not there.
  static El* FindIcon(El* el, IconName name, int depth = 0) {
    if (!el || depth > 64) return nullptr;
    if (el->kind == ElIcon && el->iconName == name) return el;
    for (El* c = el->firstChild; c; c = c->next)
      if (El* found = FindIcon(c, name, depth + 1)) return found;
    return nullptr;
  }
};

// The refusal goes by the form of the path, not by where it ends: `icons/..` leads back to the
// root itself and is still refused, while `..a` is an ordinary folder name. A backslash separates
// like a slash, and a colon alone does not make a drive path.
TEST_F(NavigationBindingsTest, IconPathsStayInsideTheAssetRoot) {
  struct Case {
    const char* path;
    const char* message;  // null: accepted
  } cases[] = {
      {"icons/star.svg", nullptr},
      {" icons/star.svg", nullptr},
      {"a:b.svg", nullptr},
      {"..a/b.svg", nullptr},
      {"   ", "Icon path must not be empty"},
      {"", "Icon path must not be empty"},
      {"/etc/icon.svg", kInside},
      {"\\icons\\a.svg", kInside},
      {"C:/icons/a.svg", kInside},
      {"../a.svg", kInside},
      {"icons/../../a.svg", kInside},
      {"icons\\..\\a.svg", kInside},
      {"icons/..", kInside},
  };
  for (const Case& c : cases) {
    std::string failure;
    u32 node = Make("Icon", {Str(c.path)}, &failure);
    // An ASSERT, since the next line uses the node as an index and kSpecNoNode is not one.
    if (!c.message) {
      ASSERT_NE(node, shell::kSpecNoNode) << c.path << ": " << failure;
      auto* payload = static_cast<const navigation::icon::Payload*>(spec.nodes[(int)node]->component.payload.payload);
      // The leading space in one accepted path must survive: blanks matter for the emptiness check
      // but are not trimmed from what is stored.
      EXPECT_EQ(shell::test::Text(payload->path), c.path) << "stored unchanged";
    } else {
      EXPECT_EQ(node, shell::kSpecNoNode) << c.path;
      EXPECT_EQ(failure, c.message) << c.path;
    }
  }
}

// Literals and strings are different argument kinds: `small` is a valid size as a literal and
// refused as a string. 1e39 is finite as f64 but above the f32 maximum of about 3.4e38, so it is
// refused along with infinity and NaN.
TEST_F(NavigationBindingsTest, IconMethodRefusals) {
  const f64 inf = std::numeric_limits<f64>::infinity();
  struct Case {
    const char* method;
    ComponentArgument arg;
    const char* message;
  } cases[] = {
      {"size", Lit("huge"), "unsupported Icon size `huge`"},
      {"size", Str("small"), "Icon.size expects a semantic size literal"},
      {"color", Num(1), "Icon.color expects one color string"},
      {"color", Str("not-a-colour"), "invalid Icon color: `not-a-colour` is not a color"},
      {"rotate", Str("1"), "Icon.rotate expects one number of radians"},
      {"rotate", Num(std::nan("")), "Icon.rotate expects finite radians representable as f32"},
      {"rotate", Num(inf), "Icon.rotate expects finite radians representable as f32"},
      {"rotate", Num(1e39), "Icon.rotate expects finite radians representable as f32"},
  };
  for (const Case& c : cases) {
    // A new icon for each case, so no call can be affected by the one before it.
    u32 icon = Make("Icon", {Str("icons/star.svg")});
    std::string failure;
    EXPECT_FALSE(Call(icon, c.method, {c.arg}, &failure)) << c.method;
    EXPECT_EQ(failure, c.message) << c.method;
  }
}

TEST_F(NavigationBindingsTest, AFullTurnOfRadiansTurnsTheIconOnceAndTheLastSizeWins) {
  u32 icon = Make("Icon", {Str("icons/star.svg")});
  // The script gives radians and the element holds turns: 6.2831855 is 2π, and divided by 2π it
  // gives 1.0. Stored without the conversion, it would read 6.28.
  ASSERT_TRUE(Call(icon, "rotate", {Num(6.2831855)}));
  ASSERT_TRUE(Call(icon, "size", {Lit("small")}));
  // The second size replaces the first, so the width below is large's 24 and does not depend on
  // small.
  ASSERT_TRUE(Call(icon, "size", {Lit("large")}));
  ASSERT_TRUE(Call(icon, "color", {Str("#ff0000")}));
  Style(icon, "m_2");
  El* el = Materialize(icon);
  ASSERT_NE(el, nullptr) << test::gBindingLog;
  EXPECT_EQ(el->kind, ElIcon);
  // The rotation, size and margin are all read from the one element returned, so the icon must be
  // the root and not sit inside a wrapper.
  EXPECT_FLOAT_EQ(el->Cold().rotate, 1.0f);
  EXPECT_FLOAT_EQ(el->style.w, 24.0f) << "large is 1.5 rem";
  EXPECT_FLOAT_EQ(el->style.marginL, 8.0f) << "the node's style lands on the icon";
  EXPECT_TRUE(test::gBindingLog.empty()) << test::gBindingLog;
}

TEST_F(NavigationBindingsTest, SidebarBuildRefusals) {
  struct Case {
    const char* what;
    // Null sends the arguments to the constructor, which must then return no node; otherwise a
    // valid node is built first and the method is called on it.
    const char* method;  // null: the constructor
    std::vector<ComponentArgument> args;
    const char* message;
  } cases[] = {
      {"SidebarMenuItem", nullptr, {Num(1)}, "SidebarMenuItem expects one string label"},
      {"SidebarMenuItem", nullptr, {Str("")}, "SidebarMenuItem label must not be empty"},
      {"Sidebar", nullptr, {Str("")}, "Sidebar id must not be empty"},
      {"Sidebar", nullptr, {}, "Sidebar expects one string id"},
      {"SidebarMenuItem", "default_open", {Str("x")}, "SidebarMenuItem.default_open expects one boolean"},
      {"SidebarMenuItem", "click_to_toggle", {}, "SidebarMenuItem.click_to_toggle expects one boolean"},
      {"SidebarMenuItem", "icon", {Lit("house")}, "unsupported SidebarMenuItem icon `house`"},
      {"SidebarMenuItem", "icon", {Str("home")}, "SidebarMenuItem.icon expects one icon name"},
      {"Sidebar", "side", {Lit("top")}, "unsupported Sidebar side `top`"},
      {"Sidebar", "side", {Num(0)}, "Sidebar.side expects `left` or `right`"},
      {"Sidebar", "collapsible", {Lit("Icon")}, "unsupported Sidebar collapsible mode `Icon`"},
      {"Sidebar", "collapsible", {Bool(true)}, "Sidebar.collapsible expects `icon`, `offcanvas`, or `none`"},
      {"Sidebar", "collapsed", {Str("yes")}, "Sidebar.collapsed expects one boolean"},
      {"SidebarToggleButton", "side", {Lit("up")}, "unsupported SidebarToggleButton side `up`"},
      {"SidebarToggleButton", "collapsed", {Num(1)}, "SidebarToggleButton.collapsed expects one boolean"},
  };
  // The loop compares the whole message. Literals are matched by exact case, so `Icon` is refused
  // as a collapsible mode although `icon` is one.
  for (const Case& c : cases) {
    std::string failure;
    if (!c.method) {
      EXPECT_EQ(Make(c.what, c.args, &failure), shell::kSpecNoNode) << c.what;
    } else {
      // Each component gets arguments its constructor accepts: none for the toggle, an id for the
      // sidebar and a label for the row. Without them the constructor's refusal would hide the
      // method's.
      u32 node = std::string(c.what) == "SidebarToggleButton" ? Make(c.what, {})
                 : std::string(c.what) == "Sidebar"           ? Make(c.what, {Str("nav")})
                                                              : Make(c.what, {Str("Row")});
      EXPECT_FALSE(Call(node, c.method, c.args, &failure)) << c.what << "." << c.method;
    }
    EXPECT_EQ(failure, c.message) << c.what << " " << (c.method ? c.method : "");
  }
  // Only the empty label is refused here, unlike an Icon path, where blanks alone count as empty.
  EXPECT_NE(Make("SidebarMenuItem", {Str("  ")}), shell::kSpecNoNode) << "spaces are a label";
}

TEST_F(NavigationBindingsTest, RenderRefusals) {
  struct Case {
    const char* name;
    std::function<u32()> build;
    const char* message;
  } cases[] = {
      {"a text in a menu",
       [&] {
         // Attaching the wrong child succeeds; the parent checks its children when it is rendered.
         u32 menu = Make("SidebarMenu", {});
         Attach(menu, Text("loose"));
         return menu;
       },
       "SidebarMenu accepts only SidebarMenuItem children; received an ordinary element"},
      {"a menu in a row", [&] { return MenuItem("Row", {Make("SidebarMenu", {})}); },
       "SidebarMenuItem accepts only SidebarMenuItem children; received SidebarMenu"},
      {"a row in the sidebar",
       [&] {
         u32 bar = Make("Sidebar", {Str("nav")});
         Attach(bar, MenuItem("Row"));
         return bar;
       },
       "Sidebar accepts only SidebarMenu children; received SidebarMenuItem"},
      {"a styled row after its children",
       [&] {
         // The style comes after the child, so the row must refuse a style operation wherever it
         // stands among the recorded ones.
         u32 item = MenuItem("Row", {MenuItem("Child")});
         Style(item, "p_2");
         return item;
       },
       "SidebarMenuItem does not support shell style operations"},
      {"a child in the toggle",
       [&] {
         u32 toggle = Make("SidebarToggleButton", {});
         Attach(toggle, Text("x"));
         return toggle;
       },
       "SidebarToggleButton does not accept children"},
      {"a child in an icon",
       [&] {
         u32 icon = Make("Icon", {Str("icons/star.svg")});
         Attach(icon, Text("x"));
         return icon;
       },
       "Icon does not accept children"},
      {"a forged sidebar", [&] { return Forge<navigation::icon::Payload>("Sidebar"); },
       "Sidebar received an incompatible payload"},
      {"a forged header", [&] { return Forge<navigation::sidebar::IdPayload>("SidebarHeader"); },
       "SidebarHeader received an incompatible payload"},
      {"a forged icon", [&] { return Forge<navigation::sidebar::IdPayload>("Icon"); },
       "Icon received an incompatible payload"},
  };
  for (const Case& c : cases) {
    std::string log = Failure(c.build());
    // A search, because the log holds the failure line around the message and may hold more lines.
    EXPECT_NE(log.find(c.message), std::string::npos) << c.name << "\n" << log;
  }
}

TEST_F(NavigationBindingsTest, TheSidebarKeepsTheLastHeaderAndTakesItsWidthFromItsStyle) {
  // The first pass leaves the width to the sidebar's default of 255, the second sets it by style.
  // Both run in one window.
  for (int styled = 0; styled < 2; styled++) {
    u32 bar = Make("Sidebar", {Str(styled ? "styled" : "plain")});
    u32 first = Make("SidebarHeader", {});
    Attach(first, Text("First header", "first"));
    u32 second = Make("SidebarHeader", {});
    Attach(second, Text("Second header", "second"));
    Slot(bar, "header", first);
    // The second fill replaces the first, so the header named `first` must not be in the drawn
    // tree at all.
    Slot(bar, "header", second);
    u32 menu = Make("SidebarMenu", {});
    u32 home = MenuItem("Home", {MenuItem("Inbox")});
    ASSERT_TRUE(Call(home, "icon", {Lit("home")}));
    // Opens the row without a click, which is what lets the nested Inbox appear in the first
    // frame.
    ASSERT_TRUE(Call(home, "default_open", {Bool(true)}));
    Attach(menu, home);
    Attach(bar, menu);
    // w_80 is 80 steps of 4, hence the 320 expected below.
    if (styled) Style(bar, "w_80");
    // Set before the window opens or redraws, since that draw is the one Last() is read from.
    root = bar;
    // The window exists from the first pass on, so the second pass only redraws it with the new
    // root.
    if (!window) {
      Open(640, 400);
    } else {
      Redraw();
    }
    El* el = Last();
    ASSERT_NE(el, nullptr) << test::gBindingLog;
    EXPECT_NEAR(el->bounds.w, styled ? 320.0f : 255.0f, 0.5f);
    EXPECT_EQ(test::FindId(el, "first"), nullptr) << "only the last header is drawn";
    EXPECT_NE(test::FindId(el, "second"), nullptr);
    std::vector<std::pair<std::string, Bounds>> texts;
    test::CollectTexts(el, &texts);
    bool inbox = false;
    // Any match is enough, as the list also holds the header's and the outer row's words.
    for (auto& t : texts) inbox |= t.first == "Inbox";
    EXPECT_TRUE(inbox) << "the open row shows its nested row";
    EXPECT_NE(FindIcon(el, IconSquareTerminal), nullptr) << "home is the square-terminal icon";
    EXPECT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
  }
}

TEST_F(NavigationBindingsTest, RowIconLiteralsNameTheBuiltInIcons) {
  struct Case {
    const char* literal;
    IconName icon;
  } cases[] = {{"home", IconSquareTerminal}, {"components", IconLayoutDashboard},
               {"settings", IconSettings2},  {"archive", IconBookOpen},
               {"account", IconUser},        {"Home", IconNone}};
  // Names are matched by exact case: `home` gives an icon, `Home` gives IconNone.
  for (const Case& c : cases) EXPECT_EQ(navigation::sidebar::ItemIconOf(base::Str(c.literal)), c.icon) << c.literal;
}

}  // namespace
}  // namespace vorn::component_shell
