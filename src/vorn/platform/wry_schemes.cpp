// Custom URL schemes of the web view library: the protocol list, handing a request to the host
// and answering it exactly once from any thread. An answer is made safe before it reaches the
// page: a status outside 100-599 becomes 500 and headers whose name or value hold CR, LF or NUL
// are dropped (they would split the response head); "Content-Length" always states the body.
// Delivery to the page always happens on the main thread.

#include <cstdlib>
#include <cstring>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/platform/wry_native.h"

namespace wry {

namespace {

// The answer as the responder keeps it until delivery: heap copies of everything.
struct HeldAnswer {
  RequestResponder* responder;
  i32 status;
  base::Vec<Header> headers;
  u8* body;
  i32 body_length;
};

bool HeaderTextSafe(base::Str s) {
  for (int i = 0; i < s.len; i++)
    if (s.s[i] == '\r' || s.s[i] == '\n' || s.s[i] == 0) return false;
  return true;
}

// "Content-Length" first, then every safe response header; a header of the same name (exactly)
// replaces an earlier one.
void PutHeader(base::Vec<Header>* list, base::Str name, base::Str value) {
  for (Header& h : *list) {
    if (h.name.len == name.len && base::StrEqRest(h.name, name)) {
      base::StrFree(h.value);
      h.value = base::StrDup(value);
      return;
    }
  }
  list->Append(Header{base::StrDup(name), base::StrDup(value)});
}

HeldAnswer* HoldAnswer(RequestResponder* r, const Response* response) {
  HeldAnswer* a = new (std::nothrow) HeldAnswer{r, 500, {}, nullptr, 0};
  if (!a) return nullptr;
  Response none{500, nullptr, 0, nullptr, 0};
  const Response& in = response ? *response : none;
  a->status = in.status >= 100 && in.status <= 599 ? in.status : 500;
  int length = in.body && in.body_length > 0 ? in.body_length : 0;
  PutHeader(&a->headers, base::Str("Content-Length"), base::fmt("%d", length));
  for (int i = 0; i < in.header_count && in.headers; i++) {
    const Header& h = in.headers[i];
    if (h.name.len > 0 && HeaderTextSafe(h.name) && HeaderTextSafe(h.value)) PutHeader(&a->headers, h.name, h.value);
  }
  if (length > 0) {
    a->body = static_cast<u8*>(std::malloc((size_t)length));
    if (a->body) std::memcpy(a->body, in.body, (size_t)length);
    a->body_length = a->body ? length : 0;
  }
  return a;
}

void FreeAnswer(HeldAnswer* a) {
  for (Header& h : a->headers) base::StrFree(h.name), base::StrFree(h.value);
  a->headers.Free();
  std::free(a->body);
  delete a;
}

void DeliverHeld(HeldAnswer* a) {
  RequestResponder* r = a->responder;
  Response out{a->status, a->headers.els, a->headers.len, a->body, a->body_length};
  if (r->deliver) r->deliver(r->task, &out);
  FreeAnswer(a);
  delete r;
}

}  // namespace

void Respond(RequestResponder* r, const Response* response) {
  if (!r) return;
  u32 expected = 0;
  if (!r->answered.compare_exchange_strong(expected, 1)) {
    base::log(base::Str("wry: a custom protocol request was answered twice\n"));
    return;
  }
  HeldAnswer* a = HoldAnswer(r, response);
  if (!a) {
    base::log(base::Str("wry: could not build the response for a custom protocol request\n"));
    if (r->forget) r->forget(r->task);
    delete r;
    return;
  }
  vorn::ExecPostNow(base::MakeFunc0(&DeliverHeld, a));
}

void CustomProtocolDispatch(const CustomProtocol& p, base::Str webview_id, const Request* request,
                            RequestResponder* responder) {
  if (!p.handler) {
    Response error{500, nullptr, 0, nullptr, 0};
    Respond(responder, &error);
    return;
  }
  p.handler(p.user_data, webview_id, request, responder);
}

void DispatchSchemeRequest(WebView* v, int index, const Request* request, void* task,
                           void (*deliver)(void* task, const Response* response), void (*forget)(void* task)) {
  RequestResponder* r = new (std::nothrow) RequestResponder();
  if (!r) {
    if (forget) forget(task);
    return;
  }
  r->task = task, r->deliver = deliver, r->forget = forget;
  if (!v || index < 0 || index >= v->protocols.len || !request) {
    Respond(r, nullptr);
    return;
  }
  if (request->body_length > kRequestBodyMax) {
    Response tooLarge{413, nullptr, 0, nullptr, 0};
    Respond(r, &tooLarge);
    return;
  }
  CustomProtocolDispatch(v->protocols[index], WebViewId(v), request, r);
}

int CustomProtocolsAppendCopy(base::Vec<CustomProtocol>* list, const CustomProtocol& p) {
  if (!list) return -1;
  CustomProtocol copy = p;
  copy.name = base::StrDup(p.name);
  if (!list->Append(copy)) {
    base::StrFree(copy.name);
    return -1;
  }
  return list->len - 1;
}

void CustomProtocolsFree(base::Vec<CustomProtocol>* list) {
  if (!list) return;
  for (CustomProtocol& p : *list) base::StrFree(p.name);
  list->Free();
}

}  // namespace wry
