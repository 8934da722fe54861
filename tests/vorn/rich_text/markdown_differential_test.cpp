// A structural differential of the markdown build against Debian's cmark-gfm (its XML output with
// the table, strikethrough, autolink and tasklist extensions) on a generated corpus: both trees are
// reduced to the same skeleton (block kinds with their levels, starts and check boxes, and each
// leaf's text with white space folded) and must agree.
//
// Expected differences, kept out of the skeleton on purpose:
// - Link reference definitions stay in the document as definition nodes; cmark-gfm drops them.
// - HTML blocks are projected into document blocks here and kept raw there: both count as "HTML"
//   with no content compared. Inline HTML tags become marks here and raw text there: their text
//   is left out on the cmark-gfm side.
// - Images add no rendered text here (their alternative text is the run's text, shown as an
//   image); cmark-gfm writes the alternative text as children of the image: left out there.
// - Math and footnotes have no extension in cmark-gfm: the corpus holds no dollar signs and no
//   footnote labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "test_files.h"
#include "vorn/rich_text/document_parse.h"

namespace markdown_differential_test {

// --- The cmark-gfm side: its XML read into the skeleton ---

struct XmlTag {
  std::string name;
  std::string attrs;
  bool closing = false;
  bool empty = false;
};

std::string XmlUnescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    static const struct {
      const char* ref;
      char c;
    } kRefs[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
    bool done = false;
    for (const auto& r : kRefs) {
      size_t n = std::char_traits<char>::length(r.ref);
      if (!done && s.compare(i, n, r.ref) == 0) {
        out += r.c;
        i += n - 1;
        done = true;
      }
    }
    if (!done) out += s[i];
  }
  return out;
}

std::string Attr(const std::string& attrs, const std::string& name) {
  size_t at = attrs.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  at += name.size() + 3;
  return attrs.substr(at, attrs.find('"', at) - at);
}

std::string Fold(const std::string& s) {
  std::string out;
  for (char c : s) {
    bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct CmarkSkeleton {
  std::string out;
  std::vector<std::string> open;  // element names
  std::string leaf_text;
  int skip = 0;  // inside an element whose text is left out

  bool Leaf(const std::string& n) {
    return n == "paragraph" || n == "heading" || n == "code_block" || n == "table_cell";
  }
  std::string Block(const XmlTag& t) {
    const std::string& n = t.name;
    if (n == "heading") return "H" + Attr(t.attrs, "level");
    if (n == "block_quote") return "Q";
    if (n == "list") return Attr(t.attrs, "type") == "ordered" ? "OL" + Attr(t.attrs, "start") : "UL";
    if (n == "item") return "LI";
    if (n == "tasklist") return Attr(t.attrs, "completed") == "true" ? "LI[x]" : "LI[ ]";
    if (n == "paragraph") return "P";
    if (n == "code_block") return "CODE";
    if (n == "thematic_break") return "HR";
    if (n == "table") return "T";
    if (n == "table_header") return "TRh";
    if (n == "table_row") return "TR";
    if (n == "table_cell") return "TD";
    if (n == "html_block") return "HTML";
    return "";
  }
  void Line(const std::string& s) { out += std::string(open.size() * 2, ' ') + s + "\n"; }

  void Tag(const XmlTag& t) {
    if (t.closing) {
      if (Leaf(t.name) && !skip) Line("\"" + Fold(leaf_text) + "\"");
      if (t.name == "image" || t.name == "html_inline" || t.name == "html_block") skip--;
      if (!open.empty() && !Block(XmlTag{t.name}).empty() && t.name != "document") open.pop_back();
      return;
    }
    std::string b = Block(t);
    if (t.name == "softbreak") leaf_text += " ";
    if (t.name == "linebreak") leaf_text += "\n";
    if (b.empty()) {
      if (!t.empty && (t.name == "image" || t.name == "html_inline")) skip++;
      return;
    }
    Line(b);
    if (t.name == "html_block") skip++;
    if (Leaf(t.name)) leaf_text.clear();
    if (!t.empty) open.push_back(t.name);
  }
  void Text(const std::string& s) {
    if (!skip) leaf_text += XmlUnescape(s);
  }
};

std::string CmarkSkeletonOf(const std::string& xml) {
  CmarkSkeleton k;
  size_t i = xml.find("<document");
  i = xml.find('>', i) + 1;
  while (i < xml.size()) {
    size_t lt = xml.find('<', i);
    if (lt == std::string::npos) break;
    k.Text(xml.substr(i, lt - i));
    size_t gt = xml.find('>', lt);
    std::string body = xml.substr(lt + 1, gt - lt - 1);
    XmlTag t;
    t.closing = !body.empty() && body[0] == '/';
    t.empty = !body.empty() && body.back() == '/';
    size_t from = t.closing ? 1 : 0, end = body.find_first_of(" /", from);
    t.name = body.substr(from, end == std::string::npos ? std::string::npos : end - from);
    t.attrs = end == std::string::npos ? "" : body.substr(end);
    if (t.name != "document") k.Tag(t);
    i = gt + 1;
  }
  return k.out;
}

// --- Our side ---

void OurSkeleton(const vorn::MdNode* n, int depth, std::string& out) {
  std::string pad((size_t)depth * 2, ' ');
  std::string b;
  switch (n->kind) {
    case vorn::MdKind::Heading:
      b = "H" + std::to_string(n->level);
      break;
    case vorn::MdKind::Blockquote:
      b = "Q";
      break;
    case vorn::MdKind::List:
      b = n->ordered ? "OL" + std::to_string(n->start) : "UL";
      break;
    case vorn::MdKind::ListItem:
      b = !n->task ? "LI" : n->checked ? "LI[x]" : "LI[ ]";
      break;
    case vorn::MdKind::Paragraph:
      b = "P";
      break;
    case vorn::MdKind::Code:
      b = "CODE";
      break;
    case vorn::MdKind::Rule:
      b = "HR";
      break;
    case vorn::MdKind::Table:
      b = "T";
      break;
    case vorn::MdKind::TableRow:
      b = n->header ? "TRh" : "TR";
      break;
    case vorn::MdKind::TableCell:
      b = "TD";
      break;
    case vorn::MdKind::Html:
      out += pad + "HTML\n";
      return;
    default:
      return;  // definitions
  }
  out += pad + b + "\n";
  if (vorn::MdKindHoldsText(n->kind) && n->kind != vorn::MdKind::ListItem) {
    std::string text;
    for (const vorn::MdRun* r = n->first_run; r; r = r->next) {
      if (r->image.len == 0) text.append(r->text.s, (size_t)r->text.len);
    }
    out += pad + "  \"" + Fold(text) + "\"\n";
  }
  for (const vorn::MdNode* c = n->first_child; c; c = c->next) OurSkeleton(c, depth + 1, out);
}

// --- The corpus ---

struct Corpus {
  std::mt19937 rng{20261214};
  int Pick(int n) { return (int)(rng() % (unsigned)n); }

  std::string Inline() {
    static const char* const kPieces[] = {
        "plain words",   "*emphasis*",      "**strong**",   "`code span`",     "[link](http://x.org \"t\")",
        "~~struck~~",    "www.example.com", "&amp; &copy;", "a\\*b",           "<b>bold</b>",
        "![alt](i.png)", "_under_",         "***both***",   "`` a`b ``",       "<https://a.b/c>",
        "x  y",          "tail  ",          "[ref][r]",     "\\# not heading", "_a *b* c_",
    };
    std::string s;
    int n = 1 + Pick(4);
    for (int i = 0; i < n; i++) s += std::string(i ? " " : "") + kPieces[Pick(20)];
    return s;
  }
  std::string Block(int depth) {
    switch (Pick(depth > 2 ? 6 : 11)) {
      case 0:
      case 1: {
        // Each draw of the generator is its own statement: the order in which a compiler
        // evaluates the operands of one expression is its own choice, and the corpus must not
        // depend on it. This is the order the corpus was first made in.
        std::string second = Pick(3) ? "" : "\n" + Inline();
        return Inline() + second;
      }
      case 2:
        return std::string((size_t)(1 + Pick(6)), '#') + " " + Inline();
      case 3:
        return "```" + std::string(Pick(2) ? "py" : "") + "\ncode line\n  more\n```";
      case 4:
        return "    indented code";
      case 5:
        return "---";
      case 6: {
        std::string inner = Block(depth + 1);
        return "> " + inner;
      }
      case 7: {
        std::string s;
        for (int i = 0, n = 1 + Pick(3); i < n; i++) {
          std::string text = Inline();
          s += "- " + std::string(Pick(3) ? "" : "[x] ") + text + "\n";
        }
        return s;
      }
      case 8: {
        std::string second = Inline();
        std::string first = Inline();
        return std::to_string(1 + Pick(9)) + ". " + first + "\n" + "2. " + second;
      }
      case 9:
        return "| a | b |\n|:--|--:|\n| " + Inline() + " | c |\n| d | e | extra |";
      default:
        return "<div>\n" + Inline() + "\n</div>";
    }
  }
  std::string Document() {
    std::string s;
    for (int i = 0, n = 1 + Pick(5); i < n; i++) s += Block(0) + "\n\n";
    return s + "[r]: http://r.example\n";
  }
};

void WriteFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string ReadFile(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

constexpr int kDocuments = 150;

TEST(MarkdownDifferential, GeneratedCorpusMatchesCmarkGfmStructure) {
  TestDir dir;
  Corpus corpus;
  std::vector<std::string> docs;
  for (int i = 0; i < kDocuments; i++) {
    docs.push_back(corpus.Document());
    WriteFile(dir / (std::to_string(i) + ".md"), docs.back());
  }
  // One shell runs every conversion: starting a process from the sanitized test costs far more.
  std::string cmd = "cd '" + dir.path + "' && for f in *.md; do cmark-gfm -e table -e strikethrough -e autolink " +
                    "-e tasklist -t xml \"$f\" > \"$f.xml\" || exit 1; done";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "cmark-gfm did not run";
  for (int i = 0; i < kDocuments; i++) {
    std::string xml = ReadFile(dir / (std::to_string(i) + ".md.xml"));
    ASSERT_NE(xml.find("<document"), std::string::npos) << i;
    base::Arena* arena = base::ArenaNew();
    std::string ours;
    const std::string& doc = docs[(size_t)i];
    vorn::MdNode* root = vorn::MdParse(arena, base::Str(doc.data(), (int)doc.size()));
    for (const vorn::MdNode* c = root->first_child; c; c = c->next) OurSkeleton(c, 0, ours);
    base::ArenaDelete(arena);
    EXPECT_EQ(ours, CmarkSkeletonOf(xml)) << "document:\n" << doc;
  }
}

}  // namespace markdown_differential_test
