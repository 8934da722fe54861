// The buses a screen reader talks to a GTK window over, private to a test: a D-Bus session bus
// of its own (no service folders, so nothing is started on demand, the desktop's keyring least
// of all) and the accessibility bus its launcher starts, under a runtime folder of the test's
// own; the variables that point GTK's bridge and the AT-SPI client at them are set in this
// process, so the children it starts (the program, the reader) inherit them. Also the child
// processes of those tests, with their standard output in a file.
#pragma once

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"

// A child process with its stdout sent to a file descriptor (or /dev/null for -1), its stderr
// to /dev/null.
inline pid_t SpawnWithOutput(const std::vector<std::string>& args, int out) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int null = open("/dev/null", O_RDWR);
  dup2(out >= 0 ? out : null, 1);
  dup2(null, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

inline void StopChild(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGTERM);
  waitpid(*pid, nullptr, 0);
  *pid = -1;
}

struct AccessibilityBuses {
  std::string dir, session, accessibility;
  pid_t daemon = -1, launcher = -1;

  static bool Available() { return access("/usr/libexec/at-spi-bus-launcher", X_OK) == 0; }

  bool Start() {
    std::string tmpl = TestTempRoot() + "/vorn-a11y-XXXXXX";
    if (!mkdtemp(tmpl.data())) return false;
    dir = tmpl;
    std::ofstream(dir + "/session.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir="
        << dir
        << "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    daemon = SpawnWithOutput(
        {"/usr/bin/dbus-daemon", "--config-file=" + dir + "/session.conf", "--nofork", "--print-address=1"}, fds[1]);
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') session += c;
    close(fds[0]);
    if (session.empty()) return false;
    setenv("DBUS_SESSION_BUS_ADDRESS", session.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    launcher = SpawnWithOutput({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, -1);
    return AskAddress();
  }

  // The launcher answers with the accessibility bus's address once that bus is up (10 s at
  // most, asked every 50 ms).
  bool AskAddress() {
    GDBusConnection* bus =
        g_dbus_connection_new_for_address_sync(session.c_str(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    if (!bus) return false;
    for (int tries = 0; tries < 200 && accessibility.empty(); tries++) {
      GVariant* r =
          g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                      G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
      if (r) {
        const gchar* address = nullptr;
        g_variant_get(r, "(&s)", &address);
        accessibility = address ? address : "";
        g_variant_unref(r);
      } else {
        usleep(50000);
      }
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    if (accessibility.empty()) return false;
    setenv("AT_SPI_BUS_ADDRESS", accessibility.c_str(), 1);
    return true;
  }

  ~AccessibilityBuses() {
    StopChild(&launcher);  // takes its accessibility bus (and the registry on it) down with it
    StopChild(&daemon);
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};
