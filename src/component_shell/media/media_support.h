#pragma once
// What the media and navigation families rely on: which asset paths images and icons may name,
// which addresses a web view may load (tied to the application's network grants), the icon sizes,
// the bridge that carries page messages and load notices to the script on the main thread, and the
// retained web view state with the page's light or dark appearance.
//
//   page handlers ── Bridge::Enqueue ── queue ── WindowPost ── Bridge::OnDrain ── on_message / on_load
//   ShellWebView::ApplyTheme(app) ── wanted appearance ── WebViewSetPageTheme (once per change)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/platform/web_view.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/component_callback.h"

namespace vorn {
struct ShellRuntime;
}  // namespace vorn

namespace vorn::component_shell {

namespace media::image {
// The trimmed path, relative to the application's asset root, in *out; false with "Image path
// must not be empty" or the stay-inside message for an absolute, drive, backslash, colon (any URL)
// or NUL-holding path or one with a ".." segment.
bool AssetPath(base::Str path, base::Str* out, base::Str* error);
}  // namespace media::image

namespace navigation {
// False with "Icon path must not be empty" or the stay-inside message for a path beginning with
// "/", a backslash or a drive ("C:" alone or before a separator), holding a NUL, or with a ".."
// segment between "/" and backslash separators; a ":" elsewhere is allowed ("a:b.svg").
bool IconPath(base::Str path, base::Str* error);
// "xsmall" 1, "small" 2, "medium" 3, "large" 4; else "unsupported Icon size `%s`".
bool IconSize(base::Str size, UiSize* out, base::Str* error);
}  // namespace navigation

namespace media::webview {

// The document rule: an "about:" address always; any other when the capabilities grant a GET of it.
bool MayLoadDocument(const Capabilities& capabilities, base::Str url);
// About addresses, and well-formed http and https addresses the capabilities grant a GET of.
// name ("WebViewState" or "WebViewState.load_url") begins the message in *error (temp arena; may
// be null).
bool WebUrlAccepted(const Capabilities& capabilities, base::Str url, const char* name, base::Str* error);

// The most events a bridge keeps waiting; a further one is dropped and logged.
constexpr i32 kBridgeQueueLimit = 1024;

struct BridgeEvent {
  enum Kind : u8 { Message = 0, Load = 1 };
  u8 kind = Message;
  base::Str text;  // heap copy, owned; null when the copy failed
};

// An entity of the App, one per web view state: relays page events to script callbacks in a drain
// posted to its window.
struct Bridge {
  bool closed = false;     // the web view state is gone: nothing more is delivered
  bool scheduled = false;  // a drain is queued on the window
  bool draining = false;
  bool drop_pending = false;  // the owner went during a drain, which drops drop_entity when it ends
  App* drop_app = nullptr;
  EntityId drop_entity = kNoEntity;
  EntityId self = kNoEntity;
  Window* window = nullptr;
  App* app = nullptr;  // its window list tells whether window is still open
  ShellRuntime* runtime = nullptr;
  shell::ComponentCallback message_callback;
  shell::ComponentCallback load_callback;
  const Capabilities* capabilities = nullptr;  // the owning state's copy
  // The last sender URL the capabilities granted (heap), so that a burst of messages from one
  // document asks the grants once.
  base::Str granted_sender;
  base::Vec<BridgeEvent> queue;

  Bridge() = default;
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  ~Bridge();

  // Queues a heap copy of the text and posts the first drain; nothing for a closed bridge or one
  // whose window is gone (which also forgets a posted drain). False when the event was not
  // queued (also at the limit, logged).
  bool Enqueue(u8 kind, base::Str text);
  // Whether the capabilities grant a GET of the sender's URL (remembered for the last one granted).
  bool SenderGranted(base::Str url);
  // Delivers the events queued when it starts, in order; events queued meanwhile go to a drain
  // posted next. The data pointer is ignored.
  static void OnDrain(Bridge* bridge, Ctx* ctx, const void* data);
};

// The retained value of a WebViewState.
struct ShellWebView {
  App* app = nullptr;
  Entity<vorn::WebView> view{kNoEntity};
  EntityId bridge = kNoEntity;
  Capabilities capabilities;
  bool follow_app = false;  // follow the App's light or dark theme
  u8 theme = 0;             // when not following: 0 light, 1 dark, 2 the system's
  bool applied = false;
  u8 applied_value = 0;

  ShellWebView() = default;
  ShellWebView(const ShellWebView&) = delete;
  ShellWebView& operator=(const ShellWebView&) = delete;
  // Closes the bridge, cuts the page's handlers off it, drops the kit web view and the bridge (at
  // the end of a running drain).
  ~ShellWebView();

  // Gives the page the wanted appearance unless it already has it; false when the page cannot
  // take it (nothing recorded, so the next call tries again).
  bool ApplyTheme(App* app);
};

}  // namespace media::webview

}  // namespace vorn::component_shell
