// Asynchronous HTTP requests: a job owns a private copy of the request (URL, method, body and
// every header, NUL-terminated) and its response, runs the blocking send on the worker pool and
// delivers the result on the main thread exactly once; a job that never ran is only freed.
#include <new>

#include "vorn/base/exec.h"
#include "vorn/base/http.h"

namespace vorn {

struct HttpAsyncJob {
  HttpReq req;
  base::Str url;
  base::Str method;
  base::Str body;
  HttpHeader* headers = nullptr;
  int headerCount = 0;
  HttpRsp rsp;
  base::Func1<HttpAsyncResult> callback;
  bool ok = false;
};

namespace {

// A copy that failed for want of memory (an absent text is not a failure).
bool CopyStr(base::Str from, base::Str* to) {
  *to = base::StrDup(from);
  return from.len <= 0 || to->s;
}

void HttpAsyncJobFree(HttpAsyncJob* job) {
  base::StrFree(job->url);
  base::StrFree(job->method);
  base::StrFree(job->body);
  for (int i = 0; i < job->headerCount; i++) {
    base::StrFree(job->headers[i].name);
    base::StrFree(job->headers[i].value);
  }
  delete[] job->headers;
  HttpRspFree(&job->rsp);
  delete job;
}

bool CopyHeaders(const HttpReq& req, HttpAsyncJob* job) {
  if (req.headerCount <= 0) return true;
  job->headers = new (std::nothrow) HttpHeader[req.headerCount]();
  if (!job->headers) return false;
  for (int i = 0; i < req.headerCount; i++) {
    job->headerCount = i + 1;
    if (!CopyStr(req.headers[i].name, &job->headers[i].name)) return false;
    if (!CopyStr(req.headers[i].value, &job->headers[i].value)) return false;
  }
  return true;
}

HttpAsyncJob* NewJob(const HttpReq& req, base::Func1<HttpAsyncResult> callback) {
  auto* job = new (std::nothrow) HttpAsyncJob();
  if (!job) return nullptr;
  bool ok = CopyStr(req.url, &job->url) && CopyStr(req.method, &job->method) && CopyStr(req.body, &job->body) &&
            CopyHeaders(req, job);
  if (!ok) {
    HttpAsyncJobFree(job);
    return nullptr;
  }
  job->req.url = job->url;
  job->req.method = job->method;
  job->req.body = job->body;
  job->req.headers = job->headers;
  job->req.headerCount = job->headerCount;
  job->req.noRedirect = req.noRedirect;
  job->req.timeoutMs = req.timeoutMs;  // the caller's limit holds for the asynchronous form too
  job->req.maxBody = req.maxBody;
  job->callback = callback;
  return job;
}

void HttpAsyncWork(HttpAsyncJob* job) { job->ok = HttpSend(job->req, &job->rsp); }

void HttpAsyncDone(HttpAsyncJob* job) {
  job->callback.Call(HttpAsyncResult{job->ok, &job->rsp});
  HttpAsyncJobFree(job);
}

bool HttpAsyncLaunch(HttpAsyncJob* job) {
  int id = ExecSpawn(base::MakeFunc0(HttpAsyncWork, job), base::MakeFunc0(HttpAsyncDone, job),
                     base::MakeFunc0(HttpAsyncJobFree, job));
  return id != 0;
}

}  // namespace

bool HttpSendAsync(const HttpReq& req, base::Func1<HttpAsyncResult> callback) {
  if (!callback.IsSet() || req.bodyReader || req.sink) return false;
  HttpAsyncJob* job = NewJob(req, callback);
  if (!job) return false;
  if (HttpAsyncLaunch(job)) return true;
  HttpAsyncJobFree(job);
  return false;
}

}  // namespace vorn
