// The web view binding. The native handlers never run script: they check the document rule or
// the sender's grant, queue one event and post at most one drain to the window, so listeners run
// later in their own call scope. A state destroyed from inside one of its own listeners leaves
// its bridge to the drain that is running, which drops it right after that listener.

#include "component_shell/media/webview.h"

#include <cstring>

#include "component_shell/support/binding_helpers.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/platform/web_view.h"
#include "vorn/shell/call_scope.h"

namespace vorn::component_shell::media::webview {

namespace {

using shell::ComponentArgument;
using shell::ComponentDataValue;
using shell::StateCall;

// The context is the Bridge that NewWebViewState stores in handlers.user_data. Once ~ShellWebView
// has closed the bridge and cleared its capabilities this gives null, so a handler that gets a
// bridge back may dereference capabilities without another check.
Bridge* Open(void* context) {
  auto* b = static_cast<Bridge*>(context);
  return b && !b->closed && b->capabilities ? b : nullptr;
}

// The page of the state: its kit web view when that has a native view.
vorn::WebView* Page(const ShellWebView* s) {
  // A null state, a null app and a dropped entity all end in null, so the state methods pass their
  // cast pointer straight in and test only the result.
  vorn::WebView* page = s && s->app ? EntityGet(s->app, s->view) : nullptr;
  return page && WebViewRaw(page) ? page : nullptr;
}

bool Done(StateCall* call) {
  call->result = ComponentDataValue::Null();
  return true;
}

// On success args[0].text may be read without another check. On failure the message is already set
// on the call, so the caller just returns false.
bool OneString(StateCall* call, const ComponentDataValue* args, i32 count, const char* name) {
  if (args && count == 1 && args[0].kind == shell::ComponentDataString) return true;
  return call->Fail(base::fmt("%s expects one string", name));
}

// The script is one of the two fixed strings from Back and Forward. Success means the page took
// the script, not that it moved: history.back() on the first entry does nothing and still counts
// as done.
bool History(StateCall* call, ShellWebView* s, i32 count, const char* name, const char* script) {
  if (count != 0) return call->Fail(base::fmt("%s expects no arguments", name));
  vorn::WebView* page = Page(s);
  if (!page || !wry::WebViewEval(WebViewRaw(page), base::Str(script))) return call->Fail(base::fmt("%s failed", name));
  return Done(call);
}

// The text is counted, not NUL-terminated, hence memcmp inside its length. A needle longer than
// the text never enters the loop: "X11" in a two-byte text stops at 0 + 3 <= 2.
bool Contains(base::Str text, const char* needle) {
  i32 n = (i32)std::strlen(needle);
  for (i32 i = 0; i + n <= text.len; i++)
    if (std::memcmp(text.s + i, needle, (size_t)n) == 0) return true;
  return false;
}

// Also reached when no page was attempted because the app, window or bridge is absent; with no
// native error text the reason is then "no native webview". The Wayland hint is added only when
// the reason contains "X11" in exactly that case.
bool CreationFailed(shell::StateBuild* build) {
  base::Str native = wry::WebViewLastError();
  base::Str reason = native.s && native.len > 0 ? native : base::Str("no native webview");
  base::Str message = base::fmt("WebViewState could not create a webview: %s", reason);
  if (Contains(reason, "X11"))
    message =
        base::fmt("%s. In a Wayland session, start vorn-shell with `WAYLAND_DISPLAY=` to run under XWayland", message);
  return build->Fail(message);
}

// Every origin the capabilities grant a GET from, for the page's load rules: a frame or a
// subresource of any other origin is never requested, so no ungranted frame exists to post.
wry::AllowedOrigin* GrantedOrigins(const Capabilities& c, base::Arena* arena, i32* count) {
  // An upper bound: each host entry yields one origin and each http grant at most one. Two hosts
  // and three grants, one of them POST only, reserve five places and fill four.
  i32 n = c.network_hosts.len + c.http_requests.len;
  *count = 0;
  auto* out = n > 0 && arena ? static_cast<wry::AllowedOrigin*>(base::Alloc(arena, n * (i32)sizeof(wry::AllowedOrigin)))
                             : nullptr;
  // The count is still 0 here, so the null list is never read as holding entries.
  if (!out) return nullptr;
  // A host grant has no scheme or port, so these stay empty and 0. The origins borrow their
  // strings from c, which must outlive the list; the caller passes the state's own copy.
  for (const base::Str& host : c.network_hosts) out[(*count)++] = wry::AllowedOrigin{base::Str(), host, 0};
  for (const HttpRequestGrant* g : c.http_requests) {
    // One GET in any letter case is enough. An https grant without a port and with the methods
    // "POST" and "get" becomes https, its host and 443; a grant of POST alone adds nothing.
    bool get = false;
    for (const base::Str& m : g->methods) get |= base::StrEqI(m, "GET");
    // A grant without a port names its scheme's default one.
    u16 port = g->has_port ? g->port : base::StrEq(g->scheme, "http") ? (u16)80 : (u16)443;
    if (get) out[(*count)++] = wry::AllowedOrigin{g->scheme, g->host, port};
  }
  return out;
}

// The kind recorded here is what Materialize later uses to choose between the message and the load
// callback.
bool RecordListener(shell::PayloadBuild* build, const ComponentArgument* args, i32 count, u8 kind, const char* name) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentCallback)
    return build->Fail(base::fmt("%s expects a listener", name));
  Op* op = NewOp<Op>(build, kind);
  if (!op) return build->Fail(base::fmt("%s expects a listener", name));
  op->listener = args[0];
  return true;
}

}  // namespace

// --- Page handlers ---

bool OnNavigate(void* context, base::Str url) {
  Bridge* b = Open(context);
  // A closed bridge refuses every navigation, "about:" addresses included.
  if (!b) return false;
  if (MayLoadDocument(*b->capabilities, url)) return true;
  base::log(base::fmt("blocked a WebView navigation to `%s`; it is not granted\n", url));
  return false;
}

void OnIpc(void* context, base::Str url, base::Str text) {
  Bridge* b = Open(context);
  // No "about:" exception: a blank page holds whatever script a granted page wrote into it.
  if (!b || !b->SenderGranted(url)) {
    base::log(base::fmt("dropped a WebView message from `%s`; it is not granted\n", url));
    return;
  }
  // Measured in bytes, and a message of exactly the limit passes. The test comes before Enqueue,
  // which would copy the whole text to the heap.
  if (text.len > kMessageLimit) {
    base::log(base::fmt("dropped a %d byte WebView message; the limit is %d\n", text.len, kMessageLimit));
    return;
  }
  // The result is not needed: an event that was not queued is simply lost, and Enqueue has already
  // logged a full queue.
  b->Enqueue(BridgeEvent::Message, text);
}

void OnPageLoad(void* context, wry::PageLoadEvent event, base::Str url) {
  Bridge* b = Open(context);
  // Only a finished load counts. The document rule lets "about:" pages through, so a blank page
  // can reach on_load although its messages need a grant.
  if (!b || event != wry::PageLoadFinished || !MayLoadDocument(*b->capabilities, url)) return;
  b->Enqueue(BridgeEvent::Load, url);
}

// Needs no bridge, so the answer is the same whatever state the bridge is in.
bool RefuseDownload(void*, base::Str url, base::Str*) {
  base::log(base::fmt("refused a WebView download of `%s`; script web views do not download files\n", url));
  return false;
}

// --- The state ---

bool NewWebViewState(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::Str("WebViewState expects one http or https URL"));
  base::Str url = args[0].text;
  const Capabilities& current = CurrentCapabilities();
  base::Str error;
  // Checked before anything is created, so a refused address leaves no state, bridge or page
  // behind.
  if (!WebUrlAccepted(current, url, "WebViewState", &error)) return build->Fail(error);
  ShellWebView* s = build->New<ShellWebView>();
  if (!s) return build->Fail(base::Str("WebViewState could not create a webview: out of memory"));
  s->app = build->app;
  s->follow_app = true;
  // The state keeps its own copy of the grants. The handlers, load_url and evaluate_script ask
  // this copy from now on, not CurrentCapabilities.
  s->capabilities.CopyFrom(current);

  Entity<Bridge> bridge = build->app ? EntityNewState<Bridge>(build->app) : Entity<Bridge>{kNoEntity};
  // Stored at once, so that ~ShellWebView can find and drop the bridge even when a later step
  // fails.
  s->bridge = bridge.id;
  Bridge* b = build->app ? EntityGet(build->app, bridge) : nullptr;
  if (b) {
    // Points into the state, which is why ~ShellWebView clears it before the copy goes. It must be
    // set before WebViewNew: while it is null, Open rejects the bridge and OnNavigate would refuse
    // the page's first address.
    b->capabilities = &s->capabilities;
    b->window = build->window;
    b->app = build->app;
    // PostDrain addresses its listener by this id.
    b->self = bridge.id;
  }
  if (b && build->window) {
    wry::WebViewAttributes attributes;
    // A raw pointer, valid only as long as the bridge entity. ~ShellWebView resets the native
    // handlers before it drops the bridge.
    attributes.handlers.user_data = b;
    attributes.handlers.on_navigation = &OnNavigate;
    attributes.handlers.on_ipc = &OnIpc;
    attributes.handlers.on_page_load = &OnPageLoad;
    attributes.handlers.on_download_start = &RefuseDownload;
    attributes.url = url;
    attributes.restrict_loads = 1;
    // Built from the state's copy, so the borrowed strings outlast this call; the array itself
    // lives in the build arena.
    attributes.allowed_origins = GrantedOrigins(s->capabilities, build->arena, &attributes.allowed_origin_count);
    Ctx ctx{build->app, build->window, nullptr, kNoEntity, 0};
    s->view = WebViewNew(&ctx, &attributes);
  }
  // Page looks for a native view, so an entity that WebViewNew made without one also counts as a
  // failed creation.
  if (b && Page(s)) {
    // Gives the page its appearance before it is first drawn by Materialize, whose own ApplyTheme
    // call then returns at once unless the wanted value has changed.
    if (!s->ApplyTheme(build->app))
      return build->Fail(base::Str("WebViewState could not create a webview: set_theme failed"));
    return true;
  }
  return CreationFailed(build);
}

bool LoadUrl(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  auto* s = static_cast<ShellWebView*>(state);
  if (!OneString(call, args, count, "WebViewState.load_url")) return false;
  base::Str error;
  // With a null state the address check is skipped and error stays empty, hence the general
  // message in that case.
  if (!s || !WebUrlAccepted(s->capabilities, args[0].text, "WebViewState.load_url", &error))
    return call->Fail(s ? error : base::Str("WebViewState.load_url could not navigate"));
  vorn::WebView* page = Page(s);
  if (!page || !wry::WebViewLoadUrlWithHeaders(WebViewRaw(page), args[0].text, nullptr, 0))
    return call->Fail(base::Str("WebViewState.load_url could not navigate"));
  return Done(call);
}

bool Url(StateCall* call, void* state, const ComponentDataValue*, i32 count) {
  if (count != 0) return call->Fail(base::Str("WebViewState.url expects no arguments"));
  vorn::WebView* page = Page(static_cast<ShellWebView*>(state));
  base::Str url = page ? wry::WebViewUrlTemp(WebViewRaw(page)) : base::Str();
  if (!url.s || url.len == 0) return call->Fail(base::Str("WebViewState.url could not be read"));
  // Copied into the call's arena, so the result does not depend on how long the page's temporary
  // string lasts.
  call->result = ComponentDataValue::String(base::StrDup(call->arena, url));
  return true;
}

bool Back(StateCall* call, void* state, const ComponentDataValue*, i32 count) {
  return History(call, static_cast<ShellWebView*>(state), count, "WebViewState.back", "history.back();");
}

bool Forward(StateCall* call, void* state, const ComponentDataValue*, i32 count) {
  return History(call, static_cast<ShellWebView*>(state), count, "WebViewState.forward", "history.forward();");
}

bool Reload(StateCall* call, void* state, const ComponentDataValue*, i32 count) {
  if (count != 0) return call->Fail(base::Str("WebViewState.reload expects no arguments"));
  vorn::WebView* page = Page(static_cast<ShellWebView*>(state));
  if (!page || !wry::WebViewReload(WebViewRaw(page))) return call->Fail(base::Str("WebViewState.reload failed"));
  return Done(call);
}

// The upper bound is the largest finite double, so only infinity exceeds it: 0, -1 and infinity
// are refused, while 0.5 and 1.5 go on to the page.
bool SetZoom(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  // Positive and finite, subnormal numbers included: NaN fails the comparison.
  bool ok = args && count == 1 && args[0].kind == shell::ComponentDataNumber && args[0].number > 0 &&
            args[0].number <= 1.7976931348623157e308;
  if (!ok)
    return call->Fail(base::Str("WebViewState.set_zoom expects a positive number, where 1 is the page's natural size"));
  vorn::WebView* page = Page(static_cast<ShellWebView*>(state));
  if (!page || !WebViewSetPageZoom(page, args[0].number))
    return call->Fail(base::Str("WebViewState.set_zoom could not be applied"));
  return Done(call);
}

bool Zoom(StateCall* call, void* state, const ComponentDataValue*, i32 count) {
  if (count != 0) return call->Fail(base::Str("WebViewState.zoom expects no arguments"));
  vorn::WebView* page = Page(static_cast<ShellWebView*>(state));
  if (!page) return call->Fail(base::Str("WebViewState.zoom could not be read"));
  call->result = ComponentDataValue::Number(WebViewPageZoom(page));
  return true;
}

bool SetTheme(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  if (!OneString(call, args, count, "WebViewState.set_theme")) return false;
  static const char* const kThemes[] = {"auto", "light", "dark", "system"};
  i32 at = -1;
  for (i32 i = 0; i < 4 && at < 0; i++)
    if (base::StrEq(args[0].text, kThemes[i])) at = i;
  if (at < 0)
    return call->Fail(base::fmt("WebViewState.set_theme expects \"auto\", \"light\", \"dark\" or \"system\", got `%s`",
                                args[0].text));
  auto* s = static_cast<ShellWebView*>(state);
  if (!s) return call->Fail(base::Str("WebViewState.set_theme could not be applied"));
  // "auto" leaves the stored theme as it was, since ApplyTheme ignores it while following the app.
  if (at == 0) {
    s->follow_app = true;
  } else {
    s->follow_app = false;
    // The names after "auto" line up with the state's values: "light" at 1 becomes 0, "dark" at 2
    // becomes 1 and "system" at 3 becomes 2. ApplyTheme translates these to the page's own
    // numbering.
    s->theme = (u8)(at - 1);
  }
  // A failure keeps the new choice in the state, and the next Materialize tries to apply it again.
  if (!s->ApplyTheme(call->app)) return call->Fail(base::Str("WebViewState.set_theme could not be applied"));
  return Done(call);
}

bool EvaluateScript(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  if (!OneString(call, args, count, "WebViewState.evaluate_script")) return false;
  auto* s = static_cast<ShellWebView*>(state);
  vorn::WebView* page = Page(s);
  // The grant is asked for the document shown now, not the address the state was created with,
  // because the page may have navigated since. A null state gives a null page, so capabilities is
  // read only from a real state.
  base::Str url = page ? wry::WebViewUrlTemp(WebViewRaw(page)) : base::Str();
  if (!page || !MayLoadDocument(s->capabilities, url))
    return call->Fail(base::fmt("WebViewState.evaluate_script cannot run in `%s`; it is not granted", url));
  if (!wry::WebViewEval(WebViewRaw(page), args[0].text))
    return call->Fail(base::Str("WebViewState.evaluate_script could not run"));
  // The result is null: the script's own value is not handed back.
  return Done(call);
}

// --- The component ---

bool Construct(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentState)
    return build->Fail(base::Str("WebView expects one WebViewState"));
  // The payload holds the argument that names the state, not the state itself; Materialize looks
  // the state up through it on each request.
  auto* copy = build->New<ComponentArgument>();
  if (!copy) return build->Fail(base::Str("WebView expects one WebViewState"));
  *copy = args[0];
  return true;
}

bool RecordMessage(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordListener(build, args, count, OpMessage, "WebView.on_message");
}

bool RecordLoad(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordListener(build, args, count, OpLoad, "WebView.on_load");
}

El* Materialize(shell::MaterializeRequest* request) {
  const ComponentArgument* handle = PayloadAs<ComponentArgument>(&request->payload);
  if (!handle) {
    request->Fail(base::Str("WebView received an incompatible payload"));
    return nullptr;
  }
  if (request->ChildrenLen() > 0) {
    request->Fail(base::Str("WebView does not accept children"));
    return nullptr;
  }
  auto* s = static_cast<ShellWebView*>(request->State(*handle, "WebViewState"));
  if (!s) return nullptr;
  Ctx* ctx = request->ctx;
  Bridge* b = EntityGet(ctx->app, Entity<Bridge>{s->bridge});
  if (!b) {
    request->Fail(base::Str("WebViewState has no page"));
    return nullptr;
  }
  // Deliver needs a runtime, so an event drained before the first Materialize is freed without
  // reaching a listener.
  b->runtime = request->runtime;
  // Cleared first, so that a listener left out of this description stops being called. If one kind
  // was recorded twice, the op visited last wins.
  b->message_callback.id = 0;
  b->load_callback.id = 0;
  EachMethod<Op>(request, [&](const Op& op) {
    const ComponentArgument* listener = op.listener.Some();
    // Id 0 means no listener, and Deliver skips it.
    u64 id = listener && listener->kind == shell::ArgumentCallback ? listener->callback : 0;
    (op.kind == OpMessage ? b->message_callback : b->load_callback).id = id;
  });
  // This is where a page that follows the app picks up a changed theme: from light to dark the
  // wanted value goes from 0 to 1 and the page is told once.
  if (!s->ApplyTheme(ctx->app)) {
    request->Fail(base::Str("WebView could not apply its theme"));
    return nullptr;
  }
  El* container = Div(ctx->arena);
  if (!container) return nullptr;
  // The web view sits inside a plain container, and the component's style goes on that container.
  container->Child(WebViewEl(s->view, ctx));
  return request->ApplyStyle(container);
}

}  // namespace vorn::component_shell::media::webview
