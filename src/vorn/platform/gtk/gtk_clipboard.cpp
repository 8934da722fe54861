// The desktop clipboard of the gtk backend. Writes hand GTK what this process offers (text, an
// image as PNG and TIFF, file URIs with the cut marker and the list other Linux file managers
// read); GTK serves other programs from the main loop. Reads go through a private X connection
// of their own (gtk_clipboard_read.cpp), so waiting for another program runs no GTK handler,
// no kit frame and no kit input, and gives up after a second. While this process owns the
// clipboard, reads answer from what it holds: a request to ourselves could only be answered by
// the loop that is waiting.

#include <cstring>
#include <string>

#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/platform/gtk/gtk_clipboard_internal.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/drop_paths.h"

namespace vorn {

namespace {

enum HeldTarget : guint { kHeldText, kHeldPng, kHeldTiff, kHeldUris, kHeldGnome, kHeldCutMarker, kHeldPrivacy };

ClipHeld* gHeld = nullptr;  // what this process offers; null when another program owns the clipboard
i64 gChanges = 0;
bool gWatching = false;

GtkClipboard* Board() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

void OnOwnerChange(GtkClipboard*, GdkEvent*, gpointer) { gChanges++; }

// The change count moves on the owner-change signal, which GTK only delivers to a clipboard
// somebody listens to; every entry makes sure the listener is there. Connecting asks the X
// server for owner notices: the request is sent at once, so a change made right after the
// first call (by another program, before the loop next runs) is still heard.
void Watch() {
  GdkDisplay* d = gdk_display_get_default();
  if (gWatching || !d) return;
  g_signal_connect(Board(), "owner-change", G_CALLBACK(OnOwnerChange), nullptr);
  gdk_display_sync(d);
  gWatching = true;
}

void SetBytes(GtkSelectionData* sd, const std::string& bytes) {
  gtk_selection_data_set(sd, gtk_selection_data_get_target(sd), 8, (const guchar*)bytes.data(), (gint)bytes.size());
}

// The list file managers read: the operation, then the URIs one per line without a final break.
std::string FileManagerList(const ClipHeld& h) {
  std::string list = h.cut ? "cut" : "copy";
  for (size_t at = 0; at < h.uris.size();) {
    size_t end = h.uris.find("\r\n", at);
    list += '\n';
    list.append(h.uris, at, end - at);
    at = end + 2;
  }
  return list;
}

void ServeHeld(GtkClipboard*, GtkSelectionData* sd, guint info, gpointer data) {
  const ClipHeld* h = static_cast<const ClipHeld*>(data);
  switch (info) {
    case kHeldText:
      gtk_selection_data_set_text(sd, h->text.data(), (gint)h->text.size());
      break;
    case kHeldPng:
      SetBytes(sd, h->png);
      break;
    case kHeldTiff:
      SetBytes(sd, h->tiff);
      break;
    case kHeldUris:
      SetBytes(sd, h->uris);
      break;
    case kHeldGnome:
      SetBytes(sd, FileManagerList(*h));
      break;
    case kHeldCutMarker:
      SetBytes(sd, std::string("cut"));
      break;
    case kHeldPrivacy:
      SetBytes(sd, std::string("secret"));
      break;
    default:
      break;
  }
}

void ForgetHeld(GtkClipboard*, gpointer data) {
  ClipHeld* h = static_cast<ClipHeld*>(data);
  if (gHeld == h) gHeld = nullptr;
  delete h;
}

// Makes this process the clipboard's owner with what `h` holds; false (and `h` freed) when GTK
// refused.
bool Own(ClipHeld* h, GtkTargetList* list) {
  Watch();
  int n = 0;
  GtkTargetEntry* table = gtk_target_table_new_from_list(list, &n);
  gtk_target_list_unref(list);
  bool ok = n > 0 && gtk_clipboard_set_with_data(Board(), table, (guint)n, ServeHeld, ForgetHeld, h);
  gtk_target_table_free(table, n);
  if (!ok) {
    delete h;
    return false;
  }
  gHeld = h;
  return true;
}

void AddTarget(GtkTargetList* list, const char* name, guint info) {
  gtk_target_list_add(list, gdk_atom_intern_static_string(name), 0, info);
}

// The image's TIFF form for readers that take no PNG; empty when the loader has no TIFF writer.
std::string TiffOf(GdkPixbuf* pb) {
  gchar* buf = nullptr;
  gsize size = 0;
  std::string tiff;
  if (gdk_pixbuf_save_to_buffer(pb, &buf, &size, "tiff", nullptr, nullptr)) tiff.assign(buf, size);
  g_free(buf);
  return tiff;
}

base::Str CopyOut(base::Arena* arena, const std::string& bytes) {
  char* p = static_cast<char*>(base::Alloc(arena, (int)bytes.size() + 1));
  if (!p) return base::Str();
  memcpy(p, bytes.data(), bytes.size());
  p[bytes.size()] = '\0';
  return base::Str(p, (int)bytes.size());
}

// Whether this process owns the clipboard right now. The X server's answer counts, as GTK learns
// of a new owner only when its loop next runs; without a reader, what GTK last knew.
bool OwnedHere(const ClipSnapshot* snap) { return snap->ownerKnown ? snap->ours : gHeld != nullptr; }

}  // namespace

namespace {

void SetText(base::Str text, bool secret) {
  if (!text.s || text.len <= 0 || !g_utf8_validate(text.s, text.len, nullptr)) return;
  ClipHeld* h = new ClipHeld();
  h->text.assign(text.s, (size_t)text.len);
  h->secret = secret;
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, kHeldText);
  if (secret) AddTarget(list, "x-kde-passwordManagerHint", kHeldPrivacy);
  Own(h, list);
}

}  // namespace

void GtkClipboardSetText(Window*, base::Str text) { SetText(text, false); }

void GtkClipboardSetSecretText(Window*, base::Str text) { SetText(text, true); }

bool GtkClipboardSetImage(Window*, const u8* data, int len) {
  if (!data || len <= 0) return false;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool decoded = gdk_pixbuf_loader_write(loader, data, (gsize)len, nullptr);
  decoded = gdk_pixbuf_loader_close(loader, nullptr) && decoded;
  GdkPixbuf* pb = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!pb) {
    g_object_unref(loader);
    return false;
  }
  ClipHeld* h = new ClipHeld();
  h->png.assign((const char*)data, (size_t)len);
  h->tiff = TiffOf(pb);
  g_object_unref(loader);
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  AddTarget(list, "image/png", kHeldPng);
  if (!h->tiff.empty()) AddTarget(list, "image/tiff", kHeldTiff);
  return Own(h, list);
}

bool GtkClipboardSetPaths(Window*, base::Str paths, bool cut) {
  int count = 0;
  base::Str uris = PathsToFileUriList(nullptr, paths, "\r\n", &count);
  if (count == 0) return false;
  ClipHeld* h = new ClipHeld();
  h->uris.assign(uris.s, (size_t)uris.len);
  h->cut = cut;
  h->pathCount = count;
  // What is read back is what the URIs say: the paths that were skipped are not in it.
  base::Str local = FileUriListToPaths(nullptr, uris);
  if (local.s) h->paths.assign(local.s, (size_t)local.len);
  base::StrFree(local);
  base::StrFree(uris);
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  AddTarget(list, "text/uri-list", kHeldUris);
  AddTarget(list, "x-special/gnome-copied-files", kHeldGnome);
  if (cut) AddTarget(list, kCutMarkerTarget, kHeldCutMarker);
  return Own(h, list);
}

void GtkClipboardClear(Window*) {
  Watch();
  // Any client may end the current owner's hold; the owner (GTK here, when it is us) learns of
  // it and lets go of its data.
  ClipReaderClearOwner();
  if (gHeld) gtk_clipboard_clear(Board());
}

base::Str GtkClipboardGetText(base::Arena* arena, Window*) {
  Watch();
  ClipSnapshot snap = ClipReaderSnapshot(false);
  if (OwnedHere(&snap)) return gHeld && !gHeld->text.empty() ? CopyOut(arena, gHeld->text) : base::Str();
  return snap.hasText ? CopyOut(arena, snap.text) : base::Str();
}

bool GtkClipboardGetItem(base::Arena* arena, Window*, ClipboardItem* item) {
  Watch();
  ClipSnapshot snap = ClipReaderSnapshot(true);
  const ClipHeld* h = OwnedHere(&snap) ? gHeld : nullptr;
  if (h) {
    snap = ClipSnapshot{};
    snap.hasText = !h->text.empty();
    snap.text = h->text;
    snap.image = !h->png.empty() ? h->png : h->tiff;
    snap.paths = h->paths;
    snap.cut = h->cut;
  }
  *item = ClipboardItem{};
  if (snap.hasText) item->text = CopyOut(arena, snap.text);
  if (!snap.image.empty() && snap.image.size() < (size_t(1) << 31)) {
    base::Str bytes = CopyOut(arena, snap.image);
    item->image = (const u8*)bytes.s;
    item->imageLen = bytes.s ? bytes.len : 0;
  }
  if (!snap.paths.empty()) {
    item->paths = CopyOut(arena, snap.paths);
    item->cut = snap.cut;
  }
  return true;
}

i64 GtkClipboardChangeCount() {
  Watch();
  return gChanges;
}

bool GtkClipboardOffer(ClipboardOffer* out) {
  Watch();
  ClipSnapshot snap = ClipReaderOffer();
  if (OwnedHere(&snap)) {
    *out = ClipboardOffer{};
    if (gHeld) {
      out->text = !gHeld->text.empty();
      out->image = !gHeld->png.empty();
      out->files = gHeld->pathCount;
      out->isPrivate = gHeld->secret;
    }
    return true;
  }
  out->text = snap.hasText;
  out->image = !snap.image.empty() || snap.imageOffered;
  out->files = snap.fileCount;
  out->isPrivate = snap.isPrivate;
  return true;
}

void GtkClipboardRelease() { ClipReaderClose(); }

}  // namespace vorn
