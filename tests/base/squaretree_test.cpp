// SquareTree: a table of documents and the trees they give (written as a compact dump), the
// nesting limit, what the parser reports as dropped, bad input, the writer's exact output, and
// parse-write-parse round trips (comments, bytes that are not UTF-8, keys that need a form).
#include "base/squaretree.h"
#include "test_str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Values as key=value| and children as key[...], so a table can state whole trees.
std::string Dump(SquareTreeNode* n, bool withRaw = false) {
  std::string out;
  for (int i = 0; n && i < n->data.len; i++) {
    SquareTreeItem* it = n->data.els[i];
    if (it->comment) {
      out += "{" + Text(it->raw) + "}";
    } else if (it->child) {
      out += Text(it->key) + "[" + Dump(it->child, withRaw) + "]";
    } else {
      out += Text(it->key) + "=" + Text(it->value);
      if (withRaw) out += "{" + Text(it->raw) + "}";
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

std::string Write(SquareTreeNode* t, bool* complete = nullptr) {
  base::StrBuilder b;
  bool ok = SerializeSquareTreeNode(b, t, "\t", "\n", 0);
  if (complete) *complete = ok;
  return Text(b.AsStr());
}

SquareTreeNode* Parse(const std::string& text, bool* discarded = nullptr) {
  return ParseSquareTree(base::Str(text.data(), (int)text.size()), discarded);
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
      {"comment lines", "# c\n   ; d\nb = 1\n", "{# c}{; d}b=1|"},
      {"escaped comment char in a key", "$# = 1", "$#=1|"},
      {"key and bracket", "k [\nb = 2\n]\n", "k[b=2|]"},
      {"bare key before a lone bracket", "k\n# comment\n\n[\nb = 2\n]", "{# comment}k[b=2|]"},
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
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "a = \xC3\xA9",
       "a=\xC3\xA9|"},
      {"UTF-16 LE with mark",
       std::string("\xFF\xFE"
                   "a\0 \0=\0 \0\xE9\0\n\0",
                   14),
       "a=\xC3\xA9|"},
      {"UTF-16 BE with mark", std::string("\xFE\xFF\0a\0=\0b", 8), "a=b|"},
      {"odd-length UTF-16",
       std::string("\xFF\xFE"
                   "a\0=\0"
                   "1",
                   7),
       "a=|"},
      {"bytes that are not UTF-8 stay", "a = caf\xE9", "a=caf\xE9|"},
      {"empty", "", ""},
      {"only a bracket", "[", "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDump(c.text), c.want) << c.name;
  EXPECT_EQ(ParseSquareTree(base::Str()), nullptr);
}

TEST(SquareTree, GetValueAndGetChildWalkEqualKeysIgnoringCase) {
  SquareTreeNode* t = ParseSquareTree("a = 1\nA [\n]\na = 2\nb = 3\na [\nx = 1\n]");
  int cursor = 0;
  EXPECT_EQ(Text(t->GetValue("a", &cursor)), "1");
  EXPECT_EQ(Text(t->GetValue("A", &cursor)), "2");
  EXPECT_EQ(t->GetValue("a", &cursor).s, nullptr);
  cursor = 0;
  EXPECT_EQ(t->GetChild("a", &cursor)->data.len, 0);
  EXPECT_EQ(t->GetChild("a", &cursor)->data.len, 1);
  EXPECT_EQ(t->GetChild("a", &cursor), nullptr);
  EXPECT_EQ(Text(t->GetValue("B")), "3");
  t->RemoveDataAt(0);
  EXPECT_EQ(Text(t->GetValue("a")), "2");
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
  EXPECT_EQ(n->data.len, 0);  // the child at depth 64 is empty
  // Only the block too deep to hold is dropped: what follows its end is read.
  EXPECT_EQ(Text(t->GetValue("after")), "1");
  delete t;
}

// Inside a block too deep to hold, lines that open blocks in every written form (a key and '[',
// a bare key and a lone '[', a repeated lone '[', escaped brackets that open nothing) are
// counted to the block's end; a section header ends it at once.
TEST(SquareTree, WhatFollowsATooDeepBlockIsRead) {
  std::string deep;
  for (int i = 0; i < 64; i++) deep += "k [\n";
  std::string closes(64, ']');
  struct {
    const char* name;
    std::string inside;
    std::string after;
  } cases[] = {
      {"key and bracket", "a [\nx = 1\n]\n", closes + "\nafter = 1\n"},
      {"bare key, lone bracket, repeated", "list\n[\nx = 1\n]\n[\ny = 2\n]\n", closes + "\nafter = 1\n"},
      {"escaped and valued brackets", "a$[ b\nc = [\nd: [\ne ] f\n", closes + "\nafter = 1\n"},
      {"section header", "a [\n", "[Top]\nz = 2\n]\nafter = 1\n"},
  };
  for (auto& c : cases) {
    bool dropped = false;
    SquareTreeNode* t = Parse(deep + c.inside + c.after, &dropped);
    EXPECT_TRUE(dropped) << c.name;
    EXPECT_EQ(Text(t->GetValue("after")), "1") << c.name;
    delete t;
  }
}

TEST(SquareTree, ParserSaysWhenItDroppedText) {
  struct {
    const char* name;
    std::string text;
    bool dropped;
  } cases[] = {
      {"clean", "# c\na = 1\nb [\n\tc = 2\n]\n[S]\nd = 3\n", false},
      {"UTF-16 has NULs of its own",
       std::string("\xFF\xFE"
                   "a\0=\0"
                   "1\0",
                   8),
       false},
      {"ignored line", "a = 1\nx [ y = 1 ]\n", true},
      {"close and text", "a = 1\nx ] y\n", true},
      {"close without opening", "]\na = 1\n", true},
      {"NUL", std::string("a = 1\n\0b = 2\n", 13), true},
      {"past the nesting limit", "", true},
  };
  for (int i = 0; i < 64; i++) cases[6].text += "k [\n";
  for (auto& c : cases) {
    bool dropped = !c.dropped;
    delete Parse(c.text, &dropped);
    EXPECT_EQ(dropped, c.dropped) << c.name;
  }
}

TEST(SquareTree, WriterKeepsSeparatorsAndWritesBlocks) {
  SquareTreeNode* t = ParseSquareTree("[General]\nx   :   1\ny=2\n  bare  words  \n");
  t->AddValue("added", "v");
  t->AddValue("blank", "");
  EXPECT_EQ(Write(t), "General [\n\tx   :   1\n\ty=2\n\tbare  words\n]\nadded = v\nblank = \n");
  delete t;
}

// Comment lines and bytes in another encoding come back exactly as they were read.
TEST(SquareTree, CommentsAndLegacyBytesAreWrittenBackAsRead) {
  std::string doc = "# top\na = caf\xE9\n; other\nB [\n\t# inner\n\tc = \xFF\xFE x\n]\n";
  SquareTreeNode* t = Parse(doc);
  EXPECT_EQ(Write(t), doc);
  delete t;
}

// Keys that only a section header can hold are written as one at the top level; below it (and
// for values the writer made) a key or value that would read back differently is left out and
// the writer says so.
TEST(SquareTree, UnusualKeysReadBackTheSameOrAreRefused) {
  const char* docs[] = {
      "[=]\nx = 1\n",
      "[h]]\nx = 1\n",
      "[#x]\ny = 1\n[;]\n",
      "[a: b]\nc [\n\td = 1\n\t]\n]\n[\n]\n",
      "\xEF\xBB\xBF\xEF\xBB\xBFk = 1\n",
      "\xEF\xBB\xBF\xEF\xBB\xBF[k]\n",
      "\xEF\xBB\xBF\xEF\xBB\xBF"
      "k\nv = 1\n",
      "k\xEF\xBB\xBF"
      "ey = 1\n[\xEF\xBB\xBF]\n",
      "[k]\nx = 1\n]\n# between\n[\ny = 2\n]\n",
      "[\xFF\xFE"
      "General]\nx = 1\n",  // would begin like a UTF-16 mark
      "[M]\n]\n[# ]\nd\n",  // "[#]" after "M [ ... ]" would read as one more M
      "[ ]\n[# x]\n",       // an empty section key before one
      "a\n]\n[;x]\n",  // so would the bare key a: it is written "a ="  // a lone '[' after "k [ ... ]" would join k
  };
  for (const char* doc : docs) {
    SquareTreeNode* t = Parse(doc);
    bool complete = false;
    std::string written = Write(t, &complete);
    EXPECT_TRUE(complete) << doc;
    EXPECT_EQ(ParseDump(written), Dump(t)) << doc << "\n--- written ---\n" << written;
    SquareTreeNode* back = Parse(written);
    EXPECT_EQ(Write(back), written) << doc;  // and the written form is stable
    delete back;
    delete t;
  }

  SquareTreeNode* t = Parse("ok = 1\n");
  SquareTreeNode* inner = new SquareTreeNode();
  inner->AddValue("h]", "1");
  inner->AddChild("=", new SquareTreeNode());
  inner->AddValue("#k", "2");
  inner->AddValue("v", " padded");
  inner->AddValue("w", "two\nlines");
  inner->AddValue("fine$]", "3");
  t->AddChild("block", inner);
  t->AddChild("h]", new SquareTreeNode());
  bool complete = true;
  std::string written = Write(t, &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(written, "ok = 1\nblock [\n\tfine$] = 3\n]\n[h]]\n]\n");
  EXPECT_EQ(ParseDump(written), "ok=1|block[fine$]=3|]h][]");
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
