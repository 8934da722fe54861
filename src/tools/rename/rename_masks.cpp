// The multi-rename tool's name engine: mask expansion, plain find-and-replace, and the regular
// expressions (a recursive-descent compiler to split/jump instructions and a backtracking
// matcher). Invariants: no input fails (unknown tokens are copied, a bad pattern is reported as
// invalid), multi-byte characters are never split, and every match attempt draws on one step
// budget and a fixed recursion depth, so no pattern can hang or overflow the main thread.

#include "tools/rename/rename_masks.h"

#include <stdio.h>
#include <string.h>

#include "base/time_format.h"
#include "file_list/path_names.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

namespace {

// A digit joins a number only while the value is at most this, so a longer run is left over
// and makes its token unrecognised (no overflow, no surprise from a pasted digit string).
constexpr u32 kMaskNumberMax = 99999999;
constexpr int kRxMaxGroups = 9;

base::StrBuilder TempBuilder() {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  return b;
}

// The byte length of the UTF-8 character a lead byte starts: 0xC0-0xDF two, 0xE0-0xEF three,
// 0xF0-0xF7 four, anything else one.
int LeadLength(u8 c) {
  if (c >= 0xC0 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF7) return 4;
  return 1;
}

// --- Masks ---

// Reads a run of digits at *i; false when there is none.
bool MaskNumber(base::Str t, int* i, u32* out) {
  int start = *i;
  u32 v = 0;
  while (*i < t.len && t.s[*i] >= '0' && t.s[*i] <= '9' && v <= kMaskNumberMax) {
    v = v * 10 + u32(t.s[*i] - '0');
    (*i)++;
  }
  *out = v;
  return *i > start;
}

// Characters a to b (1-based, inclusive; b < 0 means to the end) of s, counted by lead bytes.
base::Str MaskRange(base::Str s, u32 a, i64 b) {
  if (a < 1 || (b >= 0 && b < (i64)a)) return base::Str();
  int start = -1, end = s.len;
  u32 ch = 0;
  for (int i = 0; i < s.len;) {
    ch++;
    if (ch == a) start = i;
    int n = LeadLength((u8)s.s[i]);
    i = i + n > s.len ? s.len : i + n;
    if (b >= 0 && ch == (u32)b) {
      end = i;
      break;
    }
  }
  if (start < 0) return base::Str();
  return base::Str(s.s + start, end - start);
}

// [N...] or [E...]: the token's text after the letter; false when it is not one of those forms.
bool MaskPart(base::Str source, base::Str rest, base::StrBuilder* out) {
  if (rest.len == 0) {
    out->Append(source);
    return true;
  }
  int i = 0;
  u32 a = 0;
  if (!MaskNumber(rest, &i, &a)) return false;  // [N-3] stays as written
  if (i == rest.len) {
    out->Append(MaskRange(source, a, a));
    return true;
  }
  if (rest.s[i] != '-') return false;
  i++;
  if (i == rest.len) {
    out->Append(MaskRange(source, a, -1));
    return true;
  }
  u32 b = 0;
  if (!MaskNumber(rest, &i, &b) || i != rest.len) return false;
  out->Append(MaskRange(source, a, b));
  return true;
}

// [C...]: start, '+' step, ':' width, each optional.
bool MaskCounter(base::Str rest, int index, base::StrBuilder* out) {
  int i = 0;
  u32 start = 1, step = 1, width = 0;
  if (i < rest.len && rest.s[i] >= '0' && rest.s[i] <= '9') MaskNumber(rest, &i, &start);
  if (i < rest.len && rest.s[i] == '+') {
    i++;
    if (!MaskNumber(rest, &i, &step)) step = 1;
  }
  if (i < rest.len && rest.s[i] == ':') {
    i++;
    if (!MaskNumber(rest, &i, &width)) width = 0;
  }
  if (i != rest.len) return false;
  char digits[32];
  int n = snprintf(digits, sizeof digits, "%llu", (unsigned long long)((u64)start + (u64)step * (u64)index));
  for (int pad = n; pad < (int)width; pad++) out->AppendChar('0');
  out->Append(base::Str(digits, n));
  return true;
}

// The token between the brackets; false when it is not recognised.
bool MaskToken(base::Str t, const RenameInput& in, base::StrBuilder* out) {
  if (t.len == 0) return false;
  base::Str rest(t.s + 1, t.len - 1);
  switch (t.s[0]) {
    case 'N':
      return MaskPart(in.base, rest, out);
    case 'E':
      return MaskPart(in.ext, rest, out);
    case 'C':
      return MaskCounter(rest, in.index, out);
    default:
      break;
  }
  if (t.len != 1) return false;
  static const char kTimeTokens[] = "YMDhms";
  static const char* const kLayouts[] = {"2006", "01", "02", "15", "04", "05"};
  if (t.s[0] == 'P') {
    out->Append(PathBaseName(in.folder));
    return true;
  }
  const char* at = strchr(kTimeTokens, t.s[0]);
  if (!at) return false;
  if (in.time != 0) out->Append(FormatGoFileTimeTemp(base::Str(kLayouts[at - kTimeTokens]), in.time));
  return true;
}

// --- Regular expressions: compiling ---

void RxEmit(base::Vec<RxInst>* out, u8 op, int x = 0, int y = 0) { out->Append(RxInst{op, x, y}); }

void SetAdd(RxByteSet* set, u8 c) { set->bits[c >> 6] |= 1ull << (c & 63); }
bool SetHas(const RxByteSet& set, u8 c) { return (set.bits[c >> 6] >> (c & 63)) & 1; }

// \d, \w, \s (and their negations when asked) into set; false for another letter.
bool SetAddEscape(RxByteSet* set, char c) {
  RxByteSet add{};
  char lower = char(c | 0x20);
  if (lower == 'd') {
    for (int b = '0'; b <= '9'; b++) SetAdd(&add, u8(b));
  } else if (lower == 'w') {
    for (int b = 0; b < 256; b++) {
      if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_') SetAdd(&add, u8(b));
    }
  } else if (lower == 's') {
    for (u8 b : {u8('\t'), u8('\n'), u8('\v'), u8('\f'), u8('\r'), u8(' ')}) SetAdd(&add, b);
  } else {
    return false;
  }
  bool negate = c >= 'A' && c <= 'Z';
  for (int w = 0; w < 4; w++) set->bits[w] |= negate ? ~add.bits[w] : add.bits[w];
  return true;
}

int RxAddSet(RxParser* p, const RxByteSet& set) {
  p->program->sets.Append(set);
  return p->program->sets.len - 1;
}

// "[...]" after its '['.
void RxParseSet(RxParser* p, base::Vec<RxInst>* out) {
  RxByteSet set{};
  bool negated = p->pos < p->len && p->text[p->pos] == '^';
  if (negated) p->pos++;
  bool first = true;
  while (p->pos < p->len && (p->text[p->pos] != ']' || first)) {
    first = false;
    u8 lo = (u8)p->text[p->pos++];
    if (lo == '\\') {
      if (p->pos >= p->len) break;
      char e = p->text[p->pos++];
      if (SetAddEscape(&set, e)) continue;
      lo = e == 't' ? u8('\t') : u8(e);
    }
    if (p->pos + 1 < p->len && p->text[p->pos] == '-' && p->text[p->pos + 1] != ']') {
      u8 hi = (u8)p->text[p->pos + 1];
      p->pos += 2;
      if (hi == '\\' && p->pos < p->len) hi = (u8)p->text[p->pos++];
      for (int b = lo; b <= hi; b++) SetAdd(&set, u8(b));  // an inverted range adds nothing
      continue;
    }
    SetAdd(&set, lo);
  }
  if (p->pos >= p->len) {
    p->error = true;  // unterminated
    return;
  }
  p->pos++;  // ']'
  RxEmit(out, RxClass, RxAddSet(p, set), negated ? 1 : 0);
}

void RxParseAtom(RxParser* p, base::Vec<RxInst>* out) {
  char c = p->text[p->pos++];
  switch (c) {
    case '.':
      RxEmit(out, RxAny);
      return;
    case '^':
      RxEmit(out, RxStart);
      return;
    case '$':
      RxEmit(out, RxEnd);
      return;
    case '[':
      RxParseSet(p, out);
      return;
    case ')':
    case '*':
    case '+':
    case '?':
      p->error = true;
      return;
    case '(': {
      bool capture = !(p->pos + 1 < p->len && p->text[p->pos] == '?' && p->text[p->pos + 1] == ':');
      int group = 0;
      if (capture) {
        group = ++*p->groups;
        if (group > kRxMaxGroups) {
          p->error = true;
          return;
        }
        RxEmit(out, RxSave, 2 * group);
      } else {
        p->pos += 2;
      }
      RxParseAlt(p, out);
      if (p->error || p->pos >= p->len || p->text[p->pos] != ')') {
        p->error = true;
        return;
      }
      p->pos++;
      if (capture) RxEmit(out, RxSave, 2 * group + 1);
      return;
    }
    case '\\': {
      if (p->pos >= p->len) {
        p->error = true;
        return;
      }
      char e = p->text[p->pos++];
      RxByteSet set{};
      if (SetAddEscape(&set, e)) {
        RxEmit(out, RxClass, RxAddSet(p, set), 0);
        return;
      }
      RxEmit(out, RxLiteral, e == 't' ? '\t' : (u8)e);
      return;
    }
    default:
      RxEmit(out, RxLiteral, (u8)c);
      return;
  }
}

// An atom and its quantifier.
void RxParsePiece(RxParser* p, base::Vec<RxInst>* out) {
  int start = out->len;
  RxParseAtom(p, out);
  if (p->error || p->pos >= p->len) return;
  char q = p->text[p->pos];
  if (q != '?' && q != '*' && q != '+') return;
  p->pos++;
  int atomLen = out->len - start;
  if (q == '+') {
    RxEmit(out, RxSplit, -atomLen, 1);
    return;
  }
  // '?' and '*' put a split in front of the atom.
  RxInst split{RxSplit, 1, atomLen + (q == '*' ? 2 : 1)};
  VecInsertAt(*out, start, split);
  if (q == '*') RxEmit(out, RxJump, -(atomLen + 1));
}

// A sequence of pieces up to '|', ')' or the end.
void RxParseSeq(RxParser* p, base::Vec<RxInst>* out) {
  while (!p->error && p->pos < p->len && p->text[p->pos] != '|' && p->text[p->pos] != ')') RxParsePiece(p, out);
}

// --- Regular expressions: matching ---

u8 FoldLower(u8 c) { return c >= 'A' && c <= 'Z' ? u8(c + 32) : c; }

bool RxClassHas(const RxRun* run, const RxInst& in, u8 c) {
  const RxByteSet& set = run->program->sets[in.x];
  if (SetHas(set, c)) return true;
  if (!run->program->caseInsensitive) return false;
  if (SetHas(set, FoldLower(c))) return true;
  return c >= 'a' && c <= 'z' && SetHas(set, u8(c - 32));
}

int RxCharEnd(const RxRun* run, int off) {
  int end = off + LeadLength((u8)run->subject[off]);
  return end > run->len ? run->len : end;
}

// The replacement with $0 to $9 for the match the run's slots describe.
void RxAppendReplacement(base::StrBuilder* out, base::Str replacement, const RxRun& run) {
  for (int i = 0; i < replacement.len; i++) {
    char c = replacement.s[i];
    if (c == '$' && i + 1 < replacement.len && replacement.s[i + 1] >= '0' && replacement.s[i + 1] <= '9') {
      int g = replacement.s[++i] - '0';
      int a = run.slots[2 * g], b = run.slots[2 * g + 1];
      if (a >= 0 && b >= a) out->Append(base::Str(run.subject + a, b - a));
      continue;
    }
    out->AppendChar(c);
  }
}

}  // namespace

// --- Public parts ---

base::Str ApplyMask(base::Str mask, const RenameInput& in) {
  base::StrBuilder out = TempBuilder();
  for (int i = 0; i < mask.len;) {
    int close = -1;
    if (mask.s[i] == '[') {
      for (int j = i + 2; j < mask.len; j++) {
        if (mask.s[j] == ']') {
          close = j;
          break;
        }
      }
    }
    if (close < 0) {
      out.AppendChar(mask.s[i++]);
      continue;
    }
    base::Str token(mask.s + i + 1, close - i - 1);
    int before = out.len;
    if (!MaskToken(token, in, &out)) {
      out.len = before;
      out.Append(base::Str(mask.s + i, close - i + 1));
    }
    i = close + 1;
  }
  return out.len > 0 ? out.AsStr() : base::StrDupTemp(base::Str("", 0));
}

base::Str RenameReplacePlainTemp(base::Str name, base::Str find, base::Str replacement, bool matchCase) {
  if (find.len <= 0) return base::StrDupTemp(name);
  base::StrBuilder out = TempBuilder();
  for (int i = 0; i < name.len;) {
    bool hit = i + find.len <= name.len;
    for (int k = 0; hit && k < find.len; k++) {
      u8 a = (u8)name.s[i + k], b = (u8)find.s[k];
      hit = matchCase ? a == b : FoldLower(a) == FoldLower(b);
    }
    if (hit) {
      out.Append(replacement);
      i += find.len;
    } else {
      out.AppendChar(name.s[i++]);
    }
  }
  return out.AsStr();
}

void RxParseAlt(RxParser* p, base::Vec<RxInst>* out) {
  int start = out->len;
  RxParseSeq(p, out);
  if (p->error || p->pos >= p->len || p->text[p->pos] != '|') return;
  p->pos++;
  int leftLen = out->len - start;
  base::Vec<RxInst> right;
  RxParseAlt(p, &right);  // right-associative
  // split(+1, to r), l, jump past r, r
  VecInsertAt(*out, start, RxInst{RxSplit, 1, leftLen + 2});
  RxEmit(out, RxJump, right.len + 1);
  for (const RxInst& in : right) out->Append(in);
  right.Free();
}

bool RxCompile(base::Str pattern, bool caseInsensitive, RxProgram* out) {
  RxProgramFree(out);
  out->caseInsensitive = caseInsensitive;
  int groups = 0;
  RxParser p{pattern.s, pattern.len, 0, &groups, false, out};
  RxParseAlt(&p, &out->code);
  RxEmit(&out->code, RxMatch);
  out->valid = !p.error && p.pos == pattern.len;
  return out->valid;
}

void RxProgramFree(RxProgram* program) {
  program->code.Free();
  program->sets.Free();
  program->valid = false;
}

bool RxStep(RxRun* run, int pc, int off) {
  const base::Vec<RxInst>& code = run->program->code;
  while (pc >= 0 && pc < code.len) {
    if (*run->budget <= 0) return false;
    --*run->budget;
    const RxInst& in = code[pc];
    switch (in.op) {
      case RxLiteral: {
        if (off >= run->len) return false;
        u8 c = (u8)run->subject[off];
        bool same = run->program->caseInsensitive ? FoldLower(c) == FoldLower(u8(in.x)) : c == u8(in.x);
        if (!same) return false;
        off++;
        pc++;
        break;
      }
      case RxAny:
        if (off >= run->len) return false;
        off = RxCharEnd(run, off);
        pc++;
        break;
      case RxClass: {
        if (off >= run->len) return false;
        bool has = RxClassHas(run, in, (u8)run->subject[off]);
        if (has == (in.y != 0)) return false;
        off = in.y ? RxCharEnd(run, off) : off + 1;
        pc++;
        break;
      }
      case RxStart:
        if (off != 0) return false;
        pc++;
        break;
      case RxEnd:
        if (off != run->len) return false;
        pc++;
        break;
      case RxSplit:
        // At the depth limit only the second way is tried.
        if (run->depth < kRxMaxDepth) {
          run->depth++;
          bool ok = RxStep(run, pc + in.x, off);
          run->depth--;
          if (ok) return true;
        }
        pc += in.y;
        break;
      case RxJump:
        pc += in.x;
        break;
      case RxSave: {
        if (run->depth >= kRxMaxDepth || in.x < 0 || in.x >= 20) return false;
        int old = run->slots[in.x];
        run->slots[in.x] = off;
        run->depth++;
        bool ok = RxStep(run, pc + 1, off);
        run->depth--;
        if (!ok) run->slots[in.x] = old;
        return ok;
      }
      case RxMatch:
        run->slots[1] = off;
        return true;
      default:
        return false;
    }
  }
  return false;
}

bool RenameReplaceRxTemp(base::Str name, const RxProgram* program, base::Str replacement, i64* budget, base::Str* out) {
  *out = base::Str();
  base::StrBuilder b = TempBuilder();
  int pos = 0;
  while (pos <= name.len) {
    RxRun run{program, name.s, name.len, {}, budget, 0};
    int at = pos;
    bool found = false;
    for (; at <= name.len; at++) {
      for (int& slot : run.slots) slot = -1;
      run.slots[0] = at;
      run.depth = 0;
      if (RxStep(&run, 0, at)) {
        found = true;
        break;
      }
      if (*budget <= 0) return false;
    }
    if (!found) break;
    int end = run.slots[1];
    b.Append(base::Str(name.s + pos, at - pos));
    RxAppendReplacement(&b, replacement, run);
    pos = end;
    if (end == at) {
      // An empty match also copies the next character, so the scan always moves on.
      if (at >= name.len) {
        pos = name.len + 1;
        break;
      }
      int next = RxCharEnd(&run, at);
      b.Append(base::Str(name.s + at, next - at));
      pos = next;
    }
  }
  if (pos < name.len) b.Append(base::Str(name.s + pos, name.len - pos));
  *out = b.len > 0 ? b.AsStr() : base::StrDupTemp(base::Str("", 0));
  return true;
}
