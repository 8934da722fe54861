// A component callback's plain-data argument as text, so that tests compare what a script would
// receive: booleans "true"/"false", numbers in their shortest form, strings quoted, null "null",
// arrays "[a,b]" and objects "{key:value}".
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/shell/component_calls.h"

namespace vorn::component_shell::test {

inline std::string DataText(const shell::ComponentDataValue& v) {
  std::string out;
  switch (v.kind) {
    case shell::ComponentDataBoolean:
      return v.boolean ? "true" : "false";
    case shell::ComponentDataNumber: {
      char text[64];
      // Whole numbers as integers: %g would write ten as "1e+01".
      if (v.number == (double)(long long)v.number && v.number > -1e15 && v.number < 1e15) {
        snprintf(text, sizeof text, "%lld", (long long)v.number);
        return text;
      }
      snprintf(text, sizeof text, "%.17g", v.number);
      for (int digits = 1; digits < 17; digits++) {
        char shorter[64];
        snprintf(shorter, sizeof shorter, "%.*g", digits, v.number);
        if (strtod(shorter, nullptr) == v.number) return shorter;
      }
      return text;
    }
    case shell::ComponentDataString:
      return "\"" + std::string(v.text.s ? v.text.s : "", (size_t)(v.text.s ? v.text.len : 0)) + "\"";
    case shell::ComponentDataArray:
      out = "[";
      for (i32 i = 0; i < v.count; i++) out += (i ? "," : "") + DataText(v.items[i]);
      return out + "]";
    case shell::ComponentDataObject:
      out = "{";
      for (i32 i = 0; i < v.count; i++)
        out += (i ? "," : "") + std::string(v.keys[i].s, (size_t)v.keys[i].len) + ":" + DataText(v.items[i]);
      return out + "}";
    default:
      return "null";
  }
}

}  // namespace vorn::component_shell::test
