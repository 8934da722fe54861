// A tar written byte by byte for the archive tests: ustar headers, and a pax header in front of a
// member whose name or link does not fit, so a fixture can carry any bytes a hostile or foreign
// archive may hold (non-UTF-8 names, hard links, very long paths) without a tool that cleans them.
#pragma once

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

struct RawTarMember {
  std::string name;
  std::string data;
  char type = '0';   // '0' file, '1' hard link, '5' folder
  std::string link;  // target of a hard link
};

namespace raw_tar {

inline void Octal(char* field, int width, unsigned long long v) {
  snprintf(field, (size_t)width, "%0*llo", width - 1, v);
}

inline void Pad(std::string* out) { out->append((512 - out->size() % 512) % 512, '\0'); }

inline std::string Header(const std::string& name, char type, const std::string& link, size_t size) {
  char h[512] = {};
  memcpy(h, name.data(), name.size() < 100 ? name.size() : 100);
  Octal(h + 100, 8, 0644);
  Octal(h + 108, 8, 0);
  Octal(h + 116, 8, 0);
  Octal(h + 124, 12, size);
  Octal(h + 136, 12, 1600000000);
  h[156] = type;
  memcpy(h + 157, link.data(), link.size() < 100 ? link.size() : 100);
  memcpy(h + 257,
         "ustar\0"
         "00",
         8);
  memset(h + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  snprintf(h + 148, 8, "%06o", sum);
  return std::string(h, 512);
}

// One pax record "<len> key=value\n", its length counting its own digits.
inline std::string PaxRecord(const std::string& key, const std::string& value) {
  size_t body = key.size() + value.size() + 3;  // space, '=', line feed
  size_t len = body + 1;
  while (std::to_string(len).size() + body != len) len = std::to_string(len).size() + body;
  return std::to_string(len) + " " + key + "=" + value + "\n";
}

}  // namespace raw_tar

inline std::string RawTar(const std::vector<RawTarMember>& members) {
  std::string out;
  for (const RawTarMember& m : members) {
    if (m.name.size() >= 100 || m.link.size() >= 100) {
      std::string pax;
      if (m.name.size() >= 100) pax += raw_tar::PaxRecord("path", m.name);
      if (m.link.size() >= 100) pax += raw_tar::PaxRecord("linkpath", m.link);
      out += raw_tar::Header("pax-header", 'x', "", pax.size());
      out += pax;
      raw_tar::Pad(&out);
    }
    out += raw_tar::Header(m.name, m.type, m.link, m.type == '0' ? m.data.size() : 0);
    if (m.type == '0') {
      out += m.data;
      raw_tar::Pad(&out);
    }
  }
  out.append(1024, '\0');
  return out;
}

// Crafted archives of long, deep, distinct paths, the shape that once made opening cost minutes
// and gigabytes.
struct DeepShape {
  const char* what;
  std::string part;  // one folder name, repeated down to 128 levels
};

// Distinct top folders, then 126 more levels and a file: each member implies 127 new folders.
inline std::string DeepTar(const DeepShape& shape, size_t targetBytes) {
  std::vector<RawTarMember> members;
  size_t bytes = 0;
  for (int i = 0; bytes < targetBytes; i++) {
    std::string path = "top" + std::to_string(i);
    for (int level = 1; level < 127; level++) path += "/" + shape.part;
    path += "/f";
    members.push_back({path, "x"});
    bytes += 512 * 3 + ((path.size() + 20 + 511) / 512) * 512;
  }
  return RawTar(members);
}
