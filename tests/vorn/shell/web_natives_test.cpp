// The web platform natives as scripts reach them through the library: console lines in the log,
// the clipboard under its grants, secure random bytes, UTF-8 encoding and the streaming decoder
// (also against node's on random byte streams), SHA-256 against sha256sum, deflate and gzip
// against python3's zlib and the gzip tool, the filtered environment and the home folder.

#include <gtest/gtest.h>
#include <quickjs.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "click_host.h"
#include "runtime_test_util.h"
#include "shell_test_util.h"
#include "vorn/shell/engine_compat.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_home.h"

namespace vorn {
namespace {

using runtime_test::ExpectValue;
using runtime_test::Value;
using shell_test::S;

// Holds one runtime for the length of a test. The destructor releases it on every way out of the
// test body, including the early returns that a failed ASSERT or a GTEST_SKIP makes. A copy would
// carry the same pointer and release it a second time, so the tests keep it as a plain local.
struct WebRuntime {
  ShellRuntime* runtime = runtime_test::NewRuntime();
  ~WebRuntime() {
    if (runtime) runtime->Release();
  }
};

// A JavaScript array literal of the bytes.
std::string JsBytes(const std::string& bytes) {
  std::string out = "[";
  // The cast to unsigned char matters where char is signed: byte 0xFF must print as 255, not -1.
  // The comma goes before each element but the first, so the bytes 1 and 255 give [1,255] and an
  // empty string gives [].
  for (size_t i = 0; i < bytes.size(); i++) out += (i ? "," : "") + std::to_string((unsigned char)bytes[i]);
  return out + "]";
}

// The bytes of a global Uint8Array, and a global Uint8Array set to bytes, through the engine's
// own calls (text conversions of large byte arrays are slow under the sanitizers).
std::string WebGlobalBytes(ShellRuntime* runtime, const char* name) {
  JSContext* cx = runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  JSValue v = JS_GetPropertyStr(cx, global, name);
  size_t size = 0;
  // The pointer refers to the array's own storage, so the bytes are copied into out before v is
  // released. A null pointer, as for a global that is not a Uint8Array, gives an empty string.
  uint8_t* bytes = JS_GetUint8Array(cx, &size, v);
  std::string out(bytes ? (const char*)bytes : "", bytes ? size : 0);
  JS_FreeValue(cx, v);
  JS_FreeValue(cx, global);
  return out;
}
// The engine copies the bytes into the new array, so the string passed in may be a temporary.
// JS_SetPropertyStr takes over the reference to that array, which is why only the global object is
// freed here.
void WebSetGlobalBytes(ShellRuntime* runtime, const char* name, const std::string& bytes) {
  JSContext* cx = runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  JS_SetPropertyStr(cx, global, name, JS_NewUint8ArrayCopy(cx, (const uint8_t*)bytes.data(), bytes.size()));
  JS_FreeValue(cx, global);
}

TEST(ShellWebNatives, ConsoleWritesOneLogLinePerCall) {
  WebRuntime r;
  shell_test::LogCapture log;
  EXPECT_EQ(runtime_test::Eval(r.runtime,
                               "console.log('a', 1, undefined); console.warn();"
                               "console.error({ toString() { throw new Error('no'); } }, 'after');"
                               "console.info(null); console.debug([1, 2]);"),
            "");
  // Three rules show in these lines: a call without arguments leaves no space after the tag, an
  // argument whose toString throws prints as <value> without losing the arguments after it, and an
  // array prints as its joined elements.
  std::vector<std::string> expected = {"[script log] a 1 undefined", "[script warn]", "[script error] <value> after",
                                       "[script info] null", "[script debug] 1,2"};
  EXPECT_EQ(log.lines, expected);
}

TEST(ShellWebNatives, RandomBytesTakeWholeSizesUpToTheLimit) {
  WebRuntime r;
  ExpectValue(r.runtime, "__crypto_random(0).length", "0");
  ExpectValue(r.runtime, "__crypto_random(16).length", "16");
  // Guards against a buffer that is returned unfilled. Real random data would fail this only if
  // all 512 bits were zero.
  ExpectValue(r.runtime, "__crypto_random(64).some((b) => b !== 0)", "true");
  // One size for each way to be wrong: a fraction, a negative number, one byte above the limit of
  // 67108864 (64 * 1024 * 1024), and two values that are not finite.
  for (const char* size : {"1.5", "-1", "67108865", "Infinity", "NaN"}) {
    ExpectValue(r.runtime, std::string("__crypto_random(") + size + ")",
                "<threw: RangeError: crypto.randomBytes size must be a whole number from 0 to 67108864");
  }
}

TEST(ShellWebNatives, TextEncodingEdgeCases) {
  WebRuntime r;
  // A surrogate without its partner is encoded as U+FFFD, the bytes 239,191,189. In encodeInto,
  // read counts UTF-16 units and written counts bytes, and a character that does not fit whole is
  // left out. With six bytes of room, a, b and é take 1 + 1 + 2 = 4, and the emoji needs 4 more,
  // so the result is read 3, written 4. The doubled backslashes leave the escapes for the script
  // engine to read.
  const std::pair<std::string, std::string> cases[] = {
      {"Array.from(new TextEncoder().encode('a\\uD800b')).join(',')", "97,239,191,189,98"},
      {"Array.from(new TextEncoder().encode('\\uDC00')).join(',')", "239,191,189"},
      {"Array.from(new TextEncoder().encode('\\uD83D\\uDE00')).join(',')", "240,159,152,128"},
      {"new TextEncoder().encode(null).length", "0"},
      {"new TextEncoder().encode().length", "0"},
      {"Array.from(new TextEncoder().encode(12)).join(',')", "49,50"},
      {"JSON.stringify(new TextEncoder().encodeInto('\\uD83D\\uDE00', new Uint8Array(3)))",
       "{\"read\":0,\"written\":0}"},
      {"JSON.stringify(new TextEncoder().encodeInto('ab\\u00e9\\uD83D\\uDE00', new Uint8Array(6)))",
       "{\"read\":3,\"written\":4}"},
      {"JSON.stringify(new TextEncoder().encodeInto('x\\uD800', new Uint8Array(4)))", "{\"read\":2,\"written\":4}"},
      {"new TextEncoder().encodeInto('a', [])",
       "<threw: TypeError: TextEncoder.encodeInto(source, destination) expects a Uint8Array destination"},
  };
  for (const auto& [expression, expected] : cases) ExpectValue(r.runtime, expression, expected);
}

TEST(ShellWebNatives, TextDecodingEdgeCases) {
  WebRuntime r;
  // Each case: statements making the decoder d (s is the streaming option), then the expression.
  const std::string s = "const s = { stream: true }; ";
  // The pairs of calls show what streaming carries over. E2 82 is held back under stream and AC
  // completes it to the euro sign; without stream each call ends its text, so each half becomes
  // one U+FFFD. A byte order mark is dropped even when split over two calls, but only once: of two
  // marks in a row the second stays, hence length 1. In F0 80 80 the first 80 cannot follow F0, so
  // each of the three bytes is replaced by itself. The Uint16Array case reads 68 69 in
  // little-endian order.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"const d = new TextDecoder();",
       "JSON.stringify([d.decode(new Uint8Array([0xEF]), s), d.decode(new Uint8Array([0xBB, 0xBF, 0x41]), s)])",
       "[\"\",\"A\"]"},
      {"const d = new TextDecoder('utf-8', { ignoreBOM: true });",
       "[d.decode(new Uint8Array([0xEF]), s), d.decode(new Uint8Array([0xBB, 0xBF, 0x41]), s)].join('')"
       ".codePointAt(0).toString(16)",
       "feff"},
      {"const d = new TextDecoder();",
       "JSON.stringify([d.decode(new Uint8Array([0xE2, 0x82]), s), d.decode(new Uint8Array([0xAC]))])",
       "[\"\",\"\u20ac\"]"},
      {"const d = new TextDecoder();",
       "JSON.stringify([d.decode(new Uint8Array([0xE2, 0x82])), d.decode(new Uint8Array([0xAC]))])",
       "[\"\ufffd\",\"\ufffd\"]"},
      {"const d = new TextDecoder('utf8', { fatal: true }); let e = '';"
       "try { d.decode(new Uint8Array([0xE2, 0xFF]), s); } catch (x) { e = String(x); }",
       "e + '|' + d._pending.length + '|' + d._started + '|' + d.decode(new Uint8Array([0x41]))",
       "TypeError: TextDecoder.decode received invalid UTF-8 data|0|false|A"},
      {"const d = new TextDecoder();", "d.decode(new Uint8Array([0xF0, 0x80, 0x80, 0x41]))", "\ufffd\ufffd\ufffdA"},
      {"const d = new TextDecoder();", "d.decode(new Uint8Array([0xED, 0xA0, 0x80]))", "\ufffd\ufffd\ufffd"},
      {"const d = new TextDecoder();", "d.decode(new Uint8Array([0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF])).length", "1"},
      {"const d = new TextDecoder();", "d.decode(new DataView(new Uint8Array([0x61, 0x62, 0x63]).buffer, 1, 2))", "bc"},
      {"const d = new TextDecoder();", "d.decode(new Uint16Array([0x6968]).buffer)", "hi"},
      {"const d = new TextDecoder();", "d.decode()", ""},
      {"const d = new TextDecoder();", "d.decode('text')",
       "<threw: TypeError: TextDecoder.decode(input) expects an ArrayBuffer, a typed array or a DataView"},
      {"", "__text_decode(5)", "<threw: TypeError: TextDecoder.decode needs its decoder"},
      {"", "new TextDecoder('latin1')",
       "<threw: RangeError: TextDecoder encoding `latin1` is not supported; only utf-8 is available"},
      {"", "new TextDecoder(' UTF-8 ').encoding", "utf-8"},
  };
  // One runtime serves all the cases. Wrapping each in its own function keeps the const names s
  // and d from clashing between them, and puts a throw from the setup or from the expression into
  // the same result.
  for (const auto& [setup, expression, expected] : cases) {
    ExpectValue(r.runtime, "(() => { " + s + setup + " return " + expression + "; })()", expected);
  }
}

// Random byte streams, split into random chunks, decoded by our decoder and by node's with the
// same options; every result must match. Half the streams are well-formed text with surrogate
// escapes mixed in, so that long valid runs are covered as well as damaged ones.
TEST(ShellWebNatives, TheDecoderAgreesWithNodesOnRandomStreams) {
  if (!shell_test::HaveTool("node")) GTEST_SKIP() << "node is not installed";
  // A fixed seed gives the same streams on every run, so the case number in a failure message can
  // be reproduced.
  std::mt19937 rng(20261218);
  std::string script = "const cases = [\n";
  std::vector<std::string> ours;
  WebRuntime r;
  for (int c = 0; c < 120; c++) {
    int len = (int)(rng() % 40);
    std::string bytes;
    for (int i = 0; i < len; i++) {
      unsigned pick = rng() % 10;
      if (c % 2 == 0 && pick < 6) bytes += "aé€😀"[rng() % 4];
      else bytes += (char)(pick < 3 ? 0x80 + rng() % 64 : pick < 5 ? 0xC0 + rng() % 64 : rng() % 256);
    }
    std::string chunks = "[";
    // Chunks are 1 to 5 bytes long, short enough to cut multi-byte characters, and the last is
    // clipped to what remains. A stream of length 0 yields no chunks, so only the closing decode()
    // is exercised.
    for (int at = 0; at < len;) {
      int step = 1 + (int)(rng() % 5);
      if (at + step > len) step = len - at;
      chunks += (at ? "," : "") + JsBytes(bytes.substr((size_t)at, (size_t)step));
      at += step;
    }
    chunks += "]";
    // The periods 2, 3 and 5 share no factor, so 120 cases go through every mix of stream kind,
    // fatal and ignoreBOM four times. Cases 0, 30, 60 and 90, for example, have an even number
    // with both options on.
    bool fatal = c % 3 == 0, ignore = c % 5 == 0;
    // The same source text runs in both engines. A failed decode is recorded as '!' and the
    // error's name, without its message, because the wording may differ between engines. Decoding
    // goes on after an error, so the state it leaves behind is compared too, and the last decode()
    // without stream flushes any bytes still held.
    std::string body =
        "const d = new TextDecoder('utf-8', { fatal: " + std::string(fatal ? "true" : "false") +
        ", ignoreBOM: " + (ignore ? "true" : "false") + " }); const out = [];" + "for (const ch of " + chunks +
        ") { try { out.push(d.decode(new Uint8Array(ch), { stream: true })); } catch (e) { "
        "out.push('!' + e.name); } }"
        "try { out.push(d.decode()); } catch (e) { out.push('!' + e.name); } return JSON.stringify(out);";
    // For node the function is only listed here and called later by the loop at the end of the
    // script; our runtime calls its copy at once. Both lists keep the order of the cases, which
    // the comparison by index relies on.
    script += "() => { " + body + " },\n";
    ours.push_back(Value(r.runtime, "(() => { " + body + " })()"));
  }
  script += "];\nfor (const c of cases) console.log(c());\n";
  shell_test::TempDir dir;
  shell_test::WriteFile(dir / "decode.js", script);
  int status = 0;
  std::string out = shell_test::RunTool("node " + dir / "decode.js", &status);
  ASSERT_EQ(status, 0) << out;
  std::vector<std::string> theirs;
  // One line is one case, because JSON.stringify escapes any newline inside the decoded text. If
  // the last line has no newline, end is npos; substr then clips the oversized length to the rest
  // of the output and the loop ends.
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    theirs.push_back(out.substr(at, end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  // This has to stop the test on a mismatch, since the loop below indexes theirs by the size of
  // ours.
  ASSERT_EQ(theirs.size(), ours.size());
  for (size_t i = 0; i < ours.size(); i++) EXPECT_EQ(ours[i], theirs[i]) << "case " << i;
}

TEST(ShellWebNatives, TheEncoderAgreesWithNodesOnRandomStrings) {
  if (!shell_test::HaveTool("node")) GTEST_SKIP() << "node is not installed";
  std::mt19937 rng(170);
  std::string list = "[";
  for (int c = 0; c < 60; c++) {
    std::string units = "[";
    int len = (int)(rng() % 20);
    for (int i = 0; i < len; i++) {
      unsigned pick = rng() % 6;
      // Two picks in six give a high or a low surrogate, mostly unpaired but sometimes forming a
      // valid pair. One gives 0x80 to 0x7FF, which takes two bytes, and the other three give
      // ASCII.
      unsigned unit = pick == 0   ? 0xD800 + rng() % 0x400
                      : pick == 1 ? 0xDC00 + rng() % 0x400
                      : pick == 2 ? 0x80 + rng() % 0x780
                                  : rng() % 0x80;
      units += (i ? "," : "") + std::to_string(unit);
    }
    list += (c ? "," : "") + units + "]";
  }
  list += "]";
  // The target of 7 bytes is smaller than many of the strings need, so encodeInto often has to
  // stop early. Its whole content is returned along with both counts, which also shows a partial
  // character written past the reported end.
  std::string body = "const e = new TextEncoder(); return JSON.stringify(" + list +
                     ".map((u) => { const s = String.fromCharCode(...u); const into = new Uint8Array(7);"
                     " const r = e.encodeInto(s, into);"
                     " return [Array.from(e.encode(s)).join(','), r.read, r.written, Array.from(into).join(',')]; }));";
  WebRuntime r;
  std::string ours = Value(r.runtime, "(() => { " + body + " })()");
  shell_test::TempDir dir;
  shell_test::WriteFile(dir / "encode.js", "console.log((() => { " + body + " })());\n");
  int status = 0;
  std::string theirs = shell_test::RunTool("node " + dir / "encode.js", &status);
  ASSERT_EQ(status, 0) << theirs;
  // console.log ends its output with a newline that our returned value does not have.
  EXPECT_EQ(ours + "\n", theirs);
}

TEST(ShellWebNatives, Sha256EqualsTheSha256sumTool) {
  if (!shell_test::HaveTool("sha256sum")) GTEST_SKIP() << "sha256sum is not installed";
  shell_test::TempDir dir;
  std::mt19937 rng(7);
  WebRuntime r;
  // The sizes sit around SHA-256's 64-byte block. The padding needs one marker byte and an 8-byte
  // length, so 55 bytes still fit in one block (55 + 1 + 8 = 64) while 56 spill into a second. 64
  // is a full block with no tail, and 0 is padding alone.
  for (int size : {0, 3, 55, 56, 64, 1000, 100000}) {
    std::string bytes;
    for (int i = 0; i < size; i++) bytes += (char)(rng() % 256);
    shell_test::WriteFile(dir / "data", bytes);
    int status = 0;
    // The tool prints the digest as 64 hex digits followed by the file name, so the cut keeps just
    // the digest.
    std::string tool = shell_test::RunTool("sha256sum " + dir / "data", &status).substr(0, 64);
    std::string body = "const b = new Uint8Array(" + std::to_string(size) + "); const src = " + JsBytes(bytes) +
                       "; b.set(src); return __shell_crypto.createHash('SHA-256').update(b).digest('hex');";
    EXPECT_EQ(Value(r.runtime, "(() => { " + body + " })()"), tool) << size;
    // The same bytes fed in uneven pieces through one buffer that is refilled after each update:
    // every piece counts as it was when it was passed.
    std::string pieces = "const src = " + JsBytes(bytes) +
                         "; const h = __shell_crypto.createHash('sha256'); const b = new Uint8Array(128);"
                         "for (let at = 0, n = 1; at < src.length; at += n, n = n % 97 + 7) {"
                         "  const piece = src.slice(at, at + n); b.set(piece); h.update(b.subarray(0, piece.length));"
                         "  b.fill(0xA5); }"
                         "return h.digest('hex');";
    // The piece lengths run 1, 8, 15, 22 and so on. As n % 97 + 7 is at most 103, a piece always
    // fits the 128-byte buffer, and the lengths do not line up with 64-byte blocks. For size 0 the
    // loop never runs, so digest follows createHash with no update between them.
    EXPECT_EQ(Value(r.runtime, "(() => { " + pieces + " })()"), tool) << size << " in pieces";
  }
  ExpectValue(r.runtime, "__crypto_sha256('text')", "<threw: TypeError: crypto.createHash expects a Uint8Array");
  ExpectValue(r.runtime, "__crypto_sha256_update(__crypto_sha256_begin(), 'text')",
              "<threw: TypeError: crypto.createHash expects a Uint8Array");
  // The running state is a script-visible array: one that no begin made, or whose tail length
  // was overwritten, is refused rather than trusted.
  ExpectValue(r.runtime, "__crypto_sha256_update(new Uint8Array(8), new Uint8Array(1))",
              "<threw: TypeError: crypto.createHash: not a hash state");
  // fill changes the contents but not the length of the array, so a check of its size alone would
  // let this state through.
  ExpectValue(r.runtime,
              "(() => { const s = __crypto_sha256_begin(); s.fill(255); return __crypto_sha256_digest(s); })()",
              "<threw: TypeError: crypto.createHash: not a hash state");
}

// Our stored-block streams inflated by python3's zlib and the gzip tool, and python3's output at
// every level inflated by us.
TEST(ShellWebNatives, CompressionAgreesWithPythonAndGzip) {
  if (!shell_test::HaveTool("python3") || !shell_test::HaveTool("gzip")) GTEST_SKIP() << "python3 or gzip missing";
  // Debian's interpreter itself: a version manager's shim in front of it costs seconds a start.
  const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  shell_test::TempDir dir;
  WebRuntime r;
  std::string text = "The quick brown fox jumps over the lazy dog. ";
  std::string source;
  // The number after each sentence keeps the text from being one exact repeat; the result is 4690
  // bytes. It must stay free of single quotes, backslashes and newlines, because it is pasted into
  // a script literal below.
  for (int i = 0; i < 100; i++) source += text + std::to_string(i);
  shell_test::WriteFile(dir / "plain", source);
  // The source and both compressed forms stay on the global object: the two outputs are fetched by
  // name just below, and __src is what the inflated python3 data is compared with later.
  ASSERT_EQ(runtime_test::Eval(r.runtime, "globalThis.__src = '" + source + "';"), "");
  ASSERT_EQ(runtime_test::Eval(r.runtime,
                               "globalThis.__z = __shell_zlib.deflateSync(__src);"
                               "globalThis.__gz = __shell_zlib.gzipSync(__src);"),
            "");
  shell_test::WriteFile(dir / "ours.z", WebGlobalBytes(r.runtime, "__z"));
  shell_test::WriteFile(dir / "ours.gz", WebGlobalBytes(r.runtime, "__gz"));
  int status = 0;
  std::string py =
      shell_test::RunTool(python + " -c \"import sys, zlib; sys.stdout.buffer.write(zlib.decompress(open('" +
                              dir / "ours.z" + "', 'rb').read()))\"",
                          &status);
  EXPECT_EQ(status, 0);
  // Comparing inside EXPECT_TRUE keeps a failure short: the message shows the first 200 characters
  // rather than both full texts.
  EXPECT_TRUE(py == source) << py.substr(0, 200);
  std::string gz = shell_test::RunTool("gzip -dc " + dir / "ours.gz", &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(gz == source) << gz.substr(0, 200);
  // python3 at levels 0 to 9, zlib and gzip wrappers, read back through the script's zlib.
  std::string made = shell_test::RunTool("cd " + std::string(dir.path) + " && " + python +
                                             " -c \"import zlib, gzip; d = open('plain', 'rb').read()\n"
                                             "for l in range(10): open('py%d.z' % l, 'wb').write(zlib.compress(d, l)); "
                                             "open('py%d.gz' % l, 'wb').write(gzip.compress(d, l))\"",
                                         &status);
  ASSERT_EQ(status, 0) << made;
  // Level 0 makes stored blocks and the higher levels make compressed ones, so these twenty files
  // take inflate through block types that our own stored-block output does not contain.
  for (int level = 0; level < 10; level++) {
    for (const char* kind : {"z", "gz"}) {
      std::string file = "py" + std::to_string(level) + "." + kind;
      WebSetGlobalBytes(r.runtime, "__in", shell_test::ReadFile(dir / file.c_str()));
      std::string call = std::string(kind) == "z" ? "inflateSync" : "gunzipSync";
      ExpectValue(r.runtime, "__shell_zlib." + call + "(__in).toString() === __src", "true");
    }
  }
  // The raw natives are called directly in three of these, so the checks on type and size are seen
  // to hold without the library in front. The last input is one byte over 64 MiB.
  const std::pair<std::string, std::string> errors[] = {
      {"__zlib_inflate('x')", "<threw: TypeError: zlib.inflateSync expects a Uint8Array"},
      {"__zlib_gunzip(new Uint8Array([1, 2, 3]))", "<threw: TypeError: "},
      {"__shell_zlib.gzipSync(5)", "<threw: TypeError: zlib.gzipSync expects a string or Uint8Array"},
      {"__zlib_deflate(new Uint8Array(67108865))",
       "<threw: RangeError: zlib.deflateSync input exceeds the 64 MiB limit"},
  };
  for (const auto& [expression, expected] : errors) ExpectValue(r.runtime, expression, expected);
}

// Reads the environment through one runtime while the default policy changes around it, so a grant
// has to take effect without a new runtime.
TEST(ShellWebNatives, TheEnvironmentShowsDefaultAndGrantedNamesOnly) {
  setenv("WEBLIB_SECRET_TOKEN", "hidden", 1);
  setenv("WEBLIB_GRANTED", "shown", 1);
  setenv("LANG", "C.UTF-8", 1);
  WebRuntime r;
  ExpectValue(r.runtime, "process.env.LANG", "C.UTF-8");
  ExpectValue(r.runtime, "'WEBLIB_SECRET_TOKEN' in process.env", "false");
  ExpectValue(r.runtime, "'WEBLIB_GRANTED' in process.env", "false");
  Capabilities caps;
  // The grant is written in lower case and still opens the upper-case variable, so names are
  // matched without regard to case.
  caps.AddEnvVariable(S("weblib_granted"));
  PolicyUpdateDefaultCapabilities(caps);
  ExpectValue(r.runtime, "process.env.WEBLIB_GRANTED", "shown");
  // Each read of process.env gives a new object, so a script that keeps an earlier one should not
  // expect it to be the same object as the current one.
  ExpectValue(r.runtime, "process.env === process.env", "false");
  ExpectValue(r.runtime, "'WEBLIB_SECRET_TOKEN' in process.env", "false");
  // The default policy outlives this test, so the grant is taken back before other tests in the
  // same process run.
  PolicyUpdateDefaultCapabilities(Capabilities());
  unsetenv("WEBLIB_SECRET_TOKEN");
  unsetenv("WEBLIB_GRANTED");
}

TEST(ShellWebNatives, DataFolderAndHomeFolder) {
  WebRuntime r;
  ExpectValue(r.runtime, "String(process.dataDir)", "undefined");
  PolicySetDataDir(PolicyDefaultBorrowed(), S("/data/app"));
  ExpectValue(r.runtime, "process.dataDir", "/data/app");
  // An empty path puts the default policy back, as it is shared beyond this test's runtime.
  PolicySetDataDir(PolicyDefaultBorrowed(), base::Str());
  const char* saved = getenv("HOME");
  // HOME is copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  std::string home = saved ? saved : "";
  // A home folder counts only if it is absolute in the Unix, network share or drive form, whatever
  // the platform. C:/u passes with either kind of slash, but C:u is relative to the drive's
  // current folder and is refused, as is an empty value.
  const std::pair<const char*, const char*> homes[] = {
      {"/home/u", "/home/u"},
      {"\\\\server\\u", "\\\\server\\u"},
      {"C:\\Users\\u", "C:\\Users\\u"},
      {"C:/u", "C:/u"},
      {"relative", nullptr},
      {"C:u", nullptr},
      {"", nullptr},
  };
  for (auto [value, expected] : homes) {
    setenv("HOME", value, 1);
    base::Str got = shell::ShellHomeDirectory();
    // A refused value comes back with a null pointer, printed here as <null> so that it cannot be
    // mistaken for an empty path.
    EXPECT_EQ(got.s ? std::string(got.s, (size_t)got.len) : std::string("<null>"), expected ? expected : "<null>");
    base::StrFree(got);
  }
  setenv("HOME", "/home/script", 1);
  ExpectValue(r.runtime, "__shell_os.homedir()", "/home/script");
  setenv("HOME", "relative", 1);
  ExpectValue(r.runtime, "__shell_os.homedir()",
              "<threw: os.homedir(): neither HOME nor USERPROFILE names an absolute directory");
  // An unset HOME must fail like a relative one. As the message names USERPROFILE too, both
  // throwing cases expect that variable not to hold an absolute folder either.
  unsetenv("HOME");
  ExpectValue(r.runtime, "__shell_os.homedir()", "<threw: os.homedir(): neither HOME");
  // HOME was removed just above, so if it was not set at the start, leaving it unset is already
  // the right restoration.
  if (saved) setenv("HOME", home.c_str(), 1);
}

// Follows the clipboard from no grants to both, through scripts run by a click. A refusal names
// the capability to declare, and reading and writing are refused separately.
TEST(ShellWebNatives, TheClipboardNeedsItsGrantsAndAHost) {
  shell_test::ClickHost c;
  EXPECT_EQ(c.Click("return cx.read_from_clipboard()"),
            "TypeError: reading the clipboard is not granted; declare capabilities.clipboard.read");
  EXPECT_EQ(c.Click("return cx.write_to_clipboard('x')"),
            "TypeError: writing the clipboard is not granted; declare capabilities.clipboard.write");
  // The grants are added to the host's own policy after the first clicks, and the next click
  // already sees them.
  c.host.policy->capabilities.ClipboardRead(true);
  c.host.policy->capabilities.ClipboardWrite(true);
  EXPECT_EQ(c.Click("cx.write_to_clipboard(''); return cx.read_from_clipboard()"), "null")
      << "an empty clipboard reads as null";
  // A value that is not a string is converted before it is stored, so the number 42 is read back
  // as text.
  EXPECT_EQ(c.Click("cx.write_to_clipboard(42); return cx.read_from_clipboard()"), "42");
  // This runs directly in the same runtime instead of through a click. The host's policy now holds
  // both grants, yet they do not apply here, so a grant belongs to the call being made and not to
  // the runtime.
  EXPECT_EQ(runtime_test::Value(c.host.runtime,
                                "(() => { try { return __clipboard_read_text(); } catch (e) {"
                                " return String(e); } })()"),
            "TypeError: reading the clipboard is not granted; declare capabilities.clipboard.read")
      << "outside every call the default policy holds no grant";
}

// Scripts get process.spawn but cannot reach the native under it by its global name. typeof is
// used because it gives undefined for a missing property instead of throwing.
TEST(ShellWebNatives, TheSpawnNativeIsNotOnTheGlobalObject) {
  WebRuntime r;
  ExpectValue(r.runtime, "typeof globalThis.__process_spawn", "undefined");
  ExpectValue(r.runtime, "typeof process.spawn", "function");
}

}  // namespace
}  // namespace vorn
