// libFuzzer target: any bytes as an S3 listing reply, the first byte picking flat or one-level
// and the length of the prefix taken from the start of the rest. The scan ends; every item of a
// one-level scan is one valid remote name, every item of a flat scan a path of valid names (a
// folder's marker ending in '/'); folding gives unique folder names without '/'. The same bytes
// through the character-reference decoder never grow and come back unchanged without '&', and an
// element's text is never longer than the body. Built with clang and -DMVX_FUZZ=ON (README.md
// here); ./test replays the seed corpus (corpus/s3_reply) through fuzz/replay.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fs/remote/remote_fetch.h"
#include "fs/s3/s3_client.h"

namespace {

bool PathOk(base::Str name) {
  int start = 0;
  for (int i = 0; i <= name.len; i++) {
    if (i < name.len && name.s[i] != '/') continue;
    bool trailing = i == name.len && start == name.len && name.len > 0;
    if (!trailing && !RemoteNameOk(base::Str(name.s + start, i - start))) return false;
    start = i + 1;
  }
  return true;
}

void CheckScan(base::Str body, base::Str prefix, bool flat) {
  base::Vec<S3Item> items;
  bool truncated = false;
  base::Str next;
  S3ScanListing(body, prefix, flat, items, &truncated, &next);
  for (const S3Item& it : items) {
    if (it.name.len <= 0 || it.name.len > body.len) __builtin_trap();
    if (flat ? !PathOk(it.name) : !RemoteNameOk(it.name)) __builtin_trap();
    if (it.isDir && (it.size != 0 || it.time != 0)) __builtin_trap();
  }
  if (next.len > body.len) __builtin_trap();
  if (flat) {
    FoldFlatItems(items);
    for (int i = 0; i < items.len; i++) {
      if (memchr(items[i].name.s, '/', (size_t)items[i].name.len)) __builtin_trap();
      for (int j = 0; j < i; j++) {
        if (items[i].isDir && items[j].isDir && items[i].name.len == items[j].name.len &&
            memcmp(items[i].name.s, items[j].name.s, (size_t)items[i].name.len) == 0)
          __builtin_trap();
      }
    }
  }
  FreeItems(items);
  base::StrFree(next);
}

void CheckDecode(base::Str text) {
  base::Str decoded = XmlDecodeDup(text);
  if (decoded.len > text.len) __builtin_trap();
  if (!memchr(text.s, '&', (size_t)text.len) &&
      (decoded.len != text.len || (text.len > 0 && memcmp(decoded.s, text.s, (size_t)text.len) != 0)))
    __builtin_trap();
  base::StrFree(decoded);
  const char* names[] = {"Message", "Code", "Region", "Endpoint"};
  for (const char* name : names) {
    base::Str element = XmlTextDup(text, name);
    if (element.len > text.len) __builtin_trap();
    base::StrFree(element);
  }
  base::Str hint = RegionHintDup(text);
  if (hint.len > 0 && !S3RegionNameOk(hint)) __builtin_trap();
  base::StrFree(hint);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  bool flat = data[0] & 1;
  base::Str rest((const char*)data + 1, (int)size - 1);
  int prefixLen = (data[0] >> 1) % 8;
  if (prefixLen > rest.len) prefixLen = rest.len;
  base::Str prefix(rest.s, prefixLen);
  CheckScan(rest, prefix, flat);
  CheckScan(rest, base::Str(), !flat);
  CheckDecode(rest);
  return 0;
}
