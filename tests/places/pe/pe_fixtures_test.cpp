// Real PE files made once by tools/pe-fixtures/make with the MinGW cross compilers, dlltool,
// windres and osslsigncode (test.dll, PE32+; test32.dll, PE32; test-signed.dll, test.dll signed
// with a throwaway key): their headers, sections, imports, delay-load imports, exports, resources,
// version strings, image checksum and import hash equal what python3-pefile read in them, and the
// signed file's Authenticode SHA-256 equals osslsigncode's digest; all recorded beside them in
// tests/data/pe.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "places/pe/pe_hashes.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"
#include "test_str.h"

namespace {

using Fields = std::vector<std::string>;

// The recorded lines of a fixture: key, then its tab-separated values, in file order.
std::multimap<std::string, Fields> Expected(const std::string& file) {
  // Equal keys keep their insertion order in a multimap, so repeated lines such as "section" come
  // back in file order. A file that does not open leaves the map empty, which the caller has to
  // check for.
  std::multimap<std::string, Fields> lines;
  std::ifstream in(std::string(MVX_TEST_DATA_DIR) + "/pe/" + file + ".expect");
  std::string line;
  while (std::getline(in, line)) {
    Fields f;
    std::stringstream ss(line);
    std::string part;
    while (std::getline(ss, part, '\t')) f.push_back(part);
    // getline yields no last part after a closing tab: "a\tb\t" gives only "a" and "b". The empty
    // field is added here so that an import by name keeps its empty ordinal column.
    if (line.size() && line.back() == '\t') f.push_back("");
    if (!f.empty()) lines.emplace(f[0], Fields(f.begin() + 1, f.end()));
  }
  return lines;
}

// A key with no lines gives an empty list, so comparing against it demands that the reader found
// nothing either.
std::vector<Fields> All(const std::multimap<std::string, Fields>& m, const std::string& key) {
  std::vector<Fields> out;
  auto range = m.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  return out;
}

std::string One(const std::multimap<std::string, Fields>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() || it->second.empty() ? "<none>" : it->second[0];
}

// Lowercase and unpadded, 0 giving "0x0"; the comparisons are of text, so the record has to be
// written the same way.
std::string Hex(u64 v) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)v);
  return buf;
}

// Runs the hash worker inside the call that starts it and reports a successful start, so a job has
// ended by the time HashJobEnsure returns.
bool RunAtOnce(base::Func0 fn) {
  fn.Call();
  return true;
}

struct PeFixturesTest : ::testing::TestWithParam<const char*> {
  PeHashThreadStarter old = nullptr;
  void SetUp() override {
    PeCacheClear();
    old = PeHashSetThreadStarter(&RunAtOnce);
  }
  // The starter is global state: the previous one goes back before jobs and cached files are
  // dropped, so later tests start without this one's.
  void TearDown() override {
    PeHashSetThreadStarter(old);
    PeHashJobsClear();
    PeCacheClear();
  }
};

TEST_P(PeFixturesTest, ReadsWhatPefileAndOsslsigncodeRead) {
  const std::string name = GetParam();
  auto want = Expected(name);
  ASSERT_FALSE(want.empty()) << "no record of " << name;
  std::string path = std::string(MVX_TEST_DATA_DIR) + "/pe/" + name, error;
  PeFile* f = PeFileOpen(S(path), &error);
  ASSERT_NE(f, nullptr) << error;

  EXPECT_EQ(f->pe32Plus ? "0x20b" : "0x10b", One(want, "magic"));
  EXPECT_EQ(Hex(f->machine), One(want, "machine"));
  EXPECT_EQ(Hex(f->addressOfEntryPoint), One(want, "entry"));
  EXPECT_EQ(Hex(f->imageBase), One(want, "imagebase"));
  EXPECT_EQ(Hex(f->checkSum), One(want, "checksum"));
  // Fatal on a mismatch because the loop below indexes the recorded sections up to this count; the
  // record needs one "section" line for each.
  ASSERT_EQ(std::to_string(f->sectionCount), One(want, "sections"));
  std::vector<Fields> sections = All(want, "section");
  for (int i = 0; i < f->sectionCount; i++) {
    const PeSection& s = f->sections[i];
    Fields ours = {s.name,
                   Hex(s.virtualAddress),
                   Hex(s.virtualSize),
                   Hex(s.pointerToRawData),
                   Hex(s.sizeOfRawData),
                   Hex(s.characteristics)};
    EXPECT_EQ(ours, sections[size_t(i)]) << "section " << i;
  }

  std::vector<PeImport> imports;
  // With false the delay-load imports stay out; the record keeps those under "delayimport".
  ReadImports(f, &imports, false);
  std::vector<Fields> ourImports;
  for (const PeImport& i : imports) {
    // A negative ordinal marks an import by name, whose ordinal field is left empty.
    ourImports.push_back({Std(i.dll), Text(i.name), i.ordinal >= 0 ? std::to_string(i.ordinal) : ""});
  }
  EXPECT_EQ(ourImports, All(want, "import"));

  std::vector<PeExport> exports;
  ReadExports(f, &exports);
  std::vector<Fields> ourExports;
  for (const PeExport& e : exports) {
    // An export slot with address 0 is unused and has no recorded line.
    if (e.rva == 0) continue;
    ourExports.push_back(
        {std::to_string(e.ordinal), Text(e.name), e.forwarder.len ? "" : Hex(e.rva), Text(e.forwarder)});
  }
  std::vector<Fields> theirExports = All(want, "export");
  // Both sides are sorted as text, so "10" comes before "2"; only the set of exports is compared,
  // not its order.
  std::sort(ourExports.begin(), ourExports.end());
  std::sort(theirExports.begin(), theirExports.end());
  EXPECT_EQ(ourExports, theirExports);

  std::vector<PeResource> resources;
  ReadResources(f, &resources);
  std::vector<Fields> ourResources;
  for (const PeResource& r : resources) {
    // The reader names this type while the record has its number; other types are compared just as
    // the reader gives them.
    std::string type = r.typeName == "RT_VERSION" ? "16" : r.typeName;
    ourResources.push_back({type, r.entryName, std::to_string(r.language), Hex(r.dataRva), std::to_string(r.dataSize)});
  }
  EXPECT_EQ(ourResources, All(want, "resource"));

  VersionInfo info;
  ReadVersion(f, &info);
  std::vector<Fields> ourStrings;
  for (size_t i = 0; i < info.keys.size(); i++) ourStrings.push_back({info.keys[i], info.values[i]});
  EXPECT_EQ(ourStrings, All(want, "version"));
  EXPECT_TRUE(info.hasFixed);

  EXPECT_EQ(PeImphash(f), One(want, "imphash"));
  EXPECT_GE(PeTableRowCount(PeFileTable(f, kPeTls)), 1) << "the TLS callback";

  // Starts as true so that the assertion shows HashJobEnsure itself cleared it.
  bool pending = true;
  PeHashJob* job = HashJobEnsure(f, &pending);
  ASSERT_FALSE(pending);
  EXPECT_EQ(Text(PeHashJobResult(job, kPeRealChecksum)), One(want, "realchecksum"));
  // Only a record with this key is held to the signature checks; rfind from position 0 tests for a
  // prefix.
  if (want.count("authentihash-sha256")) {
    EXPECT_EQ(Text(PeHashJobResult(job, kPeAuthSha256)), One(want, "authentihash-sha256"));
    EXPECT_EQ(Text(PeTableCell(PeFileTable(f, kPeGeneral), 4, 1)).rfind("Present (", 0), 0u) << "the signature row";
  }
}

// The delay-load imports (WS2_32.dll: htons by name, ordinal 14) are read from the delay-import
// directory and listed on the Imports page after the ordinary imports, each with its IAT slot, and
// the directory's row on the Directories page spans what pefile read.
TEST_P(PeFixturesTest, DelayLoadImportsAreThoseOfPefileOnTheImportsPage) {
  const std::string name = GetParam();
  auto want = Expected(name);
  std::vector<Fields> theirs = All(want, "delayimport");
  // Guards against a pass on two empty lists and fixes the rows checked below.
  ASSERT_EQ(theirs.size(), 2u) << "the fixture's two delay-load imports";
  std::string path = std::string(MVX_TEST_DATA_DIR) + "/pe/" + name, error;
  PeFile* f = PeFileOpen(S(path), &error);
  ASSERT_NE(f, nullptr) << error;

  std::vector<PeImport> imports;
  ReadImports(f, &imports, true);
  std::vector<Fields> ours;
  for (const PeImport& i : imports) {
    if (!i.delayLoad) continue;
    ours.push_back({Std(i.dll), Text(i.name), i.ordinal >= 0 ? std::to_string(i.ordinal) : "", Hex(i.rva)});
  }
  EXPECT_EQ(ours, theirs);

  PeTableData* page = PeFileTable(f, kPeImports);
  ASSERT_NE(page, nullptr);
  // Delay-load rows start at this index: after 5 ordinary imports they would be rows 5 and 6.
  const size_t ordinary = All(want, "import").size();
  ASSERT_EQ(PeTableRowCount(page), int(ordinary + theirs.size()));
  for (size_t k = 0; k < theirs.size(); k++) {
    int row = int(ordinary + k);
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(Text(PeTableCell(page, row, 0)), theirs[k][3]);  // RVA of the IAT slot
    EXPECT_EQ(Text(PeTableCell(page, row, 1)), theirs[k][0] + " (delay)");
    EXPECT_EQ(Text(PeTableCell(page, row, 2)), theirs[k][1]);
    EXPECT_EQ(Text(PeTableCell(page, row, 4)), theirs[k][2]);
  }
  // The whole cell must equal the DLL name, so a "(delay)" suffix would fail. This needs at least
  // one ordinary import.
  EXPECT_EQ(Text(PeTableCell(page, int(ordinary) - 1, 1)), All(want, "import").back()[0]) << "no (delay) mark";

  Fields dir = All(want, "delaydirectory").at(0);
  PeTableData* dirs = PeFileTable(f, kPeDirectories);
  ASSERT_NE(dirs, nullptr);
  // Row 13 is the delay-import slot of the PE data directory array.
  EXPECT_EQ(Text(PeTableCell(dirs, 13, 0)), "Delay load imports");
  EXPECT_EQ(Text(PeTableCell(dirs, 13, 3)), dir[0]);
  // The end is exclusive: start in hex plus size in decimal, so 0x1200 and 64 would give 0x1240.
  EXPECT_EQ(Text(PeTableCell(dirs, 13, 4)), Hex(std::stoull(dir[0], nullptr, 16) + std::stoull(dir[1])));
  EXPECT_EQ(Text(PeTableCell(dirs, 13, 6)), ".text") << "dlltool's descriptors lie in the code section";
}

// Each name needs its image and a matching ".expect" file in the data directory.
INSTANTIATE_TEST_SUITE_P(Fixtures, PeFixturesTest, ::testing::Values("test.dll", "test32.dll", "test-signed.dll"));

}  // namespace
