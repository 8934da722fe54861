// Replays the seed corpus of a fuzz target without libFuzzer, so every test run feeds the
// target's checks its known inputs under the sanitizers. Each argument is a file or a folder of
// files; each input is handed over in a heap block of exactly its size, so a read past the end
// is caught. No input at all is a failure: an empty or missing corpus must not pass quietly.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  uint8_t* copy = (uint8_t*)std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!copy) return false;
  std::copy(bytes.begin(), bytes.end(), copy);
  LLVMFuzzerTestOneInput(copy, bytes.size());
  std::free(copy);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; i++) {
    std::error_code ec;
    if (std::filesystem::is_directory(argv[i], ec)) {
      for (const auto& e : std::filesystem::directory_iterator(argv[i], ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
    } else {
      files.push_back(argv[i]);
    }
  }
  std::sort(files.begin(), files.end());
  int replayed = 0;
  for (const auto& f : files) {
    if (!Replay(f)) {
      std::fprintf(stderr, "replay: cannot read %s\n", f.string().c_str());
      return 1;
    }
    replayed++;
  }
  std::printf("replay: %d inputs\n", replayed);
  return replayed > 0 ? 0 : 1;
}
