// Reading another program's clipboard over a private X connection: a conversion request per
// target, answered into a property of a window of our own, large answers in increments. The
// connection is ours alone, so the wait polls nothing but its socket and no GTK handler, kit
// frame or kit input runs while a slow or hung owner is asked; every read gives up a second
// after it began.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <poll.h>

#include <climits>
#include <string>

#include "vorn/base/kit_clock.h"
#include "vorn/platform/gtk/gtk_clipboard_internal.h"
#include "vorn/runtime/drop_paths.h"

namespace vorn {

namespace {

constexpr double kReadSeconds = 1.0;
// An answer larger than this is not taken (the image bound of the clipboard's item).
constexpr size_t kMaxAnswer = size_t(1) << 31;

enum AtomName {
  kClipboard,
  kTargets,
  kUtf8,
  kTextPlainUtf8,
  kString,
  kPng,
  kTiff,
  kUriList,
  kGnomeFiles,
  kCutMarker,
  kPrivacyHint,
  kIncr,
  kProperty,
  kAtomCount
};

const char* const kAtomNames[kAtomCount] = {"CLIPBOARD",
                                            "TARGETS",
                                            "UTF8_STRING",
                                            "text/plain;charset=utf-8",
                                            "STRING",
                                            "image/png",
                                            "image/tiff",
                                            "text/uri-list",
                                            "x-special/gnome-copied-files",
                                            kCutMarkerTarget,
                                            "x-kde-passwordManagerHint",
                                            "INCR",
                                            "VORN_CLIPBOARD_READ"};

struct Reader {
  Display* dpy = nullptr;
  ::Window win = 0;
  Atom atoms[kAtomCount] = {};
  bool failed = false;  // the display could not be opened: reads find nothing
};

Reader gReader;

Reader* Open() {
  if (gReader.dpy) return &gReader;
  GdkDisplay* gd = gdk_display_get_default();
  if (gReader.failed || !gd || !GDK_IS_X11_DISPLAY(gd)) return nullptr;
  gReader.dpy = XOpenDisplay(gdk_display_get_name(gd));
  if (!gReader.dpy) {
    gReader.failed = true;
    return nullptr;
  }
  XInternAtoms(gReader.dpy, const_cast<char**>(kAtomNames), kAtomCount, False, gReader.atoms);
  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  gReader.win = XCreateWindow(gReader.dpy, DefaultRootWindow(gReader.dpy), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                              CopyFromParent, CWEventMask, &attrs);
  return &gReader;
}

// The next event of the private connection, waiting until the deadline; false when it passed.
bool NextEvent(Reader* r, double deadline, XEvent* ev) {
  for (;;) {
    if (XPending(r->dpy) > 0) {
      XNextEvent(r->dpy, ev);
      return true;
    }
    double left = deadline - TimeNow();
    if (left <= 0) return false;
    pollfd pfd{ConnectionNumber(r->dpy), POLLIN, 0};
    poll(&pfd, 1, (int)(left * 1000) + 1);
  }
}

// Takes the property's value (deleting it, which also asks an incremental owner for more);
// false when there was none.
bool TakeProperty(Reader* r, std::string* out, Atom* type) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(r->dpy, r->win, r->atoms[kProperty], 0, LONG_MAX / 4, True, AnyPropertyType, &actual, &format,
                         &items, &after, &data) != Success) {
    return false;
  }
  // Xlib hands 32-bit items as longs.
  size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
  if (data && out->size() + items * unit <= kMaxAnswer) out->append((const char*)data, items * unit);
  if (data) XFree(data);
  *type = actual;
  return actual != None;
}

bool WaitIncrements(Reader* r, double deadline, std::string* out) {
  out->clear();
  XEvent ev;
  while (NextEvent(r, deadline, &ev)) {
    if (ev.type != PropertyNotify || ev.xproperty.window != r->win || ev.xproperty.atom != r->atoms[kProperty] ||
        ev.xproperty.state != PropertyNewValue) {
      continue;
    }
    size_t before = out->size();
    Atom type = None;
    if (!TakeProperty(r, out, &type)) return false;
    if (out->size() == before) return true;  // an empty increment ends the answer
  }
  return false;
}

// Asks the owner for one target; false when it has none or did not answer in time.
bool Convert(Reader* r, Atom target, double deadline, std::string* out) {
  out->clear();
  XDeleteProperty(r->dpy, r->win, r->atoms[kProperty]);
  XConvertSelection(r->dpy, r->atoms[kClipboard], target, r->atoms[kProperty], r->win, CurrentTime);
  XFlush(r->dpy);
  XEvent ev;
  while (NextEvent(r, deadline, &ev)) {
    // A late answer to an earlier request names another target and is passed over.
    if (ev.type != SelectionNotify || ev.xselection.requestor != r->win || ev.xselection.target != target) continue;
    if (ev.xselection.property == None) return false;
    Atom type = None;
    if (!TakeProperty(r, out, &type)) return false;
    if (type == r->atoms[kIncr]) return WaitIncrements(r, deadline, out);
    return true;
  }
  return false;
}

struct Targets {
  bool has[kAtomCount] = {};
};

Targets ReadTargets(Reader* r, double deadline) {
  Targets t;
  std::string raw;
  if (!Convert(r, r->atoms[kTargets], deadline, &raw)) return t;
  const Atom* list = reinterpret_cast<const Atom*>(raw.data());
  size_t n = raw.size() / sizeof(Atom);
  for (size_t i = 0; i < n; i++) {
    for (int a = 0; a < kAtomCount; a++) {
      if (list[i] == r->atoms[a]) t.has[a] = true;
    }
  }
  return t;
}

// The owner, and whether it is a window of this process (then nothing is asked).
bool Owner(Reader* r, ClipSnapshot* snap) {
  ::Window owner = XGetSelectionOwner(r->dpy, r->atoms[kClipboard]);
  snap->ownerKnown = true;
  GdkDisplay* gd = gdk_display_get_default();
  // GDK also wraps other programs' windows it hears of (an owner change names the new owner):
  // those are foreign.
  GdkWindow* known = owner != None && gd ? gdk_x11_window_lookup_for_display(gd, owner) : nullptr;
  snap->ours = known && gdk_window_get_window_type(known) != GDK_WINDOW_FOREIGN;
  return owner != None && !snap->ours;
}

void ReadText(Reader* r, const Targets& t, double deadline, ClipSnapshot* snap) {
  std::string raw;
  if ((t.has[kUtf8] && Convert(r, r->atoms[kUtf8], deadline, &raw)) ||
      (t.has[kTextPlainUtf8] && Convert(r, r->atoms[kTextPlainUtf8], deadline, &raw))) {
    snap->hasText = g_utf8_validate(raw.data(), (gssize)raw.size(), nullptr);
    if (snap->hasText) snap->text = std::move(raw);
    return;
  }
  // The oldest form is Latin-1.
  if (t.has[kString] && Convert(r, r->atoms[kString], deadline, &raw)) {
    gchar* utf8 = g_convert(raw.data(), (gssize)raw.size(), "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
    if (utf8) snap->text = utf8, snap->hasText = true;
    g_free(utf8);
  }
}

int CountLines(const std::string& s) {
  if (s.empty()) return 0;
  int n = 1;
  for (char c : s) n += c == '\n';
  return n;
}

void ReadPaths(Reader* r, const Targets& t, double deadline, ClipSnapshot* snap) {
  std::string raw;
  if (!t.has[kUriList] || !Convert(r, r->atoms[kUriList], deadline, &raw)) return;
  base::Str local = FileUriListToPaths(nullptr, base::Str(raw.data(), (int)raw.size()));
  if (local.s) snap->paths.assign(local.s, (size_t)local.len);
  base::StrFree(local);
  snap->fileCount = CountLines(snap->paths);
}

// Cut by this kit's marker, or by the first line of the list file managers write.
void ReadCut(Reader* r, const Targets& t, double deadline, ClipSnapshot* snap) {
  std::string raw;
  if (t.has[kCutMarker] && Convert(r, r->atoms[kCutMarker], deadline, &raw)) {
    snap->cut = raw == "cut";
  } else if (t.has[kGnomeFiles] && Convert(r, r->atoms[kGnomeFiles], deadline, &raw)) {
    snap->cut = raw.compare(0, 4, "cut\n") == 0 || raw == "cut";
  }
}

}  // namespace

ClipSnapshot ClipReaderSnapshot(bool whole) {
  ClipSnapshot snap;
  Reader* r = Open();
  if (!r || !Owner(r, &snap)) return snap;
  double deadline = TimeNow() + kReadSeconds;
  Targets t = ReadTargets(r, deadline);
  ReadText(r, t, deadline, &snap);
  if (!whole) return snap;
  std::string raw;
  if ((t.has[kPng] && Convert(r, r->atoms[kPng], deadline, &raw)) ||
      (t.has[kTiff] && Convert(r, r->atoms[kTiff], deadline, &raw))) {
    snap.image = std::move(raw);
  }
  ReadPaths(r, t, deadline, &snap);
  if (!snap.paths.empty()) ReadCut(r, t, deadline, &snap);
  return snap;
}

ClipSnapshot ClipReaderOffer() {
  ClipSnapshot snap;
  Reader* r = Open();
  if (!r || !Owner(r, &snap)) return snap;
  double deadline = TimeNow() + kReadSeconds;
  Targets t = ReadTargets(r, deadline);
  snap.hasText = t.has[kUtf8] || t.has[kTextPlainUtf8] || t.has[kString];
  snap.imageOffered = t.has[kPng] || t.has[kTiff];
  ReadPaths(r, t, deadline, &snap);
  std::string hint;
  snap.isPrivate = t.has[kPrivacyHint] && Convert(r, r->atoms[kPrivacyHint], deadline, &hint) && hint == "secret";
  return snap;
}

void ClipReaderClearOwner() {
  Reader* r = Open();
  if (!r) return;
  XSetSelectionOwner(r->dpy, r->atoms[kClipboard], None, CurrentTime);
  XSync(r->dpy, False);
}

void ClipReaderClose() {
  if (!gReader.dpy) return;
  XDestroyWindow(gReader.dpy, gReader.win);
  XCloseDisplay(gReader.dpy);
  gReader = Reader{};
}

}  // namespace vorn
