// ListObjectsV2 listings: the signed page request with its region hint, the one forward scan of
// a reply into items (one level or flat, the folder marker left out), folding a flat listing
// into one level, settling a connection's region, and the account dialog's access check. The
// scan never builds a tree and always moves forward: an opening tag whose closing tag is missing
// ends the scan of that reply. A reply counts only when the scan reached its closing root
// element: one cut off on the way (a dropped connection, a proxy's limit) would otherwise show
// its first part as the whole folder, and a mirror sync would delete what the rest held.
#include <atomic>
#include <cstring>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/s3/s3_client.h"
#include "vorn/base/fmt.h"

const char kS3NoConnection[] = "Could not connect.";
const char kS3IncompleteListing[] = "The listing is incomplete: the server did not say where it continues.";
const char kS3NotAListing[] = "The server's answer is not a listing.";
const char kS3CutListing[] = "The server's answer ended before the listing did.";

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The value of a character reference at text[i] ("&#...;"), its length in *n; 0 when there is
// none or its value is outside 1 to 127.
int CharRef(base::Str text, int i, int* n) {
  int j = i + 2;
  bool hex = j < text.len && (text.s[j] == 'x' || text.s[j] == 'X');
  if (hex) j++;
  int start = j;
  int value = 0;
  while (j < text.len && (hex ? IsHex(text.s[j]) : str::IsDigit(text.s[j]))) {
    value = value * (hex ? 16 : 10) + (hex ? HexValue(text.s[j]) : text.s[j] - '0');
    if (value > 127) return 0;
    j++;
  }
  if (j == start || j >= text.len || text.s[j] != ';' || value < 1) return 0;
  *n = j + 1 - i;
  return value;
}

struct Entity {
  const char* text;
  char ch;
};
constexpr Entity kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

bool IsMarker(base::Str key) {
  base::Str marker(kS3FolderMarker);
  return str::Eq(key, marker) || base::StrEndsWith(key, str::JoinTemp("/", marker, ""));
}

u64 SizeOf(base::Str text) {
  u64 v = 0;
  for (int i = 0; i < text.len; i++) {
    if (!str::IsDigit(text.s[i])) return 0;
    v = v * 10 + u64(text.s[i] - '0');
  }
  return v;
}

// Every '/'-separated segment of r (a trailing '/' ends the last one) is a valid remote name.
bool SegmentsOk(base::Str r) {
  int start = 0;
  for (int i = 0; i <= r.len; i++) {
    if (i < r.len && r.s[i] != '/') continue;
    if (i == r.len && start == r.len && r.len > 0 && r.s[r.len - 1] == '/') break;
    if (!RemoteNameOk(base::Str(r.s + start, i - start))) return false;
    start = i + 1;
  }
  return true;
}

void AppendS3Item(base::Vec<S3Item>& items, base::Str name, u64 size, u64 time, bool isDir) {
  items.Append(S3Item{base::StrDup(name), size, time, isDir});
}

struct ContentsRecord {
  base::Str key, size, time;
  void Free() {
    base::StrFree(key);
    base::StrFree(size);
    base::StrFree(time);
    *this = ContentsRecord{};
  }
};

// The names a scan left out: a count, and the last one counted (heap), as a flat listing gives
// every key below a left-out folder, one after another in key order.
struct LeftOutNames {
  int* count = nullptr;
  base::Str last;
  void Add(base::Str name) {
    if (last.s && str::Eq(last, name)) return;
    base::StrFree(last);
    last = base::StrDup(name);
    (*count)++;
  }
};

// The object as an item of the listing; leftOut counts a key whose name could not be a file's.
void ContentsToItem(const ContentsRecord& rec, base::Str p, bool flat, base::Vec<S3Item>& items,
                    LeftOutNames* leftOut) {
  base::Str k = rec.key;
  if (k.len <= 0 || !str::StartsWith(k, p)) return;
  base::Str r(k.s + p.len, k.len - p.len);
  bool marker = IsMarker(k);
  u64 size = SizeOf(rec.size);
  u64 time = FSIsoToFileTime(rec.time);
  if (!flat) {
    if (marker || r.len <= 0 || r.s[r.len - 1] == '/') return;
    if (!RemoteNameOk(r)) {
      leftOut->Add(r);
      return;
    }
    AppendS3Item(items, r, size, time, false);
    return;
  }
  if (marker) r.len -= int(strlen(kS3FolderMarker));
  if (r.len <= 0) return;
  if (!SegmentsOk(r)) {
    // Counted where its unusable name would be listed: a key whose first name is fine would
    // show under a folder of this one, whose own listing says so.
    int slash = str::IndexOfChar(r, '/');
    base::Str first = slash < 0 ? r : base::Str(r.s, slash);
    if (!RemoteNameOk(first)) leftOut->Add(first);
    return;
  }
  AppendS3Item(items, r, marker ? 0 : size, time, false);
}

void PrefixToItem(base::Str prefix, base::Str p, base::Vec<S3Item>& items, LeftOutNames* leftOut) {
  if (!str::StartsWith(prefix, p)) return;
  base::Str r(prefix.s + p.len, prefix.len - p.len);
  if (r.len > 0 && r.s[r.len - 1] == '/') r.len--;
  if (r.len <= 0) return;  // the listed folder itself
  if (RemoteNameOk(r)) AppendS3Item(items, r, 0, 0, true);
  else leftOut->Add(r);
}

bool TagAt(base::Str body, int pos, const char* tag) {
  int n = int(strlen(tag));
  return pos + n <= body.len && memcmp(body.s + pos, tag, size_t(n)) == 0;
}

// "<Name>" or "<Name " at pos.
bool RecordStartAt(base::Str body, int pos, const char* name) {
  int n = int(strlen(name));
  if (pos + 1 + n + 1 > body.len || (body.s[pos + 1 + n] != '>' && body.s[pos + 1 + n] != ' ')) return false;
  return memcmp(body.s + pos + 1, name, size_t(n)) == 0;
}

enum ScanState { kScanNone, kScanContents, kScanPrefixes };

// Takes the element at pos into *field; false when its closing tag is missing.
bool TakeField(base::Str body, int* pos, const char* open, const char* close, base::Str* field) {
  int at = *pos;
  base::Str text = TakeTagDup(body, &at, open, close);
  if (at == *pos) return false;
  base::StrFree(*field);
  *field = text;
  *pos = at;
  return true;
}

base::Str ListQueryDup(base::Str prefix, base::Str token, bool flat, int maxKeys) {
  base::StrBuilder q;
  if (token.len > 0) {
    q.Append("continuation-token=");
    AppendEnc(q, token);
    q.AppendChar('&');
  }
  if (!flat) q.Append("delimiter=%2F&");
  q.Append("list-type=2&max-keys=");
  q.Append(base::fmt("%d", maxKeys));
  if (prefix.len > 0) {
    q.Append("&prefix=");
    AppendEnc(q, prefix);
  }
  return FSDupOf(q);
}

bool SendListRequest(S3Conn* c, base::Str query, vorn::HttpRsp* rsp) {
  S3SignInput in = S3SignInputOf(c, "GET", c->basePath);
  in.query = query;
  return S3SendSigned(c, in, base::Str(), nullptr, rsp);
}

void ErrorReplyText(const S3Conn* c, const vorn::HttpRsp& rsp, char* err, int errLen) {
  base::Str body = FSRspBody(rsp);
  base::Str text = S3ReplyTextDup(c, body, "Message");
  if (text.len <= 0) {
    base::StrFree(text);
    text = S3ReplyTextDup(c, body, "Code");
  }
  FSSetErr(err, errLen, text.len > 0 ? text : FSReplyFallback(rsp, base::Str(kS3NoConnection)));
  base::StrFree(text);
}

// A 200 reply: its items and where it continues.
bool TakeListing(S3Conn* c, base::Str body, base::Str prefix, bool flat, base::Vec<S3Item>& items, bool* truncated,
                 base::Str* next, char* err, int errLen) {
  bool whole = S3ScanListing(body, prefix, flat, items, truncated, next, &c->leftOutNames);
  bool incomplete = *truncated && next->len <= 0;
  if (!str::Contains(body, "<ListBucketResult")) {
    FSSetErr(err, errLen, *truncated ? kS3IncompleteListing : kS3NotAListing);
    return false;
  }
  if (incomplete || !whole) {
    FSSetErr(err, errLen, incomplete ? kS3IncompleteListing : kS3CutListing);
    return false;
  }
  if (!c->regionSettled) RememberRegion(c);
  return true;
}

}  // namespace

namespace {
std::atomic<int> gS3PageKeys{0};
std::atomic<int> gS3MaxPages{0};
}  // namespace

int S3ListPageKeys() {
  int n = gS3PageKeys.load(std::memory_order_relaxed);
  return n > 0 ? n : kS3PageKeys;
}

int S3ListMaxPages() {
  int n = gS3MaxPages.load(std::memory_order_relaxed);
  return n > 0 ? n : kS3MaxPages;
}

void S3SetListLimitsForTest(int pageKeys, int maxPages) {
  gS3PageKeys.store(pageKeys, std::memory_order_relaxed);
  gS3MaxPages.store(maxPages, std::memory_order_relaxed);
}

// --- XML readers ---

base::Str XmlDecodeDup(base::Str text) {
  base::StrBuilder b;
  for (int i = 0; i < text.len;) {
    char ch = text.s[i];
    if (ch != '&') {
      b.AppendChar(ch);
      i++;
      continue;
    }
    int n = 0;
    int value = i + 1 < text.len && text.s[i + 1] == '#' ? CharRef(text, i, &n) : 0;
    if (value > 0) {
      b.AppendChar(char(value));
      i += n;
      continue;
    }
    bool named = false;
    for (const Entity& e : kEntities) {
      if (!str::StartsWith(base::Str(text.s + i, text.len - i), e.text)) continue;
      b.AppendChar(e.ch);
      i += int(strlen(e.text));
      named = true;
      break;
    }
    if (named) continue;
    b.AppendChar('&');
    i++;
  }
  return FSDupOf(b);
}

base::Str TakeTagDup(base::Str body, int* pos, base::Str open, base::Str close) {
  int at = *pos;
  if (at < 0 || at + open.len > body.len || memcmp(body.s + at, open.s, size_t(open.len)) != 0) return base::Str();
  int from = at + open.len;
  base::Str rest(body.s + from, body.len - from);
  int end = str::IndexOf(rest, close);
  if (end < 0) return base::Str();
  *pos = from + end + close.len;
  return XmlDecodeDup(base::Str(body.s + from, end));
}

base::Str XmlTextDup(base::Str body, base::Str name) {
  TempArenaScope scope;
  base::Str open = str::JoinTemp("<", name, ">");
  base::Str close = str::JoinTemp("</", name, ">");
  int start = str::IndexOf(body, open);
  if (start < 0) return base::Str();
  int pos = start;
  return TakeTagDup(body, &pos, open, close);
}

bool S3ScanListing(base::Str body, base::Str prefix, bool flat, base::Vec<S3Item>& items, bool* truncated,
                   base::Str* next, int* leftOut) {
  *truncated = false;
  int ignored = 0;
  LeftOutNames left;
  left.count = leftOut ? leftOut : &ignored;
  ScanState state = kScanNone;
  ContentsRecord rec;
  base::Str commonPrefix;
  bool ok = true;
  bool ended = false;
  for (int pos = 0; ok && !ended && pos < body.len;) {
    if (body.s[pos] != '<') {
      const void* lt = memchr(body.s + pos, '<', size_t(body.len - pos));
      if (!lt) break;
      pos = int((const char*)lt - body.s);
      continue;
    }
    if (RecordStartAt(body, pos, "Contents")) {
      rec.Free();
      state = kScanContents;
    } else if (RecordStartAt(body, pos, "CommonPrefixes")) {
      base::StrFree(commonPrefix);
      commonPrefix = base::Str();
      state = kScanPrefixes;
    } else if (state == kScanContents && TagAt(body, pos, "<Key>")) {
      ok = TakeField(body, &pos, "<Key>", "</Key>", &rec.key);
      continue;
    } else if (state == kScanContents && TagAt(body, pos, "<Size>")) {
      ok = TakeField(body, &pos, "<Size>", "</Size>", &rec.size);
      continue;
    } else if (state == kScanContents && TagAt(body, pos, "<LastModified>")) {
      ok = TakeField(body, &pos, "<LastModified>", "</LastModified>", &rec.time);
      continue;
    } else if (state == kScanPrefixes && TagAt(body, pos, "<Prefix>")) {
      ok = TakeField(body, &pos, "<Prefix>", "</Prefix>", &commonPrefix);
      continue;
    } else if (TagAt(body, pos, "<IsTruncated>")) {
      base::Str text;
      ok = TakeField(body, &pos, "<IsTruncated>", "</IsTruncated>", &text);
      if (ok && str::EqI(text, "true")) *truncated = true;
      base::StrFree(text);
      continue;
    } else if (TagAt(body, pos, "<NextContinuationToken>")) {
      base::Str token;
      ok = TakeField(body, &pos, "<NextContinuationToken>", "</NextContinuationToken>", &token);
      if (ok) {
        base::StrFree(*next);
        *next = token;
      }
      continue;
    } else if (state == kScanContents && TagAt(body, pos, "</Contents>")) {
      ContentsToItem(rec, prefix, flat, items, &left);
      rec.Free();
      state = kScanNone;
    } else if (state == kScanPrefixes && TagAt(body, pos, "</CommonPrefixes>")) {
      if (!flat) PrefixToItem(commonPrefix, prefix, items, &left);
      base::StrFree(commonPrefix);
      commonPrefix = base::Str();
      state = kScanNone;
    } else if (TagAt(body, pos, "</ListBucketResult>")) {
      ended = true;
    }
    pos++;
  }
  rec.Free();
  base::StrFree(commonPrefix);
  base::StrFree(left.last);
  return ok && ended;
}

// --- Listing requests ---

bool ListPage(S3Conn* c, base::Str prefix, base::Str token, bool flat, int maxKeys, base::Vec<S3Item>& items,
              bool* truncated, base::Str* next, char* err, int errLen) {
  *truncated = false;
  base::Str query = ListQueryDup(prefix, token, flat, maxKeys);
  for (;;) {
    vorn::HttpRsp rsp;
    bool sent = SendListRequest(c, query, &rsp);
    if (!sent) {
      FSSetExchangeErr(err, errLen, rsp);
      vorn::HttpRspFree(&rsp);
      base::StrFree(query);
      return false;
    }
    base::Str body = FSRspBody(rsp);
    if (rsp.status == 200) {
      base::StrFree(*next);
      *next = base::Str();
      bool ok = TakeListing(c, body, prefix, flat, items, truncated, next, err, errLen);
      vorn::HttpRspFree(&rsp);
      base::StrFree(query);
      return ok;
    }
    base::Str region = RegionHintDup(body);
    bool retry = !c->regionRetried && region.len > 0 && !str::Eq(region, c->region);
    if (retry) {
      c->regionRetried = true;
      ApplyRegion(c, region);
      RememberRegion(c);
    } else {
      ErrorReplyText(c, rsp, err, errLen);
    }
    base::StrFree(region);
    vorn::HttpRspFree(&rsp);
    if (!retry) break;
  }
  base::StrFree(query);
  return false;
}

bool S3List(S3Conn* c, base::Str prefix, base::Vec<S3Item>& items, char* err, int errLen) {
  base::Str token;
  bool ok = false;
  for (int page = 0; page < S3ListMaxPages(); page++) {
    bool truncated = false;
    base::Str next;
    if (!ListPage(c, prefix, token, false, S3ListPageKeys(), items, &truncated, &next, err, errLen)) {
      base::StrFree(next);
      base::StrFree(token);
      return false;
    }
    // A server that hands back the token it was just given would be asked the same page again
    // for 2,000 requests; it said it continues but not where.
    if (truncated && token.len > 0 && str::Eq(next, token)) {
      base::StrFree(next);
      base::StrFree(token);
      FSSetErr(err, errLen, kS3IncompleteListing);
      return false;
    }
    base::StrFree(token);
    token = next;
    if (!truncated) {
      ok = true;
      break;
    }
  }
  base::StrFree(token);
  if (!ok) FSSetErr(err, errLen, "Too many files.");
  return ok;
}

void FreeItems(base::Vec<S3Item>& items) {
  for (S3Item& item : items) base::StrFree(item.name);
  items.Free();
}

void FoldFlatItems(base::Vec<S3Item>& items) {
  base::Vec<S3Item> folded;
  for (S3Item& item : items) {
    int slash = str::IndexOfChar(item.name, '/');
    if (slash < 0) {
      folded.Append(item);
      continue;
    }
    base::Str folder(item.name.s, slash);
    bool seen = folder.len <= 0;
    for (int i = folded.len - 1; !seen && i >= 0; i--) seen = folded[i].isDir && str::Eq(folded[i].name, folder);
    if (!seen) folded.Append(S3Item{base::StrDup(folder), 0, 0, true});
    base::StrFree(item.name);
  }
  items.Free();
  items = static_cast<base::Vec<S3Item>&&>(folded);
}

base::Str ListPrefixDup(base::Str relative) {
  if (relative.len <= 0) return base::Str();
  return str::Join(nullptr, relative, "/", "");
}

bool SettleRegion(S3Conn* c, char* err, int errLen) {
  if (c->regionSettled) return true;
  base::Vec<S3Item> items;
  bool truncated = false;
  base::Str next;
  bool ok = ListPage(c, base::Str(), base::Str(), false, 1, items, &truncated, &next, err, errLen);
  base::StrFree(next);
  FreeItems(items);
  return ok;
}

bool S3CheckAccess(base::Str access, base::Str secret, base::Str bucket, base::Str endpoint, char* err, int errLen) {
  access = base::StrTrimAscii(access);
  secret = base::StrTrimAscii(secret);
  bucket = base::StrTrimAscii(bucket);
  if (access.len <= 0 || secret.len <= 0 || bucket.len <= 0) {
    FSSetErr(err, errLen, "Enter an access key, secret, and bucket.");
    return false;
  }
  S3Conn c;
  bool ok = ConnInit(&c, access, secret, bucket, endpoint);
  if (!ok) {
    FSSetErr(err, errLen, kS3NoConnection);
  } else {
    base::Vec<S3Item> items;
    bool truncated = false;
    base::Str next;
    ok = ListPage(&c, base::Str(), base::Str(), false, 1, items, &truncated, &next, err, errLen);
    base::StrFree(next);
    FreeItems(items);
  }
  ConnFree(&c);
  return ok;
}
