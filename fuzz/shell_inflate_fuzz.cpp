// libFuzzer target: any bytes to the shell's raw DEFLATE decoder and zlib container reader, with
// zlib as the oracle. When both decoders accept the bytes as a raw stream they give the same
// output and consume the same input. The bytes as plain data, compressed by zlib at the level the
// first byte picks, decode with ours to themselves, and our stored-block stream decodes with zlib.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays corpus/shell_inflate.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vorn/shell/codecs.h"

namespace {

// zlib's raw decode of the whole input; false unless the stream ends inside it.
bool PeerInflate(const uint8_t* data, size_t size, int windowBits, std::string* out, size_t* used) {
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK) return false;
  z.next_in = (Bytef*)data;
  z.avail_in = (uInt)size;
  unsigned char buf[16384];
  int r = Z_OK;
  while (r == Z_OK && out->size() <= (size_t)vorn::shell::kCodecLimit) {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    out->append((const char*)buf, sizeof buf - z.avail_out);
    if (r == Z_BUF_ERROR || (r == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
  }
  *used = z.total_in;
  inflateEnd(&z);
  return r == Z_STREAM_END;
}

void CheckRawAgainstPeer(const uint8_t* data, size_t size) {
  base::Vec<unsigned char> ours;
  int used = -1;
  bool ok = vorn::shell::InflateRaw(data, (int)size, &ours, &used);
  if (ok && (used < 0 || (size_t)used > size)) __builtin_trap();
  if (!ok && ours.len != 0) __builtin_trap();
  std::string peer;
  size_t peerUsed = 0;
  bool peerOk = PeerInflate(data, size, -15, &peer, &peerUsed);
  if (ok && peerOk) {
    if (peer.size() != (size_t)ours.len) __builtin_trap();
    if (!peer.empty() && std::memcmp(peer.data(), ours.els, peer.size()) != 0) __builtin_trap();
    if (peerUsed != (size_t)used) __builtin_trap();
  }
}

void CheckRoundTrips(const uint8_t* data, size_t size) {
  if (size == 0) return;
  int level = data[0] % 10;
  base::Str plain((const char*)data + 1, (int)size - 1);
  uLongf bound = compressBound((uLong)plain.len);
  std::string z(bound, '\0');
  if (compress2((Bytef*)z.data(), &bound, (const Bytef*)plain.s, (uLong)plain.len, level) != Z_OK) __builtin_trap();
  z.resize(bound);
  base::Str back, err;
  if (!vorn::shell::ZlibInflate(base::Str(z.data(), (int)z.size()), false, &back, &err)) __builtin_trap();
  if (back.len != plain.len || (plain.len && std::memcmp(back.s, plain.s, (size_t)plain.len) != 0)) __builtin_trap();
  base::StrFree(back);
  base::Str ours;
  for (bool gzip : {false, true}) {
    if (!vorn::shell::ZlibDeflate(plain, gzip, &ours, &err)) __builtin_trap();
    std::string peer;
    size_t used = 0;
    if (!PeerInflate((const uint8_t*)ours.s, (size_t)ours.len, gzip ? 31 : 15, &peer, &used)) __builtin_trap();
    if (peer.size() != (size_t)plain.len || (plain.len && std::memcmp(peer.data(), plain.s, peer.size()) != 0)) {
      __builtin_trap();
    }
    base::StrFree(ours);
    ours = base::Str();
  }
  base::StrFree(err);
}

void CheckContainers(const uint8_t* data, size_t size) {
  for (bool gzip : {false, true}) {
    base::Str out, err;
    bool ok = vorn::shell::ZlibInflate(base::Str((const char*)data, (int)size), gzip, &out, &err);
    if (ok == (err.s != nullptr)) __builtin_trap();  // a failure always says why, a success never
    base::StrFree(out);
    base::StrFree(err);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  CheckRawAgainstPeer(data, size);
  CheckRoundTrips(data, size);
  CheckContainers(data, size);
  return 0;
}
