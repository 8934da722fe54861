// The table of state functions in state-name order, and the names of events: one list of names
// (names.h) expands into both the enums and these tables, so an index always meets its function.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

#define MARKDOWN_TABLE_ENTRY(n) &n,
const StateFn kStateFns[kStateNameCount] = {MARKDOWN_STATE_NAMES(MARKDOWN_TABLE_ENTRY)};
#undef MARKDOWN_TABLE_ENTRY

namespace {

#define MARKDOWN_NAME_TEXT(n) #n,
const char* const kNameTexts[kNameCount] = {MARKDOWN_EVENT_NAMES(MARKDOWN_NAME_TEXT)};
#undef MARKDOWN_NAME_TEXT

}  // namespace

bool IsVoidEvent(Name name) {
  switch (name) {
#define MARKDOWN_VOID_CASE(n) case Name::n:
    MARKDOWN_VOID_EVENT_NAMES(MARKDOWN_VOID_CASE)
#undef MARKDOWN_VOID_CASE
    return true;
    default:
      return false;
  }
}

const char* NameText(Name name) { return (int)name < kNameCount ? kNameTexts[(int)name] : ""; }

}  // namespace markdown
