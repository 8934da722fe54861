// The component registry's checks from small test descriptors: every error kind with its message,
// the order of the checks where a descriptor has several faults, the vocabulary check, a failed
// registration that changes nothing, freezing and the frozen registry's lookups.

#include "vorn/shell/component_registry.h"
#include "vorn/shell/spec_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::shell {
namespace {

using test::Text;

// Registration only needs a construct function to point at. The tests here register and look up
// descriptors but build no component, so the body just has the right signature.
bool Construct(PayloadBuild*, const ComponentArgument*, i32) { return true; }

// The plain, valid schema, used wherever the argument's type must not be the fault under test.
constexpr ArgumentSchema kText{ArgumentString};
// A literal schema without a word list, which registration refuses as kind 9 with "enum must
// contain at least one literal".
constexpr ArgumentSchema kNoWords{ArgumentLiteral};
// The first word is one the runtime's `anchor` check accepts and the second is not. The error has
// to name `middle`, so a check that stopped after the first word would miss it.
const char* const kAnchorWords[] = {"top_left", "middle"};
constexpr ArgumentSchema kAnchorLiteral{ArgumentLiteral, nullptr, kAnchorWords, 2};
// The words sit one level down, behind the optional. The vocabulary check has to look through the
// wrapper to find them.
constexpr ArgumentSchema kOptionalAnchor{ArgumentOptional, nullptr, nullptr, 0, &kAnchorLiteral};
const char* const kGoodAnchors[] = {"top_left", "bottom_right"};
// Both words belong to the `anchor` vocabulary, so this is the accepted counterpart of
// kAnchorLiteral.
constexpr ArgumentSchema kGoodAnchor{ArgumentLiteral, nullptr, kGoodAnchors, 2};

const ArgumentDescriptor kLabelArg[] = {{"label", kText}};
// The argument name `size` is valid, which leaves the schema as the only fault.
const ArgumentDescriptor kBadSchemaArg[] = {{"size", kNoWords}};
const ArgumentDescriptor kAnchorArg[] = {{"value", kOptionalAnchor}};
const ArgumentDescriptor kGoodAnchorArg[] = {{"value", kGoodAnchor}};
// Here the schema is valid and the name is the fault, because `default` is a reserved word in
// JavaScript.
const ArgumentDescriptor kDefaultArg[] = {{"default", kText}};
constexpr ArgumentSchema kOptionalText{ArgumentOptional, nullptr, nullptr, 0, &kText};
const ArgumentDescriptor kValueTwice[] = {{"value", kText}, {"value", kText}};
// An optional argument followed by a required one. The error names `id`, the required argument
// that comes too late, and not `label`.
const ArgumentDescriptor kRequiredLast[] = {{"label", kOptionalText}, {"id", kText}};

// A component described by its parts; the vectors own the lists the descriptor points at.
struct TestComponent {
  // The descriptor holds raw pointers into these two vectors. Adding or removing elements after
  // construction can move the storage, so Bind() would have to run again.
  std::vector<ConstructorDescriptor> constructors;
  std::vector<MethodDescriptor> methods;
  ComponentDescriptor descriptor;

  TestComponent(const char* name, std::vector<ConstructorDescriptor> c, std::vector<MethodDescriptor> m = {})
      : constructors(std::move(c)), methods(std::move(m)) {
    descriptor.name = name;
    descriptor.description = "A test component.";
    // Both vectors already hold their elements when the body runs, so the pointers taken here are
    // the final ones.
    Bind();
  }
  // A copy points at its own lists.
  TestComponent(const TestComponent& o) : constructors(o.constructors), methods(o.methods), descriptor(o.descriptor) {
    // The copied descriptor still points into the source's vectors until this call. The case
    // tables depend on it: a std::vector built from a braced list copies each element, and the
    // temporaries it copied from are then destroyed.
    Bind();
  }
  // A default assignment would copy the descriptor's pointers and leave them aimed at the other
  // object's vectors.
  TestComponent& operator=(const TestComponent&) = delete;
  // Points the descriptor at this object's own lists. An empty vector gives a count of 0, which is
  // how a component without constructors reaches kind 15.
  void Bind() {
    descriptor.constructors = {constructors.data(), (i32)constructors.size()};
    descriptor.methods = {methods.data(), (i32)methods.size()};
  }
};

// Builds an export. The replacement's name and the note are set together or both left null, so
// Ctor("Tag") is an ordinary export and Ctor("OldTag", "Badge") a deprecated one that names
// `Badge`.
ConstructorDescriptor Ctor(const char* name, const char* deprecatedBy = nullptr) {
  ConstructorDescriptor c;
  c.export_name = name;
  c.construct = Construct;
  c.deprecated_by = deprecatedBy;
  c.deprecation_note = deprecatedBy ? "Use the other one." : nullptr;
  return c;
}

// The default text keeps the missing-documentation error (kind 12) out of cases about something
// else; pass nullptr to provoke it. The argument list is a slice and is not copied here, so the
// array behind it has to outlive the method, as the file-level arrays do.
MethodDescriptor Method(const char* name, const char* doc = "Does a thing.",
                        Slice<ArgumentDescriptor> args = Slice<ArgumentDescriptor>{}) {
  MethodDescriptor m;
  m.name = name;
  m.arguments = args;
  m.documentation = doc;
  return m;
}

// With a null arena the message is a heap string, which is copied into a std::string and freed
// here so that callers can compare it without owning anything.
std::string Message(const RegistryError& e) {
  base::Str s = RegistryErrorMessage(nullptr, e);
  std::string out = Text(s);
  base::StrFree(s);
  return out;
}

// A registry already opened under the default module name, for tests that are not about Open. The
// check is an EXPECT because gtest's ASSERT macros return from the function and cannot be used in
// a constructor.
struct Opened {
  ComponentRegistry registry;
  Opened() { EXPECT_TRUE(registry.Open(1, kDefaultComponentModule, nullptr)); }
};

TEST(ComponentRegistry, OpeningChecksTheVersionAndTheSpecifier) {
  struct Case {
    u32 version;
    const char* specifier;
    // The expected RegistryError kind, where 0 stands for a successful Open.
    u8 kind;
    std::string message;
  } cases[] = {
      {2, "vorn-component", 1, "component registry API version 2 is incompatible; expected 1"},
      {1, "  \t", 18,
       "`  \t` is not a usable component module specifier; it must be non-empty and must not be one of the runtime's "
       "own modules"},
      {1, "vorn-shell", 18,
       "`vorn-shell` is not a usable component module specifier; it must be non-empty and must not be one of the "
       "runtime's own modules"},
      {1, nullptr, 18,
       "`` is not a usable component module specifier; it must be non-empty and must not be one of the runtime's own "
       "modules"},
      {1, " my-components ", 0, ""},
  };
  for (const Case& c : cases) {
    // Each row gets a new registry and a new error. The successful row can therefore expect kind 0
    // and an empty message, with nothing carried over from the failure before it.
    ComponentRegistry r;
    RegistryError e;
    EXPECT_EQ(r.Open(c.version, c.specifier, &e), c.kind == 0) << c.message;
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(Message(e), c.message);
    // The two versions are also kept as numbers in the error, so a caller need not parse the
    // message. Only the version mismatch has them to check.
    if (c.kind == 1) {
      EXPECT_EQ(e.given_version, 2);
      EXPECT_EQ(e.expected_version, 1);
    }
    // Blank space alone is refused, but blanks around a usable name are neither refused nor
    // removed.
    if (c.kind == 0) EXPECT_STREQ(r.module_specifier, " my-components ") << "kept untrimmed";
  }
}

TEST(ComponentRegistry, ComponentErrorsWithTheirMessages) {
  Opened o;
  // The baseline that the rows collide with: the component name `Badge` and the exports `Badge`
  // and `Chip`.
  TestComponent first("Badge", {Ctor("Badge"), Ctor("Chip")});
  ASSERT_TRUE(o.registry.Register(&first.descriptor, nullptr));
  StateDescriptor state;
  // The state takes a third export name, so `BadgeState` is no longer free for a component's
  // constructor either.
  state.export_name = "BadgeState";
  state.kind = "BadgeState";
  ASSERT_TRUE(o.registry.RegisterState(&state, nullptr));

  struct Case {
    TestComponent component;
    u8 kind;
    std::string message;
  };
  // Most rows use the name `Tag` again, which works only because no row succeeds. If a failed
  // attempt left `Tag` behind, the following rows would report kind 2 instead of their own fault.
  const std::vector<Case> cases = {
      {TestComponent("Badge", {}), 2, "component `Badge` is already registered"},
      {TestComponent("class", {Ctor("Thing")}), 3, "component name `class` is not a valid non-reserved identifier"},
      {TestComponent("9lives", {Ctor("Cat")}), 3, "component name `9lives` is not a valid non-reserved identifier"},
      {TestComponent("Caf\xC3\xA9", {Ctor("Cafe")}), 3,
       "component name `Caf\xC3\xA9` is not a valid non-reserved identifier"},
      {TestComponent("Tag", {Ctor("Chip")}), 4, "JavaScript export `Chip` is already registered"},
      {TestComponent("Tag", {Ctor("BadgeState")}), 4, "JavaScript export `BadgeState` is already registered"},
      {TestComponent("Tag", {Ctor("Tag"), Ctor("Tag")}), 4, "JavaScript export `Tag` is already registered"},
      {TestComponent("Tag", {Ctor("new")}), 5, "JavaScript export `new` is not a valid non-reserved identifier"},
      {TestComponent("Tag", {Ctor("Tag")}, {Method("delete")}), 6,
       "component `Tag` method `delete` is not a valid non-reserved identifier"},
      {TestComponent("Tag", {Ctor("Tag")}, {Method("size", "Sets the size.", {kDefaultArg, 1})}), 7,
       "component `Tag` callable `size` argument `default` is not a valid non-reserved identifier"},
      {TestComponent("Tag", {Ctor("Tag")}, {Method("size", "Sets the size.", {kValueTwice, 2})}), 8,
       "component `Tag` callable `size` repeats argument `value`"},
      {TestComponent("Tag", {Ctor("Tag")}, {Method("size", "Sets the size.", {kRequiredLast, 2})}), 10,
       "component `Tag` callable `size` has required argument `id` after an optional argument"},
      {TestComponent("Tag", {ConstructorDescriptor{"Tag", {kRequiredLast, 2}, Construct}}), 10,
       "component `Tag` callable `Tag` has required argument `id` after an optional argument"},
      {TestComponent("Tag", {Ctor("Tag")}, {Method("size", "Sets the size.", {kBadSchemaArg, 1})}), 9,
       "component `Tag` callable `size` argument `size` has an invalid schema: enum must contain at least one "
       "literal"},
      {TestComponent("Tag", {Ctor("Tag")}, {Method("size"), Method("size")}), 11,
       "component `Tag` registers method `size` twice"},
      {TestComponent("Tag", {Ctor("Tag")}, {Method("size", nullptr, {kBadSchemaArg, 1})}), 12,
       "component `Tag` method `size` has no documentation; call MethodDescriptor::with_documentation"},
      {TestComponent("Tag", {Ctor("Tag")}, {Method("anchor", "Places it.", {kAnchorArg, 1})}), 13,
       "component `Tag` method `anchor` declares `middle`, which the runtime's own `anchor` check rejects before the "
       "call can reach the component; the method would be unreachable by any value, so either match that vocabulary "
       "or choose another method name"},
      {TestComponent("Tag", {Ctor("Tag"), Ctor("OldTag", "OldTag")}), 14,
       "component `Tag` deprecated export `OldTag` must name another export from the same descriptor, not `OldTag`"},
      {TestComponent("Tag", {Ctor("Tag"), Ctor("OldTag", "Badge")}), 14,
       "component `Tag` deprecated export `OldTag` must name another export from the same descriptor, not `Badge`"},
      {TestComponent("Tag", {}), 15, "component `Tag` has no JavaScript constructor"},
  };
  for (const Case& c : cases) {
    RegistryError e;
    // 77 is a value that registration would not give here. Finding it unchanged afterwards shows
    // that a failure does not write the id.
    u32 id = 77;
    EXPECT_FALSE(o.registry.Register(&c.component.descriptor, &e, &id)) << c.message;
    EXPECT_EQ(e.kind, c.kind) << c.message;
    EXPECT_EQ(Message(e), c.message);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(o.registry.descriptors.len, 1) << "a failed registration changes nothing";
    // The three are `Badge`, `Chip` and `BadgeState`. The row that exports `Tag` twice is the
    // telling one: its first `Tag` is free, yet it must not stay in the list when the second is
    // refused.
    EXPECT_EQ(o.registry.exports.len, 3);
  }
  RegistryError e;
  // Compares the whole error and not just kind and message. A field that should have stayed at its
  // default but was filled in makes the comparison fail.
  TestComponent badArgs("Tag", {Ctor("Tag")}, {Method("size", "Sets the size.", {kDefaultArg, 1})});
  ASSERT_FALSE(o.registry.Register(&badArgs.descriptor, &e));
  RegistryError want;
  want.kind = 7;
  want.component = "Tag";
  want.callable = "size";
  want.argument = "default";
  EXPECT_EQ(e, want);
  // `e` still holds component `Tag` from the failure above, so the null expected below also shows
  // that a new failure does not keep the old fields.
  TestComponent exportTaken("Tag", {Ctor("Chip")});
  ASSERT_FALSE(o.registry.Register(&exportTaken.descriptor, &e));
  EXPECT_EQ(e.component, nullptr) << "export errors leave the component out";
}

TEST(ComponentRegistry, ChecksRunInTheirOrder) {
  // Each descriptor below has two faults, and the kind reported tells which check came first.
  // Moving a check changes what the author of a broken component is told.
  Opened o;
  TestComponent badge("Badge", {Ctor("Badge")});
  ASSERT_TRUE(o.registry.Register(&badge.descriptor, nullptr));
  struct Case {
    const char* what;
    TestComponent component;
    u8 kind;
  };
  // The kinds that must not appear are 15 for `Badge` without constructors, 9 for the undocumented
  // method with a wordless literal, 5 for the export `new` beside the method `delete`, and 11 for
  // `if` given twice.
  const std::vector<Case> cases = {
      {"a taken name before the missing constructors", TestComponent("Badge", {}), 2},
      {"documentation before the arguments",
       TestComponent("Tag", {Ctor("Tag")}, {Method("m", nullptr, {kBadSchemaArg, 1})}), 12},
      {"methods before constructors", TestComponent("Tag", {Ctor("new")}, {Method("delete")}), 6},
      {"a method name before its repetition", TestComponent("Tag", {Ctor("Tag")}, {Method("if"), Method("if")}), 6},
  };
  for (const Case& c : cases) {
    RegistryError e;
    EXPECT_FALSE(o.registry.Register(&c.component.descriptor, &e));
    EXPECT_EQ(e.kind, c.kind) << c.what;
  }
}

TEST(ComponentRegistry, TheVocabularyBindsOnlyItsOwnMethodName) {
  Opened o;
  // These are the arguments that fail with kind 13 under the name `anchor`. Under `corner` they
  // pass, because the vocabulary is chosen by the method's name.
  TestComponent other("Tag", {Ctor("Tag")}, {Method("corner", "Places it.", {kAnchorArg, 1})});
  EXPECT_TRUE(o.registry.Register(&other.descriptor, nullptr)) << "the same words on another method name pass";
  TestComponent good("Pin", {Ctor("Pin")}, {Method("anchor", "Places it.", {kGoodAnchorArg, 1})});
  // Starts at 0 because the expected id is 1. `Pin` is the second component registered, and ids
  // follow the order of registration from 0.
  u32 id = 0;
  EXPECT_TRUE(o.registry.Register(&good.descriptor, nullptr, &id));
  EXPECT_EQ(id, 1u);
  // These read the table by position, so inserting or reordering vocabularies has to be matched
  // here.
  EXPECT_STREQ(kCheckedVocabularies[0].method, "anchor");
  EXPECT_EQ(kCheckedVocabularies[0].count, 8);
  // `middle` is a known word in a different vocabulary. The refusal under `anchor` therefore comes
  // from that method's own list and not from the word being unknown everywhere.
  EXPECT_STREQ(kCheckedVocabularies[3].literals[2], "middle");
}

TEST(ComponentRegistry, StateErrorsWithTheirMessages) {
  Opened o;
  TestComponent badge("Badge", {Ctor("Badge")});
  ASSERT_TRUE(o.registry.Register(&badge.descriptor, nullptr));
  // `value` is acceptable and `release` is not, although it is no reserved word of JavaScript. The
  // error has to name the second method, so the whole list is looked at.
  StateMethodDescriptor methods[] = {{"value", "(): string", 1, nullptr}, {"release", "(): void", 0, nullptr}};
  // A repeated state method is reported as kind 6, the invalid-name error, and not as kind 11,
  // which a component gets for the same mistake.
  StateMethodDescriptor twice[] = {{"value", "(): string", 1, nullptr}, {"value", "(): string", 1, nullptr}};
  ArgumentDescriptor emptyState[] = {{"owner", ArgumentSchema{ArgumentState, ""}}};
  // Takes one export and one kind, both `InputState`, for the rows to collide with. It is also the
  // single state that the count below expects.
  StateDescriptor good{"InputState", "InputState"};
  ASSERT_TRUE(o.registry.RegisterState(&good, nullptr));
  // A state is given as its export name, then its kind, and the two are checked for duplicates
  // separately. `Badge` fails on the export, which a component holds (kind 4), while `OtherInput`
  // is a free export whose kind is taken (kind 17).
  struct Case {
    StateDescriptor state;
    u8 kind;
    std::string message;
  } cases[] = {
      {{"with", "WithState"}, 5, "JavaScript export `with` is not a valid non-reserved identifier"},
      {{"PickerState", "picker-state"}, 16, "state kind `picker-state` is not a valid non-reserved identifier"},
      {{"Badge", "BadgeState"}, 4, "JavaScript export `Badge` is already registered"},
      {{"OtherInput", "InputState"}, 17, "state kind `InputState` is already registered"},
      {{"PickerState", "PickerState", {}, nullptr, nullptr, {methods, 2}},
       6,
       "component `PickerState` method `release` is not a valid non-reserved identifier"},
      {{"PickerState", "PickerState", {}, nullptr, nullptr, {twice, 2}},
       6,
       "component `PickerState` method `value` is not a valid non-reserved identifier"},
      {{"PickerState", "PickerState", {emptyState, 1}},
       9,
       "component `PickerState` callable `PickerState` argument `owner` has an invalid schema: entity kind must not "
       "be empty"},
  };
  for (const Case& c : cases) {
    RegistryError e;
    EXPECT_FALSE(o.registry.RegisterState(&c.state, &e)) << c.message;
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(Message(e), c.message);
    EXPECT_EQ(o.registry.states.len, 1);
  }
  // Exports of states and components answer through the same lookup. `Input` is only the beginning
  // of a registered name and must not match, and a null name is answered with false.
  EXPECT_TRUE(o.registry.HasExport("InputState"));
  EXPECT_TRUE(o.registry.HasExport("Badge"));
  EXPECT_FALSE(o.registry.HasExport("Input"));
  EXPECT_FALSE(o.registry.HasExport(nullptr));
  // The collision in the other direction: a component asking for an export that a state already
  // holds.
  TestComponent clash("Tag", {Ctor("InputState")});
  RegistryError e;
  EXPECT_FALSE(o.registry.Register(&clash.descriptor, &e));
  EXPECT_EQ(e.kind, 4);
}

TEST(ComponentRegistry, MessagesOfKindsOutsideTheTable) {
  RegistryError none;
  // No error and an unknown error are told apart by the pointer. Kind 0 gives an empty string with
  // a non-null pointer, while kind 19, past the last kind, gives a null one.
  base::Str empty = RegistryErrorMessage(nullptr, none);
  EXPECT_NE(empty.s, nullptr);
  EXPECT_EQ(empty.len, 0);
  base::StrFree(empty);
  RegistryError unknown;
  unknown.kind = 19;
  EXPECT_EQ(RegistryErrorMessage(nullptr, unknown).s, nullptr);
  RegistryError nullFields;
  // Fields left null are printed as nothing between the backticks, so an incomplete error still
  // gives a readable message.
  nullFields.kind = 8;
  EXPECT_EQ(Message(nullFields), "component `` callable `` repeats argument ``");
  // With an arena the message belongs to the arena and must not go to StrFree. Text() has made its
  // copy before the arena is deleted.
  base::Arena* memory = base::ArenaNew();
  RegistryError two;
  two.kind = 2;
  two.component = "Badge";
  EXPECT_EQ(Text(RegistryErrorMessage(memory, two)), "component `Badge` is already registered");
  base::ArenaDelete(memory);
}

TEST(FrozenComponentRegistry, FreezeMovesEverythingAndLookupsAnswerNullOutsideIt) {
  ComponentRegistry r;
  ASSERT_TRUE(r.Open(1, "my-components", nullptr));
  // TestComponent copies these into its own vector. The lookup at the end therefore has to return
  // an address inside `tabs.methods` and not one inside this array.
  MethodDescriptor methods[] = {Method("size"), Method("tone")};
  TestComponent tabs("TabBar", {Ctor("TabBar"), Ctor("Tabs")}, {methods[0], methods[1]});
  TestComponent badge("Badge", {Ctor("Badge")});
  ASSERT_TRUE(r.Register(&tabs.descriptor, nullptr));
  ASSERT_TRUE(r.Register(&badge.descriptor, nullptr));
  StateDescriptor input{"InputState", "InputState"};
  ASSERT_TRUE(r.RegisterState(&input, nullptr));
  r.WithInitializer([](App*) {});

  // The frozen registry keeps pointers to the descriptors it was given and makes no copies, as the
  // address comparisons below show. `tabs`, `badge` and `input` must therefore live as long as `f`
  // is used.
  FrozenComponentRegistry f;
  r.Freeze(&f);
  // Freezing empties the source registry, including its module name and initializer, so what was
  // registered has a single holder afterwards.
  EXPECT_EQ(r.descriptors.len, 0);
  EXPECT_EQ(r.exports.len, 0);
  EXPECT_EQ(r.module_specifier, nullptr);
  EXPECT_EQ(r.initializer, nullptr);
  EXPECT_STREQ(f.module_specifier, "my-components");
  EXPECT_NE(f.initializer, nullptr);

  // 99 is there to be overwritten, because the expected id is 0 and a zero start would hide a
  // missing write.
  u32 id = 99;
  EXPECT_EQ(f.Find(base::Str("TabBar"), &id), &tabs.descriptor);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(f.Find(base::Str("Tabs")), nullptr) << "an export is not a component name";
  // Names are compared with their case.
  EXPECT_EQ(f.Find(base::Str("tabbar")), nullptr);
  EXPECT_EQ(f.Descriptor(1), &badge.descriptor);
  // Two components were registered, so 2 is the first id past the end. It gets null, which lets
  // callers pass an id without checking its range first.
  EXPECT_EQ(f.Descriptor(2), nullptr);
  EXPECT_EQ(f.State(0), &input);
  EXPECT_EQ(f.State(-1), nullptr);
  EXPECT_EQ(f.State(1), nullptr);
  EXPECT_EQ(f.StateOfKind(base::Str("InputState")), &input);
  EXPECT_EQ(f.StateOfKind(base::Str("Input")), nullptr);
  // Component 0 has `tone`, component 1 has no methods, and there is no component 5. The last two
  // both answer null, so a caller cannot tell a missing component from a missing method.
  EXPECT_EQ(f.Method(0, base::Str("tone")), &tabs.methods[1]);
  EXPECT_EQ(f.Method(1, base::Str("tone")), nullptr);
  EXPECT_EQ(f.Method(5, base::Str("size")), nullptr);
}

}  // namespace
}  // namespace vorn::shell
