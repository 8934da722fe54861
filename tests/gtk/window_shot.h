// A screenshot of a program's window on a private X server (ImageMagick's import), read back as
// RGB pixels through gdk-pixbuf, for the real-window tests that check what the window shows.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <string.h>

#include <cstdlib>
#include <string>
#include <vector>

struct WindowShot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool Ok() const { return w > 0 && h > 0; }
  const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
  bool Same(int x, int y, const unsigned char* c) const {
    const unsigned char* p = At(x, y);
    return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
  }
};

// The window's content now, written to path as a PNG and read back; empty when either failed.
inline WindowShot TakeWindowShot(const std::string& display, const std::string& window, const std::string& path) {
  WindowShot s;
  std::string cmd = "DISPLAY=" + display + " import -window " + window + " png:" + path + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return s;
  GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  if (!pb) return s;
  s.w = gdk_pixbuf_get_width(pb);
  s.h = gdk_pixbuf_get_height(pb);
  int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* px = gdk_pixbuf_read_pixels(pb);
  s.rgb.resize(size_t(s.w) * size_t(s.h) * 3);
  for (int y = 0; y < s.h; y++) {
    for (int x = 0; x < s.w; x++) memcpy(&s.rgb[(size_t(y) * size_t(s.w) + size_t(x)) * 3], px + y * stride + x * n, 3);
  }
  g_object_unref(pb);
  return s;
}
