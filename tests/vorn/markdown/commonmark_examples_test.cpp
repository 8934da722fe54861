// Every example of CommonMark's own spec text, parsed with the extensions (GFM, frontmatter, math)
// off and written out as HTML the way the examples show it, must give the example's HTML. The text
// comes from the npm package scripts/install-deps puts under tools/commonmark-spec (it is read there,
// never copied into the tree). The writer below is the test's own: the smallest HTML writer of the
// CommonMark node kinds, with link and image references resolved through the tree's definitions.
// Both sides are compared after a light normalisation (whitespace around block tags, the
// percent-encoding of URLs), so a difference is one of the tree, not of the writer's layout.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/markdown/event_dump.h"
#include "vorn/markdown/markdown.h"

namespace markdown_commonmark_examples_test {

using markdown::Node;
using markdown::NodeKind;
using markdown::NodeStrKind;

// One example of the spec text. The number counts from 1 in file order, and every line of both
// texts ends in a newline, the last one included.
struct Example {
  int number;
  std::string markdown;
  std::string html;
};

// The examples are the blocks fenced by 32 backticks and "example", the markdown and the HTML
// parted by a line holding one dot; the text writes tabs as U+2192.
std::vector<Example> ReadExamples(const std::string& path) {
  // A file that cannot be opened gives an empty list, which the test below turns into a failure
  // that names the path.
  std::ifstream in(path);
  std::vector<Example> out;
  if (!in) return out;
  const std::string fence(32, '`');
  std::string line;
  int state = 0;  // 0 outside, 1 markdown, 2 html
  Example e;
  while (std::getline(in, line)) {
    // The end marker counts only outside an example, so the same text inside one would be kept as
    // content.
    if (state == 0 && line.rfind("<!-- END TESTS -->", 0) == 0) break;
    if (state == 0 && line == fence + " example") {
      e = Example{(int)out.size() + 1, "", ""};
      state = 1;
    } else if (state == 1 && line == ".") {
      state = 2;
    } else if (state == 2 && line == fence) {
      // An example is stored only when its closing fence is seen; one cut off by the end of the
      // file is dropped.
      out.push_back(e);
      state = 0;
    } else if (state != 0) {
      // Each arrow is three bytes and becomes one tab. The search starts over after every
      // replacement and ends because a tab never brings in a new arrow.
      for (size_t at; (at = line.find("\xE2\x86\x92")) != std::string::npos;) line.replace(at, 3, "\t");
      (state == 1 ? e.markdown : e.html) += line + "\n";
    }
  }
  return out;
}

markdown::ParseOptions CommonMarkOnly() {
  // Starts from every option on and clears the extensions one by one, so an extension that AllOn
  // gains later stays on here until it is cleared too.
  markdown::ParseOptions o = markdown_test::AllOn();
  o.frontmatter = o.gfm_autolink_literal = o.gfm_footnote_definition = o.gfm_label_start_footnote = 0;
  o.gfm_strikethrough = o.gfm_table = o.gfm_task_list_item = o.math_flow = o.math_text = 0;
  o.gfm_strikethrough_single_tilde = o.math_text_single_dollar = 0;
  return o;
}

// --- The HTML writer ---

struct Writer {
  // The arena that holds the tree: nodes find their children and strings through it, so it must
  // outlive every call on the writer.
  base::Arena* arena;
  std::map<std::string, const Node*> definitions;  // the first definition of each identifier
  std::string out;
  bool in_text = false;  // inside a paragraph or heading, where an html node is inline

  // Copies a node's string out of the tree; a null string becomes an empty one, so callers need no
  // check of their own.
  std::string Str(const Node* n, NodeStrKind kind) {
    base::Str s = markdown::NodeGetStr(arena, n, kind);
    return std::string(s.s ? s.s : "", (size_t)s.len);
  }

  void Escaped(const std::string& s) {
    for (char c : s) {
      if (c == '&') out += "&amp;";
      else if (c == '<') out += "&lt;";
      else if (c == '>') out += "&gt;";
      else if (c == '"') out += "&quot;";
      else out += c;
    }
  }

  // Runs over the whole tree before Write, since a reference may come before its definition. The
  // walk goes in document order and emplace keeps an existing entry, so with two definitions of
  // one identifier the first wins.
  void Gather(const Node* n) {
    if (n->kind == (u8)NodeKind::Definition) definitions.emplace(Str(n, NodeStrKind::Identifier), n);
    for (Node* k : markdown::NodeKids(arena, n)) Gather(k);
  }

  // Hands tight to the direct children only; Write decides what each kind passes further down.
  void Kids(const Node* n, bool tight) {
    for (Node* k : markdown::NodeKids(arena, n)) Write(k, tight);
  }

  void Text(const Node* n) {
    // The flag is cleared afterwards, not restored, which is enough as long as paragraphs and
    // headings do not nest in each other.
    in_text = true;
    Kids(n, false);
    in_text = false;
  }

  // A list is loose when it or any of its items is spread: then its paragraphs keep their tags.
  bool Loose(const Node* list) {
    if (list->flags & markdown::kNodeSpread) return true;
    for (Node* item : markdown::NodeKids(arena, list)) {
      if (item->flags & markdown::kNodeSpread) return true;
    }
    return false;
  }

  // The target gives the URL and title, n the link text. For an inline link both are the same
  // node; for a reference the target is its definition.
  void Link(const Node* target, const Node* n) {
    out += "<a href=\"";
    Escaped(Str(target, NodeStrKind::Url));
    out += "\"";
    if (markdown::NodeHasStr(arena, target, NodeStrKind::Title)) {
      out += " title=\"";
      Escaped(Str(target, NodeStrKind::Title));
      out += "\"";
    }
    out += ">";
    Kids(n, false);
    out += "</a>";
  }

  // The alt text comes from n even for a reference, because the definition holds only the URL and
  // title.
  void Image(const Node* target, const Node* n) {
    out += "<img src=\"";
    Escaped(Str(target, NodeStrKind::Url));
    out += "\" alt=\"";
    Escaped(Str(n, NodeStrKind::Alt));
    out += "\"";
    if (markdown::NodeHasStr(arena, target, NodeStrKind::Title)) {
      out += " title=\"";
      Escaped(Str(target, NodeStrKind::Title));
      out += "\"";
    }
    out += " />";
  }

  const Node* Definition(const Node* n) {
    auto it = definitions.find(Str(n, NodeStrKind::Identifier));
    return it == definitions.end() ? nullptr : it->second;
  }

  void Block(const char* tag, const Node* n, bool tight) {
    out += std::string("<") + tag + ">\n";
    Kids(n, tight);
    out += std::string("</") + tag + ">\n";
  }

  // Only a paragraph acts on tight, and only a list turns it on, for the children of its items. A
  // blockquote passes false, so a paragraph quoted inside a tight item still gets its tags. List
  // items are written by their list and have no case here.
  void Write(const Node* n, bool tight) {
    switch ((NodeKind)n->kind) {
      case NodeKind::Root:
        Kids(n, false);
        break;
      case NodeKind::Paragraph:
        if (!tight) out += "<p>";
        Text(n);
        // A tight paragraph ends in a newline so that a nested list starts on its own line. For "-
        // a" this gives "<li>a\n</li>", and Normalize drops the newline before the closing tag.
        out += tight ? "\n" : "</p>\n";
        break;
      case NodeKind::Heading: {
        // The per-kind number is the level for a heading and the start number for a list.
        std::string h = "h" + std::to_string(markdown::NodePerKind(arena, n));
        out += "<" + h + ">";
        Text(n);
        out += "</" + h + ">\n";
        break;
      }
      case NodeKind::ThematicBreak:
        out += "<hr />\n";
        break;
      case NodeKind::Blockquote:
        Block("blockquote", n, false);
        break;
      case NodeKind::List: {
        bool ordered = n->flags & markdown::kNodeOrdered;
        u32 start = markdown::NodePerKind(arena, n);
        // Only a start other than 1 is written: a list from 1 gives "<ol>", one from 0 gives "<ol
        // start="0">".
        out += ordered ? (start != 1 ? "<ol start=\"" + std::to_string(start) + "\">\n" : "<ol>\n") : "<ul>\n";
        bool item_tight = !Loose(n);
        for (Node* item : markdown::NodeKids(arena, n)) {
          out += "<li>";
          Kids(item, item_tight);
          out += "</li>\n";
        }
        out += ordered ? "</ol>\n" : "</ul>\n";
        break;
      }
      case NodeKind::Code: {
        out += "<pre><code";
        std::string lang = Str(n, NodeStrKind::Lang);
        if (!lang.empty()) {
          out += " class=\"language-";
          Escaped(lang);
          out += "\"";
        }
        out += ">";
        std::string value = Str(n, NodeStrKind::Value);
        Escaped(value);
        // The node's value lacks the final line ending that the examples show, so it is added
        // here; an empty block gets none.
        if (!value.empty()) out += "\n";
        out += "</code></pre>\n";
        break;
      }
      case NodeKind::Html:
        // Inline HTML goes out exactly as it is, as a newline after it would add a space to the
        // text around it.
        out += Str(n, NodeStrKind::Value) + (in_text ? "" : "\n");
        break;
      case NodeKind::Definition:
        break;
      case NodeKind::Text:
        Escaped(Str(n, NodeStrKind::Value));
        break;
      case NodeKind::Emphasis:
        out += "<em>";
        Kids(n, false);
        out += "</em>";
        break;
      case NodeKind::Strong:
        out += "<strong>";
        Kids(n, false);
        out += "</strong>";
        break;
      case NodeKind::InlineCode:
        out += "<code>";
        Escaped(Str(n, NodeStrKind::Value));
        out += "</code>";
        break;
      case NodeKind::Break:
        out += "<br />\n";
        break;
      case NodeKind::Link:
        Link(n, n);
        break;
      case NodeKind::Image:
        Image(n, n);
        break;
      case NodeKind::LinkReference:
        // An unresolved reference leaves a visible mark in the output, so the example fails with a
        // hint at the cause instead of losing the text silently.
        if (const Node* d = Definition(n)) Link(d, n);
        else out += "[?reference]";
        break;
      case NodeKind::ImageReference:
        if (const Node* d = Definition(n)) Image(d, n);
        else out += "[?reference]";
        break;
      default:
        out += "[?node " + std::to_string(n->kind) + "]";
        break;
    }
  }
};

std::string Render(const std::string& source) {
  base::Arena* arena = base::ArenaNew();
  Node* root = markdown::ToMdast(arena, base::Str(source.data(), (int)source.size()), CommonMarkOnly());
  Writer w{arena, {}, ""};
  if (root) {
    w.Gather(root);
    w.Write(root, false);
  } else {
    w.out = "[no tree]";
  }
  // The tree goes with the arena, so all writing must be done by now. The result survives because
  // the writer's output owns its bytes; the node pointers left in definitions are not used again.
  base::ArenaDelete(arena);
  return w.out;
}

// --- Normalisation ---

bool IsBlockTag(const std::string& name) {
  // Names are in lower case, as TagName returns them. An inline tag such as em or br must stay
  // out, or Normalize would drop spaces that count.
  static const char* const kBlock[] = {
      "address",  "article",    "aside",  "blockquote", "body",  "dd",   "details", "dialog", "div", "dl", "dt",
      "fieldset", "figcaption", "figure", "footer",     "form",  "h1",   "h2",      "h3",     "h4",  "h5", "h6",
      "head",     "header",     "hr",     "html",       "li",    "main", "menu",    "nav",    "ol",  "p",  "pre",
      "section",  "table",      "tbody",  "td",         "tfoot", "th",   "thead",   "title",  "tr",  "ul"};
  for (const char* b : kBlock) {
    if (name == b) return true;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A URL in an attribute: its character references read, percent escapes decoded, then every byte outside a
// fixed safe set escaped again in capitals, so two spellings of one URL compare equal.
std::string CanonicalUrl(const std::string& v) {
  static const struct {
    const char* entity;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string raw;
  // First pass, decoding: "a%20b" and "a b" both become "a b" here, and both leave the second pass
  // as "a%20b".
  for (size_t i = 0; i < v.size(); i++) {
    bool entity = false;
    for (const auto& e : kEntities) {
      size_t n = strlen(e.entity);
      if (!entity && v.compare(i, n, e.entity) == 0) {
        raw += e.c;
        // Stops on the reference's last byte; the loop's own step then moves past it.
        i += n - 1;
        entity = true;
      }
    }
    if (entity) continue;
    // A percent sign without two hex digits after it stays as it is, and the second pass writes it
    // as "%25".
    if (v[i] == '%' && i + 2 < v.size() && HexValue(v[i + 1]) >= 0 && HexValue(v[i + 2]) >= 0) {
      raw += (char)(HexValue(v[i + 1]) * 16 + HexValue(v[i + 2]));
      i += 2;
    } else {
      raw += v[i];
    }
  }
  std::string out;
  for (unsigned char c : raw) {
    if (isalnum(c) || strchr("-_.~/:?#@!$&'()*+,;=", c)) out += (char)c;
    else {
      // Room for the percent sign, two digits and the terminating zero.
      char buf[4];
      snprintf(buf, sizeof(buf), "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string NormalTag(const std::string& tag) {
  std::string out;
  for (size_t i = 0; i < tag.size(); i++) {
    // The length of the attribute's opening, quote included, or 0 when none starts here. The space
    // required before it keeps a name that merely ends in href or src, such as data-href, from
    // matching.
    size_t at = tag.compare(i, 6, "href=\"") == 0 ? 6 : tag.compare(i, 5, "src=\"") == 0 ? 5 : 0;
    if (at == 0 || (i > 0 && tag[i - 1] != ' ')) {
      out += tag[i];
      continue;
    }
    size_t end = tag.find('"', i + at);
    if (end == std::string::npos) {
      out += tag.substr(i);
      break;
    }
    // For <a href="x y"> the match is at 3, the value starts at 9 and the closing quote is at 12,
    // so three bytes go to CanonicalUrl and come back as "x%20y".
    out += tag.substr(i, at) + CanonicalUrl(tag.substr(i + at, end - i - at)) + "\"";
    i = end;
  }
  return out;
}

std::string TagName(const std::string& tag) {
  // Needs at least two bytes, which every tag piece made by Normalize has. "</P>" gives "p" and
  // "<br />" gives "br".
  size_t i = tag[1] == '/' ? 2 : 1;
  std::string name;
  while (i < tag.size() && isalnum((unsigned char)tag[i])) name += (char)tolower((unsigned char)tag[i++]);
  return name;
}

// Whitespace runs become one space outside pre, and whitespace next to a block tag goes.
std::string Normalize(const std::string& html) {
  // The input is cut into tags and text first, because trimming a text needs to know the tag on
  // each side of it.
  std::vector<std::string> pieces;
  std::vector<bool> is_tag;
  for (size_t i = 0; i < html.size();) {
    // Only "<" before a letter or a slash opens a tag, so a comment or a lone "<" is handled as
    // text.
    if (html[i] == '<' && i + 1 < html.size() && (isalpha((unsigned char)html[i + 1]) || html[i + 1] == '/')) {
      size_t end = html.find('>', i);
      if (end == std::string::npos) end = html.size() - 1;
      pieces.push_back(html.substr(i, end - i + 1));
      is_tag.push_back(true);
      i = end + 1;
    } else {
      // Starting one byte on makes every text piece at least one byte long, so the loop moves
      // forward even when it begins at a "<".
      size_t end = i + 1;
      while (end < html.size() && !(html[end] == '<' && end + 1 < html.size() &&
                                    (isalpha((unsigned char)html[end + 1]) || html[end + 1] == '/')))
        end++;
      pieces.push_back(html.substr(i, end - i));
      is_tag.push_back(false);
      i = end;
    }
  }
  std::string out;
  int pre = 0;
  for (size_t k = 0; k < pieces.size(); k++) {
    if (is_tag[k]) {
      std::string name = TagName(pieces[k]);
      // Counts open pre tags; while any is open, the text pieces are copied unchanged, as their
      // whitespace is content.
      if (name == "pre") pre += pieces[k][1] == '/' ? -1 : 1;
      out += NormalTag(pieces[k]);
      continue;
    }
    std::string text = pieces[k];
    if (pre <= 0) {
      std::string collapsed;
      for (char c : text) {
        bool space = c == ' ' || c == '\n' || c == '\t';
        if (space && !collapsed.empty() && collapsed.back() == ' ') continue;
        collapsed += space ? ' ' : c;
      }
      bool after_block = k > 0 && is_tag[k - 1] && IsBlockTag(TagName(pieces[k - 1]));
      bool before_block = k + 1 < pieces.size() && is_tag[k + 1] && IsBlockTag(TagName(pieces[k + 1]));
      // For "<p>\n a  b\n</p>" the text collapses to " a b " and loses both ends, leaving "<p>a
      // b</p>". The start and end of the document count as block edges too. A lone space may be
      // gone after the first trim, hence the second check for empty.
      if ((after_block || k == 0) && !collapsed.empty() && collapsed.front() == ' ') collapsed.erase(0, 1);
      if ((before_block || k + 1 == pieces.size()) && !collapsed.empty() && collapsed.back() == ' ')
        collapsed.pop_back();
      text = collapsed;
    }
    out += text;
  }
  return out;
}

TEST(CommonMarkExamples, EveryExampleGivesItsHtmlWithTheExtensionsOff) {
  const std::string path = MVX_SOURCE_DIR "/tools/commonmark-spec/node_modules/commonmark-spec/spec.txt";
  std::vector<Example> examples = ReadExamples(path);
  // Stops the test here, since the loop over no examples would otherwise report nothing.
  ASSERT_FALSE(examples.empty()) << "cannot read " << path
                                 << " (scripts/install-deps installs the npm package commonmark-spec there)";
  // Guards the reader as well: a fence it failed to recognise would shorten the list without any
  // other sign.
  EXPECT_EQ(examples.size(), 652u) << "the spec text of CommonMark 0.31.2 holds 652 examples";
  int passed = 0;
  for (const Example& e : examples) {
    std::string got = Render(e.markdown);
    if (Normalize(got) == Normalize(e.html)) {
      passed++;
      continue;
    }
    // A mismatch is recorded and the loop goes on, so one run lists every differing example, with
    // both sides shown before normalisation.
    ADD_FAILURE() << "example " << e.number << "\n--- markdown\n"
                  << e.markdown << "--- want\n"
                  << e.html << "--- got\n"
                  << got;
  }
  EXPECT_EQ(passed, (int)examples.size());
}

}  // namespace markdown_commonmark_examples_test
