// A PE image that holds one of every structure the PE place reads, laid out by hand in its
// .data section (RVA 0x1000, file offset 0x400): imports of KERNEL32.dll!CreateFileW and
// WS2_32.DLL ordinal 23, a delay-load import of user32.dll!MessageBoxW, exports "alpha" (RVA
// 0x1800, ordinal 1), a forwarder "fwd" -> "NTDLL.RtlFoo" and an unnamed ordinal 3 (RVA 0x1810),
// resources of types 16 (a version resource), 240 (named "HELLO") and 13, a base relocation, a
// TLS callback at alpha+0x4, two unwind entries (PE32+), a CodeView debug entry, a 64-byte load
// configuration (152 bytes in PE32+) and a Rich header.
#pragma once

#include <string>
#include <vector>

#include "pe_image_builder.h"

namespace pe_fixture {

// One VS_VERSIONINFO-style block: header, UTF-16 key, value at the next 4-byte boundary, the
// children each at a 4-byte boundary.
inline std::vector<uint8_t> VersionBlock(const std::string& key, const std::vector<uint8_t>& value,
                                         uint16_t valueLength, uint16_t type,
                                         const std::vector<std::vector<uint8_t>>& children) {
  std::vector<uint8_t> b(6, 0);
  for (char c : key) b.push_back(uint8_t(c)), b.push_back(0);
  b.push_back(0), b.push_back(0);
  while (b.size() % 4) b.push_back(0);
  b.insert(b.end(), value.begin(), value.end());
  for (const auto& child : children) {
    while (b.size() % 4) b.push_back(0);
    b.insert(b.end(), child.begin(), child.end());
  }
  b[0] = uint8_t(b.size()), b[1] = uint8_t(b.size() >> 8);
  b[2] = uint8_t(valueLength), b[3] = uint8_t(valueLength >> 8);
  b[4] = uint8_t(type);
  return b;
}

inline std::vector<uint8_t> Utf16Z(const std::string& s) {
  std::vector<uint8_t> v;
  for (char c : s) v.push_back(uint8_t(c)), v.push_back(0);
  v.push_back(0), v.push_back(0);
  return v;
}

inline std::vector<uint8_t> VersionResource() {
  std::vector<uint8_t> fixed(52, 0);
  auto put = [&](int i, uint32_t v) {
    for (int k = 0; k < 4; k++) fixed[size_t(4 * i + k)] = uint8_t(v >> (8 * k));
  };
  put(0, 0xFEEF04BD);
  put(1, 0x10000);
  put(2, 0x00010002);  // file version 1.2.3.4
  put(3, 0x00030004);
  put(4, 0x00050006);  // product version 5.6.7.8
  put(5, 0x00070008);
  put(6, 0x3F);
  put(8, 0x40004);
  put(9, 2);
  auto str = [](const std::string& k, const std::string& v) {
    return VersionBlock(k, Utf16Z(v), uint16_t(v.size() + 1), 1, {});
  };
  auto table = VersionBlock("040904B0", {}, 0, 1, {str("CompanyName", "Acme"), str("FileDescription", "Test DLL")});
  auto strings = VersionBlock("StringFileInfo", {}, 0, 1, {table});
  auto vars = VersionBlock("VarFileInfo", {}, 0, 1, {str("Translation", "xx")});
  return VersionBlock("VS_VERSION_INFO", fixed, 52, 0, {strings, vars});
}

inline PeImageBuilder Make(bool plus) {
  PeImageBuilder b(plus, 0x1000);
  const uint32_t thunk = plus ? 8 : 4;
  auto thunkAt = [&](uint32_t rva, uint64_t v) {
    if (plus) b.W64(b.At(rva), v);
    else b.W32(b.At(rva), uint32_t(v));
  };
  b.W32(b.lfanew + 8, 0x5F5E1000);  // a time stamp
  b.W32(b.Opt() + 16, 0x1800);      // entry point: alpha

  // Imports.
  b.SetDir(1, 0x1000, 60);
  b.W32(b.At(0x1000), 0x1100), b.W32(b.At(0x100C), 0x1180), b.W32(b.At(0x1010), 0x1140);
  b.W32(b.At(0x1014), 0x1110), b.W32(b.At(0x1020), 0x1190), b.W32(b.At(0x1024), 0x1150);
  thunkAt(0x1100, 0x11A0), thunkAt(0x1140, 0x11A0);
  uint64_t ord23 = plus ? (1ull << 63) | 23 : 0x80000017u;
  thunkAt(0x1110, ord23), thunkAt(0x1150, ord23);
  b.Str(b.At(0x1180), "KERNEL32.dll");
  b.Str(b.At(0x1190), "WS2_32.DLL");
  b.W16(b.At(0x11A0), 5), b.Str(b.At(0x11A2), "CreateFileW");
  (void)thunk;

  // Delay-load imports (RVAs, attribute bit 0 set).
  b.SetDir(13, 0x1200, 64);
  b.W32(b.At(0x1200), 1), b.W32(b.At(0x1204), 0x1240), b.W32(b.At(0x120C), 0x1260), b.W32(b.At(0x1210), 0x1250);
  b.Str(b.At(0x1240), "user32.dll");
  thunkAt(0x1250, 0x1270), thunkAt(0x1260, 0x1270);
  b.W16(b.At(0x1270), 0), b.Str(b.At(0x1272), "MessageBoxW");

  // Exports.
  b.SetDir(0, 0x1300, 0x100);
  b.W32(b.At(0x1310), 1), b.W32(b.At(0x1314), 3), b.W32(b.At(0x1318), 3);
  b.W32(b.At(0x131C), 0x1340), b.W32(b.At(0x1320), 0x1360), b.W32(b.At(0x1324), 0x1380);
  b.W32(b.At(0x1340), 0x1800), b.W32(b.At(0x1344), 0x13A0), b.W32(b.At(0x1348), 0x1810);
  b.W32(b.At(0x1360), 0x13C0), b.W32(b.At(0x1364), 0x13D0), b.W32(b.At(0x1368), 0x13E0);
  b.W16(b.At(0x1380), 0), b.W16(b.At(0x1382), 1), b.W16(b.At(0x1384), 7);  // 7: past the slots
  b.Str(b.At(0x13A0), "NTDLL.RtlFoo");
  b.Str(b.At(0x13C0), "alpha"), b.Str(b.At(0x13D0), "fwd"), b.Str(b.At(0x13E0), "ghost");

  // Resources.
  b.SetDir(2, 0x1400, 0x100);
  uint32_t root = b.At(0x1400);
  b.W16(root + 14, 3);
  b.W32(root + 16, 16), b.W32(root + 20, 0x80000040);
  b.W32(root + 24, 240), b.W32(root + 28, 0x80000060);
  b.W32(root + 32, 13), b.W32(root + 36, 0x80000080);
  b.W16(root + 0x40 + 14, 1), b.W32(root + 0x50, 1), b.W32(root + 0x54, 0x800000A0);
  b.W16(root + 0xA0 + 14, 1), b.W32(root + 0xB0, 1033), b.W32(root + 0xB4, 0xC0);
  std::vector<uint8_t> version = VersionResource();
  b.W32(root + 0xC0, 0x1600), b.W32(root + 0xC4, uint32_t(version.size()));
  b.W16(root + 0x60 + 12, 1), b.W32(root + 0x70, 0x800000E0), b.W32(root + 0x74, 0xD0);
  b.W32(root + 0xD0, 0x1780), b.W32(root + 0xD4, 16);
  b.W16(root + 0xE0, 5), b.Utf16(root + 0xE2, "HELLO");
  b.W16(root + 0x80 + 14, 1), b.W32(root + 0x90, 7), b.W32(root + 0x94, 0xF0);
  b.W32(root + 0xF0, 0x1780), b.W32(root + 0xF4, 16);
  for (size_t i = 0; i < version.size(); i++) b.W8(b.At(0x1600) + i, version[i]);
  b.Str(b.At(0x1780), "resource bytes!");

  // Code the symbols point at, a base relocation of a pointer to alpha.
  b.W32(b.At(0x1800), 0xC3C3C3C3);
  if (plus) b.W64(b.At(0x1820), b.ImageBase() + 0x1800);
  else b.W32(b.At(0x1820), uint32_t(b.ImageBase() + 0x1800));
  b.SetDir(5, 0x1A00, 12);
  b.W32(b.At(0x1A00), 0x1000), b.W32(b.At(0x1A04), 12);
  b.W16(b.At(0x1A08), uint16_t(((plus ? 10 : 3) << 12) | 0x820)), b.W16(b.At(0x1A0A), 0);

  // TLS with one callback at alpha+0x4.
  b.SetDir(9, 0x1B00, plus ? 40 : 24);
  if (plus) {
    b.W64(b.At(0x1B00) + 24, b.ImageBase() + 0x1B40);
    b.W64(b.At(0x1B40), b.ImageBase() + 0x1804);
  } else {
    b.W32(b.At(0x1B00) + 12, uint32_t(b.ImageBase() + 0x1B40));
    b.W32(b.At(0x1B40), uint32_t(b.ImageBase() + 0x1804));
  }

  // Unwind entries (read for AMD64 only).
  b.SetDir(3, 0x1C00, 24);
  b.W32(b.At(0x1C00), 0x1800), b.W32(b.At(0x1C04), 0x1810), b.W32(b.At(0x1C08), 0x1C40);
  b.W32(b.At(0x1C0C), 0x1810), b.W32(b.At(0x1C10), 0x1820), b.W32(b.At(0x1C14), 0);

  // A CodeView debug entry.
  b.SetDir(6, 0x1D00, 28);
  b.W32(b.At(0x1D00) + 12, 2), b.W32(b.At(0x1D00) + 16, 0x30), b.W32(b.At(0x1D00) + 24, b.At(0x1D40));
  b.W32(b.At(0x1D40), 0x53445352);
  for (int i = 0; i < 16; i++) b.W8(b.At(0x1D44) + size_t(i), uint8_t(0x10 + i));
  b.W32(b.At(0x1D54), 7);
  b.Str(b.At(0x1D58), "test.pdb");

  // A load configuration of 64 bytes (PE32) or 152 (PE32+).
  b.SetDir(10, 0x1E00, plus ? 152 : 64);
  b.W32(b.At(0x1E00), plus ? 152 : 64);

  // A Rich header: DanS at 128, two records, "Rich" and its key.
  const uint32_t key = 0x11223344;
  b.W32(128, 0x536E6144 ^ key);
  b.W32(132, key), b.W32(136, key), b.W32(140, key);
  b.W32(144, (0x0105u << 16 | 30000) ^ key), b.W32(148, 5 ^ key);
  b.W32(152, (0x0400u << 16) ^ key), b.W32(156, 1 ^ key);
  b.W32(160, 0x68636952), b.W32(164, key);
  return b;
}

}  // namespace pe_fixture
