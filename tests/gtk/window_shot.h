// A screenshot of a program's window on a private X server, read straight from the server
// (XGetImage on the window, as a screen-grabbing tool does) as RGB pixels, for the real-window
// tests that check what the window shows. Reading it in the test's process costs a few
// milliseconds; a grabbing tool started per shot cost a third of a second of processor each, and
// a test takes dozens of shots while it waits for a frame to settle. The shot a test keeps for a
// person is written as a PNG.
#pragma once

#include <string>
#include <vector>

struct WindowShot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool Ok() const { return w > 0 && h > 0; }
  // The tests call these for every pixel they compare: they are defined in window_shot.cpp,
  // which compiles optimised.
  const unsigned char* At(int x, int y) const;
  bool Same(int x, int y, const unsigned char* c) const;
};

// Writes the shot to path as a PNG; false when it could not.
bool SaveWindowShot(const WindowShot& s, const std::string& path);

// The window's content now (the part of it on the screen), written to path as a PNG when a path
// is given; empty when the window is gone, unmapped or unreadable.
WindowShot TakeWindowShot(const std::string& display, const std::string& window, const std::string& path);
