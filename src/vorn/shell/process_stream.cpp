// The platform-neutral machinery of streaming child processes: UTF-8 decoding across reads, line
// splitting, the event box with its two locks (never held together), the standard-input queue
// and pump, and the core's options and timeout message. Each decoder belongs to one reader
// thread; the box is filled by up to four threads and drained only by the main thread.
#include "vorn/shell/process_stream.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "vorn/shell/codecs.h"

namespace vorn::shell {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

void ClearText(base::Str* s) {
  base::StrFree(*s);
  *s = base::Str();
}

// The length of the well-formed sequence a lead byte starts and the range of its second byte;
// 0 for a byte that starts none.
int SequenceOf(unsigned char lead, unsigned char* lo, unsigned char* hi) {
  *lo = 0x80;
  *hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead == 0xE0) *lo = 0xA0;
  if (lead == 0xED) *hi = 0x9F;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead == 0xF0) *lo = 0x90;
  if (lead == 0xF4) *hi = 0x8F;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Algorithm: walk the carry and the new bytes as one buffer; well-formed sequences are copied,
// anything else gives one U+FFFD and the walk goes on after the lead byte; a sequence cut by the
// end is carried (or, finishing, replaced).
base::Str DecodeBytes(Utf8Carry* carry, const unsigned char* bytes, int count, bool finishing) {
  int total = carry->count + count;
  if (total <= 0) {
    carry->count = 0;
    return base::Str();
  }
  unsigned char* joined = (unsigned char*)malloc((size_t)total);
  base::StrBuilder out;
  if (!joined || !out.Reserve(total * 3 + 4)) {  // each byte gives at most one U+FFFD
    free(joined);
    carry->count = 0;
    return base::Str();
  }
  std::memcpy(joined, carry->bytes, (size_t)carry->count);
  if (count > 0) std::memcpy(joined + carry->count, bytes, (size_t)count);
  carry->count = 0;
  int i = 0;
  while (i < total) {
    unsigned char c = joined[i];
    if (c < 0x80) {
      int run = i + 1;
      while (run < total && joined[run] < 0x80) run++;
      out.Append(base::Str((const char*)joined + i, run - i));
      i = run;
      continue;
    }
    unsigned char lo, hi;
    int n = SequenceOf(c, &lo, &hi);
    if (n == 0) {
      out.Append(base::Str(kReplacement, 3));
      i++;
      continue;
    }
    int k = 1;
    bool bad = false;
    for (; k < n && i + k < total; k++) {
      unsigned char b = joined[i + k];
      bool inRange = k == 1 ? (b >= lo && b <= hi) : base::Utf8IsCont(char(b));
      if (!inRange) {
        bad = true;
        break;
      }
    }
    if (bad) {
      out.Append(base::Str(kReplacement, 3));
      i++;
    } else if (k < n) {  // cut short by the end of the buffer
      if (finishing) {
        out.Append(base::Str(kReplacement, 3));
      } else {
        std::memcpy(carry->bytes, joined + i, (size_t)(total - i));
        carry->count = total - i;
      }
      break;
    } else {
      out.Append(base::Str((const char*)joined + i, n));
      i += n;
    }
  }
  free(joined);
  return out.TakeStr();
}

void QueueText(ProcessEventBox* box, int kind, base::Str text) {
  if (text.len <= 0) {
    base::StrFree(text);
    return;
  }
  ProcessStreamEvent e{};
  e.kind = (u8)kind;
  e.text = text;
  ProcessEventPush(box, e);
}

void QueueLines(ProcessEventBox* box, int kind, base::Vec<base::Str>* lines) {
  for (base::Str line : *lines) QueueText(box, kind, line);  // empty lines give no event
  lines->Free();
}

}  // namespace

void ProcessStreamEvent::Free() {
  base::StrFree(text);
  base::StrFree(signal);
  *this = ProcessStreamEvent{};
}

// --- UTF-8 ---

void Utf8CarryInit(Utf8Carry* carry) {
  if (carry) carry->count = 0;
}

base::Str Utf8CarryDecode(Utf8Carry* carry, const void* bytes, int count) {
  if (!carry) return base::Str();
  return DecodeBytes(carry, (const unsigned char*)bytes, bytes ? count : 0, false);
}

base::Str Utf8CarryFinish(Utf8Carry* carry) { return carry ? DecodeBytes(carry, nullptr, 0, true) : base::Str(); }

// --- Lines ---

void LineCarryInit(LineCarry* carry) {
  if (carry) carry->line.Clear();
}

void LineCarryFree(LineCarry* carry) {
  if (carry) carry->line.Free();
}

bool LineCarryPush(LineCarry* carry, base::Str text, base::Vec<base::Str>* lines, base::Str* error) {
  if (!carry) return false;
  int start = 0;
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] != '\n') continue;
    carry->line.Append(base::Str(text.s + start, i - start));
    if (carry->line.len > 0 && carry->line.LastChar() == '\r') carry->line.RemoveLast();
    base::Str line = carry->line.TakeStr();
    if (!lines || !lines->Append(line)) base::StrFree(line);
    start = i + 1;
  }
  carry->line.Append(base::Str(text.s + start, text.len - start));
  if (carry->line.len > kProcessMaxLineBytes) {
    base::Str msg = base::fmt("a line of output exceeded %d MiB without a newline", 8);
    StorageError(error, msg.s ? msg : base::Str("a line of output exceeded 8 MiB without a newline"));
    return false;
  }
  return true;
}

base::Str LineCarryFinish(LineCarry* carry) {
  if (!carry) return base::Str();
  base::Str line = carry->line.TakeStr();
  carry->line.Free();
  return line;
}

// --- Events ---

void ProcessEventBoxInit(ProcessEventBox* box, bool piped) {
  if (box) box->piped = piped;
}

void ProcessEventBoxFree(ProcessEventBox* box) {
  if (!box) return;
  for (ProcessStreamEvent& e : box->events) e.Free();
  box->events.Free();
  ClearText(&box->reason);
  box->stdinQueue.Free();
  box->queuedBytes = 0;
}

void ProcessEventPush(ProcessEventBox* box, ProcessStreamEvent event) {
  if (!box) {
    event.Free();
    return;
  }
  std::lock_guard<std::mutex> lock(box->eventsLock);
  if (box->events.Append(event)) {
    box->queuedBytes += event.text.len;
  } else {
    event.Free();
  }
}

void ProcessEventTake(ProcessEventBox* box, base::Vec<ProcessStreamEvent>* out) {
  if (!box || !out) return;
  {
    std::lock_guard<std::mutex> lock(box->eventsLock);
    if (out->len == 0) {
      *out = static_cast<base::Vec<ProcessStreamEvent>&&>(box->events);
    } else {
      for (const ProcessStreamEvent& e : box->events) {
        if (!out->Append(e)) {
          ProcessStreamEvent lost = e;
          lost.Free();
        }
      }
      box->events.Free();
    }
    box->queuedBytes = 0;
  }
  box->roomSignal.notify_all();
}

void ProcessEventWaitRoom(ProcessEventBox* box) {
  if (!box) return;
  std::unique_lock<std::mutex> lock(box->eventsLock);
  while (box->queuedBytes > kProcessMaxQueuedBytes && !box->closing)
    box->roomSignal.wait_for(lock, std::chrono::milliseconds(200));
}

void ProcessEventClose(ProcessEventBox* box) {
  if (!box) return;
  {
    std::lock_guard<std::mutex> lock(box->eventsLock);
    box->closing = true;
  }
  box->roomSignal.notify_all();
}

void ProcessEventSetReason(ProcessEventBox* box, base::Str reason) {
  if (!box) {
    base::StrFree(reason);
    return;
  }
  std::lock_guard<std::mutex> lock(box->eventsLock);
  if (box->reason.s) {
    base::StrFree(reason);
  } else {
    box->reason = reason;
  }
}

base::Str ProcessEventTakeReason(ProcessEventBox* box) {
  if (!box) return base::Str();
  std::lock_guard<std::mutex> lock(box->eventsLock);
  base::Str r = box->reason;
  box->reason = base::Str();
  return r;
}

bool ProcessEventKilled(ProcessEventBox* box) {
  if (!box) return false;
  std::lock_guard<std::mutex> lock(box->eventsLock);
  return box->killed;
}

void ProcessEventMarkKilled(ProcessEventBox* box) {
  if (!box) return;
  std::lock_guard<std::mutex> lock(box->eventsLock);
  box->killed = true;
}

bool ProcessEventReaped(ProcessEventBox* box) {
  if (!box) return false;
  std::lock_guard<std::mutex> lock(box->eventsLock);
  return box->reaped;
}

void ProcessEventMarkReaped(ProcessEventBox* box) {
  if (!box) return;
  std::lock_guard<std::mutex> lock(box->eventsLock);
  box->reaped = true;
}

void ProcessEventPushExit(ProcessEventBox* box, ProcessStreamEvent event) {
  if (!box) {
    event.Free();
    return;
  }
  event.kind = ProcessStreamEvent::kExit;
  base::Str reason = ProcessEventTakeReason(box);
  if (reason.s) {
    base::StrFree(event.text);
    event.text = reason;
    event.hasReason = true;
  }
  ProcessEventPush(box, event);
}

// --- Standard input ---

bool ProcessStdinEnqueue(ProcessEventBox* box, base::Str text, base::Str* error) {
  if (!box) return false;
  const char* refusal = nullptr;
  {
    std::lock_guard<std::mutex> lock(box->stdinLock);
    if (!box->piped) {
      refusal = "ChildProcess.write(text) needs a child spawned with { stdin: \"pipe\" }";
    } else if (box->ended) {
      refusal = "stdin has already been closed";
    } else if (box->failed || box->stopped) {
      refusal = "stdin is closed: the process is no longer reading it";
    } else if (text.len > 0 && !box->stdinQueue.Append(text)) {
      refusal = "stdin is closed: the process is no longer reading it";
    }
  }
  if (refusal) {
    StorageError(error, refusal);
    return false;
  }
  box->stdinSignal.notify_all();
  return true;
}

namespace {

void SetStdinFlag(ProcessEventBox* box, bool ProcessEventBox::*flag) {
  if (!box) return;
  {
    std::lock_guard<std::mutex> lock(box->stdinLock);
    box->*flag = true;
  }
  box->stdinSignal.notify_all();
}

}  // namespace

void ProcessStdinEnd(ProcessEventBox* box) { SetStdinFlag(box, &ProcessEventBox::ended); }
void ProcessStdinStop(ProcessEventBox* box) { SetStdinFlag(box, &ProcessEventBox::stopped); }
void ProcessStdinFail(ProcessEventBox* box) { SetStdinFlag(box, &ProcessEventBox::failed); }

bool ProcessStdinTake(ProcessEventBox* box, base::StrBuilder* bytes, bool* ended) {
  if (!box) return false;
  std::unique_lock<std::mutex> lock(box->stdinLock);
  while (box->stdinQueue.len == 0 && !box->ended && !box->stopped && !box->failed)
    box->stdinSignal.wait_for(lock, std::chrono::milliseconds(200));
  if (ended) *ended = box->ended;
  if (box->stopped || box->failed || box->stdinQueue.len == 0) return false;
  // The queue's buffer moves to the caller whole; the queue starts again empty.
  base::StrBuilder& q = box->stdinQueue;
  if (bytes) {
    bytes->Free();
    bytes->els = q.els;
    bytes->len = q.len;
    bytes->cap = q.cap;
  } else {
    q.Free();
  }
  q.els = nullptr;
  q.len = 0;
  q.cap = 0;
  return true;
}

void ProcessStdinPump(ProcessEventBox* box, ProcessStdinWrite write, void* context) {
  if (!box || !write) return;
  base::StrBuilder batch;
  for (;;) {
    bool ended = false;
    if (!ProcessStdinTake(box, &batch, &ended)) break;
    for (int at = 0; at < batch.len;) {
      long n = write(context, batch.els + at, batch.len - at);
      if (n <= 0) {
        ProcessStdinFail(box);
        batch.Free();
        return;
      }
      at += (int)n;
    }
    batch.Clear();
    if (ended) break;
  }
  batch.Free();
}

// --- Decoding ---

void ProcessDecodeInit(ProcessDecodeState* state, bool lines) {
  if (!state) return;
  Utf8CarryInit(&state->utf8);
  LineCarryInit(&state->lines);
  state->linesMode = lines;
}

void ProcessDecodeFree(ProcessDecodeState* state) {
  if (state) LineCarryFree(&state->lines);
}

bool ProcessDecodeFeed(ProcessDecodeState* state, ProcessEventBox* box, int kind, const void* bytes, int count,
                       base::Str* error) {
  if (!state || !box) return false;
  base::Str text = Utf8CarryDecode(&state->utf8, bytes, count);
  if (!state->linesMode) {
    QueueText(box, kind, text);
    return true;
  }
  base::Vec<base::Str> lines;
  bool ok = LineCarryPush(&state->lines, text, &lines, error);
  base::StrFree(text);
  if (!ok) {
    base::StrVecFree(&lines);
    return false;
  }
  QueueLines(box, kind, &lines);
  return true;
}

void ProcessDecodeFinish(ProcessDecodeState* state, ProcessEventBox* box, int kind) {
  if (!state || !box) return;
  base::Str text = Utf8CarryFinish(&state->utf8);
  if (!state->linesMode) {
    QueueText(box, kind, text);
    return;
  }
  base::Vec<base::Str> lines;
  LineCarryPush(&state->lines, text, &lines, nullptr);  // a length failure changes nothing here
  base::StrFree(text);
  QueueLines(box, kind, &lines);
  QueueText(box, kind, LineCarryFinish(&state->lines));
}

// --- The core ---

void ProcessStreamCoreInit(ProcessStreamCore* core, base::Str command, const ProcessSpawnOptions* options) {
  if (!core) return;
  core->command = base::StrDup(command);
  if (options && options->workingDirectory.len > 0) core->workingDirectory = base::StrDup(options->workingDirectory);
  core->timeoutSeconds = options ? options->timeoutSeconds : 0;
  ProcessEventBoxInit(&core->box, options && options->pipedStdin);
  ProcessDecodeInit(&core->out, options && options->lines);
  ProcessDecodeInit(&core->err, options && options->lines);
}

void ProcessStreamCoreFree(ProcessStreamCore* core) {
  if (!core) return;
  ProcessDecodeFree(&core->out);
  ProcessDecodeFree(&core->err);
  ProcessEventBoxFree(&core->box);
  ClearText(&core->command);
  ClearText(&core->workingDirectory);
}

int ProcessTimeoutMilliseconds(double seconds) { return (int)(seconds * 1000 + 0.5); }

void ProcessStreamCoreTimedOut(ProcessStreamCore* core) {
  if (!core) return;
  base::Str msg =
      base::fmt("`%s` timed out after %d ms", core->command, ProcessTimeoutMilliseconds(core->timeoutSeconds));
  ProcessEventSetReason(&core->box, base::StrDup(msg.s ? msg : base::Str("the child timed out")));
}

}  // namespace vorn::shell
