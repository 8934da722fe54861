// The state and steps of the HTML projection (html_project.cpp), shared with its tests and with
// the markdown build, which expands the HTML blocks of a markdown document through it.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/html/html.h"
#include "vorn/rich_text/document.h"

namespace vorn {

struct Project {
  base::Arena* arena = nullptr;
  MdNode* current = nullptr;
  MdNode* paragraph = nullptr;  // the implicit paragraph opened inside current, or null
  u8 marks = 0;
  Rgba highlight = RgbaBlack();
  u8 has_highlight = 0;
  base::Str link;
  base::Str link_title;
  u8 preserve = 0;      // inside textarea content: white space kept
  u8 skip_newline = 0;  // until the first text of a textarea: one leading line feed is dropped
  u8 in_head = 0;       // inside a thead section
  u8 after_break = 0;   // right after a br
  int depth = 0;        // element nesting, capped at kMaxDocumentDepth
  // The run before the last one of run_block, as the last append left it: unlinking a trailing
  // space or line feed then costs no walk along the block's runs.
  MdNode* run_block = nullptr;
  MdRun* run_prev = nullptr;
};

void ProjectNode(Project* p, html5ever::Node* node);
void ProjectChildren(Project* p, html5ever::Node* node);
MdNode* NewMd(Project* p, MdKind kind);
MdRun* base_text_format_NewRun(Project* p);
void base_text_format_AddImage(Project* p, html5ever::Node* img);
void ProjectPre(Project* p, html5ever::Node* pre);
void FlushBreak(Project* p);
void StripSpaceBeforeBreak(Project* p);
// Table cell alignment: 0 none, 1 left, 2 center, 3 right.
u8 CellAlign(base::Arena* arena, const html5ever::Node* cell);
// The start attribute as decimal digits; 1 for anything else.
i32 ListStart(base::Arena* arena, const html5ever::Node* list);
// The text of a pre subtree: br as a line feed, one leading line feed of the first child dropped.
void AppendPreText(base::Arena* arena, base::StrBuilder& out, html5ever::Node* node, bool first);
// The language named by a "language-" or "lang-" class token; empty when none.
base::Str CodeClassLanguage(base::Arena* arena, const html5ever::Node* element);

}  // namespace vorn
