// Stand-ins on 127.0.0.1 for the two web stores, over the test HTTP server: a pixeldrain account
// (filesystem API with Basic ":key") and a put.io account (API version 2 with a Bearer token,
// paged listings, a download link on a second path that serves ranges without any token, the
// multipart upload and the sign-in's two endpoints). Each keeps its tree in memory, records
// every request, and can be told to misbehave in the few ways the tests need.
#pragma once

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "vorn/base/arena.h"
#include "vorn/base/json.h"

// Turns each %XX into one byte, so "%41" gives "A"; the extra step of 2 plus the loop's own skips
// the two digits. A '%' with fewer than two characters after it is copied as it stands. A '+'
// means a space in form data but itself in a URL path, so callers pass true for forms and false
// for paths.
inline std::string StandInDecode(const std::string& s, bool plusIsSpace) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += (char)std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16);
      i += 2;
    } else if (plusIsSpace && s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

// Escapes the quote and the backslash; other bytes go out as they are.
inline std::string StandInJsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Splits "a=1&b=2" at '&' and takes it for request bodies and query strings alike. Values are
// decoded, keys are not; a piece without '=' is dropped, and the last of two equal keys wins.
inline std::map<std::string, std::string> StandInForm(const std::string& body) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  // The <= lets a body that is empty or ends in '&' run one last round on an empty piece; substr
  // at exactly size() is still valid.
  while (at <= body.size()) {
    size_t amp = body.find('&', at);
    std::string pair = body.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    size_t eq = pair.find('=');
    if (eq != std::string::npos) out[pair.substr(0, eq)] = StandInDecode(pair.substr(eq + 1), true);
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return out;
}

// Packs three bytes into 24 bits and writes them as four 6-bit indexes into the alphabet. A short
// last group is padded with '=': ":k" is 0x3A 0x6B, giving indexes 14, 38, 44 and so "Oms=".
inline std::string StandInBase64(const std::string& in) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    // The uint8_t casts keep a byte above 0x7F from being sign-extended over the other bits.
    uint32_t v = (uint8_t)in[i] << 16;
    if (i + 1 < in.size()) v |= (uint8_t)in[i + 1] << 8;
    if (i + 2 < in.size()) v |= (uint8_t)in[i + 2];
    out += a[(v >> 18) & 63];
    out += a[(v >> 12) & 63];
    out += i + 1 < in.size() ? a[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? a[v & 63] : '=';
  }
  return out;
}

// Serves `data` for a Range request ("bytes=a-b"), 206; 416 past the end.
inline void StandInServeBytes(const TestHttpRequest& r, TestHttpConn& c, const std::string& data) {
  std::string range = r.Header("Range");
  if (range.rfind("bytes=", 0) != 0) {
    c.Respond(200, data);
    return;
  }
  // The parse stops at '-', so this reads just the start of the range.
  uint64_t a = std::stoull(range.substr(6));
  size_t dash = range.find('-');
  // An open end means up to the last byte: with 10 bytes of data, "bytes=4-" gives a = 4, b = 9
  // and the header "bytes 4-9/10".
  uint64_t b = dash + 1 < range.size() ? std::stoull(range.substr(dash + 1)) : data.size() - 1;
  if (a >= data.size()) {
    c.Respond(416, "", "Content-Range: bytes */" + std::to_string(data.size()) + "\r\n");
    return;
  }
  // An end past the data is pulled back so that the length sent and Content-Range agree.
  if (b >= data.size()) b = data.size() - 1;
  c.Respond(206, data.substr(a, b - a + 1),
            "Content-Range: bytes " + std::to_string(a) + "-" + std::to_string(b) + "/" + std::to_string(data.size()) +
                "\r\n");
}

// --- pixeldrain ---

class PixeldrainStandIn {
 public:
  // One entry of the tree. Its path is the key in nodes_, so the node itself holds neither name
  // nor parent.
  struct Node {
    bool dir = false;
    std::string data;
    uint64_t size = 0;  // of data, or of a body that was discarded
    std::string created = "2024-01-02T03:04:05Z";
    // Also a marker: the value "pattern" makes reads serve generated bytes and listings show an
    // empty date.
    std::string modified = "2024-02-03T04:05:06Z";
  };

  explicit PixeldrainStandIn(std::string key)
      : key_(std::move(key)), server_([this](auto& r, auto& c) { Serve(r, c); }) {
    // A PUT needs its parent to be a folder, and the parent of a top-level path is "", so the root
    // must exist from the start.
    nodes_[""] = Node{true};
  }
  std::string Origin() const { return server_.Url(""); }
  TestHttpServer& server() { return server_; }
  // Bodies of uploads are counted, not kept (large uploads of the benchmark).
  void DiscardBodies() {
    server_.DiscardBodies();
    // From here on a PUT stores empty data and takes the size from the request's byte count.
    discard_ = true;
  }
  // Reads of entries answer 302 to this URL prefix + path instead of the bytes.
  void RedirectReadsTo(const std::string& prefix) {
    std::lock_guard<std::mutex> g(m_);
    redirect_ = prefix;
  }

  void AddDir(const std::string& path) {
    std::lock_guard<std::mutex> g(m_);
    MkdirAll(path);
  }
  // Creates missing parent folders and replaces whatever node was at the path.
  void AddFile(const std::string& path, const std::string& data, const std::string& modified = "2024-02-03T04:05:06Z") {
    std::lock_guard<std::mutex> g(m_);
    MkdirAll(Parent(path));
    Node n;
    n.data = data;
    n.size = data.size();
    n.modified = modified;
    nodes_[path] = n;
  }
  // A file of `size` pattern bytes (TestHttpByteAt), not kept in memory.
  void AddPatternFile(const std::string& path, uint64_t size) {
    std::lock_guard<std::mutex> g(m_);
    MkdirAll(Parent(path));
    Node n;
    n.size = size;
    n.modified = "pattern";
    nodes_[path] = n;
  }
  // A child listed with these raw JSON members (to show what the client makes of odd ones).
  void AddRawChild(const std::string& folder, const std::string& json) {
    std::lock_guard<std::mutex> g(m_);
    // Raw children live outside nodes_: they show up in the folder's stat answer, after the real
    // ones, but Has and reads do not find them.
    raw_[folder].push_back(json);
  }
  bool Has(const std::string& path) {
    std::lock_guard<std::mutex> g(m_);
    return nodes_.count(path) > 0;
  }
  // Empty for a missing path, and also for folders, pattern files and discarded uploads; Has tells
  // a missing path apart.
  std::string Data(const std::string& path) {
    std::lock_guard<std::mutex> g(m_);
    auto it = nodes_.find(path);
    return it == nodes_.end() ? "" : it->second.data;
  }
  uint64_t Size(const std::string& path) {
    std::lock_guard<std::mutex> g(m_);
    auto it = nodes_.find(path);
    return it == nodes_.end() ? 0 : it->second.size;
  }

 private:
  // "a/b/c" gives "a/b"; "a" gives "", the root. The root is its own parent, which a listing has
  // to allow for.
  static std::string Parent(const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "" : p.substr(0, slash);
  }
  // Adds each prefix that is missing: "a/b" adds "a", then "a/b". Existing nodes stay untouched
  // and "" does nothing. The caller holds m_, and the path must not end in '/', or a second node
  // keyed "a/" would appear beside "a".
  void MkdirAll(const std::string& path) {
    std::string at;
    size_t i = 0;
    while (i <= path.size() && !path.empty()) {
      size_t slash = path.find('/', i);
      at = path.substr(0, slash);
      if (!nodes_.count(at)) nodes_[at] = Node{true};
      if (slash == std::string::npos) break;
      i = slash + 1;
    }
  }
  // The path is sent as "/me/" plus the key, the same form a rename expects in its target.
  std::string ChildJson(const std::string& path, const Node& n) {
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    return "{\"type\":" + std::string(n.dir ? "\"dir\"" : "\"file\"") + ",\"name\":" + StandInJsonString(name) +
           ",\"path\":" + StandInJsonString("/me/" + path) + ",\"file_size\":" + std::to_string(n.dir ? 0 : n.size) +
           ",\"created\":\"" + n.created + "\",\"modified\":\"" + (n.modified == "pattern" ? "" : n.modified) + "\"}";
  }
  // The value goes into the JSON unescaped, so it must be a plain word; the message is escaped.
  void Fail(TestHttpConn& c, int status, const std::string& value, const std::string& message = "") {
    std::string body = "{\"success\":false,\"value\":\"" + value + "\"";
    if (!message.empty()) body += ",\"message\":" + StandInJsonString(message);
    c.Respond(status, body + "}", "Content-Type: application/json\r\n");
  }

  // Checks the key first, then answers the account request, then maps the rest of the URL to a key
  // of nodes_ and picks the action by method and query. Each tree branch gives up the lock before
  // it answers, so the test's own accessors don't wait on a connection.
  void Serve(const TestHttpRequest& r, TestHttpConn& c) {
    std::string target = r.target;
    std::string query;
    size_t q = target.find('?');
    if (q != std::string::npos) {
      query = target.substr(q + 1);
      target = target.substr(0, q);
    }
    // The user name is empty and the key is the password, hence the leading colon.
    if (r.Header("Authorization") != "Basic " + StandInBase64(":" + key_)) {
      Fail(c, 401, "authentication_failed", "You need to log in to use this API");
      return;
    }
    if (target == "/api/user" && r.method == "GET") {
      c.Respond(200, "{\"username\":\"tester\",\"subscription\":{}}", "Content-Type: application/json\r\n");
      return;
    }
    const std::string prefix = "/api/filesystem/me";
    if (target.rfind(prefix, 0) != 0) {
      c.Respond(404, "{}");
      return;
    }
    // rawPath stays percent-encoded because a redirect passes it on; path is the decoded key.
    // "/api/filesystem/me/a%20b/" gives rawPath "a%20b/" and path "a b".
    std::string rawPath = target.substr(prefix.size());
    if (!rawPath.empty() && rawPath[0] == '/') rawPath = rawPath.substr(1);
    std::string path = StandInDecode(rawPath, false);
    while (!path.empty() && path.back() == '/') path.pop_back();
    std::unique_lock<std::mutex> g(m_);
    // Points into the map, so it may be used only while g is locked; a branch that needs the node
    // later copies it.
    auto it = nodes_.find(path);
    if (r.method == "GET" && query == "stat=") {
      if (it == nodes_.end()) {
        g.unlock();
        Fail(c, 404, "path_not_found");
        return;
      }
      std::string body = "{\"path\":[";
      // the chain of nodes from the root to path, as the service lists it
      std::vector<std::string> chain = {""};
      // For "a/b/c" the slashes add "a" and "a/b" after the root, and the full path follows below.
      // That makes four entries, so base_index is 3, the requested node itself.
      for (size_t i = 0; i < path.size(); i++)
        if (path[i] == '/') chain.push_back(path.substr(0, i));
      if (!path.empty()) chain.push_back(path);
      for (size_t i = 0; i < chain.size(); i++) body += (i ? "," : "") + ChildJson(chain[i], nodes_[chain[i]]);
      body += "],\"base_index\":" + std::to_string(chain.size() - 1) + ",\"children\":[";
      bool first = true;
      if (it->second.dir) {
        for (auto& [p, n] : nodes_) {
          // Keeps direct children only: grandchildren have another parent. The root is skipped by
          // name because Parent("") is "" and it would list itself.
          if (p.empty() || Parent(p) != path) continue;
          body += (first ? "" : ",") + ChildJson(p, n);
          first = false;
        }
        for (const std::string& raw : raw_[path]) {
          body += (first ? "" : ",") + raw;
          first = false;
        }
      }
      body += "]}";
      g.unlock();
      c.Respond(200, body, "Content-Type: application/json\r\n");
      return;
    }
    if (r.method == "GET") {
      // A folder has no bytes to read, so it gets the same answer as a missing path.
      if (it == nodes_.end() || it->second.dir) {
        g.unlock();
        Fail(c, 404, "path_not_found");
        return;
      }
      if (!redirect_.empty()) {
        // rawPath has no leading '/', so the prefix must bring its own separator.
        std::string to = redirect_ + rawPath;
        g.unlock();
        c.Respond(302, "", "Location: " + to + "\r\n");
        return;
      }
      // A copy, so the bytes can be sent after unlocking even if the node is replaced or deleted
      // meanwhile.
      Node n = it->second;
      g.unlock();
      if (n.modified == "pattern") {
        TestHttpServeRange(r, c, n.size);
      } else {
        StandInServeBytes(r, c, n.data);
      }
      return;
    }
    if (r.method == "PUT") {
      // count comes first because operator[] would create a missing parent. Unlike mkdirall, an
      // upload makes no folders.
      if (!nodes_.count(Parent(path)) || !nodes_[Parent(path)].dir) {
        g.unlock();
        Fail(c, 404, "path_not_found");
        return;
      }
      Node n;
      n.data = discard_ ? "" : r.body;
      // Taken from bodySize rather than the stored data, so it is right for a discarded body too.
      n.size = r.bodySize;
      nodes_[path] = n;
      g.unlock();
      c.Respond(201, "{\"success\":true}");
      return;
    }
    if (r.method == "DELETE") {
      if (it == nodes_.end()) {
        g.unlock();
        Fail(c, 404, "path_not_found");
        return;
      }
      // Removes the node and all below it. The added "/" keeps "ab" when "a" goes. The loop has to
      // scan the whole map, since the subtree need not be contiguous: "a-b" sorts between "a" and
      // "a/b".
      for (auto i = nodes_.begin(); i != nodes_.end();) {
        if (i->first == path || i->first.rfind(path + "/", 0) == 0) {
          i = nodes_.erase(i);
        } else {
          ++i;
        }
      }
      g.unlock();
      c.Respond(200, "{\"success\":true}");
      return;
    }
    if (r.method == "POST") {
      auto form = StandInForm(r.body);
      if (form["action"] == "mkdirall") {
        MkdirAll(path);
        g.unlock();
        c.Respond(200, "{\"success\":true}");
        return;
      }
      if (form["action"] == "rename") {
        std::string to = form["target"];
        // The target must be a full path under "/me/"; those four characters are then cut off to
        // get a key.
        if (it == nodes_.end() || to.rfind("/me/", 0) != 0) {
          g.unlock();
          Fail(c, 404, "path_not_found");
          return;
        }
        to = to.substr(4);
        // Nodes are gathered here and put back after the loop, so the scan cannot meet entries it
        // has just moved.
        std::map<std::string, Node> moved;
        for (auto i = nodes_.begin(); i != nodes_.end();) {
          if (i->first == path || i->first.rfind(path + "/", 0) == 0) {
            // Swaps the old prefix for the new one: renaming "a" to "b" turns "a/c" into "b" +
            // "/c".
            moved[to + i->first.substr(path.size())] = i->second;
            i = nodes_.erase(i);
          } else {
            ++i;
          }
        }
        // Assignment overwrites a node already at the new path.
        for (auto& [p, n] : moved) nodes_[p] = n;
        g.unlock();
        c.Respond(200, "{\"success\":true}");
        return;
      }
    }
    // Reached with the lock still held, by an unknown method or by a POST with an unknown action.
    g.unlock();
    Fail(c, 400, "bad_request", "Unknown request");
  }

  std::string key_;
  // Guards nodes_, raw_ and redirect_. It is not recursive, so MkdirAll relies on its caller's
  // lock instead of taking it.
  std::mutex m_;
  std::map<std::string, Node> nodes_;  // "" is the root; paths without leading '/'
  std::map<std::string, std::vector<std::string>> raw_;
  std::string redirect_;
  bool discard_ = false;
  TestHttpServer server_;  // last: its threads end before the members above go
};

// --- put.io ---

class PutioStandIn {
 public:
  // Entries are tied by id, not by path: a child names its folder in parent, and 0 means the root,
  // which has no Item of its own.
  struct Item {
    int64_t id = 0;
    int64_t parent = 0;
    std::string name;
    bool dir = false;
    std::string data;
    uint64_t size = 0;
    bool pattern = false;     // data not kept: pattern bytes of size
    std::string contentType;  // when set, "file_type" is left out and this is sent instead
  };

  explicit PutioStandIn(std::string token)
      : token_(std::move(token)), server_([this](auto& r, auto& c) { Serve(r, c); }) {}
  std::string Origin() const { return server_.Url(""); }
  TestHttpServer& server() { return server_; }
  void DiscardBodies() {
    server_.DiscardBodies();
    // Uploads are then stored without data or name, with the size of the whole multipart body.
    discard_ = true;
  }
  // Items per listing page (the client asks for 1000; a small page shows the cursor at work).
  void PageSize(int n) {
    std::lock_guard<std::mutex> g(m_);
    pageSize_ = n;
  }
  // Every continuation hands back the cursor it was asked with.
  void RepeatCursor() {
    std::lock_guard<std::mutex> g(m_);
    // A continuation then brings no files and the same cursor again, a listing that would go on
    // forever for a client that just follows it.
    repeatCursor_ = true;
  }
  // Download links point at this origin (a proxy in front of this server) instead of its own.
  void LinkOrigin(const std::string& origin) {
    std::lock_guard<std::mutex> g(m_);
    linkOrigin_ = origin;
  }
  // The sign-in's exchange: this code gives this token; any other code an error.
  void SignInCode(const std::string& code, const std::string& token) {
    std::lock_guard<std::mutex> g(m_);
    code_ = code;
    issued_ = token;
  }

  // Returns the new id, to be passed as the parent of further entries.
  int64_t AddDir(int64_t parent, const std::string& name) { return Add(parent, name, true, "", 0, false); }
  int64_t AddFile(int64_t parent, const std::string& name, const std::string& data) {
    return Add(parent, name, false, data, data.size(), false);
  }
  int64_t AddPatternFile(int64_t parent, const std::string& name, uint64_t size) {
    return Add(parent, name, false, "", size, true);
  }
  // A listed entry with raw JSON (odd ids and names) in a folder.
  void AddRaw(int64_t parent, const std::string& json) {
    std::lock_guard<std::mutex> g(m_);
    raw_[parent].push_back(json);
  }
  void SetContentTypeOnly(int64_t id, const std::string& type) {
    // The id must be one an Add call returned; operator[] would make a blank item for an unknown
    // one.
    std::lock_guard<std::mutex> g(m_);
    items_[id].contentType = type;
  }
  // Changes made "by another client".
  void RenameElsewhere(int64_t id, const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    items_[id].name = name;
  }
  void DeleteElsewhere(int64_t id) {
    std::lock_guard<std::mutex> g(m_);
    Erase(id);
  }
  // The id of a path ("a/b"), -1 when missing; "" is the root, 0.
  int64_t IdOf(const std::string& path) {
    std::lock_guard<std::mutex> g(m_);
    return Find(path);
  }
  Item ItemOf(int64_t id) {
    std::lock_guard<std::mutex> g(m_);
    // An id of -1 marks a missing item, as the item's other fields could be genuine.
    return items_.count(id) ? items_[id] : Item{-1};
  }
  // Requests of this method whose path starts with prefix.
  int Count(const std::string& method, const std::string& prefix) {
    int n = 0;
    for (const TestHttpRequest& r : server_.Requests())
      if (r.method == method && r.target.rfind(prefix, 0) == 0) n++;
    return n;
  }

 private:
  // Takes the lock itself, so it can't be called where m_ is already held. Names are not compared:
  // the same name twice in a folder gives two items with separate ids.
  int64_t Add(int64_t parent, const std::string& name, bool dir, const std::string& data, uint64_t size, bool pattern) {
    std::lock_guard<std::mutex> g(m_);
    Item it;
    it.id = next_++;
    it.parent = parent;
    it.name = name;
    it.dir = dir;
    it.data = data;
    it.size = size;
    it.pattern = pattern;
    items_[it.id] = it;
    return it.id;
  }
  // Walks down from the root one segment at a time: for "a/b" it finds "a" under 0, then "b" under
  // the id of "a". Of equal names the lowest id wins, as the map is in id order. The caller holds
  // m_.
  int64_t Find(const std::string& path) {
    int64_t at = 0;
    size_t i = 0;
    while (i < path.size()) {
      size_t slash = path.find('/', i);
      std::string seg = path.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
      int64_t found = -1;
      for (auto& [id, it] : items_)
        if (it.parent == at && it.name == seg) {
          found = id;
          break;
        }
      if (found < 0) return -1;
      at = found;
      if (slash == std::string::npos) break;
      i = slash + 1;
    }
    return at;
  }
  // Deletes the subtree, children first. Their ids are collected before any deletion because
  // erasing inside the loop would invalidate its iterator. The caller holds m_, and an unknown id
  // changes nothing.
  void Erase(int64_t id) {
    std::vector<int64_t> kids;
    for (auto& [k, it] : items_)
      if (it.parent == id) kids.push_back(k);
    for (int64_t k : kids) Erase(k);
    items_.erase(id);
  }
  std::string FileJson(const Item& it) {
    std::string j = "{\"id\":" + std::to_string(it.id) + ",\"parent_id\":" + std::to_string(it.parent) +
                    ",\"name\":" + StandInJsonString(it.name) + ",\"size\":" + std::to_string(it.size) +
                    ",\"created_at\":\"2023-04-05T06:07:08\",\"updated_at\":\"" +
                    (it.dir ? "" : "2023-05-06T07:08:09") + "\"";
    if (!it.contentType.empty()) {
      j += ",\"content_type\":" + StandInJsonString(it.contentType);
    } else {
      j += ",\"file_type\":\"" + std::string(it.dir ? "FOLDER" : "FILE") + "\"";
    }
    return j + "}";
  }
  void Json(TestHttpConn& c, int status, const std::string& body) {
    c.Respond(status, body, "Content-Type: application/json\r\n");
  }
  void Error(TestHttpConn& c, int status, const std::string& message) {
    Json(c, status, "{\"status\":\"ERROR\",\"error_message\":" + StandInJsonString(message) + "}");
  }
  // A page of the folder's children from offset on.
  std::string Page(int64_t parent, size_t offset) {
    // All children are built on each call and one slice is sent. With 5 children in folder 100 and
    // a page size of 2, the cursors are "100:2", "100:4" and then null. The offset is a position,
    // so adding or deleting entries between two pages shifts what the next one shows.
    std::vector<std::string> all;
    for (auto& [id, it] : items_)
      if (it.parent == parent && id != parent) all.push_back(FileJson(it));
    for (const std::string& raw : raw_[parent]) all.push_back(raw);
    size_t end = std::min(all.size(), offset + (size_t)pageSize_);
    std::string body = "{\"status\":\"OK\",\"files\":[";
    for (size_t i = offset; i < end; i++) body += (i > offset ? "," : "") + all[i];
    body += "],\"cursor\":";
    if (end < all.size()) {
      body += "\"" + std::to_string(parent) + ":" + std::to_string(end) + "\"";
    } else {
      body += "null";
    }
    return body + "}";
  }
  // Reads one top-level member as text, whether sent as a string or a number: 100 and "100" both
  // give "100". A missing member or another kind gives "", which atoll then turns into 0.
  static std::string JsonField(const std::string& body, const char* name) {
    base::Arena* arena = base::ArenaNew();
    vorn::JsonValue* root = vorn::JsonParse(arena, base::Str(body.data(), (int)body.size()));
    vorn::JsonValue* v = vorn::JsonGet(root, name);
    std::string out;
    // The text is copied into out before the arena with the parsed tree is deleted.
    if (v && v->kind == vorn::kJsonString) out.assign(v->string.s, (size_t)v->string.len);
    if (v && v->kind == vorn::kJsonNumber) out = std::to_string((long long)v->number);
    base::ArenaDelete(arena);
    return out;
  }
  // Cuts one part out of a multipart body: from the blank line after its headers to the CRLF
  // before the next boundary, so line breaks within the content are kept. A part that isn't there
  // gives "".
  static std::string Part(const std::string& body, const std::string& boundary, const std::string& name,
                          std::string* filename) {
    std::string marker = "name=\"" + name + "\"";
    size_t at = body.find(marker);
    if (at == std::string::npos) return "";
    size_t headEnd = body.find("\r\n\r\n", at);
    if (filename) {
      size_t f = body.find("filename=\"", at);
      // A filename found beyond this part's headers belongs to a later part and is ignored.
      if (f != std::string::npos && f < headEnd) {
        // The 10 is the length of filename=" itself. The name ends at a quote followed by a line
        // end, so a quote inside the name does not cut it short.
        size_t close = body.find("\"\r\n", f + 10);
        *filename = body.substr(f + 10, close - f - 10);
      }
    }
    size_t end = body.find("\r\n--" + boundary, headEnd + 4);
    return body.substr(headEnd + 4, end == std::string::npos ? std::string::npos : end - headEnd - 4);
  }

 public:
  std::string lastUploadName;  // the filename of the last upload as sent
  // Like the name above, a plain string written on a server thread; read it once the upload has
  // been answered, as it is set before the answer goes out.
  std::string lastBoundary;
  std::atomic<uint64_t> lastUploadBody{0};  // the whole multipart body's length

 private:
  // Download links and the two sign-in endpoints come before the token check because they are
  // called without the account's token. All that follows needs it and runs under one lock,
  // released before each answer.
  void Serve(const TestHttpRequest& r, TestHttpConn& c) {
    std::string target = r.target;
    std::string query;
    size_t q = target.find('?');
    if (q != std::string::npos) {
      query = target.substr(q + 1);
      target = target.substr(0, q);
    }
    // Download links: put.io's own, served without any token.
    if (target.rfind("/dl/", 0) == 0) {
      std::unique_lock<std::mutex> g(m_);
      // Skips the four characters of "/dl/"; atoll stops at the first non-digit.
      int64_t id = std::atoll(target.c_str() + 4);
      if (!items_.count(id)) {
        g.unlock();
        c.Respond(404, "");
        return;
      }
      Item it = items_[id];
      g.unlock();
      if (it.pattern) {
        TestHttpServeRange(r, c, it.size);
      } else {
        StandInServeBytes(r, c, it.data);
      }
      return;
    }
    if (target == "/v2/oauth2/authenticate") {
      auto form = StandInForm(query);
      // The "user" allows at once: back to the redirect URI with a code and the state.
      std::string to = form["redirect_uri"] + "?code=" + code_ + "&state=" + form["state"];
      c.Respond(302, "", "Location: " + to + "\r\n");
      return;
    }
    if (target == "/v2/oauth2/access_token") {
      auto form = StandInForm(r.body);
      std::lock_guard<std::mutex> g(m_);
      // The test for an empty code_ matters before SignInCode has been called: a request without a
      // code would otherwise equal it and be granted a token.
      if (form["grant_type"] == "authorization_code" && !code_.empty() && form["code"] == code_) {
        // issued_ is independent of token_, which the check below compares with; a test that goes
        // on to use the account after signing in must set both to the same value.
        Json(c, 200, "{\"access_token\":" + StandInJsonString(issued_) + "}");
      } else {
        Json(c, 400, "{\"error\":\"invalid_grant\",\"error_description\":\"The code is not valid.\"}");
      }
      return;
    }
    if (r.Header("Authorization") != "Bearer " + token_) {
      Error(c, 401, "Invalid token.");
      return;
    }
    std::unique_lock<std::mutex> g(m_);
    if (target == "/v2/account/info") {
      g.unlock();
      Json(c, 200, "{\"status\":\"OK\",\"info\":{\"username\":\"tester\"}}");
      return;
    }
    if (target == "/v2/files/list" && r.method == "GET") {
      auto form = StandInForm(query);
      int64_t parent = std::atoll(form["parent_id"].c_str());
      // The root has no entry in items_, so 0 is let through without a lookup. A missing parent_id
      // also reads as 0.
      if (parent != 0 && (!items_.count(parent) || !items_[parent].dir)) {
        g.unlock();
        Error(c, 404, "Folder not found.");
        return;
      }
      std::string body = Page(parent, 0);
      g.unlock();
      Json(c, 200, body);
      return;
    }
    if (target == "/v2/files/list/continue" && r.method == "POST") {
      std::string cursor = JsonField(r.body, "cursor");
      size_t colon = cursor.find(':');
      // A cursor is "parent:offset" as Page wrote it. For "100:2" the first atoll stops at the
      // colon and gives 100, the second starts after it and gives 2.
      int64_t parent = std::atoll(cursor.c_str());
      size_t offset = colon == std::string::npos ? 0 : (size_t)std::atoll(cursor.c_str() + colon + 1);
      std::string body = repeatCursor_ ? "{\"status\":\"OK\",\"files\":[],\"cursor\":" + StandInJsonString(cursor) + "}"
                                       : Page(parent, offset);
      g.unlock();
      Json(c, 200, body);
      return;
    }
    if (target == "/v2/files/upload" && r.method == "POST") {
      std::string type = r.Header("Content-Type");
      // 9 is the length of "boundary=".
      std::string boundary = type.substr(type.find("boundary=") + 9);
      lastBoundary = boundary;
      lastUploadBody = r.bodySize;
      std::string name;
      int64_t parent = std::atoll(Part(r.body, boundary, "parent_id", nullptr).c_str());
      Item it;
      if (discard_) {
        it.size = r.bodySize;
      } else {
        it.data = Part(r.body, boundary, "file", &name);
        it.size = it.data.size();
      }
      lastUploadName = name;
      it.id = next_++;
      it.parent = parent;
      // The item gets the decoded name while lastUploadName keeps it as sent: "a%20b.txt" is
      // stored as "a b.txt". An upload adds a new item even if the name is taken.
      it.name = StandInDecode(name, false);
      items_[it.id] = it;
      g.unlock();
      Json(c, 200, "{\"status\":\"OK\",\"file\":" + FileJson(it) + "}");
      return;
    }
    if (target == "/v2/files/create-folder" && r.method == "POST") {
      Item it;
      it.id = next_++;
      it.parent = std::atoll(JsonField(r.body, "parent_id").c_str());
      it.name = JsonField(r.body, "name");
      it.dir = true;
      items_[it.id] = it;
      g.unlock();
      Json(c, 200, "{\"status\":\"OK\",\"file\":" + FileJson(it) + "}");
      return;
    }
    if (target == "/v2/files/delete" && r.method == "POST") {
      // file_ids is read as a single id; of a comma-separated list just the first counts. An id
      // that isn't there still gets OK.
      Erase(std::atoll(JsonField(r.body, "file_ids").c_str()));
      g.unlock();
      Json(c, 200, "{\"status\":\"OK\"}");
      return;
    }
    if (target == "/v2/files/rename" && r.method == "POST") {
      int64_t id = std::atoll(JsonField(r.body, "file_id").c_str());
      if (!items_.count(id)) {
        g.unlock();
        Error(c, 404, "File not found.");
        return;
      }
      items_[id].name = JsonField(r.body, "name");
      g.unlock();
      Json(c, 200, "{\"status\":\"OK\"}");
      return;
    }
    if (target == "/v2/files/move" && r.method == "POST") {
      int64_t id = std::atoll(JsonField(r.body, "file_ids").c_str());
      // Changing the parent is enough to move a whole folder, since its children refer to its id.
      items_[id].parent = std::atoll(JsonField(r.body, "parent_id").c_str());
      g.unlock();
      Json(c, 200, "{\"status\":\"OK\"}");
      return;
    }
    // Has to come after the listing branch: "list" would be read here as id 0 and answered 404.
    if (target.rfind("/v2/files/", 0) == 0 && r.method == "GET") {
      // Drops the 10 characters of "/v2/files/": "100/download" then gives id 100 and the download
      // branch.
      std::string rest = target.substr(10);
      int64_t id = std::atoll(rest.c_str());
      if (!items_.count(id)) {
        g.unlock();
        Error(c, 404, "File not found.");
        return;
      }
      if (rest.find("/download") != std::string::npos) {
        // The link leads back to the "/dl/" branch above, directly or through the proxy set by
        // LinkOrigin.
        std::string link = (linkOrigin_.empty() ? server_.Url("") : linkOrigin_) + "/dl/" + std::to_string(id);
        g.unlock();
        c.Respond(302, "", "Location: " + link + "\r\n");
        return;
      }
      std::string body = "{\"status\":\"OK\",\"file\":" + FileJson(items_[id]) + "}";
      g.unlock();
      Json(c, 200, body);
      return;
    }
    g.unlock();
    Error(c, 400, "Unknown request.");
  }

  std::string token_;
  // Guards the tree and the settings made through the public calls; Find, Erase and Page expect it
  // to be held.
  std::mutex m_;
  std::map<int64_t, Item> items_;
  std::map<int64_t, std::vector<std::string>> raw_;
  // Counts up and is not reused after a deletion; starting above 0 keeps ids apart from the
  // root's.
  int64_t next_ = 100;
  int pageSize_ = 1000;
  bool repeatCursor_ = false;
  bool discard_ = false;
  std::string code_;
  std::string issued_;
  std::string linkOrigin_;
  TestHttpServer server_;  // last: its threads end before the members above go
};
