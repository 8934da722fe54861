// The plug-in records of a language: zeroed records answer neutrally and never call out; set
// functions are reached with their user data; a batch without its own function becomes one
// update per edit with that edit's text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/elements/el_records.h"
#include "vorn/text/input_highlight.h"
#include "vorn/text/input_view.h"

namespace vorn {
namespace {

TEST(HighlighterRecords, ZeroedRecordsAnswerNeutrally) {
  InputHighlighter h;
  EXPECT_EQ(h.Language().len, 0);
  h.Update(nullptr, S("x"), false);
  InputEditWithText e{};
  h.UpdateBatch(&e, 1, false);
  // A made-up address that is never dereferenced. Starting from null could not tell "left alone"
  // from "set to null".
  TextSpan* spans = reinterpret_cast<TextSpan*>(0x1);
  EXPECT_EQ(h.Styles(Selection{0, 5}, nullptr, nullptr, &spans), 0);
  EXPECT_EQ(spans, reinterpret_cast<TextSpan*>(0x1));  // not written
  FoldRange* folds = nullptr;
  EXPECT_EQ(h.FoldRanges(S("a"), Selection{0, 1}, nullptr, &folds), 0);
  EXPECT_EQ(folds, nullptr);
  InputHighlighter out;
  EXPECT_FALSE(InputHighlighterFactory{}.Create(S("c"), &out));
  EXPECT_EQ(FoldIconRenderer{}.Render(nullptr, 3, true), nullptr);
}

// Handed over as a bare user_data pointer, so it must outlive the calls made through the
// highlighter. Entries keep call order.
struct Calls {
  std::vector<std::string> log;
};

// Logs one entry per call, such as "0:a+f" for start byte 0, text "a" and folding on. The text is
// read by pointer and length, not up to a NUL.
void OneUpdate(void* user, const InputEdit* edit, const char* text, i32 len, bool folding) {
  static_cast<Calls*>(user)->log.push_back(std::to_string(edit->startByte) + ":" + std::string(text, size_t(len)) +
                                           (folding ? "+f" : ""));
}

TEST(HighlighterRecords, BatchWithoutItsFunctionUpdatesPerEditInOrder) {
  Calls calls;
  InputHighlighter h;
  h.user_data = &calls;
  h.update = OneUpdate;
  InputEditWithText edits[3];
  const char* texts[3] = {"a", "ab", "abc"};
  for (int i = 0; i < 3; i++) {
    // Start byte, text and length differ in each edit, so an edit paired with another's text would
    // show in the log.
    edits[i].edit.startByte = i;
    edits[i].text = texts[i];
    edits[i].textLen = i + 1;
  }
  h.UpdateBatch(edits, 3, true);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"0:a+f", "1:ab+f", "2:abc+f"}));
  // update is still set here, so the lone "batch 3" entry shows that update_batch wins and the
  // per-edit fallback does not run as well. The lambda captures nothing, as a plain function
  // pointer requires, and reaches the log through user.
  h.update_batch = [](void* user, const InputEditWithText*, i32 count, bool) {
    static_cast<Calls*>(user)->log.push_back("batch " + std::to_string(count));
  };
  calls.log.clear();
  h.UpdateBatch(edits, 3, false);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"batch 3"}));
  InputEdit one;
  one.startByte = 7;
  calls.log.clear();
  // A single edit still goes to update, even with update_batch set.
  h.Update(&one, S("xyz"), false);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"7:xyz"}));
}

TEST(HighlighterRecords, ResolverRefusalLeavesTheSpanAlone) {
  HighlightStyleResolver refuses{nullptr, [](void*, base::Str, TextSpan*) { return false; }};
  TextSpan span;
  span.color = Rgba{1, 2, 3, 4};
  EXPECT_FALSE(refuses.Style(S("keyword"), &span));
  EXPECT_EQ(span.color, (Rgba{1, 2, 3, 4}));
  int seen = 0;
  // Writes the colour whatever the name, so only the return value tells acceptance from refusal.
  // seen counts the calls that got through.
  HighlightStyleResolver knows{&seen, [](void* user, base::Str name, TextSpan* out) {
                                 ++*static_cast<int*>(user);
                                 out->color = Rgba{9, 9, 9, 255};
                                 return std::string(name.s, name.len) == "keyword";
                               }};
  EXPECT_TRUE(knows.Style(S("keyword"), &span));
  EXPECT_EQ(span.color, (Rgba{9, 9, 9, 255}));
  EXPECT_FALSE(knows.Style(S("comment"), &span));
  EXPECT_EQ(seen, 2);
  EXPECT_FALSE(HighlightStyleResolver{}.Style(S("keyword"), &span));
}

TEST(HighlighterRecords, MembersForwardWithTheirUserData) {
  int tag = 41;
  InputHighlighter h;
  h.user_data = &tag;
  h.language = [](void* u) { return *static_cast<int*>(u) == 41 ? base::Str("rust") : base::Str("?"); };
  h.styles = [](void* u, Selection r, const HighlightStyleResolver*, base::Arena*, TextSpan** out) {
    // Static, because the caller reads the span after the lambda has returned and the arena passed
    // here is null.
    static TextSpan one;
    // Mixes the range with the user data: for {2, 3} and a tag of 41 the end is 3 + 41 = 44, which
    // needs both to arrive.
    one.start = r.start, one.end = r.end + *static_cast<int*>(u);
    *out = &one;
    return 1;
  };
  h.fold_ranges = [](void*, base::Str text, Selection, base::Arena*, FoldRange** out) {
    static FoldRange f;
    f.end = text.len;
    *out = &f;
    return 1;
  };
  EXPECT_EQ(Std(h.Language()), "rust");
  TextSpan* spans = nullptr;
  // ASSERT, since the next line dereferences a pointer that a count of 0 could leave null.
  ASSERT_EQ(h.Styles(Selection{2, 3}, nullptr, nullptr, &spans), 1);
  EXPECT_EQ(spans->end, 44);
  FoldRange* folds = nullptr;
  ASSERT_EQ(h.FoldRanges(S("four"), Selection{0, 4}, nullptr, &folds), 1);
  EXPECT_EQ(folds->end, 4);
  // Accepts by length alone: "rust" has four bytes and passes, "c" does not.
  InputHighlighterFactory f{&tag, [](void* u, base::Str lang, InputHighlighter* out) {
                              out->user_data = u;
                              return lang.len == 4;
                            }};
  InputHighlighter made;
  EXPECT_TRUE(f.Create(S("rust"), &made));
  EXPECT_EQ(made.user_data, &tag);
  EXPECT_FALSE(f.Create(S("c"), &made));
}

}  // namespace
}  // namespace vorn
