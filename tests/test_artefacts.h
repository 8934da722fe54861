// Where test programs keep what they draw for a person to look at (PNGs of frames and screens).
// Never beside the program: two runs of one program from one build folder would share the files.
// MVX_TEST_ARTEFACTS names a folder to keep them in (each program's under its own name there,
// e.g. MVX_TEST_ARTEFACTS=/tmp/look build/asan/vorn_paint_tests leaves /tmp/look/vorn_paint_tests/
// paint_artifacts/*.png); without it they go into a folder of this process's own under $TMPDIR,
// removed when the process ends, so that a test run leaves nothing behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vorn {

// $TMPDIR (else /tmp) as the program started. A test may point TMPDIR at a folder of its own for a
// while; the artefact folder, made on first use, must not lie in that folder, which the test
// removes while later tests still write their pictures.
inline const std::string kTestArtefactTempRoot = [] {
  const char* t = getenv("TMPDIR");
  return std::string(t && t[0] ? t : "/tmp");
}();

struct TestArtefactRoot {
  std::string path;
  pid_t owner = getpid();
  bool kept = false;
  TestArtefactRoot() {
    const char* keep = getenv("MVX_TEST_ARTEFACTS");
    if (keep && keep[0]) {
      kept = true;
      std::error_code ec;
      std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
      path = std::string(keep) + "/" + (self.empty() ? "tests" : self);
      return;
    }
    std::string tmpl = kTestArtefactTempRoot + "/mvx-artefacts-XXXXXX";
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  // A child forked by a test that ends through exit() leaves the folder to the process that made it.
  ~TestArtefactRoot() {
    std::error_code ec;
    if (!kept && !path.empty() && getpid() == owner) std::filesystem::remove_all(path, ec);
  }
};

// `folder` in the artefact folder (made when missing), then `name` in it; empty, so that writing
// it fails, when there is no artefact folder.
inline std::string ArtefactPath(const char* folder, const char* name) {
  static TestArtefactRoot root;
  if (root.path.empty()) return "";
  std::string dir = root.path + "/" + folder;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir + "/" + name;
}

}  // namespace vorn
