#pragma once
// The web view binding: the WebViewState retained state (a native page, its message bridge and a
// copy of the application's capabilities), its state methods, the page handlers that queue what a
// page says or loads, and the WebView component that places the page and wires its listeners.
//
//   WebViewState(url) ── WebUrlAccepted ── ShellWebView + Bridge entity ── WebViewNew(handlers)
//   page ── OnNavigate (document rule) │ OnIpc (≤ 1 MiB, granted sender) │ OnPageLoad (finished)
//     ── Bridge::Enqueue ── drain ── on_message / on_load of the last WebView node rendered
//   WebView(state) ── listeners ── ApplyTheme ── container(WebViewEl)

#include "component_shell/media/media_support.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/platform/wry.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::media::webview {

// The largest message a page may post.
constexpr i32 kMessageLimit = 1048576;

enum OpKind : u8 { OpMessage = 0, OpLoad = 1 };

struct Op {
  u8 kind = OpMessage;
  shell::ComponentArgument listener;
};

bool NewWebViewState(shell::StateBuild* build, const shell::ComponentArgument* args, i32 count);
bool Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordMessage(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordLoad(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
El* Materialize(shell::MaterializeRequest* request);

// The state methods; state is the ShellWebView.
bool LoadUrl(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);
bool Url(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);
bool Back(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);
bool Forward(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);
bool Reload(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);
bool SetZoom(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);
bool Zoom(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);
bool SetTheme(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);
bool EvaluateScript(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count);

// The page handlers; the context is the Bridge.
bool OnNavigate(void* bridge, base::Str url);
void OnIpc(void* bridge, base::Str url, base::Str text);
void OnPageLoad(void* bridge, wry::PageLoadEvent event, base::Str url);
// Refuses every download and logs it: no grant names a folder a page may write into.
bool RefuseDownload(void* bridge, base::Str url, base::Str* destination);

}  // namespace vorn::component_shell::media::webview
