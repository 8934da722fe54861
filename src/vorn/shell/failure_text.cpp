// Failure texts of script code: the pending exception composed into one text for a developer
// (explanations of a stopped call or an exhausted heap take the place of the engine's terse
// messages), the stack tidied of the shell's own frames and load versions, and the text split
// for display. Every step tolerates what is missing: a property that cannot be read counts as
// absent, and a text that cannot be produced is empty.

#include "vorn/shell/failure_text.h"

#include <quickjs.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "vorn/base/fmt.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/runtime_impl.h"

namespace vorn {

const char kMemoryAdvice[] =
    "Keep less data in script \xE2\x80\x94 derive values instead of storing them on every item \xE2\x80\x94 or move a "
    "large data set into a host module.";

namespace {

bool IsBlankByte(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool HasInk(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (!IsBlankByte(s.s[i])) return true;
  }
  return false;
}

base::Str Copy(base::Arena* arena, base::Str s) { return s.len > 0 ? base::StrDup(arena, s) : base::Str(); }

// The value's string conversion, heap-owned; empty when it throws (the exception is dropped).
base::Str HeapText(JSContext* cx, JSValueConst value) {
  size_t len = 0;
  const char* text = JS_ToCStringLen(cx, &len, value);
  if (!text) {
    JS_FreeValue(cx, JS_GetException(cx));
    return base::Str();
  }
  base::Str out = base::StrDup(base::Str(text, (int)len));
  JS_FreeCString(cx, text);
  return out;
}

// A property's text; empty when it is null or undefined, or reading or converting it throws.
base::Str PropertyText(JSContext* cx, JSValueConst object, const char* name) {
  JSValue v = JS_GetPropertyStr(cx, object, name);
  if (JS_IsException(v)) {
    JS_FreeValue(cx, JS_GetException(cx));
    return base::Str();
  }
  base::Str out;
  if (!JS_IsNull(v) && !JS_IsUndefined(v)) out = HeapText(cx, v);
  JS_FreeValue(cx, v);
  return out;
}

base::Str Joined(base::Arena* arena, std::initializer_list<base::Str> parts) {
  base::StrBuilder b;
  b.arena = arena;
  for (base::Str p : parts) {
    if (p.len > 0) b.Append(p);
  }
  return b.TakeStr();
}

base::Str ErrorHead(base::Arena* arena, JSContext* cx, base::Str name, base::Str message) {
  // A call the watchdog stopped because its heap ran out reads as the heap's explanation.
  bool stopped_out_of_memory =
      gInterruption.interrupted && gInterruption.out_of_memory && base::StrEq(message, "interrupted");
  if (stopped_out_of_memory) {
    gInterruption.interrupted = 0;
    message = base::Str("out of memory");
  }
  base::Str explained = ExplainInterruption(arena, message, &gInterruption);
  // The engine's out-of-memory error loses its message when even that cannot be allocated, and by
  // the time it is read the collector may have freed the heap again: an InternalError without a
  // message is that error (the engine makes every other one with a message).
  bool bare_internal =
      base::StrEq(name, "InternalError") && (message.len == 0 || base::StrEq(message, "InternalError"));
  if (explained.len == 0) {
    explained = ExplainOutOfMemory(arena, cx, bare_internal ? base::Str("out of memory") : message, false);
  }
  if (explained.len > 0) return explained;
  bool plain = name.len == 0 || base::StrEq(name, "Error");
  if (!plain && message.len > 0) return Joined(arena, {name, base::Str(": "), message});
  if (message.len > 0) return Copy(arena, message);
  if (name.len > 0) return Copy(arena, name);
  return Copy(arena, base::Str("Error"));
}

base::Str ErrorText(base::Arena* arena, JSContext* cx, JSValueConst error) {
  base::Str message = PropertyText(cx, error, "message");
  if (message.len == 0) {
    base::StrFree(message);
    message = HeapText(cx, error);
  }
  base::Str name = PropertyText(cx, error, "name");
  base::Str head = ErrorHead(arena, cx, name, message);
  base::Str stack = PropertyText(cx, error, "stack");
  base::Str out = head;
  if (HasInk(stack)) {
    base::Str rest = stack;
    if (message.len > 0 && base::StrStartsWith(rest, message))
      rest = base::Str(rest.s + message.len, rest.len - message.len);
    base::Str tidy = TidyStack(nullptr, rest);
    if (HasInk(tidy)) {
      out = Joined(arena, {head, base::Str("\n"), tidy});
      if (!arena) base::StrFree(head);
    }
    base::StrFree(tidy);
  }
  base::StrFree(message);
  base::StrFree(name);
  base::StrFree(stack);
  return out;
}

// The JSON text of a thrown value, cut at kThrownJsonLimit bytes so a huge object cannot flood
// the log or the display; "function" or "object" when it has none.
base::Str ThrownDescription(JSContext* cx, JSValueConst value) {
  if (JS_IsUndefined(value)) return base::StrDup(base::Str("undefined"));
  if (JS_IsNull(value)) return base::StrDup(base::Str("null"));
  JSValue json = JS_JSONStringify(cx, value, JS_UNDEFINED, JS_UNDEFINED);
  base::Str out;
  if (JS_IsException(json)) {
    JS_FreeValue(cx, JS_GetException(cx));
  } else if (JS_IsString(json)) {
    out = HeapText(cx, json);
  }
  JS_FreeValue(cx, json);
  if (out.len > kThrownJsonLimit) {
    int cut = kThrownJsonLimit;
    while (cut > 0 && base::Utf8IsCont(out.s[cut])) cut--;  // not inside a character
    out.len = cut;
  }
  if (out.len == 0) {
    base::StrFree(out);
    out = base::StrDup(base::Str(JS_IsFunction(cx, value) ? "function" : "object"));
  }
  return out;
}

base::Str OtherValueText(base::Arena* arena, JSContext* cx, JSValueConst value) {
  base::Str what = ThrownDescription(cx, value);
  base::Str out = Joined(arena, {base::Str("A script threw "), what,
                                 base::Str(" instead of an Error.\nThrow an Error with a message so the failure says "
                                           "what went wrong and where.")});
  base::StrFree(what);
  return out;
}

const char* InterruptionSentence(const ScriptInterruption& r) {
  if (!r.in_scope) {
    return "Loading the script ran for %s without finishing and was stopped.\nCheck for a loop that never ends; "
           "defer slow work at module load to init() or a task.";
  }
  switch (r.phase) {
    case ScopePhaseRender:
      return "render() ran for %s without returning and was stopped.\nCheck for a loop that never ends; move slow "
             "work such as scanning or parsing into a task and render its result.";
    case ScopePhaseEvent:
      return "An event handler ran for %s without returning and was stopped.\nCheck for a loop that never ends; "
             "move slow work into a task and await between chunks of it.";
    case ScopePhaseLayout:
      return "A list item ran for %s without returning and was stopped.\nCheck for a loop that never ends; prepare "
             "item data ahead of time so rendering one item stays cheap.";
    default:
      return "A task ran for %s without awaiting and was stopped.\nCheck for a loop that never ends; await between "
             "chunks of work so the window stays responsive.";
  }
}

base::Str Printed(base::Arena* arena, const char* format, const char* value) {
  char buf[512];
  int n = snprintf(buf, sizeof buf, format, value);
  if (n < 0) return base::Str();
  return base::StrDup(arena, base::Str(buf, n < (int)sizeof buf ? n : (int)sizeof buf - 1));
}

// Drops "?v=" followed by digits (an application's load number) from one stack line.
void AppendWithoutVersions(base::StrBuilder* b, base::Str line) {
  for (int i = 0; i < line.len;) {
    if (i + 3 < line.len && line.s[i] == '?' && line.s[i + 1] == 'v' && line.s[i + 2] == '=' && line.s[i + 3] >= '0' &&
        line.s[i + 3] <= '9') {
      i += 3;
      while (i < line.len && line.s[i] >= '0' && line.s[i] <= '9') i++;
      continue;
    }
    b->AppendChar(line.s[i++]);
  }
}

void AppendCount(base::StrBuilder* b, int count) {
  if (count <= 1) return;
  char buf[32];
  int n = snprintf(buf, sizeof buf, " \xC3\x97%d", count);
  b->Append(base::Str(buf, n));
}

bool IsSpaceOrControl(char c) { return c == ' ' || (c >= 9 && c <= 13); }

int Utf8Characters(base::Str s) {
  int count = 0;
  for (int i = 0; i < s.len; count++) {
    u8 c = (u8)s.s[i];
    i += (c >= 0xF0 && c <= 0xF7) ? 4 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xC0 && c <= 0xDF) ? 2 : 1;
  }
  return count;
}

}  // namespace

void ReplacePrefix(base::StrBuilder& builder, base::Str text, base::Str marker) {
  if (marker.len <= 0) {
    if (text.len > 0) builder.Append(text);
    return;
  }
  for (int i = 0; i < text.len;) {
    if (text.len - i >= marker.len && memcmp(text.s + i, marker.s, (size_t)marker.len) == 0) {
      i += marker.len;
      continue;
    }
    builder.AppendChar(text.s[i++]);
  }
}

void SpokenDuration(double seconds, char* buffer, int size) {
  if (!buffer || size < 1) return;
  if (seconds < 1.0) {
    snprintf(buffer, (size_t)size, "%d ms", (int)std::lround(seconds * 1000.0));
  } else {
    snprintf(buffer, (size_t)size, "%d s", (int)seconds);
  }
}

base::Str ExplainInterruption(base::Arena* arena, base::Str message, ScriptInterruption* record) {
  if (!record || !record->interrupted || !base::StrEq(message, "interrupted")) return base::Str();
  record->interrupted = 0;
  char limit[32];
  SpokenDuration(record->limit, limit, (int)sizeof limit);
  return Printed(arena, InterruptionSentence(*record), limit);
}

base::Str ExplainOutOfMemory(base::Arena* arena, JSContext* cx, base::Str message, bool null_thrown) {
  // The runtime's record of refused allocations says whether this entry ran out, and which limit
  // refused it (the one in force then); without one, only the engine's own message does.
  const ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  bool refused = impl && (impl->heap_limit_refused || impl->heap_system_refused);
  bool explain = base::StrEq(message, "out of memory") || (null_thrown && refused);
  if (!explain) return base::Str();
  i64 limit = -1;
  if (impl && impl->heap_limit_refused) {
    limit = (i64)impl->heap_refused_limit;
  } else if (!(impl && impl->heap_system_refused) && cx) {
    // The engine reports its limit only with a walk over its whole heap, which every exception's
    // text would pay for: it is taken only for a failure it explains.
    JSMemoryUsage usage = {};
    JS_ComputeMemoryUsage(JS_GetRuntime(cx), &usage);
    limit = usage.malloc_limit;
  }
  bool limited = limit >= 1 && limit <= (i64)((1ull << 62) - 2);
  char text[512];
  if (!limited) {
    snprintf(text, sizeof text, "The script ran out of memory: the system could not allocate more.\n%s", kMemoryAdvice);
  } else {
    constexpr i64 kGiB = 1ll << 30, kMiB = 1ll << 20;
    char spoken[32];
    if (limit >= kGiB && limit % kGiB == 0) {
      snprintf(spoken, sizeof spoken, "%lld GiB", (long long)(limit / kGiB));
    } else {
      snprintf(spoken, sizeof spoken, "%lld MiB", (long long)(limit / kMiB));
    }
    snprintf(text, sizeof text,
             "The script ran out of memory: its JavaScript heap reached the %s limit this host set.\n%s", spoken,
             kMemoryAdvice);
  }
  return base::StrDup(arena, base::Str(text));
}

base::Str TidyStack(base::Arena* arena, base::Str stack) {
  base::StrBuilder out;
  out.arena = arena;
  base::StrBuilder last;  // the kept line before, without versions
  base::StrBuilder line;
  int count = 0;
  for (int start = 0; start <= stack.len;) {
    int end = start;
    while (end < stack.len && stack.s[end] != '\n') end++;
    base::Str raw(stack.s + start, end - start);
    start = end + 1;
    if (!HasInk(raw) || base::StrContains(raw, base::Str("(eval_script:"))) continue;
    line.len = 0;
    AppendWithoutVersions(&line, raw);
    if (count > 0 && base::StrCmp(line.AsStr(), last.AsStr()) == 0) {
      count++;
      continue;
    }
    if (count > 0) {
      out.Append(last.AsStr());
      AppendCount(&out, count);
      out.AppendChar('\n');
    }
    last.len = 0;
    last.Append(line.AsStr());
    count = 1;
  }
  if (count > 0) {
    out.Append(last.AsStr());
    AppendCount(&out, count);
  }
  return out.TakeStr();
}

base::Str ExceptionText(base::Arena* arena, JSContext* cx) {
  if (!cx) return base::Str();
  JSValue e = JS_GetException(cx);
  base::Str out;
  if (JS_IsError(cx, e)) {
    out = ErrorText(arena, cx, e);
  } else if (JS_IsString(e)) {
    base::Str s = HeapText(cx, e);
    out = Copy(arena, s.len > 0 ? s : base::Str("JavaScript exception"));
    base::StrFree(s);
  } else if (JS_IsNull(e)) {
    out = ExplainOutOfMemory(arena, cx, base::Str(), true);
    if (out.len == 0) out = OtherValueText(arena, cx, e);
  } else {
    out = OtherValueText(arena, cx, e);
  }
  JS_FreeValue(cx, e);
  return out;
}

FailureText FailureTextParse(base::Arena* arena, base::Str text) {
  FailureText r;
  base::Str t = text;
  while (t.len > 0 && IsSpaceOrControl(t.s[0])) t = base::Str(t.s + 1, t.len - 1);
  while (t.len > 0 && IsSpaceOrControl(t.s[t.len - 1])) t.len--;
  // Paths under the working folder read shorter without it.
  char cwd[1024];
  base::StrBuilder cleaned;
  cleaned.arena = arena;
  int cwd_len = getcwd(cwd, sizeof cwd) ? (int)strlen(cwd) : 0;
  if (cwd_len >= 1 && cwd_len <= 1021) {
    base::StrBuilder once;
    cwd[cwd_len] = '/';
    ReplacePrefix(once, t, base::Str(cwd, cwd_len + 1));
    cwd[cwd_len] = '\\';
    ReplacePrefix(cleaned, once.AsStr(), base::Str(cwd, cwd_len + 1));
  } else {
    cleaned.Append(t);
  }
  base::Str all = cleaned.TakeStr();
  int nl = 0;
  while (nl < all.len && all.s[nl] != '\n') nl++;
  base::Str summary(all.s, nl);
  while (summary.len > 0 && IsSpaceOrControl(summary.s[summary.len - 1])) summary.len--;
  r.summary = summary;
  if (nl < all.len) {
    base::Str rest(all.s + nl + 1, all.len - nl - 1);
    while (rest.len > 0 && rest.s[0] == '\n') rest = base::Str(rest.s + 1, rest.len - 1);
    while (rest.len > 0 && rest.s[rest.len - 1] == '\n') rest.len--;
    bool ink = false;
    for (int i = 0; i < rest.len && !ink; i++) ink = !IsSpaceOrControl(rest.s[i]);
    if (ink) r.details = rest;
  }
  r.expandable = r.details.len > 0 || Utf8Characters(r.summary) > kSummaryFoldChars;
  return r;
}

}  // namespace vorn
