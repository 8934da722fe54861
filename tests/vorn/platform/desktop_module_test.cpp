// Opening a module from the image a program carries: the images of two different libraries open
// one after the other and each gives its own entry (the second is never taken for the first),
// and images that are missing, not a library or without the entry give null with a message that
// names the module and the reason.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vorn/platform/desktop_module.h"

namespace vorn {
namespace {

std::vector<u8> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

PlatModuleImage ImageOf(const std::vector<u8>& bytes) { return PlatModuleImage{bytes.data(), i64(bytes.size())}; }

std::string Text(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

constexpr const char* kZlib = "/usr/lib/x86_64-linux-gnu/libz.so.1";
constexpr const char* kExpat = "/usr/lib/x86_64-linux-gnu/libexpat.so.1";

TEST(PlatOpenModule, TwoImagesOpenOneAfterTheOtherWithTheirOwnEntries) {
  std::vector<u8> zlib = FileBytes(kZlib), expat = FileBytes(kExpat);
  if (zlib.empty() || expat.empty()) GTEST_SKIP() << "no " << kZlib << " or " << kExpat;
  base::Str error;
  void* first = PlatOpenModule("test-zlib-image.so", ImageOf(zlib), "zlibVersion", &error);
  ASSERT_NE(first, nullptr) << Text(error);
  EXPECT_EQ(reinterpret_cast<const char* (*)()>(first)()[0], '1');  // zlib 1.x
  void* second = PlatOpenModule("test-expat-image.so", ImageOf(expat), "XML_ExpatVersion", &error);
  ASSERT_NE(second, nullptr) << Text(error);
  EXPECT_EQ(std::string(reinterpret_cast<const char* (*)()>(second)()).rfind("expat_", 0), 0u);
  EXPECT_EQ(PlatOpenModule("test-zlib-image.so", ImageOf(zlib), "zlibVersion", &error), first);
  base::StrFree(error);
}

TEST(PlatOpenModule, BadImagesGiveNullAndTheReason) {
  std::vector<u8> zlib = FileBytes(kZlib);
  // Longer than an ELF header, so that the loader reads it as one.
  std::vector<u8> text(256, 'x');
  struct Case {
    const char* file;
    PlatModuleImage image;
    const char* entry;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"test-no-image.so", PlatModuleImage{}, "entry", "is not beside the program"},
      {"test-text-image.so", ImageOf(text), "entry", "ELF"},
  };
  if (!zlib.empty()) cases.push_back({"test-zlib-entry.so", ImageOf(zlib), "no_such_entry", "has no entry"});
  for (const Case& c : cases) {
    base::Str error;
    EXPECT_EQ(PlatOpenModule(c.file, c.image, c.entry, &error), nullptr) << c.file;
    std::string message = Text(error);
    EXPECT_NE(message.find(c.file), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    base::StrFree(error);
  }
}

}  // namespace
}  // namespace vorn
