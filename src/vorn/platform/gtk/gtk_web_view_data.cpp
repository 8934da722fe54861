// The data side of the WebKitGTK web view body: one web context per data store (the default one,
// one ephemeral one, or one per store id under "webview/<uuid>" in the data folder), custom URL
// schemes registered once per context (secure and CORS-enabled) and routed to the web view whose
// page asks, answers handed back on the main thread, cookies read and written through the
// context's cookie manager with a wait of at most one second, downloads named in the user's
// Downloads folder without replacing a file, and clearing the store.

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/platform/gtk/gtk_web_view_internal.h"

namespace vorn {

namespace {

// --- Custom scheme requests ---

struct SchemeTask {
  // The task holds its own reference on the request, taken in OnSchemeRequest and given back in
  // FreeTask, because the answer may come after the WebKit callback has returned.
  WebKitURISchemeRequest* request;
  // One counted reference on the set the task waits in, so the set outlives the view while answers
  // are still due.
  GtkSchemeTasks* set;
};

// The count is a plain int without a lock, so it may be changed on the main thread only.
// ForgetTask posts its work there for that reason.
void ReleaseTasks(GtkSchemeTasks* set) {
  if (--set->refs > 0) return;
  set->tasks.Free();
  delete set;
}

// Takes the task out of its set; true when it was still waiting for its answer.
bool TakeTask(SchemeTask* t) {
  // A task is found by its pointer. The result is the set's alive flag, not merely that the task
  // was found: after GtkWryDropSchemeTasks a waiting task is still removed here, but its request
  // must not be finished.
  GtkSchemeTasks* set = t->set;
  for (int i = 0; i < set->tasks.len; i++) {
    if (set->tasks[i] != t) continue;
    set->tasks.RemoveAt(i);
    return set->alive;
  }
  return false;
}

// Call this after TakeTask, never before it: the set would otherwise keep a dangling pointer to
// the task. The set may be deleted here if this was its last reference.
void FreeTask(SchemeTask* t) {
  g_object_unref(t->request);
  ReleaseTasks(t->set);
  delete t;
}

void FinishSchemeRequest(WebKitURISchemeRequest* request, const wry::Response* a) {
  // The body belongs to the caller, while WebKit reads the stream after this function has
  // returned, so the stream gets a copy that it frees itself. An empty body becomes a null buffer
  // of length 0.
  void* copy = a->body_length > 0 ? g_memdup2(a->body, (gsize)a->body_length) : nullptr;
  GInputStream* stream = g_memory_input_stream_new_from_data(copy, a->body_length, g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, a->body_length);
  webkit_uri_scheme_response_set_status(response, (guint)a->status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (int i = 0; i < a->header_count; i++) {
    std::string name = GtkWebViewStd(a->headers[i].name), value = GtkWebViewStd(a->headers[i].value);
    // Replace rather than append: when the host gives the same header name twice, the later value
    // stands.
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
    // WebKit keeps the content type apart from the headers, so it is set on the response as well.
    // Header names compare without regard to case, so "content-type" matches too.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
  }
  // The response takes over the headers here, which is why they are not freed below, unlike the
  // response and the stream.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Ends a task with an answer. If the view has gone, the request is left unfinished and only the
// references are given back. The task is deleted here, so a task may end through this function or
// through ForgetTask, but not through both.
void DeliverTask(void* task, const wry::Response* response) {
  SchemeTask* t = static_cast<SchemeTask*>(task);
  if (TakeTask(t)) FinishSchemeRequest(t->request, response);
  FreeTask(t);
}

void DropTaskOnMain(SchemeTask* t) {
  TakeTask(t);
  FreeTask(t);
}

// Ends a task that gets no answer. Nothing is touched on the calling thread; the set and its count
// change later, in DropTaskOnMain.
void ForgetTask(void* task) { ExecPostNow(base::MakeFunc0(&DropTaskOnMain, static_cast<SchemeTask*>(task))); }

// Reads the body in pieces of at most 1024 bytes; more than the limit stops early (the request
// is then answered 413 without reaching the host).
std::vector<u8> ReadBody(WebKitURISchemeRequest* request) {
  std::vector<u8> body;
  GInputStream* in = webkit_uri_scheme_request_get_http_body(request);
  if (!in) return body;
  u8 chunk[1024];
  for (;;) {
    gssize n = g_input_stream_read(in, chunk, sizeof chunk, nullptr, nullptr);
    if (n <= 0) break;
    body.insert(body.end(), chunk, chunk + n);
    // The check follows the append, so the result can exceed the limit by up to one chunk. With a
    // limit L, a body of L bytes is read on, and the next read leaves between L + 1 and L + 1024
    // bytes, which marks it as too large.
    if ((i64)body.size() > wry::kRequestBodyMax) break;
  }
  g_input_stream_close(in, nullptr, nullptr);
  g_object_unref(in);
  return body;
}

// Gives the position in the view's protocol list that DispatchSchemeRequest expects, or -1 when
// this view does not serve the scheme, even if another view on the same context does.
int ProtocolIndex(wry::WebView* v, const char* scheme) {
  for (int i = 0; i < v->protocols.len; i++)
    if (GtkWebViewStd(v->protocols[i].name) == scheme) return i;
  return -1;
}

// One handler serves all views of a context, so it carries no user data and finds the view through
// the page that asks. A request without a known view or protocol is finished with an error at
// once, so that the page does not wait for it.
void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
  GtkWryView* r = GtkWryOfPage(webkit_uri_scheme_request_get_web_view(request));
  int index = r ? ProtocolIndex(r->owner, webkit_uri_scheme_request_get_scheme(request)) : -1;
  if (index < 0) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no web view serves this request");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  std::vector<wry::Header> headers;
  SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request);
  SoupMessageHeadersIter it;
  const char *name, *value;
  if (h) soup_message_headers_iter_init(&it, h);
  while (h && soup_message_headers_iter_next(&it, &name, &value))
    headers.push_back(wry::Header{GtkWebViewStrTemp(name), GtkWebViewStrTemp(value)});
  std::vector<u8> body = ReadBody(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // The request points into the local headers and body, so those pointers hold only until this
  // function returns. Empty lists are passed as null with a count of 0.
  wry::Request req{
      GtkWebViewStrTemp(method ? method : "GET"), GtkWebViewStrTemp(webkit_uri_scheme_request_get_uri(request)),
      headers.empty() ? nullptr : headers.data(), (i32)headers.size(),
      body.empty() ? nullptr : body.data(),       (i32)body.size()};
  // The task must be counted and listed before the dispatch: an answer given during that call runs
  // DeliverTask, which deletes the task and finishes the request only if it finds it in the set.
  SchemeTask* t = new SchemeTask{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), r->tasks};
  r->tasks->refs++;
  r->tasks->tasks.Append(t);
  wry::DispatchSchemeRequest(r->owner, index, &req, t, &DeliverTask, &ForgetTask);
}

// --- Contexts ---

bool Reserved(const std::string& scheme) {
  // Schemes a host may not take over. The comparison ignores case, so "HTTPS" is refused as well,
  // and an empty name counts as reserved.
  static const char* const kOwn[] = {"http", "https", "file", "data",       "about",
                                     "blob", "ws",    "wss",  "javascript", "ftp"};
  for (const char* s : kOwn)
    if (g_ascii_strcasecmp(s, scheme.c_str()) == 0) return true;
  return scheme.empty();
}

// The set of schemes registered through this code, kept on the context itself so that it is
// destroyed with it. It is created at first use and owns its keys, hence the g_strdup where a name
// is added.
GHashTable* SchemesOf(WebKitWebContext* ctx) {
  GHashTable* t = static_cast<GHashTable*>(g_object_get_data(G_OBJECT(ctx), "vorn-wry-schemes"));
  if (t) return t;
  t = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, nullptr);
  g_object_set_data_full(G_OBJECT(ctx), "vorn-wry-schemes", t, (GDestroyNotify)g_hash_table_destroy);
  return t;
}

// Registers the view's schemes on the context; a context the host supplied keeps the handlers it
// already has (those protocols are dropped from the view). False when one cannot be registered.
bool RegisterSchemes(wry::WebView* v, WebKitWebContext* ctx, bool supplied) {
  GHashTable* known = SchemesOf(ctx);
  for (int i = 0; i < v->protocols.len; i++) {
    std::string name = GtkWebViewStd(v->protocols[i].name);
    // A refused name ends the whole registration. Schemes registered earlier in the loop stay on
    // the context and in its set.
    if (Reserved(name)) {
      base::logf("wry: could not register the custom protocol '%s'\n", name.c_str());
      return false;
    }
    if (g_hash_table_contains(known, name.c_str())) {
      // The decrement makes the loop visit the same position again. With two protocols and the
      // first one removed, i goes from 0 to -1 and back to 0, where the second now stands.
      if (supplied) base::StrFree(v->protocols[i].name), v->protocols.RemoveAt(i--);
      // On a context that was not supplied, the view keeps the protocol: the handler registered
      // earlier finds this view by its page.
      continue;
    }
    webkit_web_context_register_uri_scheme(ctx, name.c_str(), &OnSchemeRequest, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
    g_hash_table_add(known, g_strdup(name.c_str()));
  }
  return true;
}

// Declared ahead because Watched connects it, while its body stands with the other download
// handlers.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer);

// Connects the download handler once per context. Views share contexts, and a second connection
// would run OnDownloadStarted twice for one download, with two references and doubled reports to
// the host.
WebKitWebContext* Watched(WebKitWebContext* ctx) {
  if (!g_object_get_data(G_OBJECT(ctx), "vorn-wry-downloads")) {
    g_signal_connect(ctx, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
    g_object_set_data(G_OBJECT(ctx), "vorn-wry-downloads", GINT_TO_POINTER(1));
  }
  return ctx;
}

// A context and the id it was made for. The empty id stands for the one ephemeral context.
struct Store {
  std::string id;
  WebKitWebContext* context;
};
std::vector<Store> gStores;  // contexts made here live for the process: every view of a store shares one

// Needs 16 bytes and writes them in lower-case hex, in groups of 4, 2, 2, 2 and 6 bytes. The bytes
// 0 to 15 give "00010203-0405-0607-0809-0a0b0c0d0e0f". The text is never empty, so it cannot
// collide with the ephemeral store's id.
std::string UuidText(const u8* b) {
  return std::string(base::fmt("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                               b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15])
                         .s);
}

// Finds or makes the context of a store. The result is borrowed: gStores keeps the reference, and
// GtkWryContextFor adds one for the view.
WebKitWebContext* StoreContext(const std::string& id) {
  for (Store& s : gStores)
    if (s.id == id) return s.context;
  WebKitWebContext* ctx = nullptr;
  if (id.empty()) {
    ctx = webkit_web_context_new_ephemeral();
  } else {
    std::string dir = std::string(base::PlatShellDataDir()) + "/webview/" + id;
    WebKitWebsiteDataManager* m = webkit_website_data_manager_new(
        "base-data-directory", dir.c_str(), "base-cache-directory", (dir + "/cache").c_str(), nullptr);
    ctx = webkit_web_context_new_with_website_data_manager(m);
    // The context holds its own reference on the data manager, so the one from its creation is
    // given back.
    g_object_unref(m);
  }
  gStores.push_back(Store{id, ctx});
  return ctx;
}

}  // namespace

// --- Content rules of a restricted page ---

namespace {

// Where WebKit keeps compiled content rules: one folder of the user's, beside nothing else.
std::string RulesFolder() {
  return std::string(g_get_tmp_dir()) + "/vorn-wry-rules-" + std::to_string((unsigned long)getuid());
}

// Completion of the compile begun in GtkWryRestrictLoads. It installs the filter first and only
// then starts the load that was held back, so the page does not load without its rules.
void OnRulesCompiled(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
  // Gives back the store reference created in GtkWryRestrictLoads, which was kept until this
  // completion.
  g_object_unref(source);
  // A page freed meanwhile cancelled the compile: its record is gone.
  if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    if (filter) webkit_user_content_filter_unref(filter);
    return;
  }
  // The record may be used only from here on, after the cancelled case has returned.
  GtkWryView* r = static_cast<GtkWryView*>(data);
  r->rulesPending = false;
  if (!filter) {
    base::log(base::fmt("wry: the page's content rules could not be compiled (%s); it loads nothing\n",
                        base::Str(error && error->message ? error->message : "no reason")));
    if (error) g_error_free(error);
    // The held address stays unloaded after a failure, since the load below is not reached.
    r->rulesFailed = true;
    return;
  }
  webkit_user_content_manager_add_filter(r->content, filter);
  webkit_user_content_filter_unref(filter);
  if (!r->heldUrl.empty() && r->owner) {
    std::string url;
    // The swap empties the held address before the load starts, so it is not loaded a second time.
    url.swap(r->heldUrl);
    WebKitURIRequest* req = webkit_uri_request_new(url.c_str());
    webkit_web_view_load_request(r->page, req);
    g_object_unref(req);
  }
}

}  // namespace

// Starts compiling the page's content rules. True means only that the compile has begun:
// rulesPending stays set until OnRulesCompiled runs. False means nothing was started and no
// completion will come.
bool GtkWryRestrictLoads(GtkWryView* r, const wry::WebViewAttributes* a) {
  base::Str json = wry::ContentRulesJsonTemp(a->allowed_origins, a->allowed_origin_count);
  std::string folder = RulesFolder();
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    base::log(base::Str("wry: no folder for the page's content rules; it loads nothing\n"));
    return false;
  }
  // Pages with the same rules share one compiled list.
  std::string id = "vorn-" + std::to_string(base::Fnv1a64(base::kFnv64Offset, json.s, (size_t)json.len));
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
  // g_bytes_new copies the text, so the temporary JSON need not last until the compile ends.
  GBytes* source = g_bytes_new(json.s, (gsize)json.len);
  r->rulesPending = true;
  webkit_user_content_filter_store_save(store, id.c_str(), source, r->cancel, &OnRulesCompiled, r);
  g_bytes_unref(source);
  return true;
}

// Chooses the context in a fixed order: one supplied by the host, then incognito, then a store id,
// then the default. A view that is incognito and also has a store id therefore gets the ephemeral
// context. The caller owns one reference on the result; null means a scheme could not be
// registered.
WebKitWebContext* GtkWryContextFor(wry::WebView* v, const wry::WebViewAttributes* a) {
  WebKitWebContext* ctx = nullptr;
  bool supplied = a->configuration && WEBKIT_IS_WEB_CONTEXT(a->configuration);
  if (supplied) {
    ctx = WEBKIT_WEB_CONTEXT(a->configuration);
  } else if (a->incognito) {
    ctx = StoreContext("");
  } else if (a->has_data_store_id) {
    ctx = StoreContext(UuidText(a->data_store_id));
  } else {
    ctx = webkit_web_context_get_default();
  }
  if (!RegisterSchemes(v, ctx, supplied)) return nullptr;
  return WEBKIT_WEB_CONTEXT(g_object_ref(Watched(ctx)));
}

// Cuts the view off from its waiting requests. Tasks still out keep the set in memory, and each
// one finds alive false when it ends, so its request is not answered. The last of them deletes the
// set. A second call does nothing.
void GtkWryDropSchemeTasks(GtkWryView* r) {
  if (!r->tasks) return;
  r->tasks->alive = false;
  ReleaseTasks(r->tasks);
  r->tasks = nullptr;
}

// --- Cookies ---

namespace {

// The result of one cookie store call, shared by the waiter and the completion (which may come
// after the waiter gave up).
struct CookieCall {
  // One reference for the waiter and one for the completion. After a timeout the waiter's release
  // leaves 1, and the late completion brings it to 0 and frees the call and its cookies.
  int refs = 2;
  bool done = false;
  bool ok = false;
  GList* cookies = nullptr;
};

void ReleaseCall(CookieCall* c) {
  if (--c->refs > 0) return;
  g_list_free_full(c->cookies, (GDestroyNotify)soup_cookie_free);
  delete c;
}

bool gCookieWait = false;  // a cookie call waiting: nested calls are refused

// Runs the default main loop in place until the completion sets done or a second has passed. Other
// events are handled meanwhile, including ones that free the view, so callers must not rely on
// earlier pointers to it afterwards.
bool Wait(CookieCall* call) {
  gint64 deadline = g_get_monotonic_time() + G_USEC_PER_SEC;
  // The iteration does not block, because a blocking one could sleep past the deadline when no
  // event arrives. The pause of 2 ms keeps an idle loop from using a full processor core.
  while (!call->done && g_get_monotonic_time() < deadline)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  if (!call->done) base::log(base::Str("wry: timed out waiting for cookies response\n"));
  return call->done;
}

void CookiesDone(GObject* source, GAsyncResult* result, gpointer data) {
  CookieCall* c = static_cast<CookieCall*>(data);
  // The list now belongs to the call and is freed with it, which happens right below if the waiter
  // has already given up.
  c->cookies = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
  c->ok = true, c->done = true;
  ReleaseCall(c);
}

void DeleteDone(GObject* source, GAsyncResult* result, gpointer data) {
  CookieCall* c = static_cast<CookieCall*>(data);
  c->ok = webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
  c->done = true;
  ReleaseCall(c);
}

void AddDone(GObject* source, GAsyncResult* result, gpointer data) {
  CookieCall* c = static_cast<CookieCall*>(data);
  c->ok = webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
  c->done = true;
  ReleaseCall(c);
}

wry::Cookie CookieOf(SoupCookie* s) {
  wry::Cookie c;
  c.name = GtkWebViewStrTemp(soup_cookie_get_name(s)), c.value = GtkWebViewStrTemp(soup_cookie_get_value(s));
  c.domain = GtkWebViewStrTemp(soup_cookie_get_domain(s)), c.path = GtkWebViewStrTemp(soup_cookie_get_path(s));
  c.has_http_only = 1, c.http_only = soup_cookie_get_http_only(s) ? 1 : 0;
  c.has_secure = 1, c.secure = soup_cookie_get_secure(s) ? 1 : 0;
  SoupSameSitePolicy p = soup_cookie_get_same_site_policy(s);
  // Same-site values on the host's side: 0 for none, 1 for lax, 2 for strict. SoupCookieOf maps 1
  // and 2 back the same way.
  c.has_same_site = 1, c.same_site = p == SOUP_SAME_SITE_POLICY_LAX ? 1 : p == SOUP_SAME_SITE_POLICY_STRICT ? 2 : 0;
  GDateTime* expires = soup_cookie_get_expires(s);
  // A cookie without an expiry date is a session cookie; its expires value is then 0 and
  // has_expires tells that it means nothing.
  c.session = expires ? 0 : 1;
  c.has_expires = expires ? 1 : 0;
  c.expires = expires ? g_date_time_to_unix(expires) : 0;
  return c;
}

SoupCookie* SoupCookieOf(const wry::Cookie* c) {
  // An age of -1 makes a session cookie. A maximum age wins over an expiry date: with max_age 3600
  // and an expiry both given, the cookie lasts an hour and the date is ignored.
  SoupCookie* s =
      soup_cookie_new(GtkWebViewStd(c->name).c_str(), GtkWebViewStd(c->value).c_str(), GtkWebViewStd(c->domain).c_str(),
                      GtkWebViewStd(c->path).c_str(), c->has_max_age ? (int)c->max_age : -1);
  if (!c->has_max_age && c->has_expires) {
    GDateTime* at = g_date_time_new_from_unix_utc(c->expires);
    // A time outside GLib's date range yields null, and the cookie then stays a session cookie.
    if (at) soup_cookie_set_expires(s, at), g_date_time_unref(at);
  }
  if (c->has_secure) soup_cookie_set_secure(s, c->secure != 0);
  if (c->has_http_only) soup_cookie_set_http_only(s, c->http_only != 0);
  if (c->has_same_site && c->same_site != 0)
    soup_cookie_set_same_site_policy(s, c->same_site == 2 ? SOUP_SAME_SITE_POLICY_STRICT : SOUP_SAME_SITE_POLICY_LAX);
  return s;
}

// Runs one cookie store call and waits for it, holding the page so that the view can be freed
// meanwhile (the main loop runs) without the call touching freed memory; the view is looked up
// again afterwards.
bool RunCookieCall(wry::WebView* v, void (*start)(WebKitCookieManager*, CookieCall*, void*), void* arg,
                   wry::CookieList* out) {
  GtkWryView* r = GtkWryOf(v);
  // Refusing a nested call matters because Wait runs the main loop, where a handler may ask for
  // cookies again. The output list is left untouched in this case.
  if (gCookieWait || !r) return false;
  WebKitWebView* page = WEBKIT_WEB_VIEW(g_object_ref(r->page));
  CookieCall* call = new CookieCall();
  start(webkit_web_context_get_cookie_manager(r->context), call, arg);
  gCookieWait = true;
  bool done = Wait(call);
  gCookieWait = false;
  // The record r may be gone by now, so only the held page is used to ask whether its view still
  // exists.
  bool ok = done && call->ok && GtkWryOfPage(page) != nullptr;
  for (GList* l = call->cookies; ok && out && l; l = l->next)
    ok = wry::CookieListAppendCopy(out, CookieOf((SoupCookie*)l->data));
  // A failure part way through the copying frees what was already added, so the caller gets the
  // full list or none.
  if (!ok && out) wry::CookieListFree(out);
  ReleaseCall(call);
  g_object_unref(page);
  return ok;
}

void StartGetAll(WebKitCookieManager* m, CookieCall* c, void*) {
  webkit_cookie_manager_get_all_cookies(m, nullptr, &CookiesDone, c);
}
void StartAdd(WebKitCookieManager* m, CookieCall* c, void* cookie) {
  SoupCookie* s = SoupCookieOf(static_cast<const wry::Cookie*>(cookie));
  webkit_cookie_manager_add_cookie(m, s, nullptr, &AddDone, c);
  // The cookie is needed only to start the call, not until its completion.
  soup_cookie_free(s);
}
void StartDelete(WebKitCookieManager* m, CookieCall* c, void* cookie) {
  SoupCookie* s = SoupCookieOf(static_cast<const wry::Cookie*>(cookie));
  webkit_cookie_manager_delete_cookie(m, s, nullptr, &DeleteDone, c);
  soup_cookie_free(s);
}

}  // namespace

bool GtkWryCookies(wry::WebView* v, wry::CookieList* out) { return RunCookieCall(v, &StartGetAll, nullptr, out); }

bool GtkWryCookieChange(wry::WebView* v, const wry::Cookie* cookie, bool remove) {
  // The cast only fits the untyped argument; both start functions read the cookie as const.
  return RunCookieCall(v, remove ? &StartDelete : &StartAdd, const_cast<wry::Cookie*>(cookie), nullptr);
}

// Clears the data of the whole context, so other views sharing the store lose theirs too. A time
// span of 0 means data of any age. The call only starts the clearing and returns without waiting.
void GtkWryClearData(wry::WebView* v) {
  WebKitWebsiteDataManager* m = webkit_web_context_get_website_data_manager(GtkWryOf(v)->context);
  webkit_website_data_manager_clear(m, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
}

// --- Downloads ---

namespace {

base::Str DownloadUrlTemp(WebKitDownload* d) {
  WebKitURIRequest* req = webkit_download_get_request(d);
  return GtkWebViewStrTemp(req ? webkit_uri_request_get_uri(req) : nullptr);
}

// The user's Downloads folder (XDG); never the current directory.
const char* DownloadsFolder() { return g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); }

// Settles where a download goes, or cancels it. The host sees a proposed path and may change it.
// Returning TRUE tells WebKit that the decision has been made here, also after a cancel.
gboolean OnDecideDestination(WebKitDownload* d, gchar* suggested, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  wry::WebViewHandlers* h = r->owner ? &r->owner->handlers : nullptr;
  const char* folder = DownloadsFolder();
  // The host hears of every download, also without a Downloads folder to propose a path in: the
  // download then goes ahead only to a path the host gives.
  base::Str path = folder ? wry::DownloadTargetPathTemp(base::Str(folder), base::Str(suggested)) : base::Str();
  bool allowed = h && h->on_download_start && h->on_download_start(h->user_data, DownloadUrlTemp(d), &path);
  // The owner is read again because the host's callback may have closed the view. An empty path
  // counts as a refusal.
  if (allowed && r->owner && path.s && path.len > 0) {
    // Only an absolute path can become a file URI. A relative path from the host gives null, and
    // the download is cancelled below.
    char* uri = g_filename_to_uri(GtkWebViewStd(path).c_str(), nullptr, nullptr);
    webkit_download_set_allow_overwrite(d, FALSE);
    if (uri) webkit_download_set_destination(d, uri);
    g_free(uri);
    if (uri) return TRUE;
  }
  webkit_download_cancel(d);
  return TRUE;
}

void OnDownloadFailed(WebKitDownload* d, GError*, gpointer) {
  // WebKit emits "finished" after "failed" as well, so the mark on the download is how
  // OnDownloadFinished tells the two outcomes apart.
  g_object_set_data(G_OBJECT(d), "vorn-wry-failed", GINT_TO_POINTER(1));
}

void OnDownloadFinished(WebKitDownload* d, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  // The download leaves the list before the host is told. If the host closes the view in that
  // callback, GtkWryCancelDownloads must not find it and release it a second time.
  for (int i = 0; i < r->downloads.len; i++)
    if (r->downloads[i] == d) r->downloads.RemoveAt(i--);
  g_signal_handlers_disconnect_by_data(d, r);
  wry::WebViewHandlers* h = r->owner ? &r->owner->handlers : nullptr;
  bool ok = !g_object_get_data(G_OBJECT(d), "vorn-wry-failed");
  if (h && h->on_download_complete) h->on_download_complete(h->user_data, DownloadUrlTemp(d), nullptr, ok);
  // Gives back the reference taken in OnDownloadStarted, last, because the address and the failure
  // mark are read from the download above.
  g_object_unref(d);
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* d, gpointer) {
  GtkWryView* r = GtkWryOfPage(webkit_download_get_web_view(d));
  wry::WebViewHandlers* h = r ? &r->owner->handlers : nullptr;
  // Cancels downloads from pages without a view here and those whose host has no download handler
  // at all.
  if (!h || (!h->on_download_start && !h->on_download_complete)) {
    webkit_download_cancel(d);
    return;
  }
  // The list holds one reference per download, released either by OnDownloadFinished or by
  // GtkWryCancelDownloads.
  r->downloads.Append(WEBKIT_DOWNLOAD(g_object_ref(d)));
  g_signal_connect(d, "decide-destination", G_CALLBACK(OnDecideDestination), r);
  g_signal_connect(d, "failed", G_CALLBACK(OnDownloadFailed), r);
  g_signal_connect(d, "finished", G_CALLBACK(OnDownloadFinished), r);
}

}  // namespace

// Downloads in progress are cancelled without telling the host.
void GtkWryCancelDownloads(GtkWryView* r) {
  for (WebKitDownload* d : r->downloads) {
    // Disconnecting must come before the cancel: cancelling makes WebKit emit "failed" and
    // "finished", and OnDownloadFinished would then change the list during this loop and release
    // the download too.
    g_signal_handlers_disconnect_by_data(d, r);
    webkit_download_cancel(d);
    g_object_unref(d);
  }
  r->downloads.Free();
}

}  // namespace vorn
