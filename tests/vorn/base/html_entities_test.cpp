// HTML named character references against python3's own list: every name finds its value, the
// table walks in byte order, and near misses find nothing.
#include "vorn/base/html_entities.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <map>
#include <string>

#include "test_str.h"

namespace html_entities_test {

// name (without ";") -> UTF-8 value, as python3 lists them.
std::map<std::string, std::string> PythonEntities() {
  const char* script =
      "python3 -c 'import html.entities as h\n"
      "for k, v in h.html5.items():\n"
      "    if k.endswith(\";\"): print(k[:-1], v.encode().hex())'";
  std::map<std::string, std::string> out;
  FILE* p = popen(script, "r");
  if (!p) return out;
  char name[64], hex[64];
  while (fscanf(p, "%63s %63s", name, hex) == 2) {
    std::string value;
    for (int i = 0; hex[i] && hex[i + 1]; i += 2)
      value.push_back((char)std::stoi(std::string(hex + i, 2), nullptr, 16));
    out[name] = value;
  }
  pclose(p);
  return out;
}

TEST(HtmlNamedCharRef, EveryNameOfTheStandardListFindsItsValue) {
  std::map<std::string, std::string> want = PythonEntities();
  ASSERT_EQ(want.size(), 2125u);
  EXPECT_EQ(base::HtmlNamedCharRefCount(), 2125);
  for (auto& [name, value] : want) {
    EXPECT_EQ(Std(base::HtmlNamedCharRef(S(name))), value) << name;
  }
  // The walk gives the same entries, each once, names strictly ascending in byte order.
  std::string previous;
  for (int i = 0; i < base::HtmlNamedCharRefCount(); i++) {
    base::Str name, value;
    base::HtmlNamedCharRefAt(i, &name, &value);
    std::string n = Std(name);
    if (i > 0) {
      EXPECT_LT(previous, n);
    }
    EXPECT_EQ(want[n], Std(value)) << n;
    previous = n;
  }
}

TEST(HtmlNamedCharRef, NearMissesFindNothing) {
  struct {
    const char* name;
    const char* value;
  } cases[] = {{"amp", "&"},
               {"AMP", "&"},
               {"amp;", "<null>"},
               {"&amp", "<null>"},
               {"am", "<null>"},
               {"ampx", "<null>"},
               {"", "<null>"},
               {"AElig", "\xc3\x86"},
               {"zwnj", "\xe2\x80\x8c"},
               {"NotEqualTilde", "\xe2\x89\x82\xcc\xb8"}};
  for (auto& c : cases) EXPECT_EQ(Std(base::HtmlNamedCharRef(base::Str(c.name))), c.value) << c.name;
  EXPECT_EQ(Std(base::HtmlNamedCharRef(base::Str())), "<null>");
}

}  // namespace html_entities_test
