// Test images made on the spot: PNGs drawn with Cairo (padded to an exact file size when asked),
// JPEGs of any size encoded by cjpeg from generated pixel rows, and headers that declare sizes
// or frame counts no real file of the test has.
#pragma once

#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "test_files.h"

inline unsigned ImageTestCrc32(const unsigned char* p, size_t n) {
  unsigned c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

inline void ImageTestPutBe32(std::string* s, unsigned v) {
  for (int shift = 24; shift >= 0; shift -= 8) s->push_back(char((v >> shift) & 0xFF));
}

// One PNG chunk with its length and CRC.
inline std::string ImageTestPngChunk(const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  std::string out;
  ImageTestPutBe32(&out, unsigned(data.size()));
  out += body;
  ImageTestPutBe32(&out, ImageTestCrc32((const unsigned char*)body.data(), body.size()));
  return out;
}

// A PNG of w x h in one colour (straight RGBA), padded with a text chunk to exactly fileSize
// bytes when fileSize is given and large enough.
inline bool WriteTestPng(const std::string& path, int w, int h, double r, double g, double b, double a = 1,
                         size_t fileSize = 0) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, r, g, b, a);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok || fileSize == 0) return ok;
  std::string png = ReadAll(path);
  size_t iend = png.size() - 12;
  if (png.compare(iend + 4, 4, "IEND") != 0 || png.size() + 12 + 6 > fileSize) return false;
  std::string text = "Pad";
  text.push_back('\0');
  text.append(fileSize - png.size() - 12 - text.size(), 'x');
  png.insert(iend, ImageTestPngChunk("tEXt", text));
  std::ofstream(path, std::ios::binary) << png;
  return png.size() == fileSize;
}

// The first 24 bytes of a PNG whose header declares w x h (nothing decodable follows).
inline std::string PngHeaderDeclaring(unsigned w, unsigned h) {
  std::string ihdr;
  ImageTestPutBe32(&ihdr, w);
  ImageTestPutBe32(&ihdr, h);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + ImageTestPngChunk("IHDR", ihdr);
}

inline bool CjpegAvailable() { return access("/usr/bin/cjpeg", X_OK) == 0; }

// A w x h JPEG from cjpeg (baseline unless progressive) of a soft gradient, at quality 50.
inline bool WriteTestJpeg(const std::string& path, int w, int h, bool progressive) {
  std::string cmd =
      std::string("/usr/bin/cjpeg -quality 50 ") + (progressive ? "-progressive " : "") + "-outfile '" + path + "'";
  FILE* p = popen(cmd.c_str(), "w");
  if (!p) return false;
  fprintf(p, "P6\n%d %d\n255\n", w, h);
  // One row of a horizontal gradient, written h times: quick to make and to encode.
  std::string row(size_t(w) * 3, '\0');
  for (int x = 0; x < w; x++) {
    row[size_t(x) * 3] = char(x * 255 / w);
    row[size_t(x) * 3 + 1] = char(255 - x * 255 / w);
    row[size_t(x) * 3 + 2] = char(128);
  }
  bool ok = true;
  for (int y = 0; y < h && ok; y++) ok = fwrite(row.data(), 1, row.size(), p) == row.size();
  return pclose(p) == 0 && ok;
}
