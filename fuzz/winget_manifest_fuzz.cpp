// libFuzzer target: any bytes as a package manifest, asked every question the Winget preview asks
// (top-level and item keys, the installers, the labelled lists, the tags) and unescaped as a
// double-quoted scalar; and cut in two as a pair of versions. Values come back within the text's
// bytes plus what escapes expand to, at most 16 items, and the version comparison is antisymmetric
// and reflexive. Built with clang and -DMVX_FUZZ=ON (README.md here).
#include <cstddef>
#include <cstdint>

#include "base/temp_arena_scope.h"
#include "places/winget/winget_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TempArenaScope scope;
  base::Str text((const char*)data, (int)size);
  // An escape of six bytes expands to at most four, every other byte stays one.
  for (const char* key : {"Publisher", "Description", "Tags", "License", "ReleaseNotes"}) {
    if (YamlValueTemp(text, base::Str(key), 0).len > (int)size + 1) __builtin_trap();
  }
  base::Str items[kYamlMaxItems];
  int n = YamlItemsTemp(text, base::Str("Installers"), items, kYamlMaxItems);
  if (n < 0 || n > kYamlMaxItems) __builtin_trap();
  for (int i = 0; i < n; i++) {
    if (items[i].len > (int)size) __builtin_trap();
    YamlValueTemp(items[i], base::Str("Architecture"), 2);
    YamlValueTemp(items[i], base::Str("InstallerUrl"), 2);
  }
  YamlLabeledTemp(text, base::Str("Documentations"), base::Str("DocumentLabel"), base::Str("DocumentUrl"), base::Str());
  YamlLabeledTemp(text, base::Str("Agreements"), base::Str("AgreementLabel"), base::Str("AgreementUrl"),
                  base::Str("Agreement"));
  YamlTagsTemp(text);
  if (YamlUnescapeTemp(text).len > (int)size) __builtin_trap();
  int cut = size > 0 ? data[0] % (int)(size + 1) : 0;
  base::Str a((const char*)data, cut), b((const char*)data + cut, (int)size - cut);
  int ab = WingetVersionCompare(a, b), ba = WingetVersionCompare(b, a);
  if (ab != -ba || ab < -1 || ab > 1 || WingetVersionCompare(a, a) != 0) __builtin_trap();
  return 0;
}
