// Reading a built element tree in tests: its texts in order, every element in order, the first
// text element starting with a prefix, an element's parent, the element with a click id or an id,
// and the number of an element's children.
#pragma once

#include <string>
#include <vector>

#include "vorn/elements/element.h"

namespace vorn {

inline void ElTreeTexts(const El* el, std::vector<std::string>* out) {
  if (!el) return;
  if (el->kind == ElText && el->text.len > 0) out->push_back(std::string(el->text.s, (size_t)el->text.len));
  for (const El* c = el->firstChild; c; c = c->next) ElTreeTexts(c, out);
}

inline std::string ElTreeText(const El* el) {
  return el && el->text.s ? std::string(el->text.s, size_t(el->text.len)) : std::string();
}

// Every element of the tree, the root first, in document order.
inline void ElTreeAll(El* el, std::vector<El*>* out) {
  if (!el) return;
  out->push_back(el);
  for (El* c = el->firstChild; c; c = c->next) ElTreeAll(c, out);
}

inline El* ElTreeTextStarting(El* root, const std::string& prefix) {
  std::vector<El*> all;
  ElTreeAll(root, &all);
  for (El* e : all)
    if (e->kind == ElText && ElTreeText(e).rfind(prefix, 0) == 0) return e;
  return nullptr;
}

// The element whose child el is, below root; null for root itself or an element not below it.
inline El* ElTreeParent(El* root, const El* el) {
  for (El* c = root ? root->firstChild : nullptr; c; c = c->next) {
    if (c == el) return root;
    if (El* p = ElTreeParent(c, el)) return p;
  }
  return nullptr;
}

inline const El* ElTreeFindClick(const El* el, int id) {
  if (!el) return nullptr;
  if (el->clickId == id) return el;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (const El* f = ElTreeFindClick(c, id)) return f;
  }
  return nullptr;
}

// The first element with the id, in document order; null when none has it.
inline const El* ElTreeFindId(const El* el, const std::string& id) {
  if (!el) return nullptr;
  if (el->id.len > 0 && std::string(el->id.s, size_t(el->id.len)) == id) return el;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (const El* f = ElTreeFindId(c, id)) return f;
  }
  return nullptr;
}

inline int ElChildCount(const El* el) {
  int n = 0;
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) n++;
  return n;
}

}  // namespace vorn
