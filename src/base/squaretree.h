// SquareTree: the line-based text format of the settings file. Named values ("key = value")
// and named child nodes ("key [" ... "]") nested up to 64 levels, with comment lines.
// The parse tree also carries keys the settings schema does not know, so that a rewrite keeps
// them exactly as they were written.
#pragma once

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"

struct SquareTreeNode;

// One heap block holding the record and its three NUL-terminated strings.
struct SquareTreeItem {
  base::Str key;          // as written, trimmed, escapes left as they are
  base::Str value;        // trimmed; empty for a child item
  base::Str raw;          // a value line from the key's first character to the value's end
  SquareTreeNode* child;  // owned; null for a value item
};

struct SquareTreeNode {
  base::Vec<SquareTreeItem*> data;  // in source order; owned

  SquareTreeNode() = default;
  SquareTreeNode(const SquareTreeNode&) = delete;
  SquareTreeNode& operator=(const SquareTreeNode&) = delete;
  ~SquareTreeNode();

  // The value of the first value item at or after *cursor (0 when cursor is null) whose key
  // equals key ignoring ASCII case; *cursor then moves past it. The null Str when none.
  base::Str GetValue(base::Str key, int* cursor = nullptr);
  // The same for child items; null when none.
  SquareTreeNode* GetChild(base::Str key, int* cursor = nullptr);
  // Frees the item at index with its child tree and removes it.
  void RemoveDataAt(int index);
  // Appends a value item without raw text (written back as key, " = " and value), or a child
  // item taking ownership of child. False when memory runs out (child is then freed).
  bool AddValue(base::Str key, base::Str value);
  bool AddChild(base::Str key, SquareTreeNode* child);
};

// Parses a whole document (encoding detected, CR LF and CR read as LF). Null for a null text or
// a failed conversion; otherwise a node (empty for an empty document) the caller deletes.
// Never fails on content: malformed lines are ignored and text past the nesting limit dropped.
SquareTreeNode* ParseSquareTree(base::Str text);

// Appends the node's items at depth (depth copies of indent before each line); nothing for a
// null node. Value lines keep their exact text after the key.
void SerializeSquareTreeNode(base::StrBuilder& out, SquareTreeNode* node, base::Str indent,
                             base::Str newline, int depth);
