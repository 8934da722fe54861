// The boxes of a running program's last frame, read from the file its VORN_LAYOUT_DUMP names:
// one line per element in tree order ("<kind> id=<click id> x= y= w= h=" and the start of its
// text), each frame headed by a "--- frame" line and closed by an "--- end" line. Real-window
// tests aim their clicks with them and learn where to look in a screenshot.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

struct LayoutBox {
  int depth = 0;
  int kind = 0;  // the element kind: 0 box, 1 text, 4 icon
  int clickId = 0;
  float x = 0, y = 0, w = 0, h = 0;
  std::string text;
  float CentreX() const { return x + w / 2; }
  float CentreY() const { return y + h / 2; }
};

// The elements of the last whole frame in the dump (empty when there is none yet). Only the
// file's end is read: a busy window writes a frame every few milliseconds.
inline std::vector<LayoutBox> LastLayoutFrame(const std::string& path) {
  std::vector<LayoutBox> boxes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return boxes;
  std::string tail;
  for (long chunk = 1 << 20; chunk <= (64L << 20); chunk *= 4) {
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    long from = size > chunk ? size - chunk : 0;
    fseek(f, from, SEEK_SET);
    tail.assign(size_t(size - from), '\0');
    tail.resize(fread(tail.data(), 1, tail.size(), f));
    // The last frame is whole once its "--- end" line is there, or once a later frame began; the
    // one before it always is.
    size_t last = tail.rfind("--- frame");
    if (last != std::string::npos && tail.find("\n--- end\n", last) != std::string::npos) {
      tail = tail.substr(last);
      break;
    }
    size_t prev = last == std::string::npos || last == 0 ? std::string::npos : tail.rfind("--- frame", last - 1);
    if (prev != std::string::npos || from == 0) {
      size_t start = prev != std::string::npos ? prev : (last != std::string::npos ? last : tail.size());
      size_t end = prev != std::string::npos ? last : tail.size();
      tail = tail.substr(start, end - start);
      break;
    }
  }
  fclose(f);
  size_t pos = tail.find('\n');
  while (pos != std::string::npos && pos + 1 < tail.size()) {
    size_t next = tail.find('\n', pos + 1);
    std::string line = tail.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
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

// The boxes whose text is exactly `text`, in tree order.
inline std::vector<LayoutBox> BoxesWithText(const std::vector<LayoutBox>& boxes, const std::string& text) {
  std::vector<LayoutBox> out;
  for (const LayoutBox& b : boxes) {
    if (b.text == text) out.push_back(b);
  }
  return out;
}
