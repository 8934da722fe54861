// The script library's Node- and browser-shaped objects over the natives: Buffer and its
// encodings, hashing and random numbers, paths, URLs and search parameters, os and process, and
// the text coders' constructors.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <utility>

#include "runtime_test_util.h"

namespace vorn {
namespace {

using runtime_test::ExpectValue;

// Evaluates script expressions in a real runtime and compares the text of each result with an
// expected string. Each test owns a fresh runtime through this struct, and most pass a table of
// expression and expected text to ExpectAll, which runs the rows in order. Rows of one table share
// that runtime, so a global one row sets would be seen by the next; the rows here keep their
// variables inside functions. Promise results need more: script is evaluated, queued jobs are
// drained, and only then is the outcome read.
struct LibraryRuntime {
  ShellRuntime* runtime = runtime_test::NewRuntime();
  // Runs even when an ASSERT macro returns early from the test body, so no test has to release the
  // runtime itself.
  ~LibraryRuntime() {
    if (runtime) runtime->Release();
  }
};

// The count travels separately because an array argument decays to a pointer; callers take it with
// sizeof while their table is still a true array.
void ExpectAll(ShellRuntime* runtime, const std::pair<std::string, std::string>* cases, size_t count) {
  for (size_t i = 0; i < count; i++) {
    // Names the expression in a failure message, since every row fails through the same call
    // below. The trace lasts for one iteration.
    SCOPED_TRACE(cases[i].first);
    ExpectValue(runtime, cases[i].first, cases[i].second);
  }
}

TEST(ShellLibraryModules, BufferEncodings) {
  LibraryRuntime r;
  // Hex decoding drops an odd last digit: 'abc' gives only 0xab, which is 171. Base64 skips
  // whitespace but insists on padding, so 'QQ==' is "A" while 'QQ' throws. Slice bounds count
  // bytes: é is c3 a9 at offsets 1 and 2, so 1 to 3 returns it whole. A lone surrogate or the byte
  // 0xFF throws instead of becoming a replacement character.
  const std::pair<std::string, std::string> cases[] = {
      {"Array.from(Buffer.from('abc', 'hex')).join(',')", "171"},
      {"Buffer.from('QQ==', 'base64').toString()", "A"},
      {"Buffer.from(' QU\\nJD ', 'base64').toString()", "ABC"},
      {"Buffer.from('QQ', 'base64')", "<threw: TypeError: invalid base64"},
      {"Buffer.from('Q*==', 'base64')", "<threw: TypeError: invalid base64"},
      {"Buffer.from('héllo').toString('base64')", "aMOpbGxv"},
      {"Buffer.from('héllo').toString('hex')", "68c3a96c6c6f"},
      {"Buffer.from('héllo').toString('utf8', 1, 3)", "é"},
      {"Buffer.from('a\\uD800')", "<threw: URIError"},
      {"Buffer.from(new Uint8Array([0xFF])).toString()", "<threw: URIError"},
      {"Buffer.from(new Uint8Array([1, 2]).buffer).length", "2"},
      {"Buffer.from([1, 2, 3]) instanceof Uint8Array", "true"},
      {"Buffer.isBuffer(Buffer.alloc(2)) + ',' + Buffer.isBuffer(new Uint8Array(2))", "true,false"},
      {"Array.from(Buffer.alloc(3, 7)).join(',')", "7,7,7"},
      {"Array.from(Buffer.allocUnsafe(2)).join(',')", "0,0"},
      {"Buffer.byteLength('€')", "3"},
      {"Buffer.concat([Buffer.from('ab'), Buffer.from('cd')]).toString()", "abcd"},
      {"Buffer.concat([Buffer.from('ab'), Buffer.from('cd')], 3).toString()", "abc"},
      {"Buffer.concat([Buffer.from('ab')], 4).length", "4"},
  };
  ExpectAll(r.runtime, cases, sizeof cases / sizeof cases[0]);
}

TEST(ShellLibraryModules, HashingAndRandomNumbers) {
  LibraryRuntime r;
  // Splitting input between updates must not change the digest: 'a' then bytes 98 and 99 hash as
  // 'abc', and base64 "ungW" is the same ba 78 16 that opens the hex form. The size limits are
  // tested at their edges: 67108865 is 64 MiB plus one byte, and 16384 four-byte elements make
  // exactly the 65536 bytes allowed. Fifty UUIDs are drawn because a wrong version or variant
  // digit could match by chance in one.
  const std::pair<std::string, std::string> cases[] = {
      {"__shell_crypto.createHash('SHA-256').update('abc').digest('hex')",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"__shell_crypto.createHash('sha256').update('a').update(new Uint8Array([98, 99])).digest('base64')",
       "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
      {"__shell_crypto.createHash('sha256').digest().length", "32"},
      {"__shell_crypto.createHash('Md5')", "<threw: TypeError: 'Md5' not available"},
      {"(() => { const h = __shell_crypto.createHash('sha256'); h.digest(); return h.update('x'); })()",
       "<threw: Digest already called"},
      {"__shell_crypto.createHash('sha256').digest('latin1')",
       "<threw: TypeError: unsupported digest encoding: latin1"},
      {"__shell_crypto.createHash('sha256').update(5)",
       "<threw: TypeError: Hash.update expects a string or Uint8Array"},
      {"__shell_crypto.createHash('sha256').update(new Uint8Array(67108865))",
       "<threw: RangeError: hash input exceeds the 64 MiB limit"},
      {"crypto.getRandomValues(new Float64Array(2))",
       "<threw: TypeError: crypto.getRandomValues expects an integer typed array"},
      {"crypto.getRandomValues(new DataView(new ArrayBuffer(2)))",
       "<threw: TypeError: crypto.getRandomValues expects an integer typed array"},
      {"crypto.getRandomValues(new Uint8Array(65537))",
       "<threw: RangeError: crypto.getRandomValues accepts at most 65536 bytes"},
      {"crypto.getRandomValues(new Uint32Array(16384)).length", "16384"},
      {"Array.from({ length: 50 }, () => crypto.randomUUID()).every((u) =>"
       " /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(u))",
       "true"},
      {"__shell_crypto.randomBytes(5) instanceof Buffer", "true"},
      {"__shell_crypto.webcrypto === crypto && Object.isFrozen(crypto)", "true"},
  };
  ExpectAll(r.runtime, cases, sizeof cases / sizeof cases[0]);
}

TEST(ShellLibraryModules, SubtleDigestSettlesItsPromise) {
  LibraryRuntime r;
  // Both refusals must arrive as rejected promises. A synchronous throw would end the script early
  // and make this Eval return an error text instead of an empty one.
  ASSERT_EQ(runtime_test::Eval(r.runtime,
                               "globalThis.got = [];"
                               "crypto.subtle.digest({ name: 'SHA-256' }, new Uint8Array([97, 98, 99]).buffer)"
                               "  .then((b) => got.push((b instanceof ArrayBuffer) + ':' + new Uint8Array(b)[0]));"
                               "crypto.subtle.digest('SHA-1', new Uint8Array(1)).catch((e) => got.push(e.message));"
                               "crypto.subtle.digest('SHA-256', 'text').catch((e) => got.push(e.message));"),
            "");
  // Promise reactions run as queued jobs, so the callbacks that fill got must be drained before it
  // is read.
  ASSERT_TRUE(r.runtime->DrainJobs(1024, nullptr));
  // Sorting removes any dependence on the order in which the promises settle. The 186 is 0xba, the
  // first byte of the SHA-256 of 'abc'.
  ExpectValue(r.runtime, "got.sort().join('|')",
              "crypto.subtle.digest expects a BufferSource|true:186|unsupported digest algorithm");
}

TEST(ShellLibraryModules, Paths) {
  LibraryRuntime r;
  // A '..' that climbs past the start is kept in a relative path and dropped at the root.
  // Backslashes count as separators in normalize, yet a drive letter does not make a path
  // absolute. Comparison is case-sensitive: '/A/b' and '/a/c' share nothing, hence two steps up.
  // Note that resolve('/a', '/b') appends, where Node would restart at '/b'.
  const std::pair<std::string, std::string> cases[] = {
      {"__shell_path.normalize('a/../../b')", "../b"},
      {"__shell_path.normalize('/../b')", "/b"},
      {"__shell_path.normalize('a\\\\b//./c/')", "a/b/c"},
      {"__shell_path.normalize('')", "."},
      {"__shell_path.normalize('/')", "/"},
      {"__shell_path.relative('/A/b', '/a/c')", "../../a/c"},
      {"__shell_path.relative('/a/b', '/a/c/d')", "../c/d"},
      {"__shell_path.relative('/a', '/a')", ""},
      {"__shell_path.join('a', '', 'b', '../c')", "a/c"},
      {"__shell_path.resolve('/a', '/b')", "/a/b"},
      {"__shell_path.isAbsolute('/x') + ',' + __shell_path.isAbsolute('C:\\\\x') + ',' + __shell_path.isAbsolute('x')",
       "true,false,false"},
      {"__shell_path.basename('/a/b.txt/', '.txt')", "b"},
      {"__shell_path.dirname('/a/b') + ',' + __shell_path.dirname('/a') + ',' + __shell_path.dirname('a')", "/a,/,."},
      {"__shell_path.extname('x/.profile') + ',' + __shell_path.extname('a.tar.gz')", ",.gz"},
      {"JSON.stringify(__shell_path.parse('/home/u/file.txt'))",
       "{\"root\":\"/\",\"dir\":\"/home/u\",\"base\":\"file.txt\",\"ext\":\".txt\",\"name\":\"file\"}"},
      {"__shell_path.format({ dir: '/x', name: 'a', ext: '.b' })", "/x/a.b"},
      {"__shell_path.format(__shell_path.parse('/f.txt'))", "/f.txt"},
      {"__shell_path.sep + __shell_path.delimiter", "/:"},
  };
  ExpectAll(r.runtime, cases, sizeof cases / sizeof cases[0]);
}

TEST(ShellLibraryModules, UrlsAndSearchParameters) {
  LibraryRuntime r;
  // A plus sign stays a plus in parameters, and a space is written as %20. Reading href leaves the
  // query text as given, including a bare 'flag'; changing searchParams rewrites it. Setting a
  // repeated name removes every old entry and appends the new one, so 'a=1&b=2&a=3' with a set to
  // z becomes 'b=2&a=z'.
  const std::pair<std::string, std::string> cases[] = {
      {"(() => { const u = new URL('c', 'https://h.example/a/b'); return [u.pathname, u.protocol, u.host].join(' '); "
       "})()",
       "/a/c https: h.example"},
      {"new URL('nowhere')", "<threw: TypeError: invalid URL"},
      {"new URL(':x')", "<threw: TypeError: invalid URL"},
      {"(() => { const u = new URL('http://h:8080/p?q=1&r=a%20b#top'); return [u.hostname, u.port, u.search, u.hash,"
       " u.origin, u.searchParams.get('r')].join('|'); })()",
       "h|8080|?q=1&r=a%20b|#top|http://h:8080|a b"},
      {"(() => { const u = new URL('http://[::1]:9/'); return u.hostname + ' ' + u.port; })()", "[::1] 9"},
      {"new URL('http://h').pathname", "/"},
      {"(() => { const u = new URL('http://h/x'); u.searchParams.append('k', 'v w'); return u.href; })()",
       "http://h/x?k=v%20w"},
      {"new URL('http://h/s?q=a+b&flag&x=%2B').href", "http://h/s?q=a+b&flag&x=%2B"},
      {"(() => { const u = new URL('http://h/s?q=a+b'); u.searchParams.set('q', 'c'); return u.href; })()",
       "http://h/s?q=c"},
      {"(() => { const u = new URL('http://h/x'); u.href = 'https://g/y#z'; return u.toString() + ' ' + "
       "JSON.stringify({ u }); })()",
       "https://g/y#z {\"u\":\"https://g/y#z\"}"},
      {"new URLSearchParams('?a=1&b=2+3&a=4').getAll('a').join(',')", "1,4"},
      {"new URLSearchParams('b=2+3').get('b')", "2+3"},
      {"new URLSearchParams('x=1').get('y')", "null"},
      {"(() => { const p = new URLSearchParams('a=1&b=2&a=3'); p.set('a', 'z'); p.delete('q');"
       " return p.toString() + ' ' + p.has('b') + ' ' + [...p].map(([k, v]) => k + v).join(''); })()",
       "b=2&a=z true b2az"},
      {"__shell_url.pathToFileURL('/tmp/a b').href", "file:/tmp/a b"},
      {"__shell_url.fileURLToPath('file:///tmp/a%20b')", "/tmp/a b"},
      {"__shell_url.fileURLToPath('http://h/x')", "<threw: TypeError: URL is not file:"},
  };
  ExpectAll(r.runtime, cases, sizeof cases / sizeof cases[0]);
}

TEST(ShellLibraryModules, OsProcessAndTextCoders) {
  LibraryRuntime r;
  // The env row checks that the property is an accessor, without depending on the machine's
  // environment. In the decoder row, fatal: 1 is coerced to true, and the later assignment neither
  // throws nor changes it.
  const std::pair<std::string, std::string> cases[] = {
      {"__shell_os.platform() + ' ' + process.platform + ' ' + JSON.stringify(__shell_os.EOL)", "linux linux \"\\n\""},
      {"__shell_os.arch() === process.arch", "true"},
      {"Object.isFrozen(process) && Object.isFrozen(__shell_os) && Object.isFrozen(console)", "true"},
      {"typeof Object.getOwnPropertyDescriptor(process, 'env').get", "function"},
      {"new TextEncoder().encoding + ' ' + new TextDecoder().encoding", "utf-8 utf-8"},
      {"(() => { const d = new TextDecoder('unicode-1-1-utf-8', { fatal: 1 }); d.fatal = false;"
       " return d.fatal + ' ' + d.ignoreBOM; })()",
       "true false"},
      {"new TextDecoder(null).encoding", "utf-8"},
  };
  ExpectAll(r.runtime, cases, sizeof cases / sizeof cases[0]);
}

}  // namespace
}  // namespace vorn
