// Tables, code blocks, links and inline objects of a text view: column measuring and its limits,
// slack by alignment, escaped table markdown, row corners, scroll offsets kept per ordinal; code
// text and its padding, coloured lines, carriage returns, separate scroll offsets; link
// activation through the listener or the URL opener, link ids across a document, wrapped links;
// image sizes from a drawing's view box, when an image counts as inline, object baselines and the
// merge of the words beside an object.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app_ctx_test.h"
#include "el_tree.h"
#include "test_files.h"
#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/rich_text/document_parse.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window_services.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {
namespace {

const MdNode* FirstOfKind(const MdNode* n, MdKind kind) {
  if (!n) return nullptr;
  if (n->kind == kind) return n;
  for (const MdNode* c = n->first_child; c; c = c->next)
    if (const MdNode* f = FirstOfKind(c, kind)) return f;
  return nullptr;
}

// --- Tables without a window (text estimated at half the size per byte) ---

class TableTest : public AppCtxTest {
 protected:
  TextView* View() { return TextView::New(&ctx, base::Str())->Style(TextViewStyle::Default()); }
  const MdNode* Table(const char* md) { return FirstOfKind(MdParse(arena, base::Str(md)), MdKind::Table); }
};

// A table of rows with the given one-letter cells (the parser evens rows out; a projected HTML
// table need not).
const MdNode* RaggedTable(base::Arena* arena, std::initializer_list<int> rows) {
  MdNode* t = MdNodeNew(arena, MdKind::Table);
  bool header = true;
  for (int n : rows) {
    MdNode* row = MdNodeNew(arena, MdKind::TableRow);
    row->header = header;
    header = false;
    for (int i = 0; i < n; i++) {
      MdNode* cell = MdNodeNew(arena, MdKind::TableCell);
      MdRun* r = MdRunNew(arena, 0, Rgba{}, 0, base::Str(), base::Str());
      r->text = base::Str("x");
      MdRunLink(cell, r);
      MdNodeAppend(row, cell);
    }
    MdNodeAppend(t, row);
  }
  return t;
}

TEST_F(TableTest, ColumnsComeFromTheWidestRowAndNeverMeasureUnderTheFloor) {
  const MdNode* t = RaggedTable(arena, {2, 3, 1});
  TextView::TableColumns c;
  ASSERT_TRUE(View()->MeasureTable(t, false, &c));
  EXPECT_EQ(c.count, 3);
  // One-letter columns take the floor: 47 plus the separator, or 48 for the last column.
  EXPECT_FLOAT_EQ(c.widths[0], 47);
  EXPECT_FLOAT_EQ(c.widths[1], 47);
  EXPECT_FLOAT_EQ(c.widths[2], 48);
  EXPECT_FLOAT_EQ(c.totalMinimum, 2 + 47 + 1 + 47 + 1 + 48);
  // The short rows get empty cells: every row has a cell per column.
  El* table = View()->Table(t);
  ASSERT_NE(table, nullptr);
  for (El* row = table->firstChild; row; row = row->next) {
    int cells = 0;
    for (El* c2 = row->firstChild; c2; c2 = c2->next) cells += (c2->elFlags & ElTableCell) ? 1 : 0;
    EXPECT_EQ(cells, 3);
  }
  EXPECT_FALSE(View()->MeasureTable(FirstOfKind(MdParse(arena, base::Str("para")), MdKind::Table), false, &c));
}

TEST_F(TableTest, ALongCellWrapsAtTheCapOrHalfItsWidthWhenScrolled) {
  std::string words;
  for (int i = 0; i < 60; i++) words += "word ";
  struct Case {
    int words;  // a long cell of this many five-byte words
    bool scroll;
    f32 minimum;  // separator included
  } cases[] = {
      {60, false, 64},  // 4 rem
      {6, true, 160},   // half of the natural width is under 160
      {60, true, 480},  // half is over 480
      {3, false, 64},   // a short cell wider than 64 still wraps at 64
  };
  for (const Case& k : cases) {
    std::string cell;
    for (int i = 0; i < k.words; i++) cell += "word ";
    std::string md = "| " + cell + " | b |\n|---|---|\n| x | y |\n";
    const MdNode* t = Table(md.c_str());
    TextView::TableColumns c;
    ASSERT_TRUE(View()->MeasureTable(t, k.scroll, &c));
    SCOPED_TRACE(md.size());
    EXPECT_NEAR(c.minimums[0] + 1, k.minimum, 0.01);
    // The narrow column keeps its natural width as its minimum.
    EXPECT_FLOAT_EQ(c.minimums[1], c.widths[1]);
  }
  TextView* v = View()->TableColumnWidth(100);
  TextView::TableColumns c;
  ASSERT_TRUE(v->MeasureTable(Table(("| " + words + " | b |\n|---|---|\n").c_str()), false, &c));
  EXPECT_NEAR(c.minimums[0] + 1, 100, 0.01);
}

TEST_F(TableTest, SpareWidthGoesWhereTheAlignmentLeavesRoom) {
  const MdNode* t = Table("| l | c | r |\n|:--|:-:|--:|\n| 1 | 2 | 3 |\n");
  TextView::TableColumns c;
  TextView* v = View();
  ASSERT_TRUE(v->MeasureTable(t, false, &c));
  EXPECT_EQ(c.alignments[0], 1);
  EXPECT_EQ(c.alignments[1], 2);
  EXPECT_EQ(c.alignments[2], 3);
  El* row = v->TableRow(t->first_child, 0, c);
  std::vector<std::string> shape;  // "S<grow>|" for slack, "C" for a cell, "|" when separated
  for (El* e = row->firstChild; e; e = e->next) {
    if (e->elFlags & ElTableCell) {
      shape.push_back("C");
      continue;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "S%.3f%s", double(e->style.grow), e->style.borderR > 0 ? "|" : "");
    shape.push_back(buf);
  }
  f32 sum = c.widths[0] + c.widths[1] + c.widths[2];
  char l[32], half[32], halfSep[32], right[32];
  std::snprintf(l, sizeof l, "S%.3f|", double(c.widths[0] / sum));
  std::snprintf(half, sizeof half, "S%.3f", double(c.widths[1] / sum * 0.5f));
  std::snprintf(halfSep, sizeof halfSep, "S%.3f|", double(c.widths[1] / sum * 0.5f));
  std::snprintf(right, sizeof right, "S%.3f", double(c.widths[2] / sum));
  // Left: the cell, then its share on the right with the separator. Centre: half on each side.
  // Right: all on the left, and the last column has no slack after it.
  std::vector<std::string> want = {"C", l, half, "C", halfSep, right, "C"};
  EXPECT_EQ(shape, want);
}

TEST_F(TableTest, CellTextsEscapeBarsInTheMarkdownAndTheActions) {
  struct Got {
    std::vector<std::string> cells;
    std::string markdown;
    int columns = 0, bodyRows = 0;
  } got;
  const MdNode* t = Table("| a \\| b | c |\n|:-:|---|\n| x\\\\y | z |\n");
  ASSERT_NE(t, nullptr);
  TextView* v = View()->TableActions(
      [](void* user, const TableData* d) -> El* {
        auto* g = static_cast<Got*>(user);
        for (int i = 0; i < d->columns * (d->bodyRows + 1); i++)
          g->cells.push_back(std::string(d->cells[i].s ? d->cells[i].s : "", size_t(d->cells[i].len)));
        g->markdown.assign(d->markdown.s, size_t(d->markdown.len));
        g->columns = d->columns, g->bodyRows = d->bodyRows;
        return nullptr;
      },
      &got);
  El* el = v->Table(t);
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(got.columns, 2);
  EXPECT_EQ(got.bodyRows, 1);
  std::vector<std::string> cells = {"a \\| b", "c", "x\\\\y", "z"};
  EXPECT_EQ(got.cells, cells);
  EXPECT_EQ(got.markdown, "| a \\| b | c |\n| :---: | --- |\n| x\\\\y | z |\n");
  base::Str md = MdTableToMarkdown(arena, t);
  EXPECT_EQ(std::string(md.s, size_t(md.len)), got.markdown);
  EXPECT_EQ(MdTableToMarkdown(arena, nullptr).len, 0);
}

TEST_F(TableTest, FirstAndLastRowsTakeTheInnerRadius) {
  struct Case {
    f32 radius;
    bool first, last;
    f32 tl, tr, bl, br;
  } cases[] = {
      {8, true, false, 7, 7, 0, 0},  {8, false, true, 0, 0, 7, 7}, {8, true, true, 7, 7, 7, 7},
      {8, false, false, 0, 0, 0, 0}, {1, true, true, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    Style s;
    s.radius = k.radius;
    f32 tl, tr, bl, br;
    TableRowCornerRadii(s, StyleField::Radius, k.first, k.last, &tl, &tr, &bl, &br);
    EXPECT_EQ(tl, k.tl);
    EXPECT_EQ(tr, k.tr);
    EXPECT_EQ(bl, k.bl);
    EXPECT_EQ(br, k.br);
  }
  Style none;
  none.radius = 8;
  f32 tl, tr, bl, br;
  TableRowCornerRadii(none, 0, true, true, &tl, &tr, &bl, &br);
  EXPECT_EQ(tl + tr + bl + br, 0);
}

// --- Documents in headless windows ---

struct DocHost {
  std::string source;
  std::function<void(TextView*)> setup;
  El* shown = nullptr;
  static El* Render(DocHost* h, Ctx* ctx) {
    TextView* v = TextView::New(ctx, base::Str(h->source.data(), int(h->source.size())));
    v->Style(TextViewStyle::Default().WithLink(Rgba{0, 0, 220, 255}));
    if (h->setup) h->setup(v);
    h->shown = v->IntoEl();
    return Div(ctx->arena)->FlexCol()->WFrac(1)->Child(h->shown);
  }
};

class DocTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override {
    SetOpenExternalHook(nullptr);
    TestAppFree(app);
  }
  Window* Open(std::string source, std::function<void(TextView*)> setup = nullptr, float w = 520, float h = 900) {
    host = EntityNew<DocHost>(app);
    EntityGet(app, host)->source = std::move(source);
    EntityGet(app, host)->setup = std::move(setup);
    window = TestWindowOpen(app, host.id, w, h, 1);
    return window;
  }
  void SetSource(std::string source) {
    EntityGet(app, host)->source = std::move(source);
    NotifyEntity(app, host.id, window);
    TestRunUntilParked(app);
  }
  El* Shown() { return EntityGet(app, host)->shown; }
  void Click(f32 x, f32 y) {
    PlatformInput down = InputMouseDown(MouseLeft, x, y, Modifiers{}, 1, false);
    WindowDispatchInput(window, &down);
    PlatformInput up = InputMouseUp(MouseLeft, x, y, Modifiers{}, 1);
    WindowDispatchInput(window, &up);
    TestRunUntilParked(app);
  }
  App* app = nullptr;
  Window* window = nullptr;
  Entity<DocHost> host;
};

std::vector<El*> ScrolledX(El* root) {
  std::vector<El*> all, out;
  ElTreeAll(root, &all);
  for (El* e : all)
    if (e->style.overflowX == 2) out.push_back(e);
  return out;
}

TEST_F(DocTest, ScrolledTablesKeepTheirOffsetByOrdinal) {
  const std::string table = "| a | b |\n|---|---|\n| 1 | 2 |\n\n";
  ASSERT_NE(Open(table + table, [](TextView* v) { v->TableScroll(true); }), nullptr);
  std::vector<El*> tables = ScrolledX(Shown());
  ASSERT_EQ(tables.size(), 2u);
  // The second table scrolls; its offset is its own.
  ASSERT_NE(tables[1]->events, nullptr);
  ScrollEvent e{tables[1]->scrollId, 0, 37};
  ListenerCall(app, window, tables[1]->events->onScroll, &e);
  TestRunUntilParked(app);
  tables = ScrolledX(Shown());
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]->scrollX, 0);
  EXPECT_EQ(tables[1]->scrollX, 37);
  EXPECT_NE(tables[0]->scrollId, tables[1]->scrollId);
  // A table inserted above: the offset stays with the second ordinal.
  SetSource(table + table + table);
  tables = ScrolledX(Shown());
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[1]->scrollX, 37);
  EXPECT_EQ(tables[2]->scrollX, 0);
}

// Lines of a coloured code block as "text@r" per stretch, lines joined by "/".
std::string CodeShape(El* column) {
  std::string out;
  for (El* line = column->firstChild; line; line = line->next) {
    if (line != column->firstChild) out += "/";
    for (El* s = line->firstChild; s; s = s->next) out += ElTreeText(s) + "@" + std::to_string(s->style.fg.r) + " ";
  }
  return out;
}

void LineTwoRed(void*, const CodeBlock* block, base::Arena* arena, base::ArenaVec<CodeHighlight>* out) {
  std::string code(block->code.s, size_t(block->code.len));
  size_t a = code.find('\n') + 1, b = code.find('\n', a);
  out->Append(arena, CodeHighlight{int(a), int(b == std::string::npos ? code.size() : b), Rgba{200, 0, 0, 255}});
}

TEST_F(DocTest, CodeBlocksShowTheirTextLabelAndColours) {
  struct Case {
    const char* source;
    bool actions;
    f32 top;
    const char* label;
  } cases[] = {
      {"```js\nlet a\n\n\n```\n", false, 28, "js"},
      {"```js\nlet a\n```\n", true, 14, nullptr},
      {"```\nlet a\n```\n", false, 14, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_NE(Open(c.source,
                   [&](TextView* v) {
                     if (c.actions)
                       v->CodeBlockActions([](void*, base::Str, base::Str) -> El* { return nullptr; }, nullptr);
                   }),
              nullptr);
    El* code = ElTreeTextStarting(Shown(), "let a");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(ElTreeText(code), "let a");  // line feeds at the end are not shown
    EXPECT_TRUE(code->style.flags & StyleMono);
    std::vector<El*> all;
    ElTreeAll(Shown(), &all);
    El* box = nullptr;
    for (El* e : all)
      if (e->style.padL == 16 && e->style.border == 1) box = e;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->style.padT, c.top);
    El* label = c.label ? ElTreeTextStarting(Shown(), c.label) : nullptr;
    EXPECT_EQ(label != nullptr, c.label != nullptr);
  }
  // A highlight over line 2 only: line 1 in the foreground, line 2 in red; carriage returns are
  // dropped from the lines.
  ASSERT_NE(Open("```\none\r\ntwo\r\nthree\n```\n", [](TextView* v) { v->CodeBlockHighlighter(&LineTwoRed, nullptr); }),
            nullptr);
  El* one = ElTreeTextStarting(Shown(), "one");
  ASSERT_NE(one, nullptr);
  std::vector<El*> all;
  ElTreeAll(Shown(), &all);
  El* column = nullptr;
  for (El* e : all)
    for (El* c = e->firstChild; c && !column; c = c->next)
      if (c->firstChild == one) column = e;
  ASSERT_NE(column, nullptr);
  int fg = TextViewStyle::Default().foreground.r;
  EXPECT_EQ(CodeShape(column), "one@" + std::to_string(fg) + " /two@200 /three@" + std::to_string(fg) + " ");
}

TEST_F(DocTest, ScrollingCodeBlocksKeepSeparateOffsets) {
  std::string block = "```\n";
  for (int i = 0; i < 30; i++) block += "line\n";
  block += "```\n\n";
  ASSERT_NE(Open(block + block, [](TextView* v) { v->CodeBlockScroll(true); }), nullptr);
  std::vector<El*> all, boxes;
  ElTreeAll(Shown(), &all);
  for (El* e : all)
    if (e->style.overflowY == 2) boxes.push_back(e);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0]->scrollId, boxes[1]->scrollId);
  ScrollEvent e{boxes[0]->scrollId, 21, 0};
  ListenerCall(app, window, boxes[0]->events->onScroll, &e);
  TestRunUntilParked(app);
  all.clear(), boxes.clear();
  ElTreeAll(Shown(), &all);
  for (El* el : all)
    if (el->style.overflowY == 2) boxes.push_back(el);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->scrollY, 21);
  EXPECT_EQ(boxes[1]->scrollY, 0);
}

// With a window, a column is as wide as its widest cell laid out on one line: code chips, images
// and bold text measure what they draw, so nothing wraps or is clipped and no width is left over.
TEST_F(DocTest, TableColumnsTakeTheLaidOutWidthOfTheirCells) {
  std::string svg =
      "![i](data:image/svg+xml;base64,"
      "PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHZpZXdCb3g9JzAgMCAyNCAxMic+"
      "PHJlY3Qgd2lkdGg9JzI0JyBoZWlnaHQ9JzEyJyBmaWxsPScjZTBhMDAwJy8+PC9zdmc+)";
  std::string md = "| a | b | c |\n|---|---|---|\n| " + svg + svg + svg + svg + svg +
                   " | `some code in a chip` | **heavy words** and `x` |\n";
  ASSERT_NE(Open(md, nullptr, 1000), nullptr);
  std::vector<El*> all, cells;
  ElTreeAll(Shown(), &all);
  for (El* e : all)
    if (e->elFlags & ElTableCell) cells.push_back(e);
  ASSERT_EQ(cells.size(), 6u);
  for (size_t i = 3; i < 6; i++) {
    SCOPED_TRACE(i);
    El* content = cells[i]->firstChild;
    ASSERT_NE(content, nullptr);
    f32 inner = cells[i]->bounds.w - cells[i]->style.padL - cells[i]->style.padR;
    // One line, as wide as the cell's inside (snapped up to a whole point at most).
    EXPECT_LT(content->bounds.h, 30);
    EXPECT_GE(inner + 0.01f, content->bounds.w);
    EXPECT_LT(inner - content->bounds.w, 1.01f);
  }
  // Five drawings of 24 points side by side.
  EXPECT_GE(cells[3]->firstChild->bounds.w, 5 * 24);
}

// --- Links ---

std::vector<std::string> gOpened;
bool RecordOpen(base::Str text, bool) {
  gOpened.emplace_back(text.s, size_t(text.len));
  return true;
}

struct LinkLog {
  std::vector<std::string> targets;
  std::vector<i64> contexts;
  static El* Render(LinkLog*, Ctx* ctx) { return Div(ctx->arena); }
  static void Plain(void* data, Ctx*, const void*, u64 arg) {
    static_cast<LinkLog*>(data)->targets.emplace_back(reinterpret_cast<const char*>(arg));
  }
  static void WithContext(void* data, Ctx*, const void*, u64 arg) {
    auto* a = reinterpret_cast<const TextViewLinkArg*>(arg);
    static_cast<LinkLog*>(data)->targets.emplace_back(a->target);
    static_cast<LinkLog*>(data)->contexts.push_back(a->context);
  }
};

// The hits recorded under one link's id, in order.
std::vector<HitRect> LinkHits(Window* w, u32 id) {
  std::vector<HitRect> out;
  for (int i = 0; i < w->paint.hits.len; i++)
    if (u32(w->paint.hits[i].clickSub) == id) out.push_back(w->paint.hits[i]);
  return out;
}

u32 InlineLinkId(const El* el, int index) {
  u32 h = base::Fnv1a32(el->pathHash ? el->pathHash : base::kFnv32Offset, "/", 1);
  std::string name = "inline-link-" + std::to_string(index);
  return base::Fnv1a32(h, name.data(), name.size());
}

TEST_F(DocTest, LinksOpenThroughTheListenerOrTheUrlOpener) {
  gOpened.clear();
  SetOpenExternalHook(&RecordOpen);
  Entity<LinkLog> log = EntityNew<LinkLog>(app);
  struct Case {
    const char* target;
    int listener;  // 0 none, 1 plain, 2 with context 42
    const char* opened;
  } cases[] = {
      {"https://example.test/a", 0, "https://example.test/a"},
      {"file:///etc/passwd", 0, nullptr},  // only web and mail targets open
      {"https://example.test/b", 1, nullptr},
      {"https://example.test/c", 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    gOpened.clear();
    EntityGet(app, log)->targets.clear();
    std::string md = std::string("see [the link](") + c.target + ") now";
    ASSERT_NE(Open(md,
                   [&](TextView* v) {
                     if (c.listener == 1) v->OnLink(ListenerOf(log.id, reinterpret_cast<ListenerFn>(&LinkLog::Plain)));
                     if (c.listener == 2)
                       v->OnLinkWithContext(ListenerOf(log.id, reinterpret_cast<ListenerFn>(&LinkLog::WithContext)),
                                            42);
                   }),
              nullptr);
    El* text = ElTreeTextStarting(Shown(), "see ");
    ASSERT_NE(text, nullptr);
    std::vector<HitRect> hits = LinkHits(window, InlineLinkId(text, 0));
    ASSERT_EQ(hits.size(), 1u);
    Click(hits[0].bounds.x + hits[0].bounds.w / 2, hits[0].bounds.y + hits[0].bounds.h / 2);
    EXPECT_EQ(gOpened.size(), c.opened ? 1u : 0u);
    if (c.opened && !gOpened.empty()) EXPECT_EQ(gOpened[0], c.opened);
    LinkLog* got = EntityGet(app, log);
    EXPECT_EQ(got->targets.size(), c.listener ? 1u : 0u);
    if (c.listener && !got->targets.empty()) EXPECT_EQ(got->targets[0], c.target);
    if (c.listener == 2) {
      ASSERT_EQ(got->contexts.size(), 1u);
      EXPECT_EQ(got->contexts[0], 42);
    }
  }
}

TEST_F(DocTest, LinkIdsRunOverTheDocumentAndAWrappedLinkHasTwoRectangles) {
  ASSERT_NE(Open("a [one](https://a.test) b\n\nc [two](https://b.test) d [three](https://c.test) e"), nullptr);
  El* second = ElTreeTextStarting(Shown(), "c ");
  ASSERT_NE(second, nullptr);
  // The third link of the document is named with index 2, in the second paragraph.
  EXPECT_EQ(LinkHits(window, InlineLinkId(second, 2)).size(), 1u);
  EXPECT_EQ(LinkHits(window, InlineLinkId(second, 1)).size(), 1u);
  // Link ids come from the view-wide index, not the paragraph.
  El* first = ElTreeTextStarting(Shown(), "a ");
  ASSERT_NE(first, nullptr);
  std::vector<HitRect> one = LinkHits(window, InlineLinkId(first, 0));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_LT(one[0].bounds.y, second->bounds.y);
  // A link that wraps over two lines: two rectangles under one id, one below the other.
  ASSERT_NE(Open("lead words [a link whose words wrap over the end of the line](https://w.test) tail", nullptr, 240),
            nullptr);
  El* text = ElTreeTextStarting(Shown(), "lead");
  ASSERT_NE(text, nullptr);
  std::vector<HitRect> hits = LinkHits(window, InlineLinkId(text, 0));
  ASSERT_GE(hits.size(), 2u);
  EXPECT_GT(hits.back().bounds.y, hits.front().bounds.y);
}

// --- Inline objects ---

constexpr const char* kWideSvg =
    "data:image/svg+xml;base64,"
    "PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHZpZXdCb3g9JzAgMCAyNCAxMic+"
    "PHJlY3Qgd2lkdGg9JzI0JyBoZWlnaHQ9JzEyJyBmaWxsPScjZTBhMDAwJy8+PC9zdmc+";
// "<svg xmlns='http://www.w3.org/2000/svg'><rect width='10' height='20'/></svg>": no view box.
constexpr const char* kBoxlessSvg =
    "data:image/"
    "svg+xml;base64,"
    "PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnPjxyZWN0IHdpZHRoPScxMCcgaGVpZ2h0PScyMCcvPjwvc3ZnPg==";

class ObjectTest : public AppCtxTest {
 protected:
  MdRun* Image(const char* src, f32 w, f32 h) {
    MdRun* r = MdRunNew(arena, 0, Rgba{}, 0, base::Str(), base::Str());
    r->image = base::Str(src);
    r->text = base::Str("alt");
    r->width = w, r->height = h;
    return r;
  }
  MdRun* Words(const char* text) {
    MdRun* r = MdRunNew(arena, 0, Rgba{}, 0, base::Str(), base::Str());
    r->text = base::Str(text);
    return r;
  }
};

TEST_F(ObjectTest, ImagesCompleteTheMissingSideFromTheDrawing) {
  struct Case {
    const char* src;
    f32 w, h;
    f32 wantW, wantH;
  } cases[] = {
      {kWideSvg, 64, 0, 64, 32},       // view box 24 by 12
      {kWideSvg, 0, 24, 48, 24},       // the other side
      {kBoxlessSvg, 64, 0, 64, 64},    // no view box: square
      {"picture.png", 64, 0, 64, -1},  // raster images are not completed
      {kWideSvg, 30, 40, 30, 40},      // both given
  };
  TextView* v = TextView::New(&ctx, base::Str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    El* el = InlineImageElement(v, Image(c.src, c.w, c.h), Rgba{}, false, 16);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->kind, ElImage);
    EXPECT_FLOAT_EQ(el->style.w, c.wantW);
    EXPECT_FLOAT_EQ(el->style.h, c.wantH);
    EXPECT_EQ(el->style.maxWFrac, 1);
  }
}

TEST_F(ObjectTest, AnImageIsInlineOnlyInsideRunningText) {
  TextView* v = TextView::New(&ctx, base::Str());
  auto imageOf = [](El* el) -> El* {
    std::vector<El*> all;
    ElTreeAll(el, &all);
    for (El* e : all)
      if (e->kind == ElImage) return e;
    return nullptr;
  };
  MdNode* alone = MdNodeNew(arena, MdKind::Paragraph);
  MdRunLink(alone, Image(kWideSvg, 0, 0));
  El* a = imageOf(v->Inline(alone, 16, Rgba{}, 0, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->style.flags & StyleAlignSelfGiven);
  MdNode* between = MdNodeNew(arena, MdKind::Paragraph);
  MdRunLink(between, Words("before "));
  MdRunLink(between, Image(kWideSvg, 0, 0));
  MdRunLink(between, Words(" after"));
  El* b = imageOf(v->Inline(between, 16, Rgba{}, 0, 0));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->style.flags & StyleAlignSelfGiven);
  // A sized image between words is not marked.
  MdNode* sized = MdNodeNew(arena, MdKind::Paragraph);
  MdRunLink(sized, Words("before "));
  MdRunLink(sized, Image(kWideSvg, 20, 0));
  El* c = imageOf(v->Inline(sized, 16, Rgba{}, 0, 0));
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->style.flags & StyleAlignSelfGiven);
}

TEST_F(ObjectTest, LocalImagesComeOnlyFromInsideTheDocumentsFolder) {
  TestDir folder, outside;
  ASSERT_FALSE(folder.path.empty());
  ASSERT_FALSE(outside.path.empty());
  const std::string& d = folder.path;
  const std::string& o = outside.path;
  char* dir = folder.path.data();
  auto touch = [](const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("<svg xmlns='http://www.w3.org/2000/svg'/>", f);
    std::fclose(f);
  };
  ASSERT_EQ(mkdir((d + "/sub").c_str(), 0700), 0);
  touch(d + "/pic.svg");
  touch(d + "/sub/pic.svg");
  touch(o + "/secret.svg");
  ASSERT_EQ(symlink((o + "/secret.svg").c_str(), (d + "/out.svg").c_str()), 0);
  char real[PATH_MAX];
  ASSERT_NE(realpath(dir, real), nullptr);
  std::string r = real;
  struct Case {
    std::string url;
    std::string want;  // empty: no image
  } cases[] = {
      {"pic.svg", r + "/pic.svg"},
      {"sub/pic.svg", r + "/sub/pic.svg"},
      {"./sub/../pic.svg", ""},  // climbing is refused even when it comes back
      {"../tv-x.svg", ""},
      {"/etc/hostname", ""},
      {"~/pic.svg", ""},
      {"https://example.test/pic.png", ""},
      {"file:///etc/hostname", ""},
      {"out.svg", ""},  // a link that leaves the folder
      {"missing.svg", ""},
      {"data:image/svg+xml;base64,PHN2Zy8+", "data:image/svg+xml;base64,PHN2Zy8+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    ImageSource src = TextViewLocalImageSource(dir, base::Str(c.url.c_str()));
    EXPECT_EQ(src.kind, ImageFromResource);
    EXPECT_EQ(std::string(src.src.s ? src.src.s : "", size_t(src.src.len)), c.want);
  }
  // A view with the hook shows a remote image as an element with no source, and its alternative text.
  TextView* v = TextView::New(&ctx, base::Str())->ImageSource(&TextViewLocalImageSource, dir);
  El* remote = InlineImageElement(v, Image("https://example.test/pic.png", 0, 0), Rgba{}, false, 16);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(remote->ImageRec().imageSource.src.len, 0);
  EXPECT_EQ(ElTreeText(remote), "alt");
}

El* BaselineTen(Ctx* ctx, const MarkdownNode*, const MarkdownInlineStyle* style, void*, f32* baseline) {
  EXPECT_FLOAT_EQ(style->style.fontSize, 16);
  *baseline = 10;
  return Div(ctx->arena)->W(12)->H(12);
}

TEST_F(ObjectTest, AnObjectsBaselineSitsThreeQuartersDownTheLine) {
  EXPECT_NEAR(InlineObjectTopMargin(16 * 1.618034f, 10), 9.4164, 0.001);
  EXPECT_EQ(InlineObjectTopMargin(16 * 1.618034f, 30), 0);
  TextView* v = TextView::New(&ctx, base::Str())->Selectable(false);
  MarkdownPlugin p;
  p.name = base::Str("chip");
  p.render_inline = &BaselineTen;
  p.parse = [](const markdown::Node*, const MarkdownParseContext*, void*, MarkdownNode*) { return false; };
  v->Plugin(p);
  MdNode* para = MdNodeNew(arena, MdKind::Paragraph);
  MdRunLink(para, Words("x "));
  MdRun* object = Words("");
  object->atomic = 1;
  object->plugin_name = base::Str("chip");
  MdRunLink(para, object);
  El* flow = v->Inline(para, 16, Rgba{}, 0, 0);
  std::vector<El*> all;
  ElTreeAll(flow, &all);
  El* box = nullptr;
  for (El* e : all)
    if (e->style.w == 12) box = e;
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->style.marginT, 9.4164, 0.001);
}

TEST_F(DocTest, WordsBesideAnImageMergeIntoOneText) {
  std::string md = std::string("two words ![i](") + kWideSvg + ") and more words after it";
  ASSERT_NE(Open(md, nullptr, 800), nullptr);
  std::vector<El*> all;
  ElTreeAll(Shown(), &all);
  El* line = nullptr;
  for (El* e : all)
    for (El* c = e->firstChild; c; c = c->next)
      if (c->kind == ElImage) line = e;
  ASSERT_NE(line, nullptr);
  std::vector<std::string> shape;
  for (El* c = line->firstChild; c; c = c->next) shape.push_back(c->kind == ElImage ? "[img]" : ElTreeText(c));
  ASSERT_GE(shape.size(), 3u);
  EXPECT_EQ(shape[0], "two words ");
  EXPECT_EQ(shape[1], "[img]");
}

}  // namespace
}  // namespace vorn
