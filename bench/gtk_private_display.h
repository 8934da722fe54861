#pragma once
// GTK on a private Xvfb for the peer benchmarks: GTK needs a display even for an offscreen window,
// and another display's load or window manager would colour the figures, so each peer starts its
// own server on a free display, points GTK at it and initialises GTK there.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "../tests/xvfb_server.h"

namespace gtk_bench {

// Starts the server with room for a window of width x height, and GTK on it; false (with the
// reason on standard error) when either fails.
inline bool StartGtkOnPrivateDisplay(XvfbServer* server, int width, int height, int* argc, char*** argv) {
  if (!XvfbServer::Available() || !server->Start(width + 200, height + 200)) {
    fprintf(stderr, "Xvfb did not start\n");
    return false;
  }
  setenv("DISPLAY", server->Display().c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(argc, argv)) {
    fprintf(stderr, "GTK could not open the display %s\n", server->Display().c_str());
    return false;
  }
  return true;
}

}  // namespace gtk_bench
