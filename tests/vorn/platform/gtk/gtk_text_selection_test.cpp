// Selecting text of a real window on a private X server with the pointer and keys that xdotool
// sends: a double click selects a word, a drag from the first paragraph's start to the second's
// end selects both and paints the selection colour behind them; the window made narrower, so that
// the paragraphs wrap anew, keeps the same characters selected, and Ctrl+C puts their plain text on
// the clipboard (read back with xclip while the window answers it), and Ctrl+A selects the whole
// document, which Ctrl+C copies. A 1 MB document in a scrollable view is scrolled to its end, its
// last paragraph selected, the window narrowed and the view scrolled to its end
// again: the selection waits with its text while its paragraph is not built, comes back on the
// same characters, and Ctrl+C copies them. Screenshots are kept among the test artefacts in
// text_selection/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "el_tree.h"
#include "gtk_fixture.h"
#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/touch.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn {
namespace {

constexpr ScreenBounds kSelectionFrame{100, 50, 600, 360};
constexpr ScreenBounds kLongFrame{100, 50, 800, 600};
constexpr const char* kFirst = "The first paragraph holds several words.";
constexpr const char* kSecond = "A second paragraph ends the selection.";

struct SelectionDocument {
  std::string source = std::string(kFirst) + "\n\n" + kSecond + "\n\n" + "A third one stays outside.";
  El* shown = nullptr;
  int frames = 0;
  static El* Render(SelectionDocument* d, Ctx* ctx) {
    d->frames++;
    d->shown = TextView::New(ctx, base::Str(d->source.data(), int(d->source.size())))->Font(16)->IntoEl();
    return Div(ctx->arena)->SizeFull()->Pad(16)->Child(d->shown);
  }
};

El* SelectionTextElement(El* root, const char* text) {
  std::vector<El*> all;
  ElTreeAll(root, &all);
  for (El* e : all) {
    if (e->kind == ElText && e->text.s && std::string(e->text.s, size_t(e->text.len)) == text) return e;
  }
  return nullptr;
}

std::string ReadSelectionFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SelectionBlue(Rgb p, Rgb) { return p.b > 200 && p.b > p.r + 25; }

class GtkTextSelectionTest : public GtkTest {
 protected:
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool search --name '^gtk test$' windowfocus --sync " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Screen coordinates of a point of the window framed at `frame`.
  static std::string At(ScreenBounds frame, base::PointF p) {
    return std::to_string(frame.x + int(p.x)) + " " + std::to_string(frame.y + int(p.y));
  }
  static std::string At(base::PointF p) { return At(kSelectionFrame, p); }
  // xclip asks this process for the clipboard, so it runs beside the loop, which answers it.
  void StartClipboardRead() {
    clip = ArtefactPath("text_selection", "clipboard.txt");
    std::remove(clip.c_str());
    std::string cmd = "(timeout 20 xclip -o -selection clipboard > " + clip + ".part 2>/dev/null; mv " + clip +
                      ".part " + clip + ") &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  bool ClipboardRead(std::string* out) {
    std::ifstream probe(clip);
    if (!probe.good()) return false;
    *out = ReadSelectionFile(clip);
    return true;
  }
  std::string clip;
};

TEST_F(GtkTextSelectionTest, AWordAParagraphDragAndTheWholeDocumentAreSelectedAndCopied) {
  Entity<SelectionDocument> doc = EntityNew<SelectionDocument>(app);
  Window* w = Open(doc.id, kSelectionFrame);
  ASSERT_NE(w, nullptr);
  int step = 0;
  double since = 0;
  std::string word, dragged, narrowed, copied, all, copiedAll;
  int firstLines = 0;
  int blueBefore = -1, blueAfter = -1;
  Bounds firstBox{};
  auto text = [&] {
    char buf[4096];
    return std::string(buf, WindowSelectionText(w, buf, int(sizeof buf)));
  };
  // Each step waits for what the last one's input does (a painted selection, a clipboard owned
  // by the window, the file xclip wrote) before it acts; the script's limit is the deadline.
  i64 clipboardBefore = 0;
  bool clipboardAsked = false;
  int code = RunScript([&](double t) {
    SelectionDocument* d = EntityGet(app, doc);
    if (d->frames == 0 || t < 0.5) return true;
    if (t - since < 0.2) return true;  // let a frame paint what the last input changed
    since = t;
    El* first = SelectionTextElement(d->shown, kFirst);
    El* second = SelectionTextElement(d->shown, kSecond);
    if (!first || !second) return true;
    const WindowSelection* s = w->selection;
    bool settled = s && !s->selecting && WindowSelectionHas(w);
    Bounds a = ElTextRangeBounds(&w->paint, first, 4, 9);  // "first"
    switch (step) {
      case 0:
        firstBox = first->bounds;
        blueBefore = CountInBox(kSelectionFrame, firstBox, &SelectionBlue, Rgb{});
        Xdotool("mousemove --sync " + At(base::PointF{a.x + a.w / 2, a.y + a.h / 2}) +
                " click --repeat 2 --delay 60 1");
        step++;
        return true;
      case 1: {
        if (!settled) return true;
        word = text();
        Bounds start = ElTextRangeBounds(&w->paint, first, 0, 1);
        Bounds end = ElTextRangeBounds(&w->paint, second, int(strlen(kSecond)) - 1, int(strlen(kSecond)));
        Xdotool("mousemove --sync " + At(base::PointF{start.x + 1, start.y + start.h / 2}) + " mousedown 1" +
                " mousemove --sync " + At(base::PointF{start.x + 40, start.y + start.h * 2}) + " mousemove --sync " +
                At(base::PointF{end.x + end.w - 1, end.y + end.h / 2}) + " mouseup 1");
        step++;
        return true;
      }
      case 2:
        if (!settled || text() == word) return true;
        dragged = text();
        blueAfter = CountInBox(kSelectionFrame, firstBox, &SelectionBlue, Rgb{});
        std::system(
            ("import -window root png:" + ArtefactPath("text_selection", "dragged.png") + " 2>/dev/null").c_str());
        Xdotool("windowsize --sync 220 360");
        step++;
        return true;
      case 3: {
        // Narrow enough that the first paragraph takes several lines: the selection is re-laid out.
        if (WindowSize(w).width > 240 || first->bounds.w > 220) return true;
        Bounds rects[8];
        firstLines = ElTextRangeRects(&w->paint, first, 0, int(strlen(kFirst)), rects, 8);
        narrowed = text();
        std::system(
            ("import -window root png:" + ArtefactPath("text_selection", "narrowed.png") + " 2>/dev/null").c_str());
        clipboardBefore = ClipboardChangeCount();
        Xdotool("key ctrl+c");
        step++;
        return true;
      }
      case 4:
        if (!clipboardAsked) {
          if (ClipboardChangeCount() == clipboardBefore) return true;
          StartClipboardRead();
          clipboardAsked = true;
        }
        if (!ClipboardRead(&copied)) return true;
        clipboardAsked = false;
        Xdotool("key ctrl+a");
        step++;
        return true;
      case 5:
        if (!s || !s->selectAllView.Valid()) return true;
        all = text();
        clipboardBefore = ClipboardChangeCount();
        Xdotool("key ctrl+c");
        step++;
        return true;
      case 6:
        if (!clipboardAsked) {
          if (ClipboardChangeCount() == clipboardBefore) return true;
          StartClipboardRead();
          clipboardAsked = true;
        }
        if (!ClipboardRead(&copiedAll)) return true;
        std::system(("import -window root png:" + ArtefactPath("text_selection", "all.png") + " 2>/dev/null").c_str());
        return false;
    }
    return false;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(word, "first");
  std::string both = std::string(kFirst) + "\n" + kSecond;
  EXPECT_EQ(dragged, both);
  EXPECT_GT(firstLines, 1) << "the narrowed window wraps the first paragraph";
  EXPECT_EQ(narrowed, both) << "the same characters stay selected across the re-layout";
  EXPECT_EQ(copied, both);
  EXPECT_EQ(blueBefore, 0);
  EXPECT_GT(blueAfter, 200);  // the selection colour behind the first paragraph's glyphs
  EXPECT_NE(all.find("A third one stays outside."), std::string::npos) << all;
  EXPECT_EQ(copiedAll, all);
}

// --- A long document ---

constexpr const char* kLast =
    "The last paragraph of the long document is the one selected here, and it is long enough to wrap "
    "onto further lines once the window is made narrow.";

// About 1 MB of sections (a heading, a paragraph with marked words, a list of two items, now and
// then a code block), then the paragraph the test selects.
std::string LongSource() {
  std::string md;
  for (int i = 0; md.size() < 1024 * 1024 - 400; i++) {
    std::string n = std::to_string(i);
    md += "## Section " + n + "\n\n";
    md += "Paragraph " + n + " tells of *item* " + n + " with **heavy** words and `code` in its text.\n\n";
    md += "- first point of " + n + "\n- second point of " + n + "\n\n";
    if (i % 10 == 0) md += "```\nint section_" + n + "() { return " + n + "; }\n```\n\n";
  }
  md += kLast;
  md += "\n";
  return md;
}

struct LongDocument {
  Entity<TextViewState> state;
  El* shown = nullptr;
  int frames = 0;
  static El* Render(LongDocument* d, Ctx* ctx) {
    d->frames++;
    d->shown = TextView::New(ctx, d->state)->Scrollable(true)->Font(16)->IntoEl();
    return Div(ctx->arena)->SizeFull()->FlexCol()->Child(d->shown);
  }
};

// The scroll area of the document: the one whose content is far taller than itself.
const ScrollRect* LongScrollArea(Window* w) {
  const ScrollRect* best = nullptr;
  for (const ScrollRect& r : w->paint.scrollRects)
    if (r.contentHeight > 10 * r.height && (!best || r.contentHeight > best->contentHeight)) best = &r;
  return best;
}

// A 1 MB markdown document in a scrollable view scrolled to its end shows its last paragraph; a
// drag selects that paragraph, the window made narrower re-lays it out (the view builds and
// measures its rows anew at the new width, and the paragraph is not built until the view is
// scrolled to its end again) and Ctrl+C still copies the same text.
TEST_F(GtkTextSelectionTest, AMegabyteDocumentScrolledToItsEndKeepsASelectedParagraphAcrossAResize) {
  std::string source = LongSource();
  ASSERT_GE(source.size(), 1000000u);
  Entity<LongDocument> doc = EntityNew<LongDocument>(app);
  EntityGet(app, doc)->state = TextViewState::Markdown(app, base::Str(source.data(), int(source.size())));
  Window* w = Open(doc.id, kLongFrame);
  ASSERT_NE(w, nullptr);
  int step = 0, scrolls = 0, lines = 0;
  double since = 0;
  bool atEnd = false, waited = false;
  std::string selected, narrowed, returned, copied;
  auto text = [&] {
    char buf[4096];
    return std::string(buf, WindowSelectionText(w, buf, int(sizeof buf)));
  };
  i64 clipboardBefore = 0;
  bool clipboardAsked = false;
  int code = RunScript(
      [&](double t) {
        LongDocument* d = EntityGet(app, doc);
        TextViewState* st = EntityGet(app, d->state);
        if (d->frames == 0 || t < 0.5 || !st || st->ParsedBlockCount() == 0) return true;
        if (t - since < 0.3) return true;  // let a frame paint what the last input changed
        since = t;
        const ScrollRect* area = LongScrollArea(w);
        El* last = SelectionTextElement(d->shown, kLast);
        const WindowSelection* s = w->selection;
        bool settled = s && !s->selecting && (WindowSelectionHas(w) || AwaitingSelectionReflow(s));
        switch (step) {
          case 0:
          case 4:
            // Scrolled as far as the view goes. The heights of rows not built yet are estimates, so
            // the end moves as they are measured: it is scrolled again until the last paragraph
            // shows.
            if (!area) return true;
            if (last && last->bounds.y >= area->y && last->bounds.y + last->bounds.h <= area->y + area->height) {
              atEnd = area->offsetY + area->height >= area->contentHeight - 1;
              std::system(("import -window root png:" +
                           ArtefactPath("text_selection", step == 0 ? "long_end.png" : "long_narrowed.png") +
                           " 2>/dev/null")
                              .c_str());
              step++;
              return true;
            }
            if (scrolls >= 40) return false;
            scrolls++;
            st->scroll_y = area->contentHeight;  // past the end: the list stops at its end
            WindowRequestAnimationFrame(w);
            return true;
          case 1: {
            if (!last) return true;
            Bounds start = ElTextRangeBounds(&w->paint, last, 0, 1);
            int n = int(strlen(kLast));
            Bounds end = ElTextRangeBounds(&w->paint, last, n - 1, n);
            Xdotool("mousemove --sync " + At(kLongFrame, base::PointF{start.x + 1, start.y + start.h / 2}) +
                    " mousedown 1 mousemove --sync " +
                    At(kLongFrame, base::PointF{start.x + 40, start.y + start.h / 2}) + " mousemove --sync " +
                    At(kLongFrame, base::PointF{end.x + end.w - 1, end.y + end.h / 2}) + " mouseup 1");
            step++;
            return true;
          }
          case 2:
            if (!settled || text().empty()) return true;
            selected = text();
            Xdotool("windowsize --sync 360 500");
            step++;
            return true;
          case 3:
            // Narrower: every row is measured anew and the end lies further down; the selection
            // waits with its text while its paragraph is not built, then the view is scrolled to
            // its end again.
            if (WindowSize(w).width > 380 || !area || area->width > 380) return true;
            waited = s && AwaitingSelectionReflow(s);
            narrowed = text();
            atEnd = false;
            step++;
            return true;
          case 5: {
            if (!last || !WindowSelectionHas(w)) return true;
            Bounds rects[8];
            lines = ElTextRangeRects(&w->paint, last, 0, int(strlen(kLast)), rects, 8);
            returned = text();
            clipboardBefore = ClipboardChangeCount();
            Xdotool("key ctrl+c");
            step++;
            return true;
          }
          case 6:
            if (!clipboardAsked) {
              if (ClipboardChangeCount() == clipboardBefore) return true;
              StartClipboardRead();
              clipboardAsked = true;
            }
            return !ClipboardRead(&copied);
        }
        return false;
      },
      240);
  EXPECT_EQ(code, 0);
  EXPECT_LT(scrolls, 40) << "scrolling to the end never showed the last paragraph";
  EXPECT_TRUE(atEnd) << "the view is scrolled to its end";
  EXPECT_EQ(selected, kLast);
  EXPECT_TRUE(waited) << "the narrowed view does not build the paragraph at the old offset";
  EXPECT_EQ(narrowed, kLast) << "the same characters stay selected across the re-layout";
  EXPECT_GT(lines, 1) << "the narrowed window wraps the paragraph anew";
  EXPECT_EQ(returned, kLast) << "back at the end the selection is painted on the same characters";
  EXPECT_EQ(copied, kLast);
}

}  // namespace
}  // namespace vorn
