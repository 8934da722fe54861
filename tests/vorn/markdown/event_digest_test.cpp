// Every field of every event of a fixed corpus, folded into one digest per document and switch set:
// the fuzz seeds (their first four bytes pick the switches), a generated document of every construct
// under several switch sets and all three line-ending forms, and tab-indented containers; then
// batches of container-heavy documents drawn from a fixed seed, one of them large enough for a parse
// to give back the pages of its lists as it goes. The corpus's digests were taken from the parser
// before its event records and buffers were reworked for speed, the batches' before its document
// resolution and whole-list passes were; a change to any kind, name, point, link or content of any
// event shows here with the document's name or batch, so a faster parser is checked to be the same
// parser. The trees of the same corpus and batches are digested as well, every node's kind, source
// range, flags, numbers and fields as the tree dump shows them, recorded from the tree compiler before
// its text was built from pending spans of the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/markdown/event_dump.h"
#include "vorn/markdown/tree_dump.h"

namespace markdown_event_digest_test {

using markdown_test::AllOn;
using markdown_test::ParseEvents;

struct Fnv {
  u64 h = 1469598103934665603ull;
  void Add(i64 v) {
    for (int i = 0; i < 8; i++) {
      h ^= (u64)(v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
};

u64 Digest(const std::string& source, const markdown::ParseOptions& options) {
  markdown_test::Parsed parsed = ParseEvents(source, options);
  std::vector<i32> lines = markdown_test::LinesOf(source);
  // The digests were taken when an event also kept the index of the chunk before it in its chain:
  // that is the last event linking to it, or -1 for a chain's first chunk.
  std::vector<i32> linkers = markdown_test::LinkersOf(parsed.events);
  Fnv f;
  f.Add(parsed.events.len);
  for (i32 i = 0; i < parsed.events.len; i++) {
    const markdown::Event& e = parsed.events[i];
    f.Add(e.kind);
    f.Add((i64)e.name);
    f.Add(e.has_link ? 1 : 0);
    f.Add(lines[(size_t)e.point.index]);
    f.Add(e.point.column);
    f.Add(e.point.index);
    f.Add(e.point.virtual_spaces);
    if (e.has_link) {
      f.Add((i64)e.content);
      f.Add(markdown::IsChainFirst(e) ? -1 : linkers[(size_t)i]);
      f.Add(e.link.next);
    }
  }
  for (char c : parsed.definitions) f.Add(c);
  return f.h;
}

markdown::ParseOptions OptionsFromBits(u32 bits) {
  markdown::ParseOptions o;
  u8* p = (u8*)&o;
  for (int i = 0; i < (int)sizeof(o); i++) p[i] = (bits >> i) & 1;
  return o;
}

std::string Section(int i) {
  std::string n = std::to_string(i);
  std::string s;
  s += "# Section " + n + " #\n\nSetext title " + n + "\n---\n\n";
  s += "Some *emphasis*, **strong**, ~~deleted~~, ~one~ and _under_ text with `code " + n + "` spans.  \n";
  s += "A [link](http://example.com/" + n + " \"title\") and a [reference][r" + n + "] and ![image](i" + n +
       ".png) and [collapsed][] [r" + n + "].\n\n[r" + n + "]: /url/" + n + " 'Title " + n +
       "'\n[collapsed]: <a b>\n\n";
  s += "- item one\n  - nested *item*\n    1. ordered\n    2) second\n- [x] done task\n- [ ] open task\n\n";
  s += "> quoted text\nlazy line\n> > nested quote " + n + "\n> - list in quote\n>     code in quote\n\n";
  s += "| left | center | right |\n|:--|:-:|--:|\n| a" + n + " | `b\\|c` | **d** |\n| e | f\n\n";
  s += "```c title\nint main(void) { return " + n + "; }\n```\n\n~~~\nunclosed in item?\n~~~\n\n";
  s += "Visit www.example" + n + ".com/path?q=1, https://host.org/a_(b) or mail to user" + n + "@example.org.\n\n";
  s += "<div class=\"box\">\n<p>raw block</p>\n</div>\n\nInline <span title='t'>html</span> <!-- note --> here.\n\n";
  s += "A footnote call[^f" + n + "] in text.\n\n[^f" + n + "]: The note " + n + ".\n    Its second line.\n\n";
  s += "$$\nx^2 + y^2\n$$\n\nInline $$a + b$$ and $c$ math.\n\n";
  s += "Entities &amp; &copy; &#35; &#x1F600; and escapes \\* \\_ and a hard\\\nbreak.\n\n";
  s += "\tcode with a tab\n  \tmixed indent\n\n*\t*\t*\n\n-\tTabbed item\n\n\t>\ttabbed quote\n\n";
  s += "***\n___\n<https://auto.link> <a@b.co> [unclosed *star_ `tick\n\n";
  return s;
}

std::string Document(int sections) {
  std::string s = "---\ntitle: front\n---\n";
  for (int i = 0; i < sections; i++) s += Section(i);
  return s;
}

std::string WithLineEndings(const std::string& lf, const char* ending) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += ending;
    else out += c;
  }
  return out;
}

struct Case {
  std::string name;
  std::string source;
  markdown::ParseOptions options;
};

std::vector<Case> Corpus() {
  std::vector<Case> cases;
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MVX_SOURCE_DIR) + "/fuzz/corpus/markdown"))
    seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  for (const auto& path : seeds) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string bytes = buffer.str();
    if (bytes.size() < 4) continue;
    u32 bits = 0;
    std::memcpy(&bits, bytes.data(), 4);
    markdown::ParseOptions options = OptionsFromBits(bits);
    cases.push_back(Case{"seed " + path.filename().string(), bytes.substr(4), options});
    markdown::ParseOptions all = AllOn();
    if (std::memcmp(&options, &all, sizeof(all)) != 0)
      cases.push_back(Case{"seed all on " + path.filename().string(), bytes.substr(4), all});
  }
  // A large document first, so that the smaller parses after it run on whatever it left behind.
  cases.push_back(Case{"large document", Document(150), AllOn()});
  std::string doc = Document(12);
  cases.push_back(Case{"document", doc, AllOn()});
  cases.push_back(Case{"document crlf", WithLineEndings(doc, "\r\n"), AllOn()});
  cases.push_back(Case{"document cr", WithLineEndings(doc, "\r"), AllOn()});
  markdown::ParseOptions commonmark = AllOn();
  commonmark.frontmatter = commonmark.gfm_autolink_literal = commonmark.gfm_footnote_definition = 0;
  commonmark.gfm_label_start_footnote = commonmark.gfm_strikethrough = commonmark.gfm_table = 0;
  commonmark.gfm_task_list_item = commonmark.math_flow = commonmark.math_text = 0;
  cases.push_back(Case{"document commonmark", doc, commonmark});
  markdown::ParseOptions no_indent = AllOn();
  no_indent.code_indented = no_indent.html_flow = no_indent.html_text = 0;
  no_indent.gfm_strikethrough_single_tilde = no_indent.math_text_single_dollar = 0;
  cases.push_back(Case{"document no indented code or html", doc, no_indent});
  cases.push_back(Case{"document all off", doc, OptionsFromBits(0)});
  std::string deep;
  for (int i = 0; i < 40; i++)
    deep += std::string((size_t)i % 7, '>') + "\t- " + std::string((size_t)i % 3, '\t') + "x\n";
  cases.push_back(Case{"tabbed containers", deep, AllOn()});
  // Text with more events than bytes (references, images, footnote calls, escapes), in one
  // paragraph and in a table cell: chains whose events outgrow the room the parse guessed for them.
  std::string dense;
  static const char* const kDense[] = {"[a][a]", "![a]", "[^a]", "\\*", "*a*"};
  for (int i = 0; i < 3000; i++) dense += kDense[i % 5];
  cases.push_back(Case{"dense inline", dense + "\n\n| " + dense + " |\n|-|\n\n[a]: b\n\n[^a]: c\n", AllOn()});
  return cases;
}

// The corpus's digests, in the order of Corpus().
const u64 kExpected[] = {
    0xc1bde9ab2e426b43ull,  // seed all_off
    0x5ff948f6ba33e2d2ull,  // seed all on all_off
    0x8895e6b7509372b8ull,  // seed autolink_literals
    0xd6991916c1f95aeeull,  // seed code_breaks
    0x6207e553a6921417ull,  // seed definitions
    0xc8efa67910b2af68ull,  // seed fence_closed_by_its_item
    0x5c628a524aa5d73cull,  // seed footnotes
    0xab18a5ba23d98462ull,  // seed frontmatter_toml
    0xc792c1aea0feb23aull,  // seed frontmatter_yaml
    0x63f90444c728261full,  // seed headings_quotes
    0x20dbf7c9f8e77fd3ull,  // seed indent_off
    0x3be140ca041dffe9ull,  // seed all on indent_off
    0x37a1dede7d0c10bdull,  // seed inline_all
    0xdd71f8ea30088b35ull,  // seed inline_labels
    0x06c0b20f52831c8aull,  // seed lists_references
    0x28624b8e1cf139c0ull,  // seed quote_after_table_star
    0xcf80459119713d7dull,  // seed all on quote_after_table_star
    0x3f9a1dbc7ffe1744ull,  // seed quote_after_table_tick
    0x3f9a1dbc7ffe1744ull,  // seed all on quote_after_table_tick
    0x106baa8abdfaa96dull,  // seed raw_html
    0xfcecbb1bef92bd3bull,  // seed setext_after_setext
    0xfcecbb1bef92bd3bull,  // seed all on setext_after_setext
    0x5dbdf0ac4653f54dull,  // seed star_in_link_text
    0x5dbdf0ac4653f54dull,  // seed all on star_in_link_text
    0x088fdfce71855d91ull,  // seed tables
    0xf6c7349d08dd28bfull,  // seed task_items
    0x2213771bc57ccb29ull,  // large document
    0x0245eabaec0d9037ull,  // document
    0x0f1b3a0e55b3650cull,  // document crlf
    0x0245eabaec0d9037ull,  // document cr
    0xd19850132a419962ull,  // document commonmark
    0x5958c8ef2ad83a8aull,  // document no indented code or html
    0xc671a8b4a35b7ea4ull,  // document all off
    0xdfc3c44fff4727a7ull,  // tabbed containers
    0x18205ca9582f997full,  // dense inline
};

// Checks the digest of every case of the corpus against expected, in the order of Corpus().
void ExpectCorpus(u64 (*digest)(const std::string&, const markdown::ParseOptions&), const u64* expected,
                  size_t expected_count) {
  std::vector<Case> cases = Corpus();
  ASSERT_GE(cases.size(), 25u);
  ASSERT_EQ(cases.size(), expected_count) << "the corpus and its digests differ in count";
  for (size_t i = 0; i < cases.size(); i++) {
    u64 got = digest(cases[i].source, cases[i].options);
    EXPECT_EQ(got, expected[i]) << cases[i].name << std::hex << ": 0x" << got;
  }
}

TEST(MarkdownEventDigest, CorpusParsesToTheRecordedEvents) {
  ExpectCorpus(Digest, kExpected, sizeof(kExpected) / sizeof(kExpected[0]));
}

// Lines of container prefixes (quotes, items, footnote definitions, indents and tabs) before bodies
// of every construct, with all three line endings: the mix where a line's flow events meet the
// exits of the containers it closes, and where chains of chunks cross container prefixes.
std::string GeneratedDocument(std::mt19937* rng, int lines) {
  static const char* const kPrefixes[] = {"> ", "- ",     "1. ", "  ",  "   ",    "    ", "\t",
                                          "* ", "[^a]: ", ">",   " > ", "- [ ] ", "+ "};
  static const char* const kBodies[] = {"a",
                                        "```",
                                        "~~~~",
                                        "# h",
                                        "b *c* d",
                                        "[x]: /u",
                                        "[x]",
                                        "| a | b |",
                                        "|-|-|",
                                        "",
                                        "<div>",
                                        "---",
                                        "===",
                                        "$$",
                                        "    code",
                                        "text `span` here",
                                        "e\\",
                                        "f  ",
                                        "&amp;",
                                        "www.a.b",
                                        "[^a]",
                                        "a@b.c d",
                                        "xmpp:u@h.io/r",
                                        "![a ![b](c)](d)",
                                        "**a _b_ c**",
                                        "<a href=\"x\">",
                                        "<!-- c -->",
                                        "~~s~~",
                                        "[l](/u \"t\")",
                                        "1) it",
                                        "[ ] open"};
  std::string s;
  for (int l = 0; l < lines; l++) {
    for (int p = (int)((*rng)() % 4); p > 0; p--) s += kPrefixes[(*rng)() % (sizeof(kPrefixes) / sizeof(kPrefixes[0]))];
    for (int b = 1 + (int)((*rng)() % 3); b > 0; b--) {
      s += kBodies[(*rng)() % (sizeof(kBodies) / sizeof(kBodies[0]))];
      s += ' ';
    }
    u32 ending = (*rng)() % 10;
    s += ending == 0 ? "\r\n" : ending == 1 ? "\r" : "\n";
  }
  return s;
}

// Digests of generated documents, folded 250 documents at a time (every third with every switch on,
// the others with switches drawn at random), then of one large document whose lists pass the size
// from which a parse gives the pages of the lists it has read back as it goes.
const u64 kGeneratedExpected[] = {
    0x8e6ebdbfab8d0595ull,  // batch 0
    0xb0020b4fa73549a5ull,  // batch 1
    0x3a9e69a3f05cce77ull,  // batch 2
    0x503a94eeb7844f72ull,  // batch 3
    0x84c86544d7980579ull,  // batch 4
    0x2bb9efe16a7a86d8ull,  // batch 5
    0xbd68eea857f0c5d1ull,  // batch 6
    0x9130d8bf9d523e99ull,  // batch 7
    0x351baf3d1a5a9357ull,  // large generated document
};

// Checks the digests of batches of 250 generated documents drawn from rng (every third with every
// switch on, the others with switches drawn at random) against expected, one per batch.
void ExpectGeneratedBatches(std::mt19937* rng, u64 (*digest)(const std::string&, const markdown::ParseOptions&),
                            const u64* expected, int batches) {
  constexpr int kPerBatch = 250;
  for (int batch = 0; batch < batches; batch++) {
    Fnv f;
    for (int d = 0; d < kPerBatch; d++) {
      std::string source = GeneratedDocument(rng, 1 + (int)((*rng)() % 12));
      markdown::ParseOptions options = d % 3 == 0 ? AllOn() : OptionsFromBits((*rng)());
      f.Add((i64)digest(source, options));
    }
    EXPECT_EQ(f.h, expected[batch]) << "batch " << batch << std::hex << ": 0x" << f.h;
  }
}

TEST(MarkdownEventDigest, GeneratedDocumentsParseToTheRecordedEvents) {
  constexpr int kBatches = 8;
  std::mt19937 rng(109);
  ExpectGeneratedBatches(&rng, Digest, kGeneratedExpected, kBatches);
  std::string large = GeneratedDocument(&rng, 150000);
  u64 got = Digest(large, AllOn());
  EXPECT_EQ(got, kGeneratedExpected[kBatches])
      << std::hex << "large generated document (" << std::dec << large.size() << " bytes): 0x" << std::hex << got;
}

// The dump of the tree of source (kinds, source ranges, flags, numbers and string fields), folded.
u64 TreeDigest(const std::string& source, const markdown::ParseOptions& options) {
  std::string dump = markdown_test::Tree(source, options);
  Fnv f;
  f.Add((i64)dump.size());
  for (unsigned char ch : dump) f.Add(ch);
  return f.h;
}

// The corpus's tree digests, in the order of Corpus().
const u64 kTreeExpected[] = {
    0x51261f7068a9eb40ull,  // seed all_off
    0xe9f3a494f56768fbull,  // seed all on all_off
    0x2a6c89f123163884ull,  // seed autolink_literals
    0x59a2676b27dcbc30ull,  // seed code_breaks
    0x34ff01b9fc1e377bull,  // seed definitions
    0x0c9cd7bdd5356b93ull,  // seed fence_closed_by_its_item
    0xc4f4562865972299ull,  // seed footnotes
    0xa9fcf5d230883f3cull,  // seed frontmatter_toml
    0xb3b8e9ad57cff00dull,  // seed frontmatter_yaml
    0x8cfd8d8ed979a9f2ull,  // seed headings_quotes
    0x772262c4fa26debeull,  // seed indent_off
    0xfc1647393cabfcb6ull,  // seed all on indent_off
    0xa8ba6dfef4371ab1ull,  // seed inline_all
    0x8748184d66e094b6ull,  // seed inline_labels
    0x1d2ba357d9366514ull,  // seed lists_references
    0x059a337eaf9d0010ull,  // seed quote_after_table_star
    0x2052fe743198ccc6ull,  // seed all on quote_after_table_star
    0x8d10af6a3e361b74ull,  // seed quote_after_table_tick
    0x8d10af6a3e361b74ull,  // seed all on quote_after_table_tick
    0x92798c16d95573b1ull,  // seed raw_html
    0xaa377fb3031a0631ull,  // seed setext_after_setext
    0xaa377fb3031a0631ull,  // seed all on setext_after_setext
    0x18fc0ae30acdf02eull,  // seed star_in_link_text
    0x18fc0ae30acdf02eull,  // seed all on star_in_link_text
    0xb82209f36967d999ull,  // seed tables
    0x977c04a4c830e7cdull,  // seed task_items
    0x2a1709f8abcf63f7ull,  // large document
    0x7a937abbded86515ull,  // document
    0xb19c6b3abe4a8cacull,  // document crlf
    0x4a6358532d02d795ull,  // document cr
    0xf78c2e93fe87ce44ull,  // document commonmark
    0x7dd56d7ebb06562full,  // document no indented code or html
    0x0e1e3573119c3919ull,  // document all off
    0x5962ef759a35d333ull,  // tabbed containers
    0x58e968b79822624full,  // dense inline
};

TEST(MarkdownTreeDigest, CorpusCompilesToTheRecordedTrees) {
  ExpectCorpus(TreeDigest, kTreeExpected, sizeof(kTreeExpected) / sizeof(kTreeExpected[0]));
}

// The first thousand generated documents of the event digests (the same draws), their trees folded
// 250 at a time.
const u64 kTreeGeneratedExpected[] = {
    0xac139a32cca8cef8ull,  // batch 0
    0x8cec9f3525902359ull,  // batch 1
    0xef59736ba83d89ffull,  // batch 2
    0xeca595713ec7253eull,  // batch 3
};

TEST(MarkdownTreeDigest, GeneratedDocumentsCompileToTheRecordedTrees) {
  std::mt19937 rng(109);
  ExpectGeneratedBatches(&rng, TreeDigest, kTreeGeneratedExpected, 4);
}

}  // namespace markdown_event_digest_test
