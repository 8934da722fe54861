/*
 * Checks JSON in both directions: text parsed into values that live in an arena, and values
 * written as compact text by a JsonWriter into a StrBuilder. Many cases go through Reparse, which
 * parses a text and writes the result back, so a mismatch there can come from either half. The
 * decoding, accessor and number tests look at one half alone, and the nesting and size tests check
 * that hostile-looking lengths and depths neither exhaust the stack nor waste arena memory.
 */
#include "vorn/base/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_str.h"
#include "vorn/base/fmt.h"

namespace {

// Frees the arena when the test scope ends, also when an ASSERT returns early. Parsed values live
// in it, so the holder must outlive every use of them.
struct ArenaHolder {
  base::Arena* a = base::ArenaNew();
  ~ArenaHolder() { base::ArenaDelete(a); }
};

// The parsed value written back out, or "FAIL" when the parse fails.
std::string Reparse(const std::string& text) {
  ArenaHolder arena;
  vorn::JsonValue* v = vorn::JsonParse(arena.a, S(text));
  if (!v) return "FAIL";
  base::StrBuilder b;
  vorn::JsonWriter w{&b};
  w.Value(nullptr, v);
  // Copies the text out before the arena goes; the builder's pointer may be null when nothing was
  // written.
  return std::string(b.els ? b.els : "", b.len);
}

TEST(JsonParse, ValuesAndSyntaxErrors) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[1, 2,]", "FAIL"},
      {"[ ]", "[]"},
      {"{ }", "{}"},
      {"{\"a\":1} garbage", "{\"a\":1}"},
      {"0x10", "16"},
      {"+1", "1"},
      {"-", "FAIL"},
      {"", "FAIL"},
      {"   ", "FAIL"},
      {" \t\r\n[true,false,null] ", "[true,false,null]"},
      {"-12.5e2", "-1250"},
      {"1E400", "null"},  // strtod's infinity: a number the writer cannot express
      {"0.1", "0.1"},
      {"[1,[2,[3,{}]]]", "[1,[2,[3,{}]]]"},
      {"{\"a\" : [ 1 , {\"b\":\"c\"} ] , \"d\":null}", "{\"a\":[1,{\"b\":\"c\"}],\"d\":null}"},
      {"{\"a\":1,\"a\":2}", "{\"a\":1,\"a\":2}"},  // duplicates kept in order
      {"{\"a\" 1}", "FAIL"},
      {"{\"a\":1,}", "FAIL"},
      {"{a:1}", "FAIL"},
      {"[1 2]", "FAIL"},
      {"[1", "FAIL"},
      {"{\"a\":1", "FAIL"},
      {"\"abc", "FAIL"},
      {"\"ab\\\"", "FAIL"},  // the escaped quote does not close the string
      {"\"\\u12\"", "FAIL"},
      {"\"\\u12g4\"", "FAIL"},
      {"\"a\\", "FAIL"},
      {"[,1]", "FAIL"},
      {"nul", "FAIL"},
      {"\"\\/\\\\\\\"\\b\\f\\n\\r\\t\"", "\"/\\\\\\\"\\u0008\\u000c\\u000a\\u000d\\u0009\""},
      {"{\"\":0}", "{\"\":0}"},  // an empty key stays a key
  };
  for (const Case& c : cases) EXPECT_EQ(Reparse(c.in), c.out) << "input: " << c.in;
}

// Escapes decode to UTF-8. The pair d83d, de00 gives 0x10000 + (0x3d << 10) + 0x200 = U+1F600,
// four bytes. A half without its partner becomes U+FFFD (ef bf bd) and what follows is read
// afresh, so d83d d83d de00 yields one replacement and then the whole pair. An unknown escape such
// as \q just loses its backslash.
TEST(JsonParse, StringDecoding) {
  struct Case {
    const char* in;
    std::string bytes;
  } cases[] = {
      {"\"\\u00e9\"", "\xc3\xa9"},
      {"\"\\u00E9\"", "\xc3\xa9"},
      {"\"\\u0041\\u20ac\"", "A\xe2\x82\xac"},
      {"\"\\ud83d\\ude00\"", "\xf0\x9f\x98\x80"},  // a pair is one 4-byte sequence
      {"\"\\ud83dx\"", "\xef\xbf\xbdx"},           // lone high half
      {"\"\\ude00\"", "\xef\xbf\xbd"},             // lone low half
      {"\"\\ud83d\\u0041\"",
       "\xef\xbf\xbd"
       "A"},  // high half before a plain escape
      {"\"\\ud83d\\ud83d\\ude00\"", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
      {"\"\\q\"", "q"},
      {"\"a\x01"
       "b\"",
       "a\x01"
       "b"},  // raw control bytes are copied
      {"\"\\u0000z\"", std::string("\0z", 2)},
  };
  for (const Case& c : cases) {
    ArenaHolder arena;
    vorn::JsonValue* v = vorn::JsonParse(arena.a, base::Str(c.in));
    ASSERT_NE(v, nullptr) << c.in;
    ASSERT_EQ(v->kind, vorn::kJsonString);
    EXPECT_EQ(std::string(v->string.s, v->string.len), c.bytes) << c.in;
    // The string is also NUL-terminated just past its counted length.
    EXPECT_EQ(v->string.s[v->string.len], 0);
  }
}

TEST(JsonParse, AccessorsAndFallbacks) {
  ArenaHolder arena;
  vorn::JsonValue* v = vorn::JsonParse(arena.a, "{\"name\":\"x\",\"n\":2.5,\"b\":true,\"arr\":[1,2,3]}");
  ASSERT_NE(v, nullptr);
  // Key lookup ignores case, "Name" finding "name", but needs the whole key: "nam" finds nothing.
  EXPECT_EQ(Std(vorn::JsonString(vorn::JsonGet(v, "Name"), "fb")), "x");
  EXPECT_EQ(vorn::JsonGet(v, "nam"), nullptr);
  EXPECT_EQ(vorn::JsonGet(v, nullptr), nullptr);
  EXPECT_EQ(vorn::JsonNumber(vorn::JsonGet(v, "N"), -1), 2.5);
  EXPECT_TRUE(vorn::JsonBool(vorn::JsonGet(v, "b"), false));
  // No conversion between kinds: a number asked as a string answers the fallback.
  EXPECT_EQ(Std(vorn::JsonString(vorn::JsonGet(v, "n"), "fb")), "fb");
  // A missing key gives null, and the accessors turn null into the fallback, so lookups can be
  // chained without a check between them.
  EXPECT_FALSE(vorn::JsonBool(vorn::JsonGet(v, "missing"), false));
  vorn::JsonValue* arr = vorn::JsonGet(v, "arr");
  EXPECT_EQ(vorn::JsonLen(arr), 3);
  EXPECT_EQ(vorn::JsonNumber(vorn::JsonAt(arr, 2), 0), 3);
  EXPECT_EQ(vorn::JsonAt(arr, 3), nullptr);
  EXPECT_EQ(vorn::JsonAt(arr, -1), nullptr);
  // The length of a number, or of null, is 0 rather than an error.
  EXPECT_EQ(vorn::JsonLen(vorn::JsonAt(arr, 0)), 0);
  EXPECT_EQ(vorn::JsonLen(nullptr), 0);
  EXPECT_EQ(vorn::JsonGet(arr, "arr"), nullptr);  // not an object
  EXPECT_EQ(vorn::JsonParse(nullptr, "1"), nullptr);
}

// The limit is inclusive: kJsonMaxDepth open brackets parse and one more fails. The inputs 100000
// deep have to be turned away by that count, before recursion could use up the stack.
TEST(JsonParse, NestingIsBounded) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NE(Reparse(nested(vorn::kJsonMaxDepth)), "FAIL");
  EXPECT_EQ(Reparse(nested(vorn::kJsonMaxDepth + 1)), "FAIL");
  EXPECT_EQ(Reparse(nested(100000)), "FAIL");
  // This text and the objects below never close, so they would fail anyway; the point is that the
  // parser returns at all.
  EXPECT_EQ(Reparse(std::string(100000, '[')), "FAIL");
  std::string objects;
  for (int i = 0; i < 100000; i++) objects += "{\"a\":";
  EXPECT_EQ(Reparse(objects + "1"), "FAIL");
}

// Numbers longer than any fixed buffer are read whole: never a cut copy's value, never a failure
// of the array around them.
TEST(JsonParse, LongNumbersReadExactly) {
  // Each text loses its meaning if cut short: 2 followed by 400 zeros is beyond a double until its
  // e-400 brings it back to 2, and 0. with 70 zeros reads as 0 without the final 1.
  struct Case {
    std::string in;
    double value;
  } cases[] = {
      {"1" + std::string(69, '0'), 1e69},         {"0." + std::string(70, '0') + "1", 1e-71},
      {"-" + std::string(200, '0') + "25", -25},  {"1." + std::string(300, '0') + "e2", 100},
      {"2" + std::string(400, '0') + "e-400", 2}, {"0.1" + std::string(5000, '0'), 0.1},
  };
  for (const Case& c : cases) {
    ArenaHolder arena;
    vorn::JsonValue* top = vorn::JsonParse(arena.a, S(c.in));
    ASSERT_NE(top, nullptr) << c.in;
    EXPECT_EQ(vorn::JsonNumber(top, -1), c.value) << c.in;
    // Within a list the number must also end at the right byte, or the 7 after it would be lost.
    vorn::JsonValue* list = vorn::JsonParse(arena.a, S("[" + c.in + ", 7]"));
    ASSERT_NE(list, nullptr) << c.in;
    ASSERT_EQ(vorn::JsonLen(list), 2);
    EXPECT_EQ(vorn::JsonNumber(vorn::JsonAt(list, 0), -1), c.value) << c.in;
    EXPECT_EQ(vorn::JsonNumber(vorn::JsonAt(list, 1), -1), 7);
  }
  // A long run that is no number still fails, and bytes after a long number are still checked.
  EXPECT_EQ(Reparse("[" + std::string(100, '-') + "]"), "FAIL");
  EXPECT_EQ(Reparse("[" + std::string(100, '1') + "x]"), "FAIL");
}

// The closing \n escape is two bytes of text but one of value, so the decoded length is n + 1. The
// arena may grow by less than three times the text, about 30 MiB, which leaves little room for
// abandoned copies from a buffer that is regrown again and again.
TEST(JsonParse, LongStringCostsItsSizeOnce) {
  const int n = 10 * 1024 * 1024;
  std::string text = "\"" + std::string(n, 'x') + "\\n\"";
  ArenaHolder arena;
  u64 before = base::ArenaUsed(arena.a);
  vorn::JsonValue* v = vorn::JsonParse(arena.a, S(text));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->string.len, n + 1);
  EXPECT_EQ(v->string.s[n], '\n');
  EXPECT_LT(base::ArenaUsed(arena.a) - before, 3ull * (u64)text.size());
}

// Takes a plain function pointer, so the lambdas passed in cannot capture; each call writes into a
// fresh builder.
std::string Written(void (*fill)(vorn::JsonWriter&)) {
  base::StrBuilder b;
  vorn::JsonWriter w{&b};
  fill(w);
  return std::string(b.els ? b.els : "", b.len);
}

// Whole values have no decimal point and negative zero loses its sign. 9007199254740993 is 2^53 +
// 1, which a double cannot hold, so the literal is already 9007199254740992 before the writer sees
// it. NaN and both infinities become null, as JSON has no form for them.
TEST(JsonWriter, Numbers) {
  struct Case {
    double v;
    const char* out;
  } cases[] = {
      {3.0, "3"},
      {0.1, "0.1"},
      {1e20, "1e+20"},
      {-0.0, "0"},
      {-42, "-42"},
      {9007199254740993.0, "9007199254740992"},
      {1.0 / 3, "0.3333333333333333"},
      {1e-7, "1e-07"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    base::StrBuilder b;
    vorn::JsonWriter w{&b};
    w.Number(nullptr, c.v);
    EXPECT_EQ(std::string(b.els, b.len), c.out) << c.v;
  }
}

TEST(JsonWriter, CompactObjectsArraysAndEscapes) {
  EXPECT_EQ(Written([](vorn::JsonWriter& w) {
              // A null name is for array items and the top value; members of an object pass their
              // key.
              w.BeginObject(nullptr);
              w.Number("a", 1);
              w.BeginArray("b");
              w.Bool(nullptr, true);
              w.Null(nullptr);
              w.EndArray();
              w.EndObject();
            }),
            "{\"a\":1,\"b\":[true,null]}");
  EXPECT_EQ(Written([](vorn::JsonWriter& w) { w.String(nullptr, "a\x01\"\\\t"); }), "\"a\\u0001\\\"\\\\\\u0009\"");
  EXPECT_EQ(Written([](vorn::JsonWriter& w) {
              w.BeginObject(nullptr);
              w.String("k\"ey", "v");
              // Raw text goes in without quotes or escapes, yet still gets its key and comma.
              w.Raw("r", "[1,2]");
              w.EndObject();
              // The surplus call still writes its brace, hence the "}}" expected.
              w.EndObject();  // one too many: the depth stays at 0
            }),
            "{\"k\\\"ey\":\"v\",\"r\":[1,2]}}");
  vorn::JsonWriter none{};  // without an output nothing happens
  none.BeginObject(nullptr);
  none.String("a", "b");
  EXPECT_EQ(none.depth, 0);
  EXPECT_EQ(none.hasItem, 0u);
}

// Every level gets a number, a nested array and then a second number, so the writer must still
// know after a nested array closes that the outer one needs a comma. The innermost level comes out
// as [39,0], and "[32,[33," checks the commas past 32 levels.
TEST(JsonWriter, DeepNestingKeepsSeparators) {
  std::string out = Written([](vorn::JsonWriter& w) {
    for (int i = 0; i < 40; i++) {
      w.BeginArray(nullptr);
      w.Number(nullptr, i);
    }
    for (int i = 0; i < 40; i++) {
      w.Number(nullptr, -i);
      w.EndArray();
    }
  });
  EXPECT_NE(Reparse(out), "FAIL") << out;
  EXPECT_NE(out.find("[39,0]"), std::string::npos);
  EXPECT_NE(out.find("[32,[33,"), std::string::npos);
}

TEST(JsonWriter, WriteThenParseRoundTrips) {
  const char* docs[] = {
      "{\"a\":[1,2.5,-3e-05,true,false,null],\"b\":{\"c\":\"\\u0001\\\"x\\\\\",\"d\":[]},\"\":{}}",
      "[\"\xc3\xa9\xf0\x9f\x98\x80\",[[[]]],{\"k\":{\"k\":{\"k\":0.1}}}]",
      "\"plain\"",
      "123456789012",
  };
  for (const char* d : docs) {
    std::string once = Reparse(d);
    EXPECT_EQ(once, d);
    EXPECT_EQ(Reparse(once), once);
  }
}

TEST(JsonString, EscapesEveryControlByte) {
  base::StrBuilder b;
  // The length 8 counts each byte, the two of the accented letter included. 0x1f is the last byte
  // escaped as a control and the space, 0x20, the first left alone; UTF-8 bytes pass through
  // unchanged.
  vorn::shell::AppendJsonString(&b, base::Str("\x01\x1f\n \xc3\xa9\"\\", 8));
  EXPECT_EQ(std::string(b.els, b.len), "\"\\u0001\\u001f\\u000a \xc3\xa9\\\"\\\\\"");
}

}  // namespace
