// The spec tree's text dump: one line per node (display name, identifying values, ops in recording
// order), then its filled slots and its children, indented two spaces a level. A diagnostic format
// that nothing parses back, so texts are written as they are.

#include <cstdio>

#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

namespace {

// Formats one double through a 64-byte stack buffer. snprintf returns the length the full text
// would have had, which for "%.0f" of a huge value can pass the buffer, so the length is cut to
// 63, the characters that fit before the NUL.
void AppendF(base::StrBuilder* out, const char* format, double v) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, format, v);
  if (n > 0) out->Append(base::Str(buf, n < (int)sizeof buf ? n : (int)sizeof buf - 1));
}

// The length goes to Append uncut, so the buffer has to hold the whole text: a u64 takes up to 20
// digits and the NUL one byte, which leaves 27 bytes for the prefix. The prefixes used here are
// two or three bytes long.
void AppendU64(base::StrBuilder* out, const char* prefix, unsigned long long v) {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%s%llu", prefix, v);
  if (n > 0) out->Append(base::Str(buf, n));
}

// A null or empty text still writes both quotes, so a missing id shows up as "" and the fields
// after it keep their place.
void AppendQuoted(base::StrBuilder* out, base::Str text) {
  out->AppendChar('"');
  if (text.s && text.len > 0) out->Append(text);
  out->AppendChar('"');
}

void AppendIndent(base::StrBuilder* out, int levels) {
  for (int i = 0; i < levels; i++) out->Append(base::Str("  ", 2));
}

// Writes one argument value in a short readable form; a kind without a case adds nothing. A
// background with no description behind it still prints as "Background()".
void AppendBridged(base::StrBuilder* out, const Bridged& v) {
  switch (v.kind) {
    case BridgedNil:
      out->Append("nil");
      break;
    case BridgedBool:
      out->Append(v.boolean ? "true" : "false");
      break;
    case BridgedNumber:
      // "%g" keeps six significant digits, so 1234567 prints as 1.23457e+06.
      AppendF(out, "%g", v.number);
      break;
    case BridgedString:
      AppendQuoted(out, v.string);
      break;
    case BridgedBackground: {
      out->Append("Background(");
      if (const BackgroundSpec* s = v.background) {
        // A gradient prints its angle, then each colour with its position, as in
        // "Background(linear-gradient 90 red@0 blue@1)"; any other background prints its one
        // colour.
        if (s->kind == BackgroundSpecLinearGradient) {
          out->Append("linear-gradient ");
          AppendF(out, "%g", s->angle);
          out->AppendChar(' ');
          out->Append(s->from_color);
          AppendF(out, "@%g", s->from_position);
          out->AppendChar(' ');
          out->Append(s->to_color);
          AppendF(out, "@%g", s->to_position);
        } else {
          out->Append(s->color);
        }
      }
      out->AppendChar(')');
      break;
    }
    case BridgedShadows:
      // Only the number of shadows is shown, as "Shadows([2])" for two of them.
      AppendF(out, "Shadows([%.0f])", (double)v.shadow_count);
      break;
    default:
      break;
  }
}

// The suffix after a node's display name, by kind.
void AppendSuffix(base::StrBuilder* out, const Component& c) {
  // The bare numbers are SpecKind values (3 is SpecChildView, 34 to 37 the slider parts), so
  // renumbering that enum means changing these cases too. A kind that has no case falls to the
  // default and prints its id.
  switch (c.kind) {
    case 3:
    case 11:
    case 12:
    case 13:
    case 14:
    case 34:
    case 35:
    case 36:
    case 37:
      AppendU64(out, " #", c.handle);
      return;
    case SpecTextView:
      out->Append(c.markdown ? " markdown " : " html ");
      AppendQuoted(out, c.id);
      out->AppendChar(' ');
      AppendQuoted(out, c.text);
      return;
    case 45:
    case 46:
    case 47:
      out->AppendChar(' ');
      AppendQuoted(out, c.id);
      AppendU64(out, " #", (u32)c.index);
      return;
    case 58:
      out->AppendChar(' ');
      AppendQuoted(out, c.id);
      AppendU64(out, " #", c.handle);
      return;
    case SpecVVirtualList:
    case SpecHVirtualList:
      // The list description sits behind a pointer; without it the line shows the display name
      // alone.
      if (c.virtual_list) {
        out->AppendChar(' ');
        AppendQuoted(out, c.virtual_list->id);
        // The prefix is a space and the UTF-8 bytes of the multiplication sign, so a list of 100
        // items ends in "×100".
        AppendU64(out, " \xC3\x97", (unsigned long long)(u32)c.virtual_list->count);
      }
      return;
    case SpecList:
    case SpecUniformList:
      if (c.lazy_list) {
        out->AppendChar(' ');
        AppendQuoted(out, c.lazy_list->id);
        AppendU64(out, " \xC3\x97", (unsigned long long)(u32)c.lazy_list->count);
      }
      return;
    case 0:
    case 1:
    case 2:
    case 17:
    case 18:
    case 19:
    case 22:
    case 24:
    case 26:
    case 27:
    case 31:
    case 32:
    case 33:
    case 51:
    case 52:
    case SpecDockArea:
    case 60:
    case SpecRegistered:
      return;
    default:
      out->AppendChar(' ');
      AppendQuoted(out, c.id);
  }
}

}  // namespace

// A null args pointer ends the loop at once whatever arg_count says, so such an op prints "()".
void AppendArgs(base::StrBuilder* out, const SpecOp& op) {
  out->AppendChar('(');
  for (i32 i = 0; op.args && i < op.arg_count; i++) {
    if (i > 0) out->Append(", ");
    AppendBridged(out, op.args[i]);
  }
  out->AppendChar(')');
}

// Writes the styles held by a state-style or group-hover op inline, without spaces, as in
// ".bold.p(4)". Ops of other kinds on that node are left out, and a null node prints "?".
void AppendStateOps(base::StrBuilder* out, const SpecNode* node) {
  if (!node) {
    out->AppendChar('?');
    return;
  }
  for (const SpecOp& op : node->ops) {
    if (op.kind != SpecOpNullaryStyle && op.kind != SpecOpStyle) continue;
    out->AppendChar('.');
    out->Append(op.name);
    if (op.kind == SpecOpStyle) AppendArgs(out, op);
  }
}

// Writes the node's own line, then recurses into its slots and children. The recursion ends
// because the arena refuses cycles and trees deeper than 64 levels; a dead index writes nothing.
void SpecArena::WriteTree(base::StrBuilder* out, u32 index, int depth) const {
  if (!out || !IsLive(index)) return;
  const SpecNode* node = nodes[(int)index];
  auto held = [&](u32 i) -> const SpecNode* { return IsLive(i) ? nodes[(int)i] : nullptr; };
  AppendIndent(out, depth);
  out->Append(ComponentName(node->component));
  AppendSuffix(out, node->component);
  for (const SpecOp& op : node->ops) {
    switch (op.kind) {
      case SpecOpNullaryStyle:
        out->Append(" .");
        out->Append(op.name);
        break;
      case SpecOpStyle:
        out->Append(" .");
        out->Append(op.name);
        AppendArgs(out, op);
        break;
      case SpecOpCall:
        out->Append(" :");
        out->Append(op.name);
        AppendArgs(out, op);
        break;
      case SpecOpHandler:
        out->Append(" :");
        out->Append(op.name);
        out->Append("(fn)");
        break;
      case SpecOpAction:
        out->Append(" :on_action(");
        out->Append(op.name);
        out->Append(", fn)");
        break;
      case SpecOpStateStyle:
        out->Append(" :");
        out->Append(op.name);
        out->AppendChar('(');
        AppendStateOps(out, held(op.node));
        out->AppendChar(')');
        break;
      case SpecOpGroupHover:
        out->Append(" :group_hover[\"");
        out->Append(op.name);
        out->Append("\"](");
        AppendStateOps(out, held(op.node));
        out->AppendChar(')');
        break;
      case SpecOpRegisteredMethod:
        out->Append(" :");
        out->Append(op.name);
        out->Append("(registered)");
        break;
      // Slot ops pass through here unwritten: their content needs lines of its own, so the second
      // loop writes them once this line has ended.
      default:
        break;
    }
  }
  out->AppendChar('\n');
  for (const SpecOp& op : node->ops) {
    if (op.kind != SpecOpSlot) continue;
    AppendIndent(out, depth + 1);
    out->AppendChar('@');
    out->Append(op.name);
    out->AppendChar('\n');
    // The "@name" line already stands one level in, so the slot's content goes two levels in.
    WriteTree(out, op.node, depth + 2);
  }
  for (u32 child : node->children) WriteTree(out, child, depth + 1);
}

// An index that is not live gives an empty text. Without an arena the text is taken out of the
// local builder; with one, the result is read in place from the arena's memory.
base::Str SpecArena::DebugTree(base::Arena* memory, u32 index) const {
  base::StrBuilder out;
  out.arena = memory;
  WriteTree(&out, index, 0);
  if (!memory) return out.TakeStr();
  return out.AsStr();
}

}  // namespace vorn::shell
