// RAR fixtures for the reader tests. No free tool writes RAR, so the test writes the two
// container layouts itself from their published descriptions, with every member stored
// (method "store"): RAR 4 (fixed-size headers with a 16-bit header checksum) and RAR 5
// (variable-length integers, CRC-32 per header). A member with no data is a folder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct RarMember {
  std::string name;
  std::string data;
  bool isDir = false;
};

inline uint32_t RarCrc32(const std::string& b) {
  uint32_t c = 0xffffffffu;
  for (unsigned char ch : b) {
    c ^= ch;
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return c ^ 0xffffffffu;
}

inline void RarPut(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) s += (char)((v >> (8 * i)) & 0xff);
}

inline std::string Rar4(const std::vector<RarMember>& members) {
  std::string out("Rar!\x1a\x07\x00", 7);
  std::string main;
  RarPut(main, 0x73, 1);
  RarPut(main, 0, 2);
  RarPut(main, 13, 2);
  RarPut(main, 0, 6);
  RarPut(out, RarCrc32(main) & 0xffff, 2);
  out += main;
  const uint32_t dosTime = (40u << 25) | (1u << 21) | (2u << 16) | (3u << 11) | (4u << 5) | 2u;  // 2020-01-02 03:04:04
  for (const RarMember& m : members) {
    std::string h;
    RarPut(h, 0x74, 1);
    RarPut(h, 0x8000 | (m.isDir ? 0xe0 : 0), 2);  // long block; 0xe0 marks a folder
    RarPut(h, 32 + m.name.size(), 2);
    RarPut(h, m.data.size(), 4);  // packed size
    RarPut(h, m.data.size(), 4);  // unpacked size
    RarPut(h, 3, 1);              // Unix host
    RarPut(h, RarCrc32(m.data), 4);
    RarPut(h, dosTime, 4);
    RarPut(h, 20, 1);    // version needed
    RarPut(h, 0x30, 1);  // store
    RarPut(h, m.name.size(), 2);
    RarPut(h, m.isDir ? 040755 : 0100644, 4);
    h += m.name;
    RarPut(out, RarCrc32(h) & 0xffff, 2);
    out += h + m.data;
  }
  return out + std::string("\xc4\x3d\x7b\x00\x40\x07\x00", 7);  // end of archive
}

inline std::string RarVint(uint64_t v) {
  std::string s;
  do {
    unsigned char b = v & 0x7f;
    v >>= 7;
    s += (char)(v ? (b | 0x80) : b);
  } while (v);
  return s;
}

inline std::string Rar5Block(uint64_t type, uint64_t flags, const std::string& fields, const std::string& data) {
  std::string h = RarVint(type) + RarVint(flags) + ((flags & 2) ? RarVint(data.size()) : "") + fields;
  h = RarVint(h.size()) + h;
  std::string out;
  RarPut(out, RarCrc32(h), 4);
  return out + h + data;
}

inline std::string Rar5(const std::vector<RarMember>& members) {
  std::string out("Rar!\x1a\x07\x01\x00", 8);
  out += Rar5Block(1, 0, RarVint(0), "");
  for (const RarMember& m : members) {
    uint64_t fileFlags = (m.isDir ? 1 : 0) | 2 | (m.isDir ? 0 : 4);  // folder, Unix time, data CRC
    std::string f = RarVint(fileFlags) + RarVint(m.data.size()) + RarVint(m.isDir ? 040755 : 0100644);
    RarPut(f, 1600000000, 4);
    if (!m.isDir) RarPut(f, RarCrc32(m.data), 4);
    f += RarVint(0) + RarVint(1) + RarVint(m.name.size()) + m.name;  // store, Unix host
    out += Rar5Block(2, 2, f, m.data);
  }
  return out + Rar5Block(5, 0, RarVint(0), "");
}
