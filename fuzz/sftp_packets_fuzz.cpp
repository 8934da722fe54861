// Any bytes as what ssh's standard output delivers: cut into packets by SshProc::Next, each
// payload read as a NAME reply and as a STATUS. Checks: a packet never claims more bytes than
// arrived, names are never empty, ".", "..", or hold '/', '\' or NUL, folders have size 0, and
// a STATUS message lies inside its payload.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fs/sftp/sftp_proto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t)kSshRequestLimit) return 0;
  SshProc proc;
  proc.stdoutClosed = proc.stderrClosed = proc.exited = true;
  proc.deadline = 0;  // nothing more will come: the first wait ends the stream
  if (size > 0 && !proc.Acc(data, (int)size)) abort();
  u8 type = 0;
  const u8* payload = nullptr;
  int len = 0;
  int consumed = 0;
  while (proc.Next(&type, &payload, &len)) {
    consumed += 5 + len;
    if (consumed > (int)size || (len > 0) != (payload != nullptr)) abort();
    for (int id : {1, 2}) {
      base::Vec<SftpItem> items;
      ParseName(payload, len, id, &items);
      for (const SftpItem& it : items) {
        base::Str n = it.name;
        if (n.len <= 0 || (n.len == 1 && n.s[0] == '.') || (n.len == 2 && n.s[0] == '.' && n.s[1] == '.')) abort();
        if (memchr(n.s, '/', (size_t)n.len) || memchr(n.s, '\\', (size_t)n.len) || memchr(n.s, 0, (size_t)n.len)) {
          abort();
        }
        if (it.isDir && it.size != 0) abort();
      }
      SftpItemsFree(&items);
      u32 code = 0;
      base::Str message;
      StatusMessage(payload, len, id, &code, &message);
      if (message.len > 0 &&
          (message.s < (const char*)payload || message.s + message.len > (const char*)payload + len)) {
        abort();
      }
    }
  }
  proc.Close();
  return 0;
}
