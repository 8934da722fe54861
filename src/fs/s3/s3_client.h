// The S3 client under the S3 file system: a connection record per operation (endpoint, host,
// addressing and signing region, with the process-wide region cache), Signature Version 4
// signing, object requests, and ListObjectsV2 listings with their small XML readers.
//
//   ConnOpen(store) ── ConnInit ── region cache ── ApplyRegion
//   ListPage ── SignReq ── ActivityHttpSend("S3") ── reply scan ── items / region hint
//   HttpObject(GET range, PUT, copy, DELETE, HEAD) ── SignReq ── ActivityHttpSend("S3")
//
// Every heap string a record holds is freed by its Free function. Nothing here holds a lock
// while a request runs.
#pragma once

#include "fs/remote/remote_fetch.h"
#include "fs/s3/fs_s3.h"
#include "vorn/base/http.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace base {
struct StrBuilder;
}

// The public domains of the three services whose endpoints the client recognises. They are
// only compared with what the user typed; tests never resolve them.
constexpr const char kS3AwsDomain[] = "amazonaws.com";
constexpr const char kS3AwsEndpoint[] = "s3.amazonaws.com";
constexpr const char kS3R2Domain[] = "r2.cloudflarestorage.com";
constexpr const char kS3B2Domain[] = "backblazeb2.com";

// The object that makes an otherwise empty folder exist.
constexpr const char kS3FolderMarker[] = ".mvx-dirkeep.txt";

// --- Connection ---

struct S3Conn {
  base::Str access;  // heap copies owned by the record
  base::Str secret;
  base::Str bucket;
  base::Str host;       // lower case, with ":port" when one was given
  base::Str region;     // the signing region
  base::Str basePath;   // "/" (virtual-hosted) or "/" + encoded bucket (path-style)
  base::Str regionKey;  // bucket "\n" endpoint text; empty when not opened from a store
  bool tls = true;
  bool virtualHost = false;
  bool amazon = false;
  bool regionRetried = false;  // a region named by an error reply was tried already
  bool regionSettled = false;  // the region is known to be right
  int leftOutNames = 0;        // names the listings through it left out as unusable
};

base::Str CanonicalEndpointDup(base::Str endpoint);
// Fills the record from the four values; true when keys, bucket, host, region and base path
// all came out non-empty.
bool ConnInit(S3Conn* c, base::Str access, base::Str secret, base::Str bucket, base::Str endpoint);
// False without network when the store lacks keys or bucket; applies a cached region.
bool ConnOpen(S3Conn* c, const S3StoreInfo& store);
// Frees the strings and resets the record (safe to call twice).
void ConnFree(S3Conn* c);
void SetPathHost(S3Conn* c, base::Str host);
void SetVirtualHost(S3Conn* c);
base::Str RegionOfAmazonHostDup(base::Str host);
void ApplyRegion(S3Conn* c, base::Str region);
void RememberRegion(S3Conn* c);
// The region an error reply names ("Region", else the "s3." label of "Endpoint"); heap, empty
// when none. A name that is not 1-32 bytes of a-z, 0-9 and '-' is no hint: it would otherwise
// go into a host name.
base::Str RegionHintDup(base::Str body);
// Whether text may be used as a region in a host name.
bool S3RegionNameOk(base::Str region);

// --- Signing and object requests ---

struct S3Auth {
  char authorization[768];
  char amzDate[17];
  char contentSha256[65];
};

// The signing clock: seconds since 1970 in UTC. A test pins it (0 returns to the real clock).
i64 S3SignTimeNow();
void S3SetSignTimeForTest(i64 unixSeconds);
// The clock the requests' time limits count by (vorn::HttpReq::clock); null returns to the
// kit's. A test drives it past a limit without waiting the seconds out.
void S3SetRequestClockForTest(double (*clock)(void* data), void* data);

// Appends text with every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex).
void AppendEnc(base::StrBuilder& b, base::Str text);
// Appends a key encoded segment by segment: its slashes are kept.
void AppendEncKey(base::StrBuilder& b, base::Str key);
// The object path of a key on the connection (heap, caller frees).
base::Str ObjectPathDup(const S3Conn* c, base::Str key);

struct S3SignInput {
  base::Str method;
  base::Str copySource;  // empty for none
  base::Str host;
  base::Str path;   // canonical path, already encoded
  base::Str query;  // canonical query, as sent
  base::Str access;
  base::Str secret;
  base::Str region;
  base::Str body;  // the in-memory body
  bool unsignedPayload = false;
};
// False when host, keys or region is empty or the authorization value would not fit.
bool SignReq(const S3SignInput& in, S3Auth* out);

// A connection to the store of an "s3://" path and the object key in it, the region settled
// first when settle is set; false with the error ("S3 connection not found." for an unknown
// store or a path without a key). The caller frees the connection with ConnFree in any case.
bool S3OpenStore(base::Str path, S3Conn* c, base::Str* key, bool settle, char* err, int errLen);

// One object request: GET with a range, PUT of an in-memory or streamed body, PUT with a copy
// source, DELETE, HEAD. True when a response arrived, whatever its status.
bool HttpObject(S3Conn* c, base::Str method, base::Str key, base::Str copySource, vorn::HttpRsp* rsp, base::Str range,
                base::Str body, FSBodySource* stream);

// The signing input of a request on the connection: its host, keys and region.
S3SignInput S3SignInputOf(const S3Conn* c, base::Str method, base::Str path);
// Signs and sends one request (path and query as signed, redirects not followed) through the
// activity ring under "S3", with the connection's keys and the request's signature hidden from
// what the ring and the log keep of a reply. False when it could not be signed or sent.
bool S3SendSigned(const S3Conn* c, const S3SignInput& in, base::Str range, FSBodySource* stream, vorn::HttpRsp* rsp);
// The decoded text of a reply's element with the connection's keys written over (heap): what an
// error text may show.
base::Str S3ReplyTextDup(const S3Conn* c, base::Str body, base::Str name);

// A download's context: its own connection and the key.
struct S3Fetch {
  S3Conn conn;
  base::Str key;
};
bool FetchRange(void* fetch, base::Str range, vorn::HttpRsp* rsp);
void FreeFetch(void* fetch);

// --- Listing ---

struct S3Item {
  base::Str name;  // heap; relative to the listed folder
  u64 size = 0;
  u64 time = 0;  // file time
  bool isDir = false;
};

constexpr int kS3PageKeys = 1000;
constexpr int kS3MaxPages = 2000;
// The page size and page limit the listings use: the two above, unless a test lowered them so that
// a listing of several pages needs few objects and few requests.
int S3ListPageKeys();
int S3ListMaxPages();
// Sets both (a value of 0 restores its constant); tests only.
void S3SetListLimitsForTest(int pageKeys, int maxPages);
constexpr int kS3ErrLen = 512;

extern const char kS3NoConnection[];
extern const char kS3IncompleteListing[];
extern const char kS3NotAListing[];
extern const char kS3CutListing[];

// One ListObjectsV2 page; appends its items, sets truncated and the next token (heap, replacing
// the old one).
bool ListPage(S3Conn* c, base::Str prefix, base::Str token, bool flat, int maxKeys, base::Vec<S3Item>& items,
              bool* truncated, base::Str* next, char* err, int errLen);
bool S3List(S3Conn* c, base::Str prefix, base::Vec<S3Item>& items, char* err, int errLen);
void FoldFlatItems(base::Vec<S3Item>& items);
void FreeItems(base::Vec<S3Item>& items);
base::Str ListPrefixDup(base::Str relative);
bool SettleRegion(S3Conn* c, char* err, int errLen);
bool S3CheckAccess(base::Str access, base::Str secret, base::Str bucket, base::Str endpoint, char* err, int errLen);

// The items a 200 reply's body holds (one level or flat under prefix), with its truncated flag
// and next token; whether the body is a listing at all is the caller's test. True when the scan
// read every element whole up to the closing root element: false means the reply was cut off
// (or a tag left open stopped the scan), and its items are only a part of the folder.
// Names that could not be a file's here (".." or holding a control byte, say) are left out and
// counted in *leftOut when it is given.
bool S3ScanListing(base::Str body, base::Str prefix, bool flat, base::Vec<S3Item>& items, bool* truncated,
                   base::Str* next, int* leftOut = nullptr);
base::Str XmlTextDup(base::Str body, base::Str name);
base::Str TakeTagDup(base::Str body, int* pos, base::Str open, base::Str close);
base::Str XmlDecodeDup(base::Str text);
