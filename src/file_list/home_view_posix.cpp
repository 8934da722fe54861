// The rows of the home view: fixed locations, the trash, the configured stores and the
// favourites (the desktop's bookmarks, then the program's own). Missing HOME, an unreadable
// bookmarks file or a favourite that no longer exists only leave rows out; nothing here fails.
// Local paths compare exactly (Linux file systems are case-sensitive); store paths ignoring case.
#include <stdlib.h>

#include "base/file.h"
#include "base/str_util.h"
#include "file_list/home_view_posix.h"
#include "fs/remote_path.h"
#include "settings/settings.h"

namespace {

// Bookmarks and the program's own favourites share this cap; duplicates are not counted against
// it.
const int kMaxFavorites = 128;

// The favourites are always the last count entries of rows, so no other row may be appended while
// favourites are being added.
struct FavoriteTable {
  base::Vec<HomeRow>* rows;
  int count;
};

// One store path among the two is enough for the comparison to ignore case.
bool SamePath(base::Str a, base::Str b) {
  if (RemoteIsPath(a) || RemoteIsPath(b)) return str::EqI(a, b);
  return str::Eq(a, b);
}

bool Present(const FavoriteTable& t, base::Str p) {
  // Only the tail is searched, so a folder already listed under Locations can still be a
  // favourite. With 9 rows and a count of 2, rows 7 and 8 are compared.
  for (int i = t.rows->len - t.count; i < t.rows->len; i++) {
    if (SamePath((*t.rows)[i].name, p)) return true;
  }
  return false;
}

void AddFavorite(FavoriteTable& t, base::Str p, base::Str label, bool isDir) {
  t.rows->Append(HomeRow{p, label, kHomeFavouritesGroup, false, 1, nullptr, isDir});
  t.count++;
}

// A full table answers false, while a duplicate answers true although it adds nothing.
bool BookmarkVisit(base::Str p, base::Str label, void* ctx) {
  auto* t = (FavoriteTable*)ctx;
  if (t->count >= kMaxFavorites) return false;
  if (Present(*t, p)) return true;
  base::Str shown = label.len > 0 ? label : path::GetBaseNameTemp(p);
  // The row gets temp copies, so it does not depend on how long the visitor's strings last.
  AddFavorite(*t, base::StrDupTemp(p), base::StrDupTemp(shown.len > 0 ? shown : p), path::GetType(p) != 1);
  return true;
}

void AddOwnFavorites(FavoriteTable& t) {
  for (int i = 0; i < FavoritesCount() && t.count < kMaxFavorites; i++) {
    base::Str p = FavoriteAt(i);
    if (p.len <= 0) continue;
    bool remote = RemoteIsPath(p);
    if (!remote) {
      // Only local paths are checked for existence; a store favourite is listed without a look at
      // its store.
      if (path::GetType(p) == 0) continue;
      // Local paths compare byte for byte, so the path is normalised before the duplicate check.
      // An empty result keeps the path as stored.
      base::Str n = path::NormalizeTemp(p);
      if (n.len > 0) p = n;
    }
    if (Present(t, p)) continue;
    base::Str label;
    if (remote) {
      // The label is what follows the last '/': for "x/y/docs" slash is 3 and the label is the 4
      // bytes "docs". A path ending in '/' leaves it empty, and the fallbacks below fill it.
      int slash = p.len - 1;
      while (slash >= 0 && p.s[slash] != '/') slash--;
      if (slash >= 0 && slash + 1 < p.len) label = base::Str(p.s + slash + 1, p.len - slash - 1);
    }
    if (label.len <= 0) label = path::GetBaseNameTemp(p);
    if (label.len <= 0) label = p;
    // Testing remote first spares store paths the type lookup and marks them as folders.
    AddFavorite(t, base::StrDupTemp(p), base::StrDupTemp(label), remote || path::GetType(p) != 1);
  }
}

void AddStore(base::Vec<HomeRow>* out, RemoteStoreKind kind, const char* kindText, base::Str name) {
  if (name.len <= 0) return;
  base::Str root = RemoteStoreRootTemp(kind, name);
  if (root.len <= 0) return;
  out->Append(HomeRow{root, name, 1, false, 5, kindText, true});
}

void AddStores(base::Vec<HomeRow>* out) {
  S3StoreInfo s3;
  // An S3 store without a name is shown under its bucket; the other kinds get no row without one.
  for (int i = 0; S3StoreAt(i, &s3); i++) AddStore(out, RemoteStoreS3, "S3", s3.Name.len > 0 ? s3.Name : s3.Bucket);
  PutioStoreInfo putio;
  for (int i = 0; PutioStoreAt(i, &putio); i++) AddStore(out, RemoteStorePutio, "put.io", putio.Name);
  PixeldrainStoreInfo pixel;
  for (int i = 0; PixeldrainStoreAt(i, &pixel); i++) AddStore(out, RemoteStorePixeldrain, "pixeldrain", pixel.Name);
  SftpStoreInfo sftp;
  for (int i = 0; SftpStoreAt(i, &sftp); i++) AddStore(out, RemoteStoreSftp, "sftp", sftp.Name);
}

}  // namespace

base::Str TrashFolderTemp(base::Str home) {
  const char* xdg = getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls through to the folder under home.
  if (xdg && xdg[0] == '/') return path::JoinTemp(base::Str(xdg), "Trash/files");
  return path::JoinTemp(home, ".local/share/Trash/files");
}

void HomeViewRowsTemp(base::Vec<HomeRow>* out) {
  out->Append(HomeRow{base::Str(""), base::Str("Locations"), 1, true, 0, nullptr, false});
  out->Append(HomeRow{base::Str("/"), base::Str("/"), 1, false, 1, nullptr, true});
  base::Str home = base::Str(getenv("HOME"));
  bool homeIsDir = home.len > 0 && path::GetType(home) == 2;
  if (homeIsDir) {
    base::Str h = base::StrDupTemp(home);
    out->Append(HomeRow{h, path::GetBaseNameTemp(h), 1, false, 1, nullptr, true});
    // The one cloud folder with a Linux home: the OneDrive sync clients keep it in HOME.
    base::Str oneDrive = path::JoinTemp(h, "OneDrive");
    if (path::GetType(oneDrive) == 2) out->Append(HomeRow{oneDrive, base::Str("OneDrive"), 1, false, 1, nullptr, true});
    base::Str trash = TrashFolderTemp(h);
    if (path::GetType(trash) == 2) out->Append(HomeRow{trash, base::Str("Trash"), 1, false, 1, nullptr, true});
  }
  AddStores(out);
  // The header's index is kept because whether it stays is known only after both sources have run.
  int header = out->len;
  out->Append(HomeRow{base::Str(""), base::Str("Favorites"), kHomeFavouritesGroup, true, 0, nullptr, false});
  FavoriteTable table{out, 0};
  // Bookmarks go first, so a path found in both sources keeps the bookmark's label.
  VisitFinderFavorites(BookmarkVisit, &table);
  AddOwnFavorites(table);
  // With no favourites the header is still the last row, so removing it shifts no other row.
  if (table.count == 0) out->RemoveAt(header);
}
