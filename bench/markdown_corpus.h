#pragma once
// The varied markdown the document benchmarks read: sections of headings, paragraphs with every
// inline mark, links and references, lists with task items, tables, code, quotes, raw HTML and
// entities, repeated until the text reaches the size asked for.

#include <string>

namespace markdown_corpus {

inline std::string Section(int i) {
  std::string n = std::to_string(i);
  std::string s = "## Section " + n + " with *emphasis* and `code`\n\n";
  s += "A paragraph of **strong text**, _emphasis_, ~~struck~~ words, a [link](https://example.org/" + n +
       " \"title\") and a [reference][r" + n + "] beside www.example.com and an ![image](img" + n + ".png).\n";
  s += "It continues on a second line with &amp; entities, \\*escapes\\* and <b>inline</b> <mark>html</mark>.\n\n";
  s += "- item one\n- [ ] a task\n- [x] a done task\n  1. nested\n  2. ordered\n\n";
  s += "> A quote with *marks*\n> over two lines.\n\n";
  s += "| name | value | note |\n|:-----|------:|:----:|\n| a" + n + " | " + n + " | **b** |\n| c | d | e |\n\n";
  s += "```cpp\nint f" + n + "() { return " + n + "; }\n```\n\n";
  s += "<div class=\"box\">\n<p>raw <i>block</i></p>\n</div>\n\n---\n\n[r" + n + "]: https://r.example/" + n + "\n\n";
  return s;
}

inline std::string Corpus(size_t bytes) {
  std::string s;
  s.reserve(bytes + 4096);
  for (int i = 0; s.size() < bytes; i++) s += Section(i);
  return s;
}

}  // namespace markdown_corpus
