// SquareTree: the line-based text format of the settings file. Named values ("key = value")
// and named child nodes ("key [" ... "]") nested up to 64 levels, with comment lines.
// The parse tree also carries keys the settings schema does not know and the comment lines, so
// that a rewrite keeps them exactly as they were written.
#pragma once

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"

struct SquareTreeNode;

// One heap block holding the record and its three NUL-terminated strings. A comment line is an
// item too (key and value empty, raw the trimmed line), so a rewrite can keep it in its place;
// lookups pass comments over.
struct SquareTreeItem {
  base::Str key;          // as written, trimmed, escapes left as they are
  base::Str value;        // trimmed; empty for a child item
  base::Str raw;          // a value line from the key's first character to the value's end
  SquareTreeNode* child;  // owned; null for a value item
  bool comment;           // a comment line; raw holds it from its '#' or ';'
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
  // Appends a deep copy of item (from any node). False when memory runs out.
  bool AppendCopy(const SquareTreeItem* item);
  // True when the node holds an item that is not a comment.
  bool HasData() const;
};

// Parses a whole document (CR LF and CR read as LF). UTF-16 with a byte-order mark is converted
// and a UTF-8 mark dropped; any other bytes stay as they are, so a path in a legacy encoding
// comes back byte for byte. Null for a null text or a failed conversion; otherwise a node
// (empty for an empty document) the caller deletes. Never fails on content: malformed lines are
// ignored and text past a NUL or the nesting limit dropped; *discarded (when given) tells
// whether any such text was lost.
SquareTreeNode* ParseSquareTree(base::Str text, bool* discarded = nullptr);

// A deep copy of node (null for null or when memory runs out).
SquareTreeNode* SquareTreeClone(const SquareTreeNode* node);

// Appends the node's items at depth (depth copies of indent before each line); nothing for a
// null node. Value lines keep their exact text after the key; comment lines are kept. An item
// that would not read back as it is (a key with '=', ':', '[' or ']' or one that would read as a
// comment, a value with a line end or outer whitespace) is written in the one form that reads
// back (a section header at the top level), else left out: the result is then false.
bool SerializeSquareTreeNode(base::StrBuilder& out, SquareTreeNode* node, base::Str indent, base::Str newline,
                             int depth);
