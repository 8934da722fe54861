// Form and field layout: the grid's rows, fillers and full-width spans, the setters that act on
// the last field, the label column with its required mark, descriptions and hidden fields.

#include "vorn/component/form.h"

#include <vector>

#include "component_test.h"

namespace vorn::component {
namespace {

class FormTest : public ComponentBuildTest {
 protected:
  El* Box(const char* id) { return Div(arena)->Id(base::Str(id)); }
};

// A field's root holds its body then its description row; the body the label column (when
// indented) and the content column.
El* FormBodyOf(El* fieldRoot) { return fieldRoot->firstChild; }

TEST_F(FormTest, NoFieldsGiveAnEmptyColumnAndLastFieldSettersDoNothing) {
  Form* f = v_form(&ctx)->Required(true)->SpanAll(true)->Description(base::Str("x"));
  El* root = f->IntoEl();
  EXPECT_EQ(ComponentChildCount(root), 0);
  El* withFooter = v_form(&ctx)->Footer(Box("footer"))->IntoEl();
  ASSERT_EQ(ComponentChildCount(withFooter), 1);
  EXPECT_NE(ComponentFindId(withFooter, "footer"), nullptr);
}

void FormTagRoot(El* root, void*) { root->Id(base::Str("field")); }

TEST_F(FormTest, GridRowsFillersAndSpans) {
  struct Case {
    int columns;
    std::vector<int> spans;     // 0 stands for SpanAll
    std::vector<int> rootKids;  // per child of the form: cells of a grid row, or -1 for a field placed whole
  };
  const Case cases[] = {
      {0, {1, 1, 1}, {-1, -1, -1}},  // 0 and 1 columns stack
      {1, {1, 1, 1}, {-1, -1, -1}},
      {2, {1, 1, 1}, {2, 2}},  // the third field keeps half the width: one filler beside it
      {2, {1, 2}, {1, -1}},    // span 2 closes the first row unfilled
      {3, {1, 0, 1}, {1, -1, 3}},
      {3, {2, 2}, {2, 2}},                   // a field that does not fit closes the row with a filler
      {1000000000, {1}, {kFormMaxColumns}},  // columns are bounded
  };
  for (const Case& c : cases) {
    Form* f = v_form(&ctx)->Columns(c.columns);
    for (int s : c.spans) {
      Field one = field(Box("content")).Label(base::Str("L")).ColSpan(s == 0 ? 1 : s);
      one.styleHook = &FormTagRoot;
      f->Child(one);
      if (s == 0) f->SpanAll(true);
      f->Child(field(Box("hidden")).Visible(false));  // invisible fields change nothing
    }
    El* root = f->IntoEl();
    std::vector<int> kids;
    for (El* k = root->firstChild; k; k = k->next)
      kids.push_back(ComponentIdIs(k, "field") ? -1 : ComponentChildCount(k));
    EXPECT_EQ(kids, c.rootKids) << c.columns << " columns";
    EXPECT_EQ(ComponentFindId(root, "hidden"), nullptr);
  }
  // A cell grows by its field's span.
  Form* f = v_form(&ctx)->Columns(3);
  f->Child(field(Box("a")).ColSpan(2));
  El* row = f->IntoEl()->firstChild;
  EXPECT_FLOAT_EQ(row->firstChild->style.grow, 2);
  EXPECT_FLOAT_EQ(row->lastChild->style.grow, 1);  // the filler
}

TEST_F(FormTest, LabelsRequiredMarksAndDescriptions) {
  El* labelled = field(Box("c")).Label(base::Str("Name")).Required(true).IntoEl(&ctx);
  El* labelColumn = FormBodyOf(labelled)->firstChild;
  ASSERT_EQ(ComponentChildCount(labelColumn), 2);
  EXPECT_EQ(std::string(labelColumn->firstChild->text.s, 4), "Name");
  EXPECT_EQ(std::string(labelColumn->lastChild->text.s, 1), "*");
  EXPECT_EQ(labelColumn->lastChild->style.fg.r, Token("danger.background").r);
  // Required without a label: no mark.
  El* bare = field(Box("c")).Required(true).IntoEl(&ctx);
  EXPECT_EQ(ComponentChildCount(FormBodyOf(bare)->firstChild), 0);
  // No label indent: neither label nor mark, and the body holds the content alone.
  El* flat = field(Box("c")).Label(base::Str("Name")).Required(true).LabelIndent(false).IntoEl(&ctx);
  EXPECT_EQ(ComponentChildCount(FormBodyOf(flat)), 1);
  // A null element label or description clears the slot.
  Field cleared = field(Box("c")).Label(base::Str("Name")).Description(base::Str("d"));
  cleared.Label(static_cast<El*>(nullptr)).Description(static_cast<El*>(nullptr));
  EXPECT_EQ(cleared.label.kind, 0);
  EXPECT_EQ(cleared.description.kind, 0);
  // Horizontal: the description is indented by a label-width spacer, unless labels are off.
  Form* h = h_form(&ctx)->LabelWidth(90);
  h->Field(base::Str("A"), Box("c"))->Description(base::Str("help"));
  h->Field(base::Str("B"), Box("c"))->LabelIndent(false)->Description(base::Str("help"));
  El* root = h->IntoEl();
  El* first = root->firstChild->lastChild;
  ASSERT_EQ(ComponentChildCount(first), 2);
  EXPECT_FLOAT_EQ(first->firstChild->style.w, 90);
  EXPECT_EQ(ComponentChildCount(root->firstChild->next->lastChild), 1);
  EXPECT_FLOAT_EQ(root->firstChild->firstChild->firstChild->style.w, 90);  // the label column
}

TEST_F(FormTest, HiddenFieldsAndChildren) {
  El* extra[2] = {Box("x1"), Box("x2")};
  El* one = field(Box("c")).Children(extra, 2).Visible(false).IntoEl(&ctx);
  EXPECT_EQ(one->style.display, 3);
  EXPECT_NE(ComponentFindId(one, "x2"), nullptr);
  Form* f = v_form(&ctx);
  f->Field(base::Str("A"), Box("a"))->Visible(false);
  f->Field(base::Str("B"), Box("b"));
  El* root = f->IntoEl();
  EXPECT_EQ(ComponentChildCount(root), 1);
  EXPECT_EQ(ComponentFindId(root, "a"), nullptr);
  EXPECT_NE(ComponentFindId(root, "b"), nullptr);
}

}  // namespace
}  // namespace vorn::component
