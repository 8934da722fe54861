// The manifest reader and the version comparison: tables of versions, the scalar styles (literal
// and folded blocks, plain scalars continued over lines with and without blank lines, quotes
// closed on a later line, escapes), keys at the wrong indent, block sequences (indented dashes,
// the seventeenth item), labelled lists and tags.

#include "places/winget/winget_manifest.h"

#include <gtest/gtest.h>

#include <string>

#include "base/temp_arena_scope.h"

namespace {

std::string ManifestStr(base::Str s) { return s.s ? std::string(s.s, (size_t)s.len) : std::string(); }
base::Str ManifestBytes(const std::string& s) { return base::Str(s.data(), (int)s.size()); }

std::string ManifestValue(const std::string& text, const char* key, int indent = 0) {
  TempArenaScope scope;
  return ManifestStr(YamlValueTemp(ManifestBytes(text), base::Str(key), indent));
}

TEST(WingetVersionCompareTest, Table) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"1.10", "1.9", 1},
      {"1.9", "1.10", -1},
      {"1.0", "1", 0},
      {"1.", "1", 0},
      {"2.0.1", "2.0", 1},
      {"1.2a", "1.10", 1},
      {"1.10", "1.2a", -1},
      {"1.0-beta", "1.0-BETA", 0},
      {"", "1", -1},
      {"", "0", 0},
      {"", "", 0},
      {"1.0.0.0", "1", 0},
      {"10.0", "9.99.99", 1},
      {"1.0-beta", "1.0", 1},
      {"1.a", "1.ManifestBytes", -1},
      {"007", "7", 0},
      {"99999999999999999999999", "1", 1},  // more digits than 64 bits hold still count as large
      {"1..2", "1.0.2", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WingetVersionCompare(base::Str(c.a), base::Str(c.b)), c.want) << c.a << " vs " << c.b;
    EXPECT_EQ(WingetVersionCompare(base::Str(c.b), base::Str(c.a)), -c.want) << c.b << " vs " << c.a;
  }
}

TEST(YamlValueTest, ScalarStyles) {
  struct Case {
    const char* text;
    const char* key;
    int indent;
    const char* want;
  } cases[] = {
      // A literal block keeps its lines; the last newline is trimmed away.
      {"Description: |\n  one\n  two\nNext: x\n", "Description", 0, "one\ntwo"},
      // A folded block joins them with a space, whatever follows the indicator.
      {"Description: >-\n  one\n  two\n", "Description", 0, "one two"},
      // A plain scalar continued on an indented line; a blank line between gives a newline.
      {"License: one\n  two\nX: y", "License", 0, "one two"},
      {"License: one\n\n  two\n", "License", 0, "one\ntwo"},
      {"License: one\n    \n  two\n", "License", 0, "one\ntwo"},
      // An escaped quote inside a double-quoted value, closed on a later line.
      {"Copyright: \"He said \\\"hi\n  there\\\" ok\"\nNext: x\n", "Copyright", 0, "He said \"hi there\" ok"},
      {"Copyright: \"one line\" \n", "Copyright", 0, "one line"},
      {"Author: 'it''s'\n", "Author", 0, "it's"},
      {"Author: 'open\n  ''quoted'' close'\nX: y\n", "Author", 0, "open 'quoted' close"},
      // Nothing after the colon: empty even with indented lines below.
      {"Description:\n  not read\n", "Description", 0, ""},
      // A key asked for at another indent is not found; at its own it is.
      {"Installers:\n- Architecture: x64\n  InstallerType: msi\n", "InstallerType", 0, ""},
      {"Installers:\n- Architecture: x64\n  InstallerType: msi\n", "InstallerType", 2, "msi"},
      // The key must be followed by the colon at once and the line must be longer than both.
      {"PublisherUrl: u\nPublisher: p\n", "Publisher", 0, "p"},
      {"Publisher:", "Publisher", 0, ""},
      // Carriage returns at line ends are not part of the value.
      {"Name: win\r\n  line\r\nX: y\r\n", "Name", 0, "win line"},
      // The first of two lines with the key wins.
      {"Name: a\nName: b\n", "Name", 0, "a"},
      // A tab is no indentation: the tabbed line ends the value.
      {"Name: a\n\tb\n", "Name", 0, "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(ManifestValue(c.text, c.key, c.indent), c.want) << c.text;
}

TEST(YamlValueTest, Unescape) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"a\\nb", "a\nb"},
      {"a\\tb", "a\tb"},
      {"\\x41\\u00e9", "A\xc3\xa9"},
      {"\\u263A", "\xe2\x98\xba"},
      {"\\x4", "x4"},
      {"\\u12", "u12"},
      {"\\xZZ", "xZZ"},
      {"\\\"\\\\", "\"\\"},
      {"end\\", "end\\"},
      {"\\uD800", "\xef\xbf\xbd"},  // half a surrogate pair has no UTF-8 form
  };
  for (const Case& c : cases) {
    TempArenaScope scope;
    EXPECT_EQ(ManifestStr(YamlUnescapeTemp(base::Str(c.in))), c.want) << c.in;
  }
}

TEST(YamlItemsTest, SequencesOfMappings) {
  TempArenaScope scope;
  std::string text =
      "PackageIdentifier: A.ManifestBytes\n"
      "Installers:\n"
      "- Architecture: x86\n"
      "  InstallerUrl: https://example.invalid/x86\n"
      "\n"
      "- Architecture: X64\n"
      "  InstallerUrl: https://example.invalid/x64\n"
      "ManifestType: installer\n";
  base::Str items[kYamlMaxItems];
  ASSERT_EQ(YamlItemsTemp(ManifestBytes(text), base::Str("Installers"), items, kYamlMaxItems), 2);
  EXPECT_EQ(ManifestStr(YamlValueTemp(items[0], base::Str("Architecture"), 2)), "x86");
  EXPECT_EQ(ManifestStr(YamlValueTemp(items[1], base::Str("InstallerUrl"), 2)), "https://example.invalid/x64");
  EXPECT_EQ(ManifestStr(YamlValueTemp(items[1], base::Str("ManifestType"), 2)), "")
      << "the item ends at the next top key";

  std::string indented = "Installers:\n  - Architecture: x64\n";
  EXPECT_EQ(YamlItemsTemp(ManifestBytes(indented), base::Str("Installers"), items, kYamlMaxItems), 0)
      << "indented dashes give no items";
  EXPECT_EQ(YamlItemsTemp(ManifestBytes(std::string("Installers: \n- A: b\n")), base::Str("Installers"), items, 16), 0)
      << "the key line must be exactly the key and the colon";
  EXPECT_EQ(YamlItemsTemp(ManifestBytes(std::string("Installers:\n-\n- A: b\n")), base::Str("Installers"), items, 16),
            0)
      << "a dash without a space ends the sequence";

  std::string many = "Installers:\n";
  for (int i = 1; i <= 17; i++) many += "- Architecture: a" + std::to_string(i) + "\n";
  ASSERT_EQ(YamlItemsTemp(ManifestBytes(many), base::Str("Installers"), items, kYamlMaxItems), 16);
  EXPECT_EQ(ManifestStr(YamlValueTemp(items[15], base::Str("Architecture"), 2)), "a16");
  base::Str two[2];
  EXPECT_EQ(YamlItemsTemp(ManifestBytes(many), base::Str("Installers"), two, 2), 2) << "never more than the room";
}

TEST(YamlItemsTest, LabelledListsAndTags) {
  TempArenaScope scope;
  std::string text =
      "Documentations:\n"
      "- DocumentLabel: Guide\n"
      "  DocumentUrl: https://example.invalid/guide\n"
      "- DocumentLabel: Label only\n"
      "- DocumentUrl: https://example.invalid/url-only\n"
      "- Other: nothing\n"
      "Agreements:\n"
      "- AgreementLabel: EULA\n"
      "  Agreement: the text\n"
      "Tags:\n"
      "- editor\n"
      "- \"quoted\\x21\"\n"
      "- 'single'\n"
      "\n"
      "- not a tag\n";
  EXPECT_EQ(ManifestStr(YamlLabeledTemp(ManifestBytes(text), base::Str("Documentations"), base::Str("DocumentLabel"),
                                        base::Str("DocumentUrl"), base::Str())),
            "Guide: https://example.invalid/guide\nLabel only\nhttps://example.invalid/url-only");
  EXPECT_EQ(ManifestStr(YamlLabeledTemp(ManifestBytes(text), base::Str("Agreements"), base::Str("AgreementLabel"),
                                        base::Str("AgreementUrl"), base::Str("Agreement"))),
            "EULA: the text");
  EXPECT_EQ(ManifestStr(YamlTagsTemp(ManifestBytes(text))), "editor, quoted!, single") << "a blank line ends the tags";
  EXPECT_EQ(ManifestStr(YamlTagsTemp(base::Str("Name: x\n"))), "");
}

}  // namespace
