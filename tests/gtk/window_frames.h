// The boxes of the last frame that one window of a running program drew, told apart from the
// frames of its other windows by the start of the view size in the frame's header line ("900x"
// finds "view=900x680": the window manager may take some of a window's height).
#pragma once

#include <string>
#include <vector>

#include "gtk/layout_boxes.h"

// The last whole frame in the dump whose view size starts with `view`; empty when none yet.
inline std::vector<LayoutBox> LastFrameOfView(const std::string& path, const std::string& view) {
  std::vector<LayoutBox> boxes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return boxes;
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  long from = size > (16L << 20) ? size - (16L << 20) : 0;
  fseek(f, from, SEEK_SET);
  std::string tail(size_t(size - from), '\0');
  tail.resize(fread(tail.data(), 1, tail.size(), f));
  fclose(f);
  // A frame is whole once another frame header follows it.
  size_t end = tail.rfind("--- frame");
  while (end != std::string::npos && end > 0) {
    size_t start = tail.rfind("--- frame", end - 1);
    if (start == std::string::npos) break;
    size_t headerEnd = tail.find('\n', start);
    if (tail.substr(start, headerEnd - start).find("view=" + view) != std::string::npos) {
      size_t pos = headerEnd;
      while (pos != std::string::npos && pos < end) {
        size_t next = tail.find('\n', pos + 1);
        std::string line = tail.substr(pos + 1, (next == std::string::npos || next > end ? end : next) - pos - 1);
        pos = next;
        LayoutBox b;
        size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        b.depth = int(indent / 2);
        int used = 0;
        if (sscanf(line.c_str() + indent, "%d id=%d x=%f y=%f w=%f h=%f%n", &b.kind, &b.clickId, &b.x, &b.y, &b.w, &b.h,
                   &used) < 6) {
          continue;
        }
        size_t rest = indent + size_t(used);
        if (rest < line.size() && line[rest] == ' ') b.text = line.substr(rest + 1);
        boxes.push_back(b);
      }
      return boxes;
    }
    end = start;
  }
  return boxes;
}

// Whether a box's text ends with the suffix.
inline bool AnyTextEndsWith(const std::vector<LayoutBox>& boxes, const std::string& suffix) {
  for (const LayoutBox& b : boxes) {
    if (b.text.size() >= suffix.size() && b.text.compare(b.text.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

// Whether a box's text starts with the prefix (the dump keeps a text's first 40 bytes).
inline bool AnyTextStartsWith(const std::vector<LayoutBox>& boxes, const std::string& prefix) {
  for (const LayoutBox& b : boxes) {
    if (b.text.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}
