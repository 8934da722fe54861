// The natives under the script library's web and server-side objects: the console, the
// clipboard, SHA-256 and secure random bytes, deflate and gzip, UTF-8 text encoding and the
// WHATWG decoder with its streaming state, the filtered environment, the data folder and the
// home folder. All run on the main thread inside a script call; only the clipboard and the
// environment look at the grants.

#include <quickjs.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/random.h"
#include "vorn/base/sha256.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/codecs.h"
#include "vorn/shell/engine_compat.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/shell_home.h"
#include "vorn/shell/value_bridge.h"

// Each native reads its script arguments, does one piece of work in C++ and returns a script
// value, or returns JS_EXCEPTION with an error pending. The table at the end binds the functions
// to the names scripts call, with a magic number where one function serves several names. No state
// stays in C++ between calls: a running hash lives in a Uint8Array and a decoder's leftovers in
// properties of its script object, so both are read back and checked on every call. Script code
// may run during a conversion or a property read, which decides the order of many steps here.
extern char** environ;

namespace vorn {

namespace {

// 64 * 1024 * 1024 bytes, the cap on each Uint8Array input and on one random request. It fits an
// int, which the narrowing casts below rely on. Error messages spell the figure out, so they must
// change with it.
constexpr int kWebByteLimit = 67108864;

// --- Clipboard ---

JSValue NativeClipboard(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  bool write = magic == 1;
  const Capabilities& caps = CurrentCapabilities();
  // The grant is tested before the host call is looked up, so a script without it gets the message
  // naming the missing declaration even when no call is live.
  if (!write && !caps.IsClipboardReadable()) {
    return JS_ThrowTypeError(cx, "reading the clipboard is not granted; declare capabilities.clipboard.read");
  }
  if (write && !caps.IsClipboardWritable()) {
    return JS_ThrowTypeError(cx, "writing the clipboard is not granted; declare capabilities.clipboard.write");
  }
  // Nothing is thrown here when the context is inactive, so HostForCall has to leave the exception
  // pending itself.
  shell::ScopeHostContext host = HostForCall(cx, false, 0, "clipboard access needs a live host call");
  if (!host.active) return JS_EXCEPTION;
  ScratchMark mark;
  if (!write) {
    base::Str text = ClipboardGetText(mark.arena, host.window);
    // An empty clipboard reads as null, not as an empty string. The text sits in the scratch
    // arena, so the script string is made from it while mark is still in scope.
    if (!text.s || text.len <= 0) return JS_NULL;
    return JS_NewStringLen(cx, text.s, (size_t)text.len);
  }
  base::Str text;
  // A missing argument is passed on as undefined. When the conversion fails, the clipboard keeps
  // what it had.
  if (!JsString(cx, argc > 0 ? argv[0] : JS_UNDEFINED, mark.arena, &text)) return JS_EXCEPTION;
  ClipboardSetText(host.window, text);
  return JS_UNDEFINED;
}

// --- Console ---

JSValue NativeConsole(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  // The order must match the magic numbers of the console rows in kWebNatives: 0 is log and 4 is
  // error. A number outside 0 to 4 falls back to log.
  static const char* const kLevels[] = {"log", "debug", "info", "warn", "error"};
  const char* level = magic >= 0 && magic < 5 ? kLevels[magic] : "log";
  base::StrBuilder line;
  line.Append(base::Str("[script "));
  line.Append(base::Str(level));
  line.AppendChar(']');
  // Arguments are joined by single spaces after the tag: a warn call with "a" and 1 logs "[script
  // warn] a 1".
  for (int i = 0; i < argc; i++) {
    line.AppendChar(' ');
    size_t len = 0;
    const char* text = JS_ToCStringLen(cx, &len, argv[i]);
    // Converting a value can throw, as a Symbol or a throwing toString does. The exception is
    // dropped and a placeholder logged, so the remaining arguments still appear and the console
    // call itself does not fail.
    if (!text) {
      JS_FreeValue(cx, JS_GetException(cx));
      line.Append(base::Str("<value>"));
      continue;
    }
    line.Append(base::Str(text, (int)len));
    JS_FreeCString(cx, text);
  }
  base::log(line.AsStr());
  return JS_UNDEFINED;
}

// --- Bytes in and out ---

// The bytes of a Uint8Array argument; null with the TypeError or RangeError thrown.
const u8* WebUint8Argument(JSContext* cx, JSValueConst value, const char* name, int* len) {
  size_t size = 0;
  const u8* bytes = JS_IsObject(value) ? JS_GetUint8Array(cx, &size, value) : nullptr;
  if (!bytes) {
    // The failed lookup left its own exception; it is released so that the TypeError naming the
    // caller is the one the script sees.
    if (JS_IsObject(value)) JS_FreeValue(cx, JS_GetException(cx));
    JS_ThrowTypeError(cx, "%s expects a Uint8Array", name);
    return nullptr;
  }
  if (size > (size_t)kWebByteLimit) {
    JS_ThrowRangeError(cx, "%s input exceeds the 64 MiB limit", name);
    return nullptr;
  }
  *len = (int)size;
  // Callers read null as failure with an exception pending, so an empty array is given the address
  // of a static byte. For other sizes the pointer leads into the script's own buffer and is to be
  // used before script code can run again.
  static const u8 kEmpty = 0;
  return size > 0 ? bytes : &kEmpty;
}

JSValue NativeSha256(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  int len = 0;
  const u8* bytes = WebUint8Argument(cx, argc > 0 ? argv[0] : JS_UNDEFINED, "crypto.createHash", &len);
  if (!bytes) return JS_EXCEPTION;
  u8 digest[32];
  // The result is the 32 raw digest bytes; any hex or base64 form has to be made by the caller.
  shell::Sha256(base::Str((const char*)bytes, len), digest);
  return JS_NewUint8ArrayCopy(cx, digest, sizeof digest);
}

// createHash keeps its running digest in a Uint8Array holding a Sha256Ctx, so each update is
// hashed as it arrives: no copy of the input is kept, and a buffer the caller reuses between
// updates hashes the bytes it held at each call.
JSValue NativeSha256Begin(JSContext* cx, JSValueConst, int, JSValueConst*) {
  shell::Sha256Ctx ctx;
  shell::Sha256Init(&ctx);
  // The context is stored byte for byte, so its size and layout are what WebSha256State later
  // checks and reads.
  return JS_NewUint8ArrayCopy(cx, (const uint8_t*)&ctx, sizeof ctx);
}

// The context held in state, read into *ctx; false with a TypeError when state is not one
// NativeSha256Begin made (a script can reach these natives, so a bad tail length is refused).
bool WebSha256State(JSContext* cx, JSValueConst state, shell::Sha256Ctx* ctx) {
  size_t size = 0;
  const u8* bytes = JS_IsObject(state) ? JS_GetUint8Array(cx, &size, state) : nullptr;
  // The copy is capped at the smaller of the two sizes, so an array that is too long cannot
  // overrun *ctx. One that is too short fills it in part, and the test below then refuses it.
  if (bytes) std::memcpy(ctx, bytes, std::min(size, sizeof *ctx));
  // The size is compared before tailLen is read, because a short array may leave that field unset.
  // Tail lengths 0 to 63 pass; -1 and 64 are refused.
  if (!bytes || size != sizeof *ctx || ctx->tailLen < 0 || ctx->tailLen >= 64) {
    if (!bytes && JS_IsObject(state)) JS_FreeValue(cx, JS_GetException(cx));
    JS_ThrowTypeError(cx, "crypto.createHash: not a hash state");
    return false;
  }
  return true;
}

JSValue NativeSha256Update(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  shell::Sha256Ctx ctx;
  if (!WebSha256State(cx, argc > 0 ? argv[0] : JS_UNDEFINED, &ctx)) return JS_EXCEPTION;
  int len = 0;
  // The input is checked while the script's state array is still untouched, so a refused input
  // leaves the hash as it was after the previous update.
  const u8* bytes = WebUint8Argument(cx, argc > 1 ? argv[1] : JS_UNDEFINED, "crypto.createHash", &len);
  if (!bytes) return JS_EXCEPTION;
  shell::Sha256Update(&ctx, bytes, len);
  size_t size = 0;
  // The updated copy is written back over the same array, which is how the next update or digest
  // sees it.
  u8* state = JS_GetUint8Array(cx, &size, argv[0]);
  if (state && size == sizeof ctx) std::memcpy(state, &ctx, sizeof ctx);
  return JS_UNDEFINED;
}

JSValue NativeSha256Digest(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  shell::Sha256Ctx ctx;
  if (!WebSha256State(cx, argc > 0 ? argv[0] : JS_UNDEFINED, &ctx)) return JS_EXCEPTION;
  u8 digest[32];
  // Only the local copy is finished. The script's array keeps the running state, so a second
  // digest gives the same bytes and further updates can follow.
  shell::Sha256Final(&ctx, digest);
  return JS_NewUint8ArrayCopy(cx, digest, sizeof digest);
}

JSValue NativeRandom(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  double size = 0;
  if (JS_ToFloat64(cx, &size, argc > 0 ? argv[0] : JS_UNDEFINED) < 0) return JS_EXCEPTION;
  // A missing argument converts to NaN and is refused here, as are 1.5 and -1. The upper bound
  // keeps the cast to int in range.
  if (!std::isfinite(size) || size != std::floor(size) || size < 0 || size > kWebByteLimit) {
    return JS_ThrowRangeError(cx, "crypto.randomBytes size must be a whole number from 0 to 67108864");
  }
  int n = (int)size;
  // Zero is answered without an allocation, since malloc(0) may return null and would be reported
  // below as a generator failure.
  if (n == 0) return JS_NewUint8ArrayCopy(cx, (const uint8_t*)"", 0);
  u8* buffer = (u8*)std::malloc((size_t)n);
  // A failed allocation and a failed generator give the same error; freeing a null buffer does
  // nothing.
  if (!buffer || !shell::SecureRandom(buffer, n)) {
    std::free(buffer);
    return JS_ThrowInternalError(cx, "the platform secure random generator failed");
  }
  // The array takes its own copy, so the buffer is freed whether or not the array could be made; a
  // failure travels back in out.
  JSValue out = JS_NewUint8ArrayCopy(cx, buffer, (size_t)n);
  std::memset(buffer, 0, (size_t)n);
  std::free(buffer);
  return out;
}

JSValue NativeZlib(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  static const char* const kNames[] = {"zlib.deflateSync", "zlib.inflateSync", "zlib.gzipSync", "zlib.gunzipSync"};
  // The bound is checked before magic is used as an index into kNames.
  if (magic < 0 || magic > 3) return JS_ThrowInternalError(cx, "invalid compression operation");
  int len = 0;
  const u8* bytes = WebUint8Argument(cx, argc > 0 ? argv[0] : JS_UNDEFINED, kNames[magic], &len);
  if (!bytes) return JS_EXCEPTION;
  bool gzip = magic >= 2;
  base::Str in((const char*)bytes, len), out, error;
  // Bit 0 of magic picks the direction and values from 2 up pick the gzip format: 3 gives gzip
  // true and inflates, which is gunzip.
  bool ok = (magic & 1) ? shell::ZlibInflate(in, gzip, &out, &error) : shell::ZlibDeflate(in, gzip, &out, &error);
  JSValue result;
  if (ok) {
    result = JS_NewUint8ArrayCopy(cx, (const uint8_t*)(out.s ? out.s : ""), (size_t)(out.s ? out.len : 0));
  } else {
    // text may borrow the bytes of error, so both strings are freed only after the message has
    // been formatted into the exception.
    base::Str text = error.len > 0 ? error : base::Str("compression operation failed");
    result = JS_ThrowTypeError(cx, "%.*s", text.len, text.s);
  }
  base::StrFree(out);
  base::StrFree(error);
  return result;
}

// --- Text encoding ---

// The engine's UTF-8 form of a string keeps a lone surrogate as its three-byte form (ED A0..BF
// xx); every such sequence is one UTF-16 unit that encodes as U+FFFD (EF BF BD).
bool WebIsLoneSurrogate(const u8* p, int left) { return left >= 3 && p[0] == 0xED && p[1] >= 0xA0; }

// The length of the sequence that starts at p (1 to 4) in the engine's well-formed output.
int WebSequenceLength(u8 lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

JSValue NativeTextEncode(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  JSValueConst value = argc > 0 ? argv[0] : JS_UNDEFINED;
  if (JS_IsUndefined(value) || JS_IsNull(value)) return JS_NewUint8ArrayCopy(cx, (const uint8_t*)"", 0);
  size_t size = 0;
  const char* text = JS_ToCStringLen(cx, &size, value);
  if (!text) return JS_EXCEPTION;
  // Sizes up to INT_MAX pass, so the remaining length in the loop below fits the int that
  // WebIsLoneSurrogate takes.
  if (size > (size_t)INT_MAX) {
    JS_FreeCString(cx, text);
    return JS_ThrowRangeError(cx, "TextEncoder.encode input is too large");
  }
  // Lone surrogates keep their three bytes as EF BF BD, so the length does not change.
  u8* out = (u8*)std::malloc(size > 0 ? size : 1);
  // An empty string still asks for one byte, because malloc(0) may return null and would be taken
  // here for exhausted memory.
  if (!out) {
    JS_FreeCString(cx, text);
    return JS_ThrowOutOfMemory(cx);
  }
  std::memcpy(out, text, size);
  JS_FreeCString(cx, text);
  // i stays on the first byte of a sequence, so bytes inside a longer character are never mistaken
  // for a surrogate. "A" followed by a lone U+D800 arrives as 41 ED A0 80 and leaves as 41 EF BF
  // BD.
  for (size_t i = 0; i < size;) {
    if (WebIsLoneSurrogate(out + i, (int)(size - i))) {
      out[i] = 0xEF, out[i + 1] = 0xBF, out[i + 2] = 0xBD;
      i += 3;
    } else {
      i += (size_t)WebSequenceLength(out[i]);
    }
  }
  JSValue array = JS_NewUint8ArrayCopy(cx, out, size);
  std::free(out);
  return array;
}

JSValue NativeTextEncodeInto(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  JSValueConst dest = argc > 1 ? argv[1] : JS_UNDEFINED;
  size_t room = 0;
  // This first lookup only rejects a bad destination before the source is converted; when there is
  // a source, its pointer is replaced below.
  u8* into = JS_IsObject(dest) ? JS_GetUint8Array(cx, &room, dest) : nullptr;
  if (!into) {
    if (JS_IsObject(dest)) JS_FreeValue(cx, JS_GetException(cx));
    return JS_ThrowTypeError(cx, "TextEncoder.encodeInto(source, destination) expects a Uint8Array destination");
  }
  i64 read = 0, written = 0;
  JSValueConst source = argc > 0 ? argv[0] : JS_UNDEFINED;
  if (!JS_IsUndefined(source) && !JS_IsNull(source)) {
    size_t size = 0;
    const char* text = JS_ToCStringLen(cx, &size, source);
    if (!text) return JS_EXCEPTION;
    // The destination's bytes are looked up again: the conversion may have run script code.
    into = JS_GetUint8Array(cx, &room, dest);
    if (!into) {
      JS_FreeCString(cx, text);
      return JS_EXCEPTION;
    }
    const u8* p = (const u8*)text;
    for (size_t i = 0; i < size;) {
      int n = WebSequenceLength(p[i]);
      // Only whole characters are written, and the first that does not fit ends the loop even if a
      // later one would. "a€" into 3 bytes writes the "a"; the euro sign needs 3 more, 1 + 3
      // exceeds 3, and both counts stay at 1.
      if ((size_t)written + (size_t)n > room) break;
      if (WebIsLoneSurrogate(p + i, (int)(size - i))) {
        into[written] = 0xEF, into[written + 1] = 0xBF, into[written + 2] = 0xBD;
      } else {
        std::memcpy(into + written, p + i, (size_t)n);
      }
      written += n;
      // read counts UTF-16 units, not bytes or characters. A four-byte sequence is a surrogate
      // pair in the script string, so one emoji adds 2 to read and 4 to written.
      read += n == 4 ? 2 : 1;
      i += (size_t)n;
    }
    JS_FreeCString(cx, text);
  }
  JSValue result = JS_NewObject(cx);
  if (JS_IsException(result)) return result;
  JS_SetPropertyStr(cx, result, "read", JS_NewInt64(cx, read));
  JS_SetPropertyStr(cx, result, "written", JS_NewInt64(cx, written));
  return result;
}

}  // namespace

// The bytes of a byte source for the decoder: nothing for null or undefined, an ArrayBuffer's
// bytes, or the range a typed array or DataView views. False with the exception thrown.
bool BufferSource(JSContext* cx, JSValueConst value, const u8** bytes, int* len) {
  *bytes = nullptr;
  *len = 0;
  if (JS_IsUndefined(value) || JS_IsNull(value)) return true;
  const char* kShape = "TextDecoder.decode(input) expects an ArrayBuffer, a typed array or a DataView";
  if (!JS_IsObject(value)) {
    JS_ThrowTypeError(cx, "%s", kShape);
    return false;
  }
  size_t size = 0;
  u8* whole = JS_GetArrayBuffer(cx, &size, value);
  if (whole) {
    if (size > (size_t)INT_MAX) {
      JS_ThrowRangeError(cx, "TextDecoder.decode input is too large");
      return false;
    }
    *bytes = whole;
    *len = (int)size;
    return true;
  }
  // The value is no ArrayBuffer: the exception of that attempt is dropped and the object is judged
  // by its buffer, byteOffset and byteLength properties.
  JS_FreeValue(cx, JS_GetException(cx));
  JSValue buffer = JS_GetPropertyStr(cx, value, "buffer");
  if (JS_IsException(buffer)) return false;
  JSValue offset_value = JS_GetPropertyStr(cx, value, "byteOffset");
  JSValue length_value = JS_GetPropertyStr(cx, value, "byteLength");
  bool ok = !JS_IsException(offset_value) && !JS_IsException(length_value);
  u8* base = nullptr;
  if (ok && JS_IsObject(buffer)) {
    base = JS_GetArrayBuffer(cx, &size, buffer);
    if (!base) JS_FreeValue(cx, JS_GetException(cx));
  }
  // The two values start at -1, which fails the range test.
  double offset = -1, length = -1;
  // Both values must already be numbers, so converting them calls no script code, and NaN fails
  // the comparisons. With a 16-byte buffer, offset 4 and length 8 pass since 12 <= 16; offset 12
  // with length 8 is refused.
  bool shaped = ok && base && JS_IsNumber(offset_value) && JS_IsNumber(length_value) &&
                JS_ToFloat64(cx, &offset, offset_value) == 0 && JS_ToFloat64(cx, &length, length_value) == 0 &&
                offset >= 0 && length >= 0 && length <= INT_MAX && offset + length <= (double)size;
  JS_FreeValue(cx, buffer);
  JS_FreeValue(cx, offset_value);
  JS_FreeValue(cx, length_value);
  // A property read that threw keeps its own exception; a wrong shape gets the TypeError below.
  if (!ok) return false;
  if (!shaped) {
    JS_ThrowTypeError(cx, "%s", kShape);
    return false;
  }
  *bytes = base + (size_t)offset;
  *len = (int)length;
  return true;
}

namespace {

// The WHATWG UTF-8 decoder over bytes. Appends UTF-8 text to out; with streaming, an incomplete
// but valid sequence at the end is left undecoded and *held is where it starts. False at the
// first error when fatal.
bool WebDecodeUtf8(const u8* p, int n, bool streaming, bool fatal, base::StrBuilder* out, int* held) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  // needed is the number of continuation bytes the current lead calls for, 0 between characters;
  // seen counts those read, and start is the index of the lead. lower and upper bound the next
  // continuation byte.
  int needed = 0, seen = 0, start = 0;
  u32 cp = 0;
  u8 lower = 0x80, upper = 0xBF;
  *held = n;
  for (int i = 0; i < n;) {
    u8 b = p[i];
    if (needed == 0) {
      start = i++;
      if (b <= 0x7F) {
        out->AppendChar((char)b);
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1, cp = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        // After E0, a byte below A0 would be an overlong form; after ED, one above 9F would encode
        // a surrogate.
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2, cp = b & 0xF;
      } else if (b >= 0xF0 && b <= 0xF4) {
        // After F0, a byte below 90 would be overlong; after F4, one above 8F would pass U+10FFFF.
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3, cp = b & 7;
      } else {
        // What reaches this branch is a stray continuation byte or a value that can start nothing:
        // 80 to C1 and F5 to FF.
        if (fatal) return false;
        out->Append(base::Str(kReplacement, 3));
      }
      continue;
    }
    if (b < lower || b > upper) {
      // The maximal subpart ends here; the byte is read again as a new start.
      needed = seen = 0, cp = 0, lower = 0x80, upper = 0xBF;
      if (fatal) return false;
      // i has not moved, so the offending byte is judged afresh: E2 82 41 gives one U+FFFD and
      // then "A". The loop still advances, because with needed at 0 the next pass consumes the
      // byte.
      out->Append(base::Str(kReplacement, 3));
      continue;
    }
    // The narrowed range applies to the second byte alone; later ones may be anything from 80 to
    // BF.
    lower = 0x80, upper = 0xBF;
    // Each byte adds six bits: E2 82 AC takes cp from 2 to 0x82 and then to 0x20AC, the euro sign.
    cp = (cp << 6) | (b & 0x3F);
    i++;
    if (++seen == needed) {
      out->AppendUtf8(cp);
      needed = seen = 0, cp = 0;
    }
  }
  // The input ended inside a character. For 61 E2 82, streaming outputs "a" and sets *held to 1;
  // otherwise the two leftover bytes become a single U+FFFD.
  if (needed > 0) {
    if (streaming) {
      *held = start;
    } else {
      if (fatal) return false;
      out->Append(base::Str(kReplacement, 3));
    }
  }
  return true;
}

bool WebReadBoolProperty(JSContext* cx, JSValueConst object, const char* name, bool* out) {
  JSValue v = JS_GetPropertyStr(cx, object, name);
  if (JS_IsException(v)) return false;
  // A missing property reads as undefined and so as false. *out is written only on success.
  int b = JS_ToBool(cx, v);
  JS_FreeValue(cx, v);
  if (b < 0) return false;
  *out = b > 0;
  return true;
}

bool WebSetDecoderState(JSContext* cx, JSValueConst decoder, const u8* pending, int len, bool started) {
  JSValue array = JS_NewUint8ArrayCopy(cx, pending ? pending : (const u8*)"", (size_t)len);
  if (JS_IsException(array)) return false;
  // Setting a property takes over the reference to array even when it fails, so array is not freed
  // on either path.
  if (JS_SetPropertyStr(cx, decoder, "_pending", array) < 0) return false;
  return JS_SetPropertyStr(cx, decoder, "_started", JS_NewBool(cx, started)) >= 0;
}

JSValue NativeTextDecode(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  JSValueConst decoder = argc > 0 ? argv[0] : JS_UNDEFINED;
  if (!JS_IsObject(decoder)) return JS_ThrowTypeError(cx, "TextDecoder.decode needs its decoder");
  bool fatal = false, ignore_bom = false, started = false, streaming = false;
  // These reads can run getters, so they come before any byte pointer is taken.
  if (!WebReadBoolProperty(cx, decoder, "fatal", &fatal) ||
      !WebReadBoolProperty(cx, decoder, "ignoreBOM", &ignore_bom) ||
      !WebReadBoolProperty(cx, decoder, "_started", &started)) {
    return JS_EXCEPTION;
  }
  JSValueConst options = argc > 2 ? argv[2] : JS_UNDEFINED;
  if (JS_IsObject(options) && !WebReadBoolProperty(cx, options, "stream", &streaming)) return JS_EXCEPTION;
  // The held-back bytes and the input, joined into one buffer that no script code can change.
  JSValue pending_value = JS_GetPropertyStr(cx, decoder, "_pending");
  if (JS_IsException(pending_value)) return JS_EXCEPTION;
  const u8* pending = nullptr;
  const u8* input = nullptr;
  int pending_len = 0, input_len = 0;
  bool read = BufferSource(cx, pending_value, &pending, &pending_len);
  base::StrBuilder joined;
  // The pending bytes are copied before their array is released and before the input is examined,
  // whose property reads may run script code.
  if (read) joined.Append(base::Str((const char*)pending, pending_len));
  JS_FreeValue(cx, pending_value);
  if (!read || !BufferSource(cx, argc > 1 ? argv[1] : JS_UNDEFINED, &input, &input_len)) return JS_EXCEPTION;
  if (!joined.Append(base::Str((const char*)input, input_len))) return JS_ThrowOutOfMemory(cx);
  const u8* bytes = (const u8*)joined.els;
  int n = joined.len;
  // Noted before a byte order mark is removed, so a chunk holding nothing but the mark still
  // counts as the start of the stream.
  bool saw_bytes = n > 0;
  if (!started) {
    static const u8 kBom[3] = {0xEF, 0xBB, 0xBF};
    // Too few bytes to tell a byte order mark from text. A first chunk of EF is kept as pending
    // with started still false; when BB BF follows, the three are joined and dropped below.
    if (streaming && !ignore_bom && n < 3 && (n == 0 || std::memcmp(bytes, kBom, (size_t)n) == 0)) {
      if (!WebSetDecoderState(cx, decoder, bytes, n, false)) return JS_EXCEPTION;
      return JS_NewStringLen(cx, "", 0);
    }
    // Only the start of a stream loses its mark; once started is set, the same three bytes decode
    // to U+FEFF. bytes moves forward inside joined, which still owns the memory.
    if (!ignore_bom && n >= 3 && std::memcmp(bytes, kBom, 3) == 0) bytes += 3, n -= 3;
  }
  base::StrBuilder text;
  int held = n;
  if (!WebDecodeUtf8(bytes, n, streaming, fatal, &text, &held)) {
    // A fatal error discards the text decoded so far and resets the decoder, so the next call
    // begins a new stream.
    if (!WebSetDecoderState(cx, decoder, nullptr, 0, false)) return JS_EXCEPTION;
    return JS_ThrowTypeError(cx, "TextDecoder.decode received invalid UTF-8 data");
  }
  // A call without stream ends the stream: started returns to false, and the next call may drop a
  // byte order mark again.
  bool now_started = streaming && (started || saw_bytes);
  // What lies from held onwards, at most three bytes, waits for the next chunk. Without streaming
  // held equals n, so this stores an empty array.
  if (!WebSetDecoderState(cx, decoder, bytes + held, n - held, now_started)) return JS_EXCEPTION;
  return JS_NewStringLen(cx, text.els ? text.els : "", (size_t)text.len);
}

// --- Environment and folders ---

JSValue NativeProcessEnv(JSContext* cx, JSValueConst, int, JSValueConst*) {
  JSValue object = JS_NewObject(cx);
  if (JS_IsException(object)) return object;
  const Capabilities& caps = CurrentCapabilities();
  for (char** e = environ; e && *e; e++) {
    // The first equals sign divides the entry, so A=b=c gives the name A and the value b=c.
    const char* eq = std::strchr(*e, '=');
    if (!eq) continue;
    int name_len = (int)(eq - *e);
    // Names of up to 511 bytes fit key with its terminator. Longer names, and entries that begin
    // with the equals sign, are left out.
    if (name_len < 1 || name_len > 511) continue;
    base::Str name(*e, name_len);
    // A variable that is not granted is simply absent from the object; nothing is thrown for it.
    if (!caps.MayShowEnvVariable(name)) continue;
    char key[512];
    std::memcpy(key, *e, (size_t)name_len);
    key[name_len] = 0;
    JSValue value = JS_NewString(cx, eq + 1);
    // The property call consumes value even when it fails, so only the half-filled object is
    // released here.
    if (JS_IsException(value) || JS_SetPropertyStr(cx, object, key, value) < 0) {
      JS_FreeValue(cx, object);
      return JS_EXCEPTION;
    }
  }
  return object;
}

JSValue NativeProcessDataDir(JSContext* cx, JSValueConst, int, JSValueConst*) {
  bool owned = false;
  Policy* policy = CurrentPolicy(&owned);
  base::Str dir = PolicyDataDir(policy);
  // The script string is made before the policy may be released, since dir can point into it. An
  // empty folder path gives undefined.
  JSValue result = dir.len > 0 ? JS_NewStringLen(cx, dir.s, (size_t)dir.len) : JS_UNDEFINED;
  if (owned) PolicyRelease(policy);
  return result;
}

JSValue NativeOsHomedir(JSContext* cx, JSValueConst, int, JSValueConst*) {
  base::Str home = shell::ShellHomeDirectory();
  // The returned string belongs to this function and is freed once the script string has been
  // made. A null one means no home folder was found, and it throws.
  if (!home.s) {
    return JS_Throw(cx, shell::ShellNewError(
                            cx, base::Str("os.homedir(): neither HOME nor USERPROFILE names an absolute directory")));
  }
  JSValue result = JS_NewStringLen(cx, home.s, (size_t)home.len);
  base::StrFree(home);
  return result;
}

}  // namespace

// Each row sets exactly one of the two function pointers. Rows with a magic function carry the
// number it branches on, so changing one means changing the function too; plain functions carry
// -1.
const ShellNative kWebNatives[] = {
    {"__clipboard_read_text", 0, 0, nullptr, NativeClipboard},
    {"__clipboard_write_text", 1, 1, nullptr, NativeClipboard},
    {"__console_log", 0, 0, nullptr, NativeConsole},
    {"__console_debug", 0, 1, nullptr, NativeConsole},
    {"__console_info", 0, 2, nullptr, NativeConsole},
    {"__console_warn", 0, 3, nullptr, NativeConsole},
    {"__console_error", 0, 4, nullptr, NativeConsole},
    {"__crypto_sha256", 1, -1, NativeSha256, nullptr},
    {"__crypto_sha256_begin", 0, -1, NativeSha256Begin, nullptr},
    {"__crypto_sha256_update", 2, -1, NativeSha256Update, nullptr},
    {"__crypto_sha256_digest", 1, -1, NativeSha256Digest, nullptr},
    {"__crypto_random", 1, -1, NativeRandom, nullptr},
    {"__zlib_deflate", 1, 0, nullptr, NativeZlib},
    {"__zlib_inflate", 1, 1, nullptr, NativeZlib},
    {"__zlib_gzip", 1, 2, nullptr, NativeZlib},
    {"__zlib_gunzip", 1, 3, nullptr, NativeZlib},
    {"__text_encode", 1, -1, NativeTextEncode, nullptr},
    {"__text_encode_into", 2, -1, NativeTextEncodeInto, nullptr},
    {"__text_decode", 3, -1, NativeTextDecode, nullptr},
    {"__process_env", 0, -1, NativeProcessEnv, nullptr},
    {"__process_data_dir", 0, -1, NativeProcessDataDir, nullptr},
    {"__os_homedir", 0, -1, NativeOsHomedir, nullptr},
};
// Taken from the table itself, so an added row is counted without further edits.
const int kWebNativeCount = (int)(sizeof kWebNatives / sizeof kWebNatives[0]);

}  // namespace vorn
