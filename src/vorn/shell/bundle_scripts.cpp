// The bundle scripts: templates built into the program from src/vorn/shell/bundle_templates, their
// "@NAME@" placeholders filled with values quoted as single shell words. A value that a script
// cannot hold on one line (a control character, DEL, a C1 control, a line or paragraph separator)
// is refused with its label before anything is filled, so no value can end a line of a script or
// of a desktop entry written from it.
#include "vorn/base/fmt.h"
#include "vorn/shell/bundle.h"

namespace vorn::shell {

namespace {

// The included bytes carry no terminator of their own; the closing 0 lets the array be read as a C
// string once it is cast to const char* below.
const unsigned char kRuntimeShBytes[] = {
#include "vorn/shell/bundle_templates/runtime.sh.inc"
    0};
const unsigned char kLinuxLauncherShBytes[] = {
#include "vorn/shell/bundle_templates/linux_launcher.sh.inc"
    0};
const unsigned char kLinuxInstallShBytes[] = {
#include "vorn/shell/bundle_templates/linux_install.sh.inc"
    0};

// One row ties a placeholder to its member of BundleScriptValues and to the label used when the
// value is refused, so checking and filling work from the same table.
struct ScriptSlot {
  const char* placeholder;
  const char* label;
  base::Str BundleScriptValues::*field;
};

const ScriptSlot kScriptSlots[] = {
    {"ID", "`id`", &BundleScriptValues::id},
    {"NAME", "`name`", &BundleScriptValues::name},
    {"COMMAND", "the command name", &BundleScriptValues::command},
    {"APP_VERSION", "`version`", &BundleScriptValues::app_version},
    {"RUNTIME_VERSION", "the runtime version", &BundleScriptValues::runtime_version},
    {"ICON_SIZE", "the icon size", &BundleScriptValues::icon_size},
    {"ARCHIVE", "the archive name", &BundleScriptValues::archive},
    {"ARCHIVE_SHA256", "the archive checksum", &BundleScriptValues::archive_sha256},
    {"DOWNLOAD_URL", "`--download-url`", &BundleScriptValues::download_url},
    {"STEM", "the archive directory", &BundleScriptValues::stem},
    {"RELEASE_BASE", "`VORN_SHELL_RELEASE_BASE`", &BundleScriptValues::release_base},
};

// One code point, leniently: a malformed sequence gives its first byte's value and length 1.
u32 ScriptCodePoint(base::Str s, int at, int* length) {
  unsigned char c = (unsigned char)s.s[at];
  int need = base::Utf8CharLen(c);
  *length = 1;
  // A sequence cut off by the end of the text counts as malformed, so no byte past s.len is read.
  if (need == 1 || at + need > s.len) return c;
  // The lead byte keeps only its payload bits and each continuation byte adds six: E2 80 A8 gives
  // 2, then 0x80, then 0x2028, the line separator that ScriptRefused rejects.
  u32 cp = need == 2 ? c & 0x1F : need == 3 ? c & 0x0F : c & 0x07;
  for (int k = 1; k < need; k++) {
    unsigned char next = (unsigned char)s.s[at + k];
    if (!base::Utf8IsCont(next)) return c;
    cp = cp << 6 | (next & 0x3F);
  }
  *length = need;
  return cp;
}

bool ScriptRefused(u32 cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }

// ScriptCodePoint sets length to at least 1 on each pass, so the walk always advances, even over
// malformed bytes.
bool ScriptValueRefused(base::Str value) {
  for (int i = 0, length = 1; i < value.len; i += length)
    if (ScriptRefused(ScriptCodePoint(value, i, &length))) return true;
  return false;
}

base::Str ScriptRefusal(const char* label, base::Str value) {
  base::StrBuilder b;
  b.Append(base::Str(label));
  b.Append(" \"");
  for (int i = 0, length = 1; i < value.len; i += length) {
    u32 cp = ScriptCodePoint(value, i, &length);
    if (cp == '\t') b.Append("\\t");
    else if (cp == '\n') b.Append("\\n");
    else if (cp == '\r') b.Append("\\r");
    else if (cp == '"') b.Append("\\\"");
    else if (cp == '\\') b.Append("\\\\");
    else if (ScriptRefused(cp)) b.Append(base::fmt("\\u{%x}", (unsigned)cp));
    else b.Append(base::Str(value.s + i, length));
  }
  b.Append("\" contains a line break or another control character, which the bundle's scripts cannot hold");
  return b.TakeStr();
}

bool ScriptNameByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// A single quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
// added and the word reopened: it's becomes 'it'\''s'. An empty value becomes '', still one word.
// The quotes are added here, so a template must not put its own around a placeholder.
void ScriptQuote(base::StrBuilder* out, base::Str value) {
  out->AppendChar('\'');
  for (int i = 0; i < value.len; i++) {
    if (value.s[i] == '\'') out->Append("'\\''");
    else out->AppendChar(value.s[i]);
  }
  out->AppendChar('\'');
}

// Copies the template in one pass. Filled values are never scanned again, so a value containing
// "@ID@" stays as it is.
void FillInto(base::StrBuilder* out, base::Str script_template, const BundleScriptValues& values, bool nested) {
  const char* t = script_template.s;
  int n = script_template.len;
  for (int i = 0; i < n;) {
    if (t[i] != '@') {
      out->AppendChar(t[i++]);
      continue;
    }
    int end = i + 1;
    while (end < n && ScriptNameByte(t[end])) end++;
    base::Str name(t + i + 1, end - i - 1);
    bool closed = end < n && t[end] == '@';
    // The shared functions are inserted as script text, unquoted, with their own placeholders
    // filled. Inside them nested is true, which keeps the same placeholder from recursing without
    // end.
    if (closed && base::StrEq(name, "RUNTIME_FUNCTIONS") && !nested) {
      FillInto(out, base::Str(kBundleRuntimeSh), values, true);
      i = end + 1;
      continue;
    }
    const ScriptSlot* slot = nullptr;
    for (const ScriptSlot& s : kScriptSlots)
      if (closed && base::StrEq(name, s.placeholder)) slot = &s;
    // Only the '@' is copied and scanning resumes right after it, because the closing '@' may open
    // a real placeholder: in "@FOO@ID@", "@FOO" stays literal and "@ID@" is filled.
    if (!slot) {
      out->AppendChar('@');
      i++;
      continue;
    }
    ScriptQuote(out, values.*(slot->field));
    i = end + 1;
  }
}

}  // namespace

const char* const kBundleRuntimeSh = (const char*)kRuntimeShBytes;
const char* const kBundleLinuxLauncherSh = (const char*)kLinuxLauncherShBytes;
const char* const kBundleLinuxInstallSh = (const char*)kLinuxInstallShBytes;

base::Str FillShellScript(base::Str script_template, const BundleScriptValues& values) {
  base::StrBuilder out;
  FillInto(&out, script_template, values, false);
  return out.len > 0 ? out.TakeStr() : base::StrDup(base::Str(""));
}

bool BundleShellScript(base::Str script_template, const BundleScriptValues& values, base::Str* script,
                       base::Str* error) {
  // Every slot is checked, whether or not this template uses it. On refusal *script is left
  // untouched.
  for (const ScriptSlot& slot : kScriptSlots) {
    base::Str value = values.*(slot.field);
    if (value.len > 0 && ScriptValueRefused(value)) {
      base::Str message = ScriptRefusal(slot.label, value);
      BundleFail(error, message);
      base::StrFree(message);
      return false;
    }
  }
  if (script) {
    // The old text is freed before filling, so neither the template nor a value may point into
    // *script.
    base::StrFree(*script);
    *script = FillShellScript(script_template, values);
  }
  return true;
}

bool BundleScriptOrFail(const char* script_template, const BundleScriptValues& values, base::Str* script,
                        base::Str* error) {
  return BundleShellScript(base::Str(script_template ? script_template : ""), values, script, error);
}

}  // namespace vorn::shell
