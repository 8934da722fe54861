// Texts handed to GTK and ATK: always valid UTF-8 (a bad byte becomes U+FFFD) and always used as
// plain text by the callers (never markup, mnemonics or printf formats), so a file name with
// '<', '&', '_' or '%' shows as typed.

#include "vorn/platform/gtk/gtk_internal.h"

namespace vorn {

std::string GtkValidText(const char* text, int len) {
  if (!text || len <= 0) return std::string();
  gchar* valid = g_utf8_make_valid(text, len);
  std::string out = valid ? valid : "";
  g_free(valid);
  return out;
}

}  // namespace vorn
