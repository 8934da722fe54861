#pragma once
// The headless body of the web view library: no page, only the records a page would be given.
// Geometry, masks, visibility, loads and scripts are stored and counted so that tests can see
// what the kit asked of a native web view; snapshots wait until a test completes them (empty
// unless the test hands PNG bytes); pages are simulated by the test: a committed navigation,
// a custom scheme request.

#include "vorn/base/geometry.h"
#include "vorn/platform/wry_native.h"

namespace vorn {

struct HeadlessSchemeAnswer {
  i32 status = 0;
  base::Vec<wry::Header> headers;  // heap copies
  base::Vec<u8> body;
  int deliveries = 0;
};

struct HeadlessWebView {
  void* parent = nullptr;
  Bounds bounds, clip;  // points in the parent, as last set
  int geometrySets = 0;
  bool hasRegion = false;      // a mask is installed
  bool regionApplied = false;  // it also limits drawing
  base::Vec<Bounds> region;
  int regionSets = 0;
  bool visible = false;
  int visibilitySets = 0;
  bool focused = false;
  base::Str lastUrl;   // heap
  base::Str lastHtml;  // heap
  int loads = 0;
  base::Vec<base::Str> evaluated;  // heap copies, in order
  double zoom = 1;
  int theme = -1;
  struct PendingSnapshot {
    void* ctx;
    wry::SnapshotCallback callback;
  };
  base::Vec<PendingSnapshot> snapshots;
  int snapshotRequests = 0;
  wry::CookieList cookies;
  bool devtoolsOpen = false;
};

// The headless record of a web view made while the headless body was installed, or null.
HeadlessWebView* HeadlessWebViewOf(wry::WebView* view);
// A navigation committed: on_page_load (0, url), then the queued scripts run.
void HeadlessWebViewCommit(wry::WebView* view, base::Str url);
// Completes every pending snapshot with the bytes (null and 0 for an empty snapshot).
int HeadlessWebViewCompleteSnapshots(wry::WebView* view, const u8* png, int length);
// A page request to the view's custom protocol at index; the answer lands in *answer (which
// must outlive it). Main thread.
void HeadlessWebViewRequest(wry::WebView* view, int index, const wry::Request* request, HeadlessSchemeAnswer* answer);
void HeadlessSchemeAnswerFree(HeadlessSchemeAnswer* answer);

}  // namespace vorn
