// libFuzzer target: any bytes as an authenticator export's payload (base64-encoded here, so the
// protocol-buffers reader sees every byte pattern), as the base64 text itself and as a whole
// import text. Every account taken can produce codes; a payload refused appends nothing.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/auth_migration) through fuzz/replay.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "tools/authenticator/authenticator_codes.h"
#include "tools/authenticator/authenticator_import.h"

namespace {

std::string Base64(const uint8_t* data, size_t size) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int held = 0;
  for (size_t i = 0; i < size; i++) {
    bits = (bits << 8) | data[i];
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += kAlphabet[(bits >> held) & 63];
    }
  }
  if (held > 0) out += kAlphabet[(bits << (6 - held)) & 63];
  return out;
}

void CheckAccounts(const std::vector<AuthAccountInfo>& accounts, size_t from) {
  for (size_t i = from; i < accounts.size(); i++) {
    if (!AccountOk(accounts[i])) __builtin_trap();
    int len = CodeTemp(accounts[i], 1234567890).len;
    if (len < 6 || len > 8) __builtin_trap();
  }
}

void Decode(base::Str text) {
  std::vector<AuthAccountInfo> accounts;
  accounts.push_back(AuthAccountInfo{});  // one of another token, which must stay
  bool ok = AuthMigrationDecode(text, &accounts);
  if (!ok && accounts.size() != 1) __builtin_trap();
  CheckAccounts(accounts, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TempArenaScope scope;
  std::string encoded = Base64(data, size);
  Decode(base::Str(encoded.data(), (int)encoded.size()));
  base::Str raw((const char*)data, (int)size);
  Decode(raw);
  std::vector<AuthAccountInfo> imported;
  AuthImportStatus status = AuthParseImport(raw, &imported);
  if ((status == kAuthImportAccounts) != !imported.empty()) __builtin_trap();
  CheckAccounts(imported, 0);
  return 0;
}
