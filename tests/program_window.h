// The program's window on a private X server, for the tests that run the program itself: shell
// commands with their output (xdotool, xwininfo), and the window id once it is mapped.
#pragma once

#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What the command printed on its standard output.
inline std::string ShellOut(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// The X window id of the program's window on the display once it is mapped; empty after 60 s (a
// loaded two-core machine may take tens of seconds to start the program under the sanitizers).
inline std::string WaitForProgramWindow(const std::string& display) {
  std::string cmd = "DISPLAY=" + display + " xdotool search --onlyvisible --name '^Morvane File Manager$' 2>/dev/null";
  for (int i = 0; i < 600; i++) {
    std::string id = ShellOut(cmd);
    if (!id.empty()) return id.substr(0, id.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

// Moves the pointer to (x, y) on the display and returns once it is there. xdotool's own wait
// (mousemove --sync) waits for the pointer to move, and when it is already at that spot (a
// second click on the same row) the wait lasts until xdotool gives up, about 16 s later; so the
// move is made only when the pointer is elsewhere.
inline bool MovePointer(const std::string& display, int x, int y) {
  std::string at = ShellOut("DISPLAY=" + display + " xdotool getmouselocation 2>/dev/null");
  int nowX = -1, nowY = -1;
  if (sscanf(at.c_str(), "x:%d y:%d", &nowX, &nowY) == 2 && nowX == x && nowY == y) return true;
  std::string cmd = "DISPLAY=" + display + " xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                    " >/dev/null 2>&1";
  return system(cmd.c_str()) == 0;
}

// Starts the program on the display in a fixture home (its working folder and $HOME) with the
// given data folder, its window at the screen's corner, w x h (no size option when either is 0),
// followed by the test's own arguments. The child first sets the variables of `env` (a null value
// removes one). The child's pid, or -1 when fork failed.
inline pid_t LaunchProgram(const std::string& display, const std::string& home, const std::string& dataDir, int w,
                           int h, const std::vector<std::pair<const char*, const char*>>& env = {},
                           const std::vector<std::string>& args = {}) {
  // Everything the child needs is built before the fork.
  std::vector<std::string> all = {std::string(MVX_BINARY_DIR) + "/MorvaneFileManager", "-data-dir=" + dataDir,
                                  "-win-pos=0,0"};
  if (w > 0 && h > 0) all.push_back("-win-size=" + std::to_string(w) + "x" + std::to_string(h));
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(home.c_str()) != 0) _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // GTK keeps its caches until exit
    setenv("HOME", home.c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("MVX_UPDATE_SITE", "https://127.0.0.1:9/", 1);  // a closed port: never the product's site
    setenv("MVX_HELP_SITE", "http://127.0.0.1:9/", 1);     // the help pages too
    // The quotes strip is on by default and fetches at once: a closed port too, unless the test
    // names its own stand-in below.
    setenv("MVX_STOCKS_CHART_SITE", "https://127.0.0.1:9", 1);
    setenv("MVX_STOCKS_QUOTE_SITE", "https://127.0.0.1:9", 1);
    setenv("MVX_STOCKS_SYMBOLS_SITE", "https://127.0.0.1:9", 1);
    // Torrents keep to the loopback interface: no DHT and no peer beyond it.
    setenv("MVX_TORRENT_LISTEN_INTERFACE", "127.0.0.1", 1);
    setenv("MVX_WINAPP2_URL", "http://127.0.0.1:9/Winapp2.ini", 1);  // Clean PC's download
    // The status tray reads a source that holds nothing: its graphs draw no line and no battery
    // shows, so pictures of the window do not change with this machine's load. A test of the
    // tray itself names its own source, or none for the machine's.
    setenv("MVX_TRAY_SOURCE", "/dev/null", 1);
    for (const auto& [name, value] : env) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}
