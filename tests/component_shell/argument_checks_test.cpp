// The bindings' checks over validated arguments as tables of edge values: argument-level number
// and id predicates (blank ids, the signed zero, 2^64, the float range), menu widths, card anchors
// and colours into a build, the shared record functions and the structure checks (children judged
// before style).

#include "component_shell/support/argument_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "component_shell/support/checks.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/arena.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;

// A base::Str carries a pointer and a length, so the copy takes exactly len bytes. A null pointer
// or a zero length gives "", which lets a check that left its error unset compare equal to an
// expected "".
std::string ArgText(base::Str s) { return s.s && s.len > 0 ? std::string(s.s, (size_t)s.len) : std::string(); }
// The error pointer stays null until a check fails, and that case reads as "". Tests can therefore
// compare the result directly without asking first whether the build failed.
std::string BuildError(const shell::PayloadBuild& b) {
  return b.error ? std::string(b.error, (size_t)b.error_len) : "";
}

ComponentArgument Num(f64 x) {
  ComponentArgument a;
  a.kind = shell::ArgumentNumber;
  a.number = x;
  return a;
}
// The kind is a parameter because some bindings judge it apart from the text: "top_left" passes as
// a card anchor when it is an ArgumentLiteral and is refused when it is an ArgumentString.
ComponentArgument Str(const char* text, u8 kind = shell::ArgumentString) {
  ComponentArgument a;
  a.kind = kind;
  a.text = base::Str(text);
  return a;
}
ComponentArgument Callback(u64 id) {
  ComponentArgument a;
  a.kind = shell::ArgumentCallback;
  a.callback = id;
  return a;
}

// Doubles between 2^63 and 2^64 lie 2048 apart, so this is 2^64 - 2048, the largest double that
// still fits an unsigned 64-bit integer. The next double up, 2^64 itself, is the first one the
// integer predicates must refuse.
const f64 kLargestBelow2To64 = std::nextafter(18446744073709551616.0, 0.0);

// Separates two families of predicate. The usize ones want a whole number below 2^64, so 1.5 and
// 2^64 fail. The length one wants a finite number above zero, so both of those pass, while 0
// fails.
TEST(ArgumentChecks, NumberPredicates) {
  struct Case {
    ComponentArgument argument;
    bool nonnegative, positive, length;
  };
  // Negative zero compares equal to zero, so it counts as nonnegative despite its sign bit, but it
  // is neither positive nor a length. NAN and INFINITY fail all three columns.
  const Case cases[] = {
      {Num(-0.0), true, false, false},
      {Num(0), true, false, false},
      {Num(3), true, true, true},
      {Num(kLargestBelow2To64), true, true, true},
      {Num(18446744073709551616.0), false, false, true},
      {Num(1.5), false, false, true},
      {Num(-1), false, false, false},
      {Num(NAN), false, false, false},
      {Num(INFINITY), false, false, false},
      {Num(1e300), false, false, true},  // beyond the float range: float infinity, still accepted
      {Str("3"), false, false, false},   // not a number argument
  };
  for (const Case& c : cases) {
    // No row holds -7, so a predicate that returns true without writing its result is caught by
    // the comparison below. That comparison uses ==, so it does not tell -0.0 from 0.
    f64 out = -7;
    EXPECT_EQ(CarouselNonnegativeUsize(c.argument, &out), c.nonnegative) << c.argument.number;
    if (c.nonnegative) EXPECT_EQ(out, c.argument.number);
    // The two grid usize predicates accept a null out pointer and only answer yes or no. The
    // carousel one, checked after the loop, refuses even a valid 1 when it has nowhere to write
    // it.
    EXPECT_EQ(GridLayoutNonnegativeUsize(c.argument, nullptr), c.nonnegative) << c.argument.number;
    EXPECT_EQ(GridLayoutPositiveUsize(c.argument, nullptr), c.positive) << c.argument.number;
    f32 length = 0;
    EXPECT_EQ(GridLayoutPositiveLength(c.argument, &length), c.length) << c.argument.number;
  }
  f32 length = 0;
  ASSERT_TRUE(GridLayoutPositiveLength(Num(1e300), &length));
  EXPECT_TRUE(std::isinf(length));
  EXPECT_FALSE(CarouselNonnegativeUsize(Num(1), nullptr)) << "the out value is required";

  // Rows saturates instead of refusing a whole number that is too large for i32: 5e9 becomes
  // 2147483647. Infinity is refused, not clamped. The out value of a refused row is a filler that
  // nothing reads.
  struct Rows {
    f64 x;
    bool ok;
    i32 out;
  } rows[] = {{1, true, 1}, {5e9, true, 2147483647}, {0, false, 0}, {2.5, false, 0}, {INFINITY, false, 0}};
  for (const Rows& r : rows) {
    i32 out = -1;
    base::Str error;
    EXPECT_EQ(input_group::binding::Rows(Num(r.x), &out, &error), r.ok) << r.x;
    if (r.ok) EXPECT_EQ(out, r.out);
    else EXPECT_EQ(ArgText(error), "textarea rows must be a positive integer");
  }
  // The caller's label becomes the start of the message, so one function can serve many form
  // methods. The refused call passes a null out pointer, since there is no result to store.
  ComponentArgument one[] = {Num(0.5)};
  base::Str error;
  EXPECT_FALSE(retained_forms::PositiveUsize(one, 1, "Form.columns", nullptr, &error));
  EXPECT_EQ(ArgText(error), "Form.columns expects a positive integer");
  u64 got = 0;
  one[0] = Num(4);
  EXPECT_TRUE(retained_forms::PositiveUsize(one, 1, "Form.columns", &got, &error));
  EXPECT_EQ(got, 4u);
}

// Two rules for ids exist side by side: the display check refuses only zero length, while the
// carousel, grid layout and compound checks also refuse ids made of whitespace alone. " a " passes
// both, because surrounding blanks do not make an id empty.
TEST(ArgumentChecks, ABlankIdPassesOnlyTheUntrimmedCheck) {
  base::Arena* arena = base::ArenaNew();
  struct Case {
    const char* id;
    bool untrimmed, trimmed;
  } cases[] = {{"   ", true, false}, {"", false, false}, {" a ", true, true}, {"\t\n", true, false}};
  for (const Case& c : cases) {
    // Each row gets its own build, so an error recorded for one id cannot be read as the result of
    // the next.
    shell::PayloadBuild build(arena);
    EXPECT_EQ(display::common::NonEmptyId(&build, "Badge", base::Str(c.id)), c.untrimmed) << "'" << c.id << "'";
    if (!c.untrimmed) EXPECT_EQ(BuildError(build), "Badge id must not be empty");
    EXPECT_EQ(CarouselNonemptyId(Str(c.id)), c.trimmed);
    EXPECT_EQ(GridLayoutNonemptyId(Str(c.id)), c.trimmed);
    base::Str error;
    EXPECT_EQ(compound::common::NonemptyId(base::Str(c.id), "Tabs", &error), c.trimmed);
  }
  ComponentArgument four[] = {Str("id"), Callback(1), Callback(2), Callback(3)};
  EXPECT_TRUE(IsIdAndThreeCallbacks(four, 4));
  // The array still holds four valid arguments, so it is the count of 3 alone that causes the
  // refusal.
  EXPECT_FALSE(IsIdAndThreeCallbacks(four, 3));
  four[0] = Str(" ");
  EXPECT_FALSE(IsIdAndThreeCallbacks(four, 4));
  // The id is made valid again first, so that the number in the last callback slot is the only
  // thing wrong.
  four[0] = Str("id");
  four[3] = Num(3);
  EXPECT_FALSE(IsIdAndThreeCallbacks(four, 4));
  // The builds above were made over this arena, so it is deleted only after the last read of an
  // error or payload.
  base::ArenaDelete(arena);
}

TEST(ArgumentChecks, MenuWidthsAnchorsAndColoursIntoTheBuild) {
  base::Arena* arena = base::ArenaNew();
  // The bound is the largest finite float, about 3.4028235e38: that value passes and 3.5e38 does
  // not. This is stricter than GridLayoutPositiveLength, which accepts 1e300 and yields infinity.
  struct Width {
    f64 x;
    bool ok;
  } widths[] = {{0, false},        {-4, false},  {3.5e38, false},
                {INFINITY, false}, {NAN, false}, {3.4028234663852886e38, true},
                {240, true}};
  for (const Width& w : widths) {
    shell::PayloadBuild build(arena);
    ComponentArgument one[] = {Num(w.x)};
    f32 out = 0;
    EXPECT_EQ(MenuWidthArgument(&build, "Select", one, 1, &out), w.ok) << w.x;
    if (w.ok) EXPECT_EQ(out, (f32)w.x);
    else EXPECT_EQ(BuildError(build), "Select.menu_width received an invalid value");
  }

  struct Anchor {
    std::vector<ComponentArgument> args;
    int code;  // -1: refused
    const char* failure;
  };
  // A wrong kind or a wrong argument count gives the "expects an anchor literal" message, while a
  // literal with an unknown name gives "unsupported" and quotes it. Names are case-sensitive, so
  // "Top_Left" is unknown.
  const std::vector<Anchor> anchors = {
      {{Str("top_left", shell::ArgumentLiteral)}, 0, nullptr},
      {{Str("right_center", shell::ArgumentLiteral)}, 7, nullptr},
      {{Str("Top_Left", shell::ArgumentLiteral)}, -1, "unsupported HoverCard anchor `Top_Left`"},
      {{Str("top_left")}, -1, "HoverCard.card_anchor(anchor) expects an anchor literal"},
      {{Str("top_left", shell::ArgumentLiteral), Str("top_left", shell::ArgumentLiteral)},
       -1,
       "HoverCard.card_anchor(anchor) expects an anchor literal"},
  };
  for (const Anchor& a : anchors) {
    shell::PayloadBuild build(arena);
    // No row expects 99, so an accepted anchor whose code was never written shows up as a
    // mismatch.
    u8 code = 99;
    bool ok = CardAnchorArgument(&build, "HoverCard", a.args.data(), (i32)a.args.size(), &code);
    EXPECT_EQ(ok, a.code >= 0);
    if (ok) EXPECT_EQ(code, a.code);
    else EXPECT_EQ(BuildError(build), a.failure);
  }

  // Both arguments carry the value 5, one as a callback id and one as a number, so only the kind
  // can decide. The check validates without storing: the payload stays null even for the accepted
  // callback.
  for (const ComponentArgument& a : {Callback(5), Num(5)}) {
    shell::PayloadBuild open(arena);
    bool ok = OpenChangeArgument(&open, "Popover", &a, 1);
    EXPECT_EQ(ok, a.kind == shell::ArgumentCallback);
    EXPECT_EQ(open.payload, nullptr) << "records nothing";
    if (!ok) EXPECT_EQ(BuildError(open), "Popover.on_open_change(callback) expects a callback");
  }

  // One build serves both colours: the valid one comes first, and the error read at the end
  // belongs to the refused "reddish".
  shell::PayloadBuild build(arena);
  Rgba color{};
  EXPECT_TRUE(ParseColorArgument(&build, "Badge", base::Str("#ff0000"), &color));
  EXPECT_EQ(color.r, 255);
  EXPECT_EQ(color.g, 0);
  EXPECT_FALSE(ParseColorArgument(&build, "Badge", base::Str("reddish"), &color));
  EXPECT_EQ(BuildError(build), "invalid Badge color: `reddish` is not a color");
  base::ArenaDelete(arena);
}

// Each record function fills its own field of a CommonOp and leaves the others at their defaults,
// so every row lists all the fields. A size of 3 is what the rows without a size carry, and the
// unrecognised "Large" ends up with the same 3, while "small" gives 2.
TEST(ArgumentChecks, SharedRecordFunctionsMakeOneOpEach) {
  base::Arena* arena = base::ArenaNew();
  using controls::support::CommonOp;
  struct Case {
    shell::RecordFn record;
    ComponentArgument argument;
    u8 kind, size;
    const char* text;
    bool checked;
    u64 callback;
  };
  const Case cases[] = {
      {controls::support::RecordSize, Str("small", shell::ArgumentLiteral), 0, 2, "", false, 0},
      {controls::support::RecordSize, Str("Large", shell::ArgumentLiteral), 0, 3, "", false, 0},  // case-sensitive
      {controls::support::RecordLabel, Str("Wi-Fi"), 1, 3, "Wi-Fi", false, 0},
      {controls::support::RecordTooltip, Str("tip"), 2, 3, "tip", false, 0},
      {controls::support::RecordChecked, ComponentArgument{shell::ArgumentBoolean, {}, 0, true}, 3, 3, "", true, 0},
      {controls::support::RecordOutline, ComponentArgument{}, 4, 3, "", false, 0},
      {controls::support::RecordChange, Callback(77), 5, 3, "", false, 77},
  };
  for (const Case& c : cases) {
    shell::PayloadBuild build(arena);
    ASSERT_TRUE(c.record(&build, &c.argument, 1));
    // The payload is an untyped pointer, and the tag's address says which type it holds. It has to
    // be checked before the cast below, because a cast to the wrong type would read unrelated
    // memory.
    ASSERT_EQ(build.tag, &shell::PayloadTagOf<CommonOp>::tag);
    const auto* op = static_cast<const CommonOp*>(build.payload);
    EXPECT_EQ(op->kind, c.kind);
    EXPECT_EQ(op->size, c.size);
    EXPECT_EQ(ArgText(op->text), c.text);
    EXPECT_EQ(op->checked, c.checked);
    EXPECT_EQ(op->callback.callback, c.callback);
  }
  // Recording an empty operation sets only the tag and leaves the payload null. The second call on
  // the same build replaces the tag, so each tag has to be read before the next record call.
  shell::PayloadBuild empty(arena);
  EXPECT_TRUE(RecordEmpty(&empty, nullptr, 0));
  EXPECT_EQ(empty.payload, nullptr);
  EXPECT_EQ(empty.tag, &shell::PayloadTagOf<Empty>::tag);
  EXPECT_TRUE(RecordCommonBehavior(&empty, nullptr, 0));
  EXPECT_EQ(empty.tag, &shell::PayloadTagOf<CommonBehavior>::tag);

  ComponentArgument state;
  state.kind = shell::ArgumentState;
  state.state_handle = 12;
  // The rest of the test reuses this build, and each check reads the payload or error left by the
  // call just before it. Moving a call away from its check would make the check read another
  // call's result.
  shell::PayloadBuild b(arena);
  EXPECT_TRUE(text_editing::RecordState(&b, "Textarea", "TextareaState", &state, 1));
  EXPECT_EQ(static_cast<const ComponentArgument*>(b.payload)->state_handle, 12u);
  // The argument itself is a valid state, but the count of 0 says that none was passed. The
  // message is put together from the two names given.
  EXPECT_FALSE(text_editing::RecordState(&b, "Editor", "EditorState", &state, 0));
  EXPECT_EQ(BuildError(b), "Editor expects one EditorState entity");
  ComponentArgument flag{shell::ArgumentBoolean, {}, 0, true};
  EXPECT_TRUE(text_editing::RecordBool(&b, "Editor", text_editing::OpReadonly, &flag, 1));
  EXPECT_EQ(static_cast<const text_editing::Op*>(b.payload)->kind, text_editing::OpReadonly);
  // A state argument stands where a boolean is required. The method name in the message,
  // "bordered", follows from the operation code.
  EXPECT_FALSE(text_editing::RecordBool(&b, "Editor", text_editing::OpBordered, &state, 1));
  EXPECT_EQ(BuildError(b), "Editor.bordered expects one boolean");
  ComponentArgument label = Str(" Notes ");
  EXPECT_TRUE(text_editing::RecordAriaLabel(&b, "Textarea", &label, 1));
  EXPECT_EQ(ArgText(static_cast<const text_editing::Op*>(b.payload)->text), " Notes ") << "kept untrimmed";
  // Blankness is judged on the trimmed text although an accepted label is stored with its spaces,
  // so " Notes " passes whole and two spaces are refused.
  label = Str("  ");
  EXPECT_FALSE(text_editing::RecordAriaLabel(&b, "Textarea", &label, 1));
  EXPECT_EQ(BuildError(b), "Textarea.aria_label expects non-empty text");
  base::ArenaDelete(arena);
}

TEST(StructureChecks, ChildrenAreJudgedBeforeStyle) {
  struct Row {
    // The checks in the table share this shape: has children, has style, then where to write the
    // error. In the rows where both flags are true, the message about children must win.
    bool (*check)(bool, bool, base::Str*);
    bool children, style;
    bool ok;
    const char* failure;
  } rows[] = {
      {scroll::scroll::RequireLeaf, true, true, false, "Scrollbar does not accept children"},
      {scroll::scroll::RequireLeaf, false, true, false,
       "Scrollbar is a low-level Element and does not support shell style"},
      {scroll::scroll::RequireLeaf, false, false, true, ""},
      {structured::EnsureItemSurface, true, true, false, "DescriptionItem does not accept children; use value(string)"},
      {structured::EnsureItemSurface, false, true, false,
       "DescriptionItem does not accept style methods because its native value is a typed, non-element list part"},
  };
  for (const Row& r : rows) {
    // A fresh error for each row means that the "" expected of the passing row also proves the
    // check wrote nothing.
    base::Str error;
    EXPECT_EQ(r.check(r.children, r.style, &error), r.ok) << r.failure;
    EXPECT_EQ(ArgText(error), r.failure);
  }
  base::Str error;
  // A null child name stands for an element that is not a registered component, and the message
  // then says "an ordinary element" in place of a name.
  EXPECT_FALSE(layout::resizable::RequirePanelChild(nullptr, &error));
  EXPECT_EQ(ArgText(error), "Resizable accepts only ResizablePanel children; received an ordinary element");
  EXPECT_FALSE(layout::resizable::RequirePanelChild("Button", &error));
  EXPECT_EQ(ArgText(error), "Resizable accepts only ResizablePanel children; received Button");
  EXPECT_TRUE(layout::resizable::RequirePanelChild("ResizablePanel", &error));
  EXPECT_FALSE(navigation::RequireRegisteredChild("Breadcrumb", "BreadcrumbItem", nullptr, &error));
  EXPECT_EQ(ArgText(error), "Breadcrumb accepts only BreadcrumbItem children; received an ordinary element");
  EXPECT_FALSE(retained_forms::EnsureLeaf(true, "Form", &error));
  EXPECT_EQ(ArgText(error), "Form does not accept children");
  EXPECT_TRUE(retained_forms::EnsureLeaf(false, "Form", &error));
  EXPECT_FALSE(media::diff::RequireLeaf(true, &error));
  EXPECT_EQ(ArgText(error), "Diff does not accept children");
  EXPECT_FALSE(layout::resizable::RequireGroupStyle(true, &error));
  EXPECT_EQ(ArgText(error), "Resizable does not implement Styled; style its parent or panels");
  EXPECT_FALSE(navigation::RequireDefaultItemStyle(true, &error));
  EXPECT_EQ(ArgText(error), "SidebarMenuItem does not support shell style operations");
}

}  // namespace
}  // namespace vorn::component_shell
