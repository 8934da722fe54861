// The declaration file's text: the style surface read back from the generated built-in text against
// the style bridge's own tables, the header's version, the splice of the catalogue's element union
// and component block, the host-module blocks, the import check and the writer's path join.

#include "vorn/shell/shell_typings.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/shell/component_module.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/fetch.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/modules.h"
#include "vorn/shell/style_bridge.h"

namespace vorn {
namespace {

// The built-in declarations alone. The tests use this text as the baseline that Whole's output is
// compared with or cut against.
std::string Builtin() {
  base::StrBuilder b;
  shell::AppendBuiltinTypeDeclarations(&b);
  return std::string(b.AsStr().s, (size_t)b.AsStr().len);
}

// The whole declaration file as it is written for an application. Either pointer may be null; with
// both null the result equals Builtin(), which the splice tests prove and HostPart depends on.
std::string Whole(const HostModules* modules, const shell::FrozenComponentRegistry* registry) {
  base::StrBuilder b;
  shell::ShellTypeDeclarations(&b, modules, registry);
  return std::string(b.AsStr().s, (size_t)b.AsStr().len);
}

// The style methods declared between the style comment and the end of NativeElementOf: name and
// argument type ("" for none), in the order declared.
std::vector<std::pair<std::string, std::string>> StyleSurface(const std::string& text) {
  // Stays empty when a marker is not found. A failed find gives npos, and a search that starts at
  // npos fails too, so one check after the three searches covers them all. The empty list then
  // fails the comparison with the bridge's names instead of passing unnoticed.
  std::vector<std::pair<std::string, std::string>> out;
  size_t open = text.find("  export interface NativeElementOf<Self> {\n");
  size_t start = text.find("    // The styles that take an argument, by name.\n", open);
  size_t end = text.find("\n  }\n", start);
  if (open == std::string::npos || start == std::string::npos || end == std::string::npos) return out;
  std::string body = text.substr(start, end - start);
  // Matches one whole line with an indent of exactly four spaces, so the lines of the doc comments
  // between the declarations are skipped. "    bg(value: Color | Background): Self;" gives "bg"
  // and "Color | Background"; "    p_4(): Self;" leaves the second group unmatched, which reads as
  // "".
  static const std::regex method(R"(^    ([a-z0-9_]+)\((?:value: ([^)]*))?\): Self;$)");
  size_t at = 0;
  while (at < body.size()) {
    size_t eol = body.find('\n', at);
    // The body stops just before the newline that precedes the closing brace, so its last line has
    // no newline of its own and ends at the body's size.
    if (eol == std::string::npos) eol = body.size();
    std::smatch m;
    std::string line = body.substr(at, eol - at);
    if (std::regex_match(line, m, method)) out.emplace_back(m[1].str(), m[2].str());
    at = eol + 1;
  }
  return out;
}

// Splits the declared methods by whether they take an argument and holds both lists against what
// the bridge enumerates, so a style added on one side alone fails here.
TEST(ShellTypingsTest, StyleSurfaceIsExactlyTheBridgesNamesWithTheirLengthTypes) {
  std::vector<std::pair<std::string, std::string>> surface = StyleSurface(Whole(nullptr, nullptr));
  std::vector<std::string> params, nullary;
  std::map<std::string, std::string> types;
  for (const auto& [name, type] : surface) {
    (type.empty() ? nullary : params).push_back(name);
    types[name] = type;
  }
  struct Names {
    std::vector<std::string> params, nullary;
  } bridge;
  // The visitor takes its state through the context pointer, so the lambda captures nothing and
  // the two lists travel in bridge.
  shell::style::ForEachStyleName(
      [](void* context, base::Str name, bool takes_argument) {
        auto* n = static_cast<Names*>(context);
        (takes_argument ? n->params : n->nullary).emplace_back(name.s, (size_t)name.len);
        return true;
      },
      &bridge);
  // Checks the enumeration against the bridge's own counts first: had it stopped early, the
  // comparisons below would be made against a short list.
  ASSERT_EQ(bridge.nullary.size(), (size_t)shell::style::kArgumentFreeNameCount);
  ASSERT_EQ(bridge.params.size(), (size_t)(shell::style::kFamilyCount + shell::style::kOtherParamCount));
  // Declared sorted byte-wise, each once: the same lists as the bridge's, sorted.
  EXPECT_TRUE(std::is_sorted(params.begin(), params.end()));
  // The order is checked on the declared lists before the bridge's are sorted. is_sorted lets
  // equal neighbours pass; a name declared twice is caught by the list comparison below, as its
  // list would be one longer than the bridge's.
  EXPECT_TRUE(std::is_sorted(nullary.begin(), nullary.end()));
  std::sort(bridge.params.begin(), bridge.params.end());
  std::sort(bridge.nullary.begin(), bridge.nullary.end());
  EXPECT_EQ(params, bridge.params);
  EXPECT_EQ(nullary, bridge.nullary);
  // Every declared style is one the bridge applies.
  for (const std::string& name : nullary) EXPECT_TRUE(shell::IsNullaryStyleName(base::Str(name.c_str()))) << name;
  for (const std::string& name : params) EXPECT_TRUE(shell::IsParamStyleName(base::Str(name.c_str()))) << name;
  // Each family takes the length type its table row accepts.
  const char* kAccepts[] = {"Length", "DefiniteLength", "AbsoluteLength"};
  // The family's accepts value indexes kAccepts, so the array must keep the order of that
  // enumeration. Looking up an undeclared name in types inserts "", which shows as a mismatch and
  // not as a crash.
  for (const shell::style::Family& f : shell::style::kFamilies) EXPECT_EQ(types[f.name], kAccepts[f.accepts]) << f.name;
  // The argument-taking styles outside the family table have no row to read a type from, so their
  // types are spelled out here.
  struct Case {
    const char* name;
    const char* type;
  } others[] = {{"bg", "Color | Background"}, {"text_color", "Color"},           {"text_bg", "Color"},
                {"border_color", "Color"},    {"shadow", "BoxShadowSpec[]"},     {"opacity", "number"},
                {"flex_grow", "number"},      {"flex_shrink", "number"},         {"font_weight", "number"},
                {"font_family", "string"},    {"line_height", "DefiniteLength"}, {"text_size", "AbsoluteLength"},
                {"flex_basis", "Length"}};
  for (const Case& c : others) EXPECT_EQ(types[c.name], c.type) << c.name;
}

// Takes a sample of names of different shapes (scale steps, a negative, a fraction, a corner,
// keywords) and checks the comment that stands directly above each one.
TEST(ShellTypingsTest, EveryStyleIsDocumentedWithTheCssItMirrors) {
  std::string text = Builtin();
  for (const char* name : {"p_4", "m_neg_0p5", "w_1_2", "rounded_tl_md", "border_x_2", "flex_col", "items_center",
                           "cursor_pointer", "debug"}) {
    // The leading newline and the indent keep a longer name that ends the same way from matching.
    // They also put the found position right after the comment's last character.
    std::string declaration = std::string("\n    ") + name + "(): Self;\n";
    size_t at = text.find(declaration);
    ASSERT_NE(at, std::string::npos) << name;
    size_t doc = text.rfind("    /**\n", at);
    std::string comment = text.substr(doc, at - doc);
    EXPECT_NE(comment.find("https://developer.mozilla.org/docs/Web/CSS/"), std::string::npos) << comment;
    EXPECT_EQ(comment.find("*/"), comment.size() - 2) << comment;  // the comment ends just before it
  }
  // These sentences are looked for in the whole text. The pixel figures are the rem value times
  // 16: 1 x 16 = 16px and -0.125 x 16 = -2px.
  EXPECT_NE(text.find("     * Sets `padding` to `1rem` (16px at a 16-pixel rem).\n"), std::string::npos);
  EXPECT_NE(text.find("     * Sets `margin` to `-0.125rem` (-2px at a 16-pixel rem).\n"), std::string::npos);
  EXPECT_NE(text.find("     * Sets `width` to `50%`.\n"), std::string::npos);
  EXPECT_NE(text.find("     * Sets `align-items: center`.\n"), std::string::npos);
}

TEST(ShellTypingsTest, HeaderNamesTheShellsVersionAndTheThreeMarkersStandInOrder) {
  std::string text = Builtin();
  EXPECT_EQ(text.rfind("/**\n", 0), 0u);
  // Cuts off the opening comment, so that the version checks below look at the header alone and
  // not at numbers elsewhere in the declarations.
  size_t header_end = text.find(" */\n");
  std::string header = text.substr(0, header_end);
  EXPECT_NE(header.find(std::string("vorn-shell ") + shell::kShellVersion + "\n"), std::string::npos) << header;
  EXPECT_EQ(header.find("0.11.0"), std::string::npos);
  size_t element = text.find("\n  export type Element = NativeElement;\n");
  size_t component = text.find("\ndeclare module \"vorn-component\" {\n");
  // The pattern begins with the closing brace and blank line of the block before, and the search
  // begins at the component block, so a match is a later block that follows another directly.
  size_t shell = text.find("}\n\ndeclare module \"vorn-shell\" {\n", component);
  ASSERT_NE(element, std::string::npos);
  ASSERT_NE(component, std::string::npos);
  ASSERT_NE(shell, std::string::npos);
  EXPECT_LT(element, component);
  // The component block's header: its opening line and one import from "vorn-kit", 125 bytes.
  size_t import_end = text.find('\n', text.find('\n', component + 1) + 1);
  // component is the newline before the block, so component + 1 is its first byte and import_end
  // the newline of its second line. The opening line takes 34 bytes with its newline, which leaves
  // 91 for the import.
  EXPECT_EQ(import_end + 1 - (component + 1), 125u);
  size_t kit = text.find("declare module \"vorn-kit\" {"), base = text.find("declare module \"vorn-base\" {");
  size_t fps = text.find("declare module \"vorn-fps\" {"), alias = text.find("declare module \"vorn\" {");
  EXPECT_LT(kit, alias);
  EXPECT_LT(alias, base);
  EXPECT_LT(base, component);
  EXPECT_LT(shell, fps);
}

// Compares the names each built-in module really exports at run time with its declaration block,
// so an export added without a declaration is named in the failure.
TEST(ShellTypingsTest, EveryExportOfTheBuiltinModulesIsDeclaredInItsModule) {
  std::string text = Builtin();
  for (const char* module : {"vorn-kit", "vorn-base", "vorn-fps", "buffer", "console", "crypto", "fs/promises", "os",
                             "path", "process", "url", "zlib"}) {
    std::string opening = std::string("declare module \"") + module + "\" {\n";
    size_t start = text.find(opening);
    ASSERT_NE(start, std::string::npos) << module;
    // A closing brace at the start of a line ends the block; the braces inside it are indented and
    // do not match.
    std::string block = text.substr(start, text.find("\n}\n", start) - start);
    const char* const* names = nullptr;
    int count = 0;
    ASSERT_TRUE(ModuleExports(module, &names, &count)) << module;
    ASSERT_GT(count, 0) << module;
    for (int i = 0; i < count; i++) {
      std::string name = names[i];
      // A default export has no name in its declaration, so it is matched by its keyword. A
      // default declared in another form still goes through the loop below.
      bool found = name == "default" && block.find("\n  export default ") != std::string::npos;
      for (const char* kind : {"const ", "function ", "class ", "abstract class ", "interface ", "type "}) {
        std::string head = std::string("\n  export ") + kind + name;
        for (size_t at = block.find(head); !found && at != std::string::npos; at = block.find(head, at + 1)) {
          // The character after the name must end the identifier, or an export called read would
          // be satisfied by a declaration of readFile. On such a prefix the inner loop goes on to
          // the next match. The end of the block counts as a boundary.
          char next = at + head.size() < block.size() ? block[at + head.size()] : ' ';
          found = !std::isalnum((unsigned char)next) && next != '_';
        }
      }
      EXPECT_TRUE(found) << module << " does not declare " << name;
    }
  }
  EXPECT_NE(text.find("declare module \"vorn\" {\n  export * from \"vorn-kit\";\n}\n"), std::string::npos);
}

TEST(ShellTypingsTest, SpliceWithNothingRegisteredStillReplacesTheComponentBlock) {
  std::string builtin = Builtin();
  std::string text = Whole(nullptr, nullptr);
  EXPECT_NE(text.find("\n  export type Element = NativeElement;\n"), std::string::npos);
  // The block is the catalogue writer's with the built-in body carried over: same text here.
  EXPECT_EQ(text, builtin);
  // A second block of the same name would mean that the catalogue's block was added beside the
  // built-in one instead of taking its place.
  size_t first = text.find("declare module \"vorn-component\" {");
  EXPECT_EQ(text.find("declare module \"vorn-component\" {", first + 1), std::string::npos);
}

// Constructor callback for the two descriptors below: it ignores its arguments and succeeds when
// the build can give it an int.
bool Record(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) { return build->New<int>() != nullptr; }
// One constructor named like its component, with an empty argument list. The descriptors point
// into these arrays, so both live at namespace scope and outlast every registry a test builds.
const shell::ConstructorDescriptor kBadgeCtors[] = {{"Badge", {nullptr, 0}, Record}};
const shell::ComponentDescriptor kBadge = {"Badge", {kBadgeCtors, 1}, {}, "A badge.", nullptr};
const shell::ConstructorDescriptor kChipCtors[] = {{"Chip", {nullptr, 0}, Record}};
const shell::ComponentDescriptor kChip = {"Chip", {kChipCtors, 1}, {}, "A chip.", nullptr};

TEST(ShellTypingsTest, SpliceAddsTheCatalogueUnionAndBlockAndKeepsTheRest) {
  shell::FrozenComponentRegistry registry;
  // The registry is filled by hand with pointers to the static descriptors. Badge goes in before
  // Chip, and the Element union is expected in that order.
  registry.descriptors.Append(&kBadge);
  registry.descriptors.Append(&kChip);
  std::string builtin = Builtin();
  std::string text = Whole(nullptr, &registry);
  EXPECT_NE(text.find("\n  export type Element = NativeElement | import(\"vorn-component\").BadgeElement | "
                      "import(\"vorn-component\").ChipElement;\n"),
            std::string::npos);
  // Inside the one block the carried-over built-in body comes first, then the generated
  // interfaces, then the closing brace.
  size_t block = text.find("declare module \"vorn-component\" {\n");
  size_t body = text.find("  /** A half-open byte range of an input's text. */\n", block);
  size_t badge = text.find("  export interface BadgeElement extends ", block);
  size_t end = text.find("}\n\ndeclare module \"vorn-shell\" {\n", block);
  ASSERT_NE(body, std::string::npos);
  EXPECT_LT(body, badge);
  EXPECT_LT(badge, end);
  // Before the Element line and from the "vorn-shell" block on, the text is the built-in one.
  size_t element = builtin.find("  export type Element = NativeElement;\n");
  // The union makes its line longer and the component block grows, so offsets differ between the
  // two texts. The parts that must stay equal are found in each text separately.
  EXPECT_EQ(text.substr(0, element), builtin.substr(0, element));
  size_t shell_builtin = builtin.find("declare module \"vorn-shell\" {\n");
  size_t shell_text = text.find("declare module \"vorn-shell\" {\n");
  EXPECT_EQ(text.substr(shell_text), builtin.substr(shell_builtin));
}

// Does nothing: the functions are registered for their names and for being async or not, which is
// what the declarations show.
void NoCall(HostCall*) {}

// Builds a host module for one test; the caller owns the reference returned. With declarations
// null the writer makes one line per function, otherwise it uses the given text.
HostModule* Module(const char* name, const char* declarations, std::vector<std::pair<const char*, bool>> functions) {
  HostModule* m = HostModule::New(base::Str(name));
  if (declarations) m->Declarations(base::Str(declarations));
  for (const auto& [fn, async] : functions) {
    if (async) m->AsyncFunction(base::Str(fn), base::MakeFunc1<HostCall*>(NoCall), base::Func0{});
    else m->Function(base::Str(fn), base::MakeFunc1<HostCall*>(NoCall), base::Func0{});
  }
  return m;
}

// Takes over the references of the modules passed in and returns the text their blocks add.
std::string HostPart(std::initializer_list<HostModule*> modules) {
  HostModules* set = HostModulesNew();
  for (HostModule* m : modules) {
    // The set is used after this reference is released, so it has to hold one of its own.
    EXPECT_TRUE(HostModulesInsert(set, m));
    m->Release();
  }
  std::string whole = Whole(set, nullptr);
  HostModulesRelease(set);
  // With a null registry the text in front of the host blocks is the built-in text byte for byte,
  // so cutting by its length leaves exactly the host part.
  return whole.substr(Builtin().size());
}

TEST(ShellTypingsTest, HostModulesFollowWithTheirOwnTextReindentedOrOneLinePerFunction) {
  // The quote and the backslash in the name must come out escaped, or the declared module's string
  // would end early or change.
  EXPECT_EQ(HostPart({Module("a\"b\\c", nullptr, {{"f", false}, {"g", true}})}),
            "\ndeclare module \"a\\\"b\\\\c\" {\n"
            "  import { HostValue } from \"vorn\";\n"
            "\n"
            "  export function f(...args: HostValue[]): HostValue;\n"
            "  export function g(...args: HostValue[]): Promise<HostValue>;\n"
            "}\n");
  // The indent common to the lines, four spaces, is replaced by the block's two: the line indented
  // by six ends at 6 - 4 + 2 = 4. Trailing spaces go and a line of tabs becomes empty. Function a
  // gets no generated line, as the module brought its own text.
  EXPECT_EQ(HostPart({Module("tools", "    export function a(): void;  \n\t\t\n      export const b: number;\n",
                             {{"a", false}})}),
            "\ndeclare module \"tools\" {\n"
            "  export function a(): void;\n"
            "\n"
            "    export const b: number;\n"
            "}\n");
  // Modules come in the set's order, each block on its own.
  std::string two = HostPart({Module("zeta", nullptr, {}), Module("alpha", "x;", {})});
  // zeta was inserted first and still comes second, so the order is not that of insertion. A
  // module with neither text nor functions keeps its import line and an empty body.
  EXPECT_EQ(two,
            "\ndeclare module \"alpha\" {\n  x;\n}\n"
            "\ndeclare module \"zeta\" {\n  import { HostValue } from \"vorn\";\n\n}\n");
}

TEST(ShellTypingsTest, ImportsOfBuiltinsAreFoundOnlyInQuotes) {
  // component is the application's component module name, or null when it has none. A quoted name
  // must match in full: 'vorn-kitchen' does not count as vorn-kit, and "vorn-component" counts
  // only when it is passed in.
  struct Case {
    const char* source;
    const char* component;
    bool want;
  } cases[] = {
      {"import x from 'vorn-base';", nullptr, true},
      {"import { div } from \"vorn-kit\";", nullptr, true},
      {"import v from \"vorn\";", nullptr, true},
      {"import f from 'vorn-fps'", nullptr, true},
      {"import s from \"vorn-shell\"", nullptr, true},
      {"// uses vorn-kit without quotes\nconst vorn = 1;", nullptr, false},
      {"import a from 'vorn-kitchen';", nullptr, false},
      {"import c from 'my-kit';", "my-kit", true},
      {"import c from 'my-kit';", nullptr, false},
      {"import c from \"vorn-component\";", nullptr, false},
      {"import c from \"vorn-component\";", "vorn-component", true},
      {"", "vorn-component", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::SourceImportsBuiltins(base::Str(c.source), c.component), c.want) << c.source;
  // A Str without any text behind it is handled like an empty source.
  EXPECT_FALSE(shell::SourceImportsBuiltins(base::Str(), "vorn-component"));
}

TEST(ShellTypingsTest, JoinPathPutsOneSeparatorAndRefusesEmptyOrLongPaths) {
  // 1015 bytes of folder, one separator and a seven-byte name make 1,023, the longest path
  // accepted. The eight-byte name would make 1,024 and is refused.
  std::string long_dir(1015, 'd');
  struct Case {
    std::string directory, name, want;
  } cases[] = {
      {"/a/", "b.d.ts", "/a/b.d.ts"},
      {"/a", "b", "/a/b"},
      {"C:\\app\\", "x", "C:\\app\\x"},
      {"", "b", ""},
      {"/a", "", ""},
      {long_dir, "1234567", long_dir + "/1234567"},
      {long_dir, "12345678", ""},
  };
  for (const Case& c : cases) {
    base::Str joined = shell::shell_typings_JoinPathTemp(base::Str(c.directory.c_str(), (int)c.directory.size()),
                                                         base::Str(c.name.c_str(), (int)c.name.size()));
    // A refused join may have no text pointer, so the pointer is tested before the length is used
    // and the result reads as "".
    EXPECT_EQ(std::string(joined.s ? joined.s : "", (size_t)(joined.s ? joined.len : 0)), c.want) << c.directory;
  }
}

}  // namespace
}  // namespace vorn
