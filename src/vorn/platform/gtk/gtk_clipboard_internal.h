#pragma once
// What the clipboard's two halves share: the record of what this process offers while it owns
// the clipboard (gtk_clipboard.cpp), and what one read of another program's clipboard found
// (gtk_clipboard_read.cpp).

#include <string>

#include "vorn/base/types.h"

namespace vorn {

// The private target whose value "cut" marks file URIs put there by a cut.
inline constexpr const char* kCutMarkerTarget = "org.vorn.cut-paths";

struct ClipHeld {
  std::string text;       // UTF-8
  std::string png, tiff;  // the image; TIFF empty when it could not be made
  std::string uris;       // text/uri-list: CR LF after every URI
  std::string paths;      // the local paths again, line-feed separated
  int pathCount = 0;
  bool cut = false;
  bool secret = false;  // offered with the password managers' "secret" hint
};

struct ClipSnapshot {
  bool ownerKnown = false;  // the X server answered who owns the clipboard
  bool ours = false;        // the owner is a window of this process: nothing was read
  bool hasText = false;
  std::string text;  // UTF-8
  bool imageOffered = false;
  std::string image;  // PNG, else TIFF (read by a whole read only)
  std::string paths;  // local paths, line-feed separated
  int fileCount = 0;
  bool cut = false;
  bool isPrivate = false;  // a password manager marked the content secret
};

// Reads the clipboard of another program, waiting at most a second in all. `whole`: text,
// image, paths and the cut flag; otherwise the text alone.
ClipSnapshot ClipReaderSnapshot(bool whole);
// What the clipboard offers: its targets, the number of local files, the secret mark.
ClipSnapshot ClipReaderOffer();
// Ends whichever program's hold on the clipboard.
void ClipReaderClearOwner();
// Closes the private connection (at the application's release).
void ClipReaderClose();

}  // namespace vorn
