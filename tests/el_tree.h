// Reading a built element tree in tests: its texts in order, the element with a click id, and the
// number of an element's children.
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

inline const El* ElTreeFindClick(const El* el, int id) {
  if (!el) return nullptr;
  if (el->clickId == id) return el;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (const El* f = ElTreeFindClick(c, id)) return f;
  }
  return nullptr;
}

inline int ElChildCount(const El* el) {
  int n = 0;
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) n++;
  return n;
}

}  // namespace vorn
