// Frontmatter: a block of YAML between "---" lines or TOML between "+++" lines, tried once at the
// very start of the document (after a byte order mark). Fences are exactly three markers with no
// indentation, the closing one made of the opening marker; a block that never closes is no
// frontmatter, and its lines are then parsed as ordinary markdown.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

constexpr i32 kFenceMarkers = 3;

bool IsFenceLineEnd(i32 c) { return c < 0 || c == '\n'; }

// Optional spaces or tabs after a fence's markers, then the given state.
State AfterFenceSequence(Tokenizer* t, StateName after) {
  Exit(t, Name::FrontmatterSequence);
  if (!IsSpaceOrTab(t->current)) return Retry(after);
  TokenizerAttempt(t, Next(after), kNok);
  return Retry(SpaceOrTab(t));
}

// The line ending after a fence or a content line; then either the closing fence or more content.
State FrontmatterLineEnding(Tokenizer* t) {
  EnterConsumeExit(t, Name::LineEnding);
  TokenizerAttempt(t, Next(StateName::FrontmatterAfter), Next(StateName::FrontmatterContentStart));
  return Next(StateName::FrontmatterCloseStart);
}

State FrontmatterFail(Tokenizer* t) {
  t->marker = 0;
  t->count_a = 0;
  return kNok;
}

}  // namespace

State FrontmatterStart(Tokenizer* t) {
  if (!Options(t).frontmatter || (t->current != '-' && t->current != '+')) return kNok;
  t->marker = (u8)t->current;
  Enter(t, Name::Frontmatter);
  Enter(t, Name::FrontmatterFence);
  Enter(t, Name::FrontmatterSequence);
  return Retry(StateName::FrontmatterOpenSequence);
}

State FrontmatterOpenSequence(Tokenizer* t) {
  if (t->current == t->marker) {
    t->count_a++;
    Consume(t);
    return Next(StateName::FrontmatterOpenSequence);
  }
  if (t->count_a != kFenceMarkers) return FrontmatterFail(t);
  t->count_a = 0;
  return AfterFenceSequence(t, StateName::FrontmatterOpenAfter);
}

State FrontmatterOpenAfter(Tokenizer* t) {
  if (t->current != '\n') return FrontmatterFail(t);
  Exit(t, Name::FrontmatterFence);
  return FrontmatterLineEnding(t);
}

State FrontmatterCloseStart(Tokenizer* t) {
  if (t->current != t->marker) return kNok;
  Enter(t, Name::FrontmatterFence);
  Enter(t, Name::FrontmatterSequence);
  return Retry(StateName::FrontmatterCloseSequence);
}

State FrontmatterCloseSequence(Tokenizer* t) {
  if (t->current == t->marker) {
    t->count_a++;
    Consume(t);
    return Next(StateName::FrontmatterCloseSequence);
  }
  bool three = t->count_a == kFenceMarkers;
  t->count_a = 0;
  if (!three) return kNok;
  return AfterFenceSequence(t, StateName::FrontmatterCloseAfter);
}

State FrontmatterCloseAfter(Tokenizer* t) {
  if (!IsFenceLineEnd(t->current)) return kNok;
  Exit(t, Name::FrontmatterFence);
  return kOk;
}

State FrontmatterContentStart(Tokenizer* t) {
  if (IsFenceLineEnd(t->current)) return Retry(StateName::FrontmatterContentEnd);
  Enter(t, Name::FrontmatterChunk);
  return Retry(StateName::FrontmatterContentInside);
}

State FrontmatterContentInside(Tokenizer* t) {
  if (IsFenceLineEnd(t->current)) {
    Exit(t, Name::FrontmatterChunk);
    return Retry(StateName::FrontmatterContentEnd);
  }
  Consume(t);
  return Next(StateName::FrontmatterContentInside);
}

// The end of the input before a closing fence: no frontmatter at all.
State FrontmatterContentEnd(Tokenizer* t) {
  if (t->current == '\n') return FrontmatterLineEnding(t);
  return FrontmatterFail(t);
}

State FrontmatterAfter(Tokenizer* t) {
  Exit(t, Name::Frontmatter);
  t->marker = 0;
  return kOk;
}

}  // namespace markdown
