// What the files of the HTML parser share and nobody else needs: byte classes, node allocation,
// the arena-backed name tables that keep the builder and the tokenizer linear.
#pragma once

#include "vorn/html/html.h"

namespace html5ever {

// Tab, line feed, form feed, carriage return, space.
inline bool HtmlIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
inline bool HtmlIsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool HtmlIsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool HtmlIsAlnum(char c) { return HtmlIsAlpha(c) || HtmlIsDigit(c); }

// A zero-filled node of that kind in the arena; null when the arena cannot grow.
Node* NewNode(base::Arena* arena, u8 kind);
// The element-name sets used only by the tree builder.
bool IsHeadElement(base::Str name);
bool IsTablePart(base::Str name);
bool IsParagraphCloser(base::Str name);

// Name sets: Insert returns false when the name was there already (or the arena is full).
bool NameSetInsert(base::Arena* arena, NameSet* set, base::Str name);
bool NameSetContains(const NameSet* set, base::Str name);
// Adds every attribute of the list whose name is not in names yet, in front of node's list.
void MergeAttrsInto(base::Arena* arena, Node* node, const Attribute* first, NameSet* names);

// The topmost open element of a name: its index, or -1; the slot to update (made with -1 when
// the name is new; null when the arena is full).
i32 OpenNameTop(const OpenNames* names, base::Str name);
i32* OpenNameSlotFor(base::Arena* arena, OpenNames* names, base::Str name);

}  // namespace html5ever
