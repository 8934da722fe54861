// Owns the background reading of a large file's text: the first part read before the tab shows,
// the reading thread with its queue of chunks cut at line breaks, the main thread's pumping of
// those chunks into the editor's text, and the checks at the end (the file unchanged while read,
// every part plain UTF-8 with LF breaks) with the error a failed or changed read leaves behind.

#include "text_tab/text_loading.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "text_tab/text_editor.h"
#include "text_tab/text_encoding.h"
#include "vorn/base/exec.h"
#include "vorn/base/platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"

namespace {

enum TextLoadFailure : u8 { kLoadOk, kLoadReadFailed, kLoadChanged, kLoadNotPlain };

struct TextLoadChunk {
  char* bytes = nullptr;  // heap
  int len = 0;
};

}  // namespace

struct TextLoad {
  base::Str path;  // heap
  FILE* file = nullptr;
  i64 size = 0;     // the file's size when the first part was read
  i64 modTime = 0;  // its change time then, in nanoseconds
  i64 offset = 0;   // the next byte the thread reads
  int uid = 0;      // the editor's, to find it from a posted task
  TextLoadSizes sizes;
  base::PlatJoinable* thread = nullptr;
  std::mutex lock;
  std::condition_variable moved;  // a chunk was taken, or the load is cancelled
  std::condition_variable filled;
  std::deque<TextLoadChunk> queue;
  bool done = false;
  bool cancel = false;
  bool posted = false;
  bool appendFailed = false;  // main thread: the text could not grow; later chunks are dropped
  TextLoadFailure failure = kLoadOk;
  int error = 0;  // errno of a failed read
};

namespace {

TextLoadSizes gSizes;
std::atomic<TextLoadReadHook> gReadHook{nullptr};

i64 ModTimeNs(const struct stat& st) { return i64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

// Where a chunk of `len` bytes is cut: after its last line break, else before a character that
// may continue past it; the whole chunk at the file's end.
int CutOf(const char* p, int len, bool last) {
  if (last) return len;
  const void* nl = memrchr(p, '\n', size_t(len));
  if (nl) return int(static_cast<const char*>(nl) - p) + 1;
  int cut = len;
  for (int back = 0; back < 3 && cut > 0 && base::Utf8IsCont(p[cut - 1]); back++) cut--;
  if (cut > 0 && u8(p[cut - 1]) >= 0xC0) cut--;  // the lead byte of the cut character
  return cut;
}

// Text the editor can take as it is: well-formed UTF-8 without a carriage return.
bool IsPlain(base::Str bytes) {
  return bytes.len <= 0 || (!memchr(bytes.s, '\r', size_t(bytes.len)) && Utf8IsValid(bytes));
}

void FreeLoad(TextLoad* load) {
  if (!load) return;
  for (TextLoadChunk& c : load->queue) std::free(c.bytes);
  if (load->file) fclose(load->file);
  base::StrFree(load->path);
  delete load;
}

void PumpPosted(void* word);

// Reading thread: posts a pump unless one is waiting already. Called with the lock held.
void PostPumpLocked(TextLoad* load) {
  if (load->posted) return;
  load->posted = true;
  vorn::PostMainTask(vorn::MainTask{base::MakeFunc0Word(PumpPosted, intptr_t(load->uid)), base::Func0{}});
}

// The reading thread: chunks cut after their last line break, the partial line carried to the next.
void ReadRest(TextLoad* load) {
  char* carry = nullptr;
  int carryLen = 0;
  TextLoadFailure failure = kLoadOk;
  int error = 0;
  int fd = fileno(load->file);
  while (load->offset < load->size) {
    {
      std::unique_lock<std::mutex> hold(load->lock);
      load->moved.wait(hold, [&] { return load->cancel || int(load->queue.size()) < load->sizes.queued; });
      if (load->cancel) break;
    }
    TextLoadReadHook hook = gReadHook.load();
    int want = int(std::min<i64>(load->sizes.chunk, load->size - load->offset));
    char* buf = static_cast<char*>(std::malloc(size_t(carryLen) + size_t(want) + 1));
    if (!buf) {
      failure = kLoadReadFailed, error = ENOMEM;
      break;
    }
    if (carryLen) std::memcpy(buf, carry, size_t(carryLen));
    std::free(carry);
    carry = nullptr;
    int got = 0;
    if (hook && !hook(load->offset)) {
      error = EIO;
      got = -1;
    }
    while (got >= 0 && got < want) {
      ssize_t n = pread(fd, buf + carryLen + got, size_t(want - got), off_t(load->offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : 0;
        got = n < 0 ? -1 : got;
        break;
      }
      got += int(n);
    }
    if (got < want) {  // a failed read, or a file that became shorter
      std::free(buf);
      failure = got < 0 ? kLoadReadFailed : kLoadChanged;
      break;
    }
    load->offset += want;
    int total = carryLen + want;
    int cut = CutOf(buf, total, load->offset >= load->size);
    if (!IsPlain(base::Str(buf, cut))) {
      std::free(buf);
      failure = kLoadNotPlain;
      break;
    }
    carryLen = total - cut;
    if (carryLen > 0) {
      carry = static_cast<char*>(std::malloc(size_t(carryLen)));
      if (!carry) {
        std::free(buf);
        failure = kLoadReadFailed, error = ENOMEM;
        break;
      }
      std::memcpy(carry, buf + cut, size_t(carryLen));
    }
    std::lock_guard<std::mutex> hold(load->lock);
    load->queue.push_back(TextLoadChunk{buf, cut});
    PostPumpLocked(load);
    load->filled.notify_all();
  }
  std::free(carry);
  bool cancelled = false;
  {
    std::lock_guard<std::mutex> hold(load->lock);
    cancelled = load->cancel;
  }
  // A file written to while it was read may hold a mixture of old and new bytes.
  struct stat st {};
  if (failure == kLoadOk && !cancelled &&
      (fstat(fd, &st) != 0 || i64(st.st_size) != load->size || ModTimeNs(st) != load->modTime)) {
    failure = kLoadChanged;
  }
  std::lock_guard<std::mutex> hold(load->lock);
  if (load->failure == kLoadOk) {
    load->failure = failure;
    load->error = error;
  }
  load->done = true;
  if (!load->cancel) PostPumpLocked(load);
  load->filled.notify_all();
}

void ReadRestEntry(TextLoad* load) { ReadRest(load); }

void JoinThread(TextLoad* load) {
  if (!load->thread) return;
  base::PlatThreadJoin(load->thread);
  load->thread = nullptr;
}

void RedrawEditor(TextEditorView* editor) {
  AppView* owner = AppFindTextTab(editor, nullptr, nullptr);
  if (vorn::Window* w = owner ? AppWindowForView(owner) : nullptr) vorn::AppInvalidate(w);
}

base::Str BaseNameOf(base::Str path) {
  int i = path.len;
  while (i > 0 && path.s[i - 1] != '/') i--;
  return base::Str(path.s + i, path.len - i);
}

// The thread is done and every chunk is in: the checks' verdict becomes the tab's state.
void EndLoad(TextEditorView* editor) {
  TextLoad* load = editor->load;
  JoinThread(load);
  TextLoadFailure failure = load->failure;
  int error = load->error;
  base::Str name = BaseNameOf(editor->path);
  editor->load = nullptr;
  FreeLoad(load);
  editor->lineCount = vorn::InputLinesLen(&editor->state);
  if (failure == kLoadNotPlain && !editor->modified) {
    // Nothing typed yet: the whole file is read again as any file is, decoded as it needs.
    if (LoadEditorText(editor, -1)) return;
    failure = kLoadReadFailed;
  }
  if (failure == kLoadOk) return;
  // What was read and what was typed stay in the tab; the file itself is never written from a
  // text that is not all of it.
  editor->lossy = true;
  editor->partial = true;
  editor->readOnly = true;
  editor->state.readOnly = true;
  base::Str why = failure == kLoadChanged    ? base::fmt("%s changed while it was read", name)
                  : failure == kLoadNotPlain ? base::fmt("The rest of %s is not plain UTF-8 text", name)
                                             : base::fmt("Could not read all of %s: %s", name, strerror(error));
  base::StrFree(editor->loadError);
  editor->loadError = base::StrDup(base::fmt("%s; the tab shows what was read and is read-only", why));
}

// Moves queued chunks into the text, at most `budget` bytes (one chunk at least); true when the
// load ended.
bool PumpSome(TextEditorView* editor, i64 budget) {
  TextLoad* load = editor->load;
  i64 moved = 0;
  for (;;) {
    TextLoadChunk chunk;
    bool finished = false;
    {
      std::lock_guard<std::mutex> hold(load->lock);
      load->posted = false;
      if (load->queue.empty() || (moved > 0 && moved >= budget)) {
        finished = load->queue.empty() && load->done;
        if (!finished && !load->queue.empty()) PostPumpLocked(load);
        if (!finished) return false;
      } else {
        chunk = load->queue.front();
        load->queue.pop_front();
        load->moved.notify_all();
      }
    }
    if (finished) {
      EndLoad(editor);
      return true;
    }
    const int before = editor->state.text.len;
    bool ok = load->appendFailed || vorn::InputAppendLoaded(&editor->state, base::Str(chunk.bytes, chunk.len));
    if (ok && editor->state.text.len != before) TextColouringAppended(editor, before);
    std::free(chunk.bytes);
    moved += chunk.len;
    if (!ok) {
      // Nothing after a chunk that could not go in may follow it: the thread stops, what it
      // still hands over is dropped, and the load ends as a failed read.
      std::lock_guard<std::mutex> hold(load->lock);
      load->appendFailed = true;
      load->cancel = true;
      load->failure = kLoadReadFailed;
      load->error = ENOMEM;
      load->moved.notify_all();
    }
  }
}

void PumpPosted(void* word) {
  TextEditorView* editor = TextEditorByUid(int(intptr_t(word)));
  if (!editor || !editor->load) return;
  // A chunk a turn: each costs its frame the wrapping and indexing of its lines.
  TextLoadPump(editor, editor->load->sizes.chunk);
}

}  // namespace

TextLoadSizes TextLoadSizesNow() { return gSizes; }

void TextLoadSetSizesForTest(TextLoadSizes sizes) { gSizes = sizes; }

void TextLoadSetReadHookForTest(TextLoadReadHook hook) { gReadHook.store(hook); }

bool TextLoadOpen(base::Str path, base::Str* text, TextLoad** load) {
  *text = base::Str();
  *load = nullptr;
  TextLoadSizes sizes = gSizes;
  FILE* f = path.len > 0 ? base::PlatFileOpen(path, "rb") : nullptr;
  if (!f) return false;
  struct stat st {};
  i64 size = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) ? i64(st.st_size) : -1;
  int head = int(std::min<i64>(sizes.head, size));
  char* buf = nullptr;
  if (size >= sizes.minFile && size <= kMaxTextFileBytes && size > head && head > 0) {
    // Room for the whole file and for typing (address space until written), as a whole read has.
    buf = static_cast<char*>(base::PlatHeapAllocLarge(size_t(size + size / 8) + 1));
  }
  int got = 0;
  while (buf && got < head) {
    ssize_t n = pread(fileno(f), buf + got, size_t(head - got), off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += int(n);
  }
  int cut = got == head ? CutOf(buf, head, false) : 0;
  bool bom = got >= 3 && std::memcmp(buf, "\xEF\xBB\xBF", 3) == 0;
  // A NUL near the start marks binary content, which a whole read opens for viewing only.
  bool binary = buf && cut > 0 && std::memchr(buf, 0, size_t(std::min(cut, 65536)));
  if (!buf || cut <= 0 || bom || binary || !IsPlain(base::Str(buf, cut))) {
    std::free(buf);
    fclose(f);
    return false;
  }
  buf[cut] = 0;
  auto* l = new (std::nothrow) TextLoad();
  if (!l) {
    std::free(buf);
    fclose(f);
    return false;
  }
  l->path = base::StrDup(path);
  l->file = f;
  l->size = size;
  l->modTime = ModTimeNs(st);
  l->offset = cut;
  l->sizes = sizes;
  *text = base::Str(buf, cut);
  *load = l;
  return true;
}

void TextLoadStart(TextEditorView* editor, TextLoad* load) {
  if (!editor || !load) {
    FreeLoad(load);
    return;
  }
  TextLoadCancel(editor);
  load->uid = editor->uid;
  editor->load = load;
  load->thread = base::PlatThreadStart(base::MakeFunc0(ReadRestEntry, load));
  if (!load->thread) {
    load->sizes.queued = 1 << 30;  // read here, all at once
    ReadRest(load);
    TextLoadFinish(editor);
  }
}

bool TextLoadPending(const TextEditorView* editor) { return editor && editor->load; }

void TextLoadPump(TextEditorView* editor, i64 budget) {
  if (!editor || !editor->load) return;
  PumpSome(editor, budget);
  RedrawEditor(editor);
}

bool TextLoadFinish(TextEditorView* editor) {
  if (!editor) return false;
  while (TextLoad* load = editor->load) {
    {
      std::unique_lock<std::mutex> hold(load->lock);
      load->filled.wait(hold, [&] { return !load->queue.empty() || load->done; });
    }
    PumpSome(editor, i64(1) << 40);
  }
  RedrawEditor(editor);
  return editor->loadError.len == 0;
}

void TextLoadCancel(TextEditorView* editor) {
  if (!editor || !editor->load) return;
  TextLoad* load = editor->load;
  {
    std::lock_guard<std::mutex> hold(load->lock);
    load->cancel = true;
    load->moved.notify_all();
  }
  JoinThread(load);
  editor->load = nullptr;
  FreeLoad(load);
}
