// Fixtures shared by the bundle builders' tests: little-endian patching and a minimal Windows
// executable that the builders can take apart and mark, but that is never run.
#pragma once

#include <cstring>
#include <string>

namespace bundle_test {

inline void PutLe16(std::string& s, size_t at, unsigned v) {
  s[at] = (char)(v & 0xff);
  s[at + 1] = (char)((v >> 8) & 0xff);
}
inline void PutLe32(std::string& s, size_t at, unsigned v) {
  for (int i = 0; i < 4; i++) s[at + i] = (char)((v >> (8 * i)) & 0xff);
}

// A minimal PE32+ console program image: DOS header, "PE\0\0", COFF header (x86-64, no sections),
// a full optional header and padding to the file alignment. Never run.
inline std::string BundleTestPe32Plus(unsigned subsystem = 3) {
  std::string pe(0x200, '\0');
  pe[0] = 'M';
  pe[1] = 'Z';
  PutLe32(pe, 0x3C, 0x40);
  std::memcpy(&pe[0x40], "PE\0\0", 4);
  size_t coff = 0x44;
  PutLe16(pe, coff, 0x8664);      // machine
  PutLe16(pe, coff + 16, 240);    // size of the optional header
  PutLe16(pe, coff + 18, 0x22);   // executable, large-address aware
  size_t opt = 0x58;              // L + 24
  PutLe16(pe, opt, 0x20B);        // PE32+
  PutLe32(pe, opt + 16, 0x1000);  // entry point
  PutLe32(pe, opt + 24, 0x40000000);
  PutLe32(pe, opt + 28, 0x1);  // image base 0x140000000
  PutLe32(pe, opt + 32, 0x1000);
  PutLe32(pe, opt + 36, 0x200);
  PutLe16(pe, opt + 40, 6);  // operating system version
  PutLe16(pe, opt + 48, 6);  // subsystem version
  PutLe32(pe, opt + 56, 0x1000);
  PutLe32(pe, opt + 60, 0x200);
  PutLe16(pe, opt + 68, subsystem);
  PutLe16(pe, opt + 70, 0x8160);  // DLL characteristics
  PutLe32(pe, opt + 72, 0x100000);
  PutLe32(pe, opt + 80, 0x1000);
  PutLe32(pe, opt + 88, 0x100000);
  PutLe32(pe, opt + 96, 0x1000);
  PutLe32(pe, opt + 108, 16);  // data directories
  return pe;
}

}  // namespace bundle_test
