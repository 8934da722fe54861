// A small PE image made by a test: DOS header with e_lfanew 0xB0, PE signature, COFF header, a
// PE32 or PE32+ optional header with 16 directories, and sections laid out by the test. Section
// 0 (".data") covers RVA 0x1000.. at file offset 0x400 by default; structures are written at
// RVAs through At(). Everything a field names can be overwritten to make a corrupt image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

struct PeImageBuilder {
  std::vector<uint8_t> bytes;
  bool plus = false;
  uint32_t lfanew = 0xB0;  // room for a Rich header after offset 128

  static constexpr uint32_t kHeaders = 0x400;   // SizeOfHeaders and the first section's file offset
  static constexpr uint32_t kDataRva = 0x1000;  // the first section's RVA
  static constexpr uint64_t kImageBase32 = 0x400000;
  static constexpr uint64_t kImageBase64 = 0x140000000ull;

  explicit PeImageBuilder(bool pe32Plus = false, uint32_t dataSize = 0x1000, uint16_t machine = 0) : plus(pe32Plus) {
    bytes.assign(kHeaders + dataSize, 0);
    W16(0, 0x5A4D);
    W32(60, lfanew);
    W32(lfanew, 0x00004550);
    W16(lfanew + 4, machine ? machine : (plus ? 0x8664 : 0x14C));
    W16(lfanew + 20, SizeOfOptional());
    W16(lfanew + 22, 0x2102);  // executable, 32-bit, DLL
    uint32_t o = Opt();
    W16(o, plus ? 0x20B : 0x10B);
    if (plus) W64(o + 24, kImageBase64);
    else W32(o + 28, uint32_t(kImageBase32));
    W32(o + 32, 0x1000);
    W32(o + 36, 0x200);
    W32(o + 56, kDataRva + dataSize);
    W32(o + 60, kHeaders);
    W16(o + 68, 2);
    W32(o + (plus ? 108 : 92), 16);
    AddSection(".data", kDataRva, dataSize, kHeaders, dataSize, 0xC0000040);
  }

  uint16_t SizeOfOptional() const { return plus ? 240 : 224; }
  uint32_t Opt() const { return lfanew + 24; }
  uint32_t DirAt(int index) const { return Opt() + (plus ? 112 : 96) + 8 * uint32_t(index); }
  uint32_t SectionTable() const { return Opt() + R16(lfanew + 20); }
  uint64_t ImageBase() const { return plus ? kImageBase64 : kImageBase32; }

  void AddSection(const char* name, uint32_t rva, uint32_t vsize, uint32_t raw, uint32_t rawSize, uint32_t chars) {
    uint16_t n = R16(lfanew + 6);
    uint32_t at = SectionTable() + 40u * n;
    Grow(at + 40);
    std::memset(&bytes[at], 0, 40);
    std::memcpy(&bytes[at], name, std::min<size_t>(8, std::strlen(name)));
    W32(at + 8, vsize);
    W32(at + 12, rva);
    W32(at + 16, rawSize);
    W32(at + 20, raw);
    W32(at + 36, chars);
    W16(lfanew + 6, uint16_t(n + 1));
  }

  void SetDir(int index, uint32_t rva, uint32_t size) {
    W32(DirAt(index), rva);
    W32(DirAt(index) + 4, size);
  }

  // The file offset of an RVA of the first section.
  static uint32_t At(uint32_t rva) { return kHeaders + (rva - kDataRva); }

  void Grow(size_t n) {
    if (bytes.size() < n) bytes.resize(n, 0);
  }
  void W8(size_t at, uint8_t v) {
    Grow(at + 1);
    bytes[at] = v;
  }
  void W16(size_t at, uint16_t v) {
    Grow(at + 2);
    bytes[at] = uint8_t(v), bytes[at + 1] = uint8_t(v >> 8);
  }
  void W32(size_t at, uint32_t v) {
    W16(at, uint16_t(v));
    W16(at + 2, uint16_t(v >> 16));
  }
  void W64(size_t at, uint64_t v) {
    W32(at, uint32_t(v));
    W32(at + 4, uint32_t(v >> 32));
  }
  void Str(size_t at, const std::string& s) {
    Grow(at + s.size() + 1);
    std::memcpy(&bytes[at], s.data(), s.size());
    bytes[at + s.size()] = 0;
  }
  // Little-endian UTF-16 of an ASCII text, without terminator; returns the bytes written.
  size_t Utf16(size_t at, const std::string& s) {
    for (size_t i = 0; i < s.size(); i++) W16(at + 2 * i, uint8_t(s[i]));
    return 2 * s.size();
  }
  uint16_t R16(size_t at) const { return at + 2 <= bytes.size() ? uint16_t(bytes[at] | (bytes[at + 1] << 8)) : 0; }

  bool Write(const std::string& path) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
  }
};
