// A run-command panel's text: the output buffer with its UTF-8 hold-back and its bound, the tail
// the panel shows, the status words and the transcript of the output viewer. Invariants: the
// buffer never holds more than kRunOutputMax bytes after an append, a trim starts the kept part at
// a line start when one is near, and no UTF-8 character is ever split between two appends.

#include "commands/run_command.h"

#include <algorithm>

#include "vorn/base/fmt.h"

namespace {

bool IsLead(u8 c) { return c >= 0xC0 && c <= 0xF7; }

// The bytes at the end that start a UTF-8 character the next read completes: a lead byte alone,
// a three- or four-byte lead and one continuation, or a four-byte lead and two.
size_t IncompleteTailLen(const std::string& s) {
  size_t n = s.size();
  auto at = [&](size_t back) { return (u8)s[n - back]; };
  if (n >= 1 && IsLead(at(1))) return 1;
  if (n >= 2 && at(2) >= 0xE0 && at(2) <= 0xF7 && base::Utf8IsCont(at(1))) return 2;
  if (n >= 3 && at(3) >= 0xF0 && at(3) <= 0xF7 && base::Utf8IsCont(at(2)) && base::Utf8IsCont(at(1))) return 3;
  return 0;
}

// Keeps about the last kRunOutputKeep bytes, starting right after a line feed when one lies in
// the first kRunTailMaxBytes of them.
void TrimOutput(RunCommandPanel* panel) {
  std::string& out = panel->output;
  if ((i64)out.size() <= kRunOutputMax) return;
  size_t start = out.size() - (size_t)kRunOutputKeep;
  size_t lf = out.find('\n', start);
  size_t cut = lf != std::string::npos && lf < start + kRunTailMaxBytes
                   ? lf + 1
                   : out.size() - (size_t)(kRunOutputKeep - kRunTailMaxBytes);
  out.erase(0, cut);
  panel->dropped = true;
}

// The last kRunTailLines lines (a final line feed starts no line of its own), at most
// kRunTailMaxBytes of them, begun at a character boundary.
void RebuildTail(RunCommandPanel* panel) {
  const std::string& out = panel->output;
  size_t end = out.size();
  if (end > 0 && out[end - 1] == '\n') end--;
  size_t begin = end;
  int lines = 0;
  while (begin > 0) {
    if (out[begin - 1] == '\n' && ++lines == kRunTailLines) break;
    begin--;
  }
  if (end - begin > (size_t)kRunTailMaxBytes) {
    begin = end - (size_t)kRunTailMaxBytes;
    while (begin < end && base::Utf8IsCont(out[begin])) begin++;
  }
  panel->tail.assign(out, begin, end - begin);
}

void AppendWithoutCr(std::string* to, const std::string& from) {
  to->reserve(to->size() + from.size());
  for (char c : from)
    if (c != '\r') to->push_back(c);
}

}  // namespace

void AppendOutput(RunCommandPanel* panel, base::Str bytes, bool final) {
  if (!panel) return;
  // The held bytes and the new ones go straight onto the buffer; an unfinished character at its
  // end moves back out into the held bytes.
  std::string& out = panel->output;
  size_t before = out.size();
  out.append(panel->held);
  panel->held.clear();
  if (bytes.len > 0) out.append(bytes.s, (size_t)bytes.len);
  if (!final) {
    size_t hold = std::min(IncompleteTailLen(out), out.size() - before);
    panel->held.assign(out, out.size() - hold, hold);
    out.resize(out.size() - hold);
  }
  if (out.size() == before && !final) return;
  TrimOutput(panel);
  RebuildTail(panel);
  panel->dirty = true;
}

base::Str RunPanelStatusTemp(const RunCommandPanel* panel) {
  if (!panel->done) return base::Str(panel->cancelled ? "cancelling" : "running");
  if (panel->cancelled) return base::Str("cancelled");
  // Signed: a command that could not be waited for reports -1, not a huge unsigned number.
  if (panel->error != 0) return base::fmt("error %d", panel->error);
  return base::fmt("exit %d", panel->exitCode);
}

base::Str PanelTranscriptCached(RunCommandPanel* panel) {
  if (!panel) return base::Str();
  if (panel->dirty || panel->transcript.empty()) {
    std::string& t = panel->transcript;
    t.clear();
    t += "Command: " + panel->command;
    t += "\nDirectory: " + (panel->directory.empty() ? std::string("(inherited)") : panel->directory);
    if (panel->done) {
      base::Str status = panel->cancelled    ? base::Str("\nStatus: cancelled")
                         : panel->error != 0 ? base::fmt("\nError: %d", panel->error)
                                             : base::fmt("\nExit code: %d", panel->exitCode);
      t.append(status.s, (size_t)status.len);
    } else {
      t += panel->cancelled ? "\nStatus: cancelling" : "\nStatus: running";
    }
    t += "\n\n";
    if (panel->dropped) t += "(the start of the output was dropped)\n";
    AppendWithoutCr(&t, panel->output);
    panel->dirty = false;
  }
  return base::Str(panel->transcript.data(), (int)panel->transcript.size());
}
