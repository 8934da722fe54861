// SquareTree: a table of documents and the trees they give (written as a compact dump), the
// nesting limit, bad input, the writer's exact output, and parse-write-parse round trips.
#include "base/squaretree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Std(base::Str s) { return s.s ? std::string(s.s, s.len) : std::string(); }

// Values as key=value| and children as key[...], so a table can state whole trees.
std::string Dump(SquareTreeNode* n, bool withRaw = false) {
  std::string out;
  for (int i = 0; n && i < n->data.len; i++) {
    SquareTreeItem* it = n->data.els[i];
    if (it->child) {
      out += Std(it->key) + "[" + Dump(it->child, withRaw) + "]";
    } else {
      out += Std(it->key) + "=" + Std(it->value);
      if (withRaw) out += "{" + Std(it->raw) + "}";
      out += "|";
    }
  }
  return out;
}

std::string ParseDump(const std::string& text, bool withRaw = false) {
  SquareTreeNode* t = ParseSquareTree(base::Str(text.data(), (int)text.size()));
  if (!t) return "<null>";
  std::string d = Dump(t, withRaw);
  delete t;
  return d;
}

std::string Write(SquareTreeNode* t) {
  base::StrBuilder b;
  SerializeSquareTreeNode(b, t, "\t", "\n", 0);
  return Std(b.AsStr());
}

TEST(SquareTree, EdgeCaseTable) {
  struct Case {
    const char* name;
    std::string text;
    const char* want;
  } cases[] = {
      {"three separators", "a = 1\na: 1\na 1\n", "a=1|a=1|a=1|"},
      {"empty values", "a =\nb\nc = 2", "a=|b=|c=2|"},
      {"no comment inside a line", "a = x ; y", "a=x ; y|"},
      {"comment lines", "# c\n   ; d\nb = 1\n", "b=1|"},
      {"escaped comment char in a key", "$# = 1", "$#=1|"},
      {"key and bracket", "k [\nb = 2\n]\n", "k[b=2|]"},
      {"bare key before a lone bracket", "k\n# comment\n\n[\nb = 2\n]", "k[b=2|]"},
      {"comment after the bracket", "k [ # note\nb = 2\n]", "k[b=2|]"},
      {"anonymous list elements", "List [\n[\nx = 1\n]\n[\nx = 2\n]\n]", "List[[x=1|][x=2|]]"},
      {"repeated blocks", "Item [\nx = 1\n]\n[\nx = 2\n]", "Item[x=1|]Item[x=2|]"},
      {"section headers", "[General]\nx = 1\n[Other]\ny = 2", "General[x=1|]Other[y=2|]"},
      {"unclosed child ends at a section", "[A]\nk [\nx = 1\n[B]\ny = 2", "A[k[x=1|]]B[y=2|]"},
      {"ignored lines", "a [ b = 1 ]\nz = 1\na ] b\n", "z=1|"},
      {"text after a close", "a [\nb = 1\n] c = 2", "a[b=1|]c=2|"},
      {"stray close at the top", "]\na = 1\n] b = 2", "a=1|b=2|"},
      {"three words", "key two words", "key=two words|"},
      {"dollar keeps a separator in the key", "a$=b = c", "a$=b=c|"},
      {"trailing dollar", "a$\nb = $", "a$=|b=$|"},
      {"CR LF", "a = 1\r\nb [\r\nc = 2\r\n]\r\n", "a=1|b[c=2|]"},
      {"lone CR", "a = 1\rb = 2\r", "a=1|b=2|"},
      {"NUL ends the document", std::string("a = 1\0b = 2", 11), "a=1|"},
      {"UTF-8 mark", "\xEF\xBB\xBF" "a = \xC3\xA9", "a=\xC3\xA9|"},
      {"UTF-16 LE with mark", std::string("\xFF\xFE" "a\0 \0=\0 \0\xE9\0\n\0", 14), "a=\xC3\xA9|"},
      {"UTF-16 BE with mark", std::string("\xFE\xFF\0a\0=\0b", 8), "a=b|"},
      {"odd-length UTF-16", std::string("\xFF\xFE" "a\0=\0" "1", 7), "a=|"},
      {"Latin-1 byte", "a = \xE9", "a=\xC3\xA9|"},
      {"empty", "", ""},
      {"only a bracket", "[", "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDump(c.text), c.want) << c.name;
  EXPECT_EQ(ParseSquareTree(base::Str()), nullptr);
}

TEST(SquareTree, GetValueAndGetChildWalkEqualKeysIgnoringCase) {
  SquareTreeNode* t = ParseSquareTree("a = 1\nA [\n]\na = 2\nb = 3\na [\nx = 1\n]");
  int cursor = 0;
  EXPECT_EQ(Std(t->GetValue("a", &cursor)), "1");
  EXPECT_EQ(Std(t->GetValue("A", &cursor)), "2");
  EXPECT_EQ(t->GetValue("a", &cursor).s, nullptr);
  cursor = 0;
  EXPECT_EQ(t->GetChild("a", &cursor)->data.len, 0);
  EXPECT_EQ(t->GetChild("a", &cursor)->data.len, 1);
  EXPECT_EQ(t->GetChild("a", &cursor), nullptr);
  EXPECT_EQ(Std(t->GetValue("B")), "3");
  t->RemoveDataAt(0);
  EXPECT_EQ(Std(t->GetValue("a")), "2");
  delete t;
}

TEST(SquareTree, SeventyOpeningsStopAtDepthSixtyFour) {
  std::string text;
  for (int i = 0; i < 70; i++) text += "k [\nv = " + std::to_string(i) + "\n";
  for (int i = 0; i < 70; i++) text += "]\n";
  text += "after = 1\n";
  SquareTreeNode* t = ParseSquareTree(base::Str(text.data(), (int)text.size()));
  int depth = 0;
  SquareTreeNode* n = t;
  while (SquareTreeNode* c = n->GetChild("k")) n = c, depth++;
  EXPECT_EQ(depth, 64);
  EXPECT_EQ(n->data.len, 0);              // the child at depth 64 is empty
  EXPECT_EQ(t->GetValue("after").s, nullptr);  // everything after its opening is dropped
  delete t;
}

TEST(SquareTree, WriterKeepsSeparatorsAndWritesBlocks) {
  SquareTreeNode* t = ParseSquareTree("[General]\nx   :   1\ny=2\n  bare  words  \n");
  t->AddValue("added", "v");
  t->AddValue("blank", "");
  EXPECT_EQ(Write(t), "General [\n\tx   :   1\n\ty=2\n\tbare  words\n]\nadded = v\nblank = \n");
  delete t;
}

TEST(SquareTree, ParseWriteParseGivesTheSameTree) {
  const char* docs[] = {
      "[General]\nx = 1\n[Other]\ny: 2\nz three words\n",
      "a = 1\nList [\n\t[\n\t\tname = one\n\t]\n\t[\n\t\tname = two ; # not a comment\n\t]\n]\n",
      "Item [\nx = 1\n]\n[\nx = 2\n]\nk\n[\nv=$#x\n]\nlast $= = $\n",
      "deep [\n a [\n  b [\n   c = [x]\n  ]\n ]\n]\nempty [\n]\n",
  };
  for (const char* doc : docs) {
    SquareTreeNode* t = ParseSquareTree(doc);
    std::string first = Dump(t, true);
    std::string written = Write(t);
    EXPECT_EQ(ParseDump(written, true), first) << doc << "\n--- written ---\n" << written;
    delete t;
  }
}

}  // namespace
