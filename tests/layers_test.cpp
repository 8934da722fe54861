// The layer map (src/layers.txt): every quoted include of src/ goes downward to a folder the
// including folder may include, or upward through one of the services headers the map names.
// The checker reads the map and scans #include lines; its own fixture trees show that a wrong
// include, a header outside the named services, a services header used by a folder it is not
// named for, a folder missing from the map and a services line naming a missing header or a
// second header of the same folder each fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

struct LayerMap {
  std::map<std::string, std::set<std::string>> folders;   // folder -> folders it may include
  std::map<std::string, std::set<std::string>> services;  // folder -> headers above it it may include
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Lines "FOLDER: FOLDER ..." and "FOLDER services: HEADER ..."; a line that starts with blanks
// continues the entry above; "#" starts a comment. False, with the line, on anything else.
bool ParseLayerMap(const std::string& text, LayerMap* map, std::string* error) {
  std::istringstream in(text);
  std::set<std::string>* entry = nullptr;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    number++;
    line = line.substr(0, line.find('#'));
    if (Words(line).empty()) continue;
    if (line[0] == ' ' || line[0] == '\t') {
      if (!entry) return *error = "line " + std::to_string(number) + ": continuation without entry", false;
      for (const std::string& w : Words(line)) entry->insert(w);
      continue;
    }
    size_t colon = line.find(':');
    std::vector<std::string> head = Words(line.substr(0, colon == std::string::npos ? 0 : colon));
    bool services = head.size() == 2 && head[1] == "services";
    if (head.empty() || (head.size() != 1 && !services)) {
      return *error = "line " + std::to_string(number) + ": expected \"FOLDER:\" or \"FOLDER services:\"", false;
    }
    entry = services ? &map->services[head[0]] : &map->folders[head[0]];
    for (const std::string& w : Words(line.substr(colon + 1))) entry->insert(w);
  }
  return true;
}

std::string FolderOf(const fs::path& file, const fs::path& root) {
  std::string dir = file.parent_path().lexically_relative(root).generic_string();
  return dir.empty() ? "." : dir;
}

// The file a quoted include names, relative to root: beside the including file first, then
// under root (the include directory); empty when it is neither (a system or generated header).
std::string Resolve(const fs::path& file, const std::string& name, const fs::path& root) {
  for (const fs::path& base : {file.parent_path(), root}) {
    fs::path p = (base / name).lexically_normal();
    if (fs::is_regular_file(p)) return p.lexically_relative(root).generic_string();
  }
  return "";
}

// The quoted name of an #include line, or empty.
std::string IncludedName(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";  // "#" alone is a directive too
  size_t open = line.find('"', i + 7), close = open == std::string::npos ? open : line.find('"', open + 1);
  return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

bool IsSource(const fs::path& p) {
  std::string e = p.extension().string();
  return e == ".h" || e == ".cpp" || e == ".c" || e == ".def" || e == ".inc";
}

void CheckFile(const fs::path& file, const fs::path& root, const LayerMap& map, std::vector<std::string>* faults) {
  std::string folder = FolderOf(file, root), shown = file.lexically_relative(root.parent_path()).generic_string();
  auto may = map.folders.find(folder);
  if (may == map.folders.end()) {
    faults->push_back(shown + ": the folder " + folder + " has no entry in the layer map");
    return;
  }
  auto services = map.services.find(folder);
  std::ifstream in(file);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    number++;
    std::string name = IncludedName(line);
    std::string target = name.empty() ? "" : Resolve(file, name, root);
    if (target.empty()) continue;
    std::string to = FolderOf(root / target, root);
    if (to == folder || may->second.count(to)) continue;
    if (services != map.services.end() && services->second.count(target)) continue;
    faults->push_back(shown + ":" + std::to_string(number) + ": includes \"" + name + "\" of " + to + ", which " +
                      folder + " may not include");
  }
}

// Faults of the map's services lines: a named header that does not exist, and a lower folder
// given more than one services header of the same higher folder (each owning folder has one).
void CheckServices(const fs::path& root, const LayerMap& map, std::vector<std::string>* faults) {
  for (const auto& [folder, headers] : map.services) {
    std::map<std::string, std::string> byOwner;
    for (const std::string& h : headers) {
      if (!fs::is_regular_file(root / h)) faults->push_back("the layer map names " + h + ", which does not exist");
      std::string owner = FolderOf(root / h, root);
      auto [it, fresh] = byOwner.emplace(owner, h);
      if (!fresh) faults->push_back(folder + " has two services headers of " + owner + ": " + it->second + " and " + h);
    }
  }
}

// Every fault of the tree under root: includes the map does not allow, folders it lacks, and
// map entries whose folder or services header is gone.
std::vector<std::string> CheckTree(const fs::path& root, const LayerMap& map) {
  std::vector<std::string> faults;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) CheckFile(f, root, map, &faults);
  for (const auto& [folder, unused] : map.folders) {
    if (!fs::is_directory(root / folder)) faults.push_back("the layer map names " + folder + ", which does not exist");
  }
  CheckServices(root, map, &faults);
  return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(Layers, SourceTreeFollowsTheLayerMap) {
  fs::path root = fs::path(MVX_SOURCE_DIR) / "src";
  LayerMap map;
  std::string error;
  ASSERT_TRUE(ParseLayerMap(ReadAll((root / "layers.txt").string()), &map, &error)) << error;
  EXPECT_GT(map.folders.size(), 10u);
  std::vector<std::string> faults = CheckTree(root, map);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// --- The checker on small trees made by the test ---

struct Tree {
  fs::path root;
  Tree() {
    std::string t = TestTempRoot() + "/mvx-layers-XXXXXX";
    root = fs::path(mkdtemp(t.data())) / "src";
  }
  ~Tree() { fs::remove_all(root.parent_path()); }
  void Put(const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }
};

constexpr const char* kFixtureMap =
    "# lowest first\n"
    "low:\n"
    "side:\n"
    "mid: low side\n"
    "high: mid\n"
    "  low  # continued\n"
    ".: high mid low\n"
    "low services: mid/calls.h\n";

struct IncludeCase {
  const char* file;
  const char* text;
  const char* fault;  // part of the one expected fault; null when the include is allowed
};

TEST(Layers, CheckerAllowsTheMapAndReportsEveryOtherInclude) {
  const IncludeCase cases[] = {
      {"mid/a.cpp", "#include \"low/base.h\"\n", nullptr},                // downward
      {"high/a.cpp", "#include \"low/base.h\"\n", nullptr},               // continued line
      {"mid/b.cpp", "#include \"mid.h\"\n#include <vector>\n", nullptr},  // own folder, system header
      {"low/a.cpp", "#include \"mid/calls.h\"\n", nullptr},               // named services header
      {"a.cpp", "  #  include \"high/top.h\"\n", nullptr},                // the application
      {"low/b.cpp", "#\n#include \"mid/mid.h\"\n", "low/b.cpp:2: includes \"mid/mid.h\" of mid"},  // after a bare #
      // a services header is open only to the folder the map names it for
      {"side/a.cpp", "#include \"mid/calls.h\"\n", "side/a.cpp:1: includes \"mid/calls.h\" of mid, which side may not"},
      {"mid/c.h", "#include \"high/top.h\"\n", "mid/c.h:1: includes \"high/top.h\" of high, which mid may not"},
      {"low/c.cpp", "#include \"top.h\"\n", "low/c.cpp:1: includes \"top.h\" of ."},  // bare name, root
      {"odd/a.cpp", "\n", "the folder odd has no entry"},
  };
  for (const IncludeCase& c : cases) {
    Tree tree;
    tree.Put("low/base.h", "");
    tree.Put("mid/mid.h", "");
    tree.Put("mid/calls.h", "");
    tree.Put("side/side.h", "");
    tree.Put("high/top.h", "");
    tree.Put("top.h", "");
    tree.Put(c.file, c.text);
    LayerMap map;
    std::string error;
    ASSERT_TRUE(ParseLayerMap(kFixtureMap, &map, &error)) << error;
    std::vector<std::string> faults = CheckTree(tree.root, map);
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << c.file << "\n" << Joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.file << "\n" << Joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
  }
}

TEST(Layers, StaleEntriesAndMalformedLinesFail) {
  Tree tree;
  tree.Put("low/base.h", "");
  LayerMap map;
  std::string error;
  ASSERT_TRUE(ParseLayerMap("low:\ngone: low\n", &map, &error));
  EXPECT_EQ(Joined(CheckTree(tree.root, map)), "the layer map names gone, which does not exist\n");
  tree.Put("mid/calls.h", "");
  tree.Put("mid/more.h", "");
  LayerMap services;
  ASSERT_TRUE(ParseLayerMap("low:\nmid: low\nlow services: mid/calls.h mid/gone.h\nlow services: mid/more.h\n",
                            &services, &error));
  EXPECT_EQ(Joined(CheckTree(tree.root, services)),
            "the layer map names mid/gone.h, which does not exist\n"
            "low has two services headers of mid: mid/calls.h and mid/gone.h\n"
            "low has two services headers of mid: mid/calls.h and mid/more.h\n");
  const char* bad[] = {"low\n", "  low\n", "a b: c\n", ": low\n"};
  for (const char* text : bad) {
    LayerMap m;
    EXPECT_FALSE(ParseLayerMap(text, &m, &error)) << text;
  }
}

}  // namespace
