// The program's window on a private X server, for the tests that run the program itself: shell
// commands with their output (xdotool, xwininfo, import), and the window id once it is mapped.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

// The X window id of the program's window on the display once it is mapped; empty after 30 s.
inline std::string WaitForProgramWindow(const std::string& display) {
  std::string cmd = "DISPLAY=" + display + " xdotool search --onlyvisible --name '^Morvane File Manager$' 2>/dev/null";
  for (int i = 0; i < 300; i++) {
    std::string id = ShellOut(cmd);
    if (!id.empty()) return id.substr(0, id.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}
