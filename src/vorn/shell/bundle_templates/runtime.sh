# --- vorn-shell: use an installed runtime of a suitable version, or install the release ---
# The including script defines runtime_notice (shows a message) and runtime_fail (shows a message
# and exits). Functions whose status is tested run without set -e, so every step checks itself.
runtime_version=@RUNTIME_VERSION@
runtime_repository=tarnwick/vorn-kit
runtime_release_base=@RELEASE_BASE@
runtime=

# True when version $1 is at least version $2. Both are MAJOR.MINOR.PATCH with an optional
# "-" and pre-release part; a release beats any pre-release of itself.
runtime_at_least() {
  runtime_have=$1 runtime_want=$2 awk 'BEGIN {
    have = ENVIRON["runtime_have"]; want = ENVIRON["runtime_want"]
    have_pre = index(have, "-"); want_pre = index(want, "-")
    if (have_pre) have = substr(have, 1, have_pre - 1)
    if (want_pre) want = substr(want, 1, want_pre - 1)
    if (split(have, h, ".") != 3 || split(want, w, ".") != 3) exit 1
    for (i = 1; i <= 3; i++) if (h[i] !~ /^[0-9]+$/) exit 1
    for (i = 1; i <= 3; i++) {
      if (h[i] + 0 > w[i] + 0) exit 0
      if (h[i] + 0 < w[i] + 0) exit 1
    }
    exit (have_pre && !want_pre) ? 1 : 0
  }'
}

# True when $1 is a vorn-shell of runtime_version or later.
runtime_suits() {
  [ -f "$1" ] && [ -x "$1" ] || return 1
  runtime_found=$("$1" --version 2>/dev/null | awk '$1 == "vorn-shell" { print $2; exit }')
  [ -n "$runtime_found" ] && runtime_at_least "$runtime_found" "$runtime_version"
}

# Sets runtime to the first suitable vorn-shell, installing the release when there is none.
ensure_runtime() {
  runtime=
  for runtime_candidate in "$HOME/.local/bin/vorn-shell" "$(command -v vorn-shell 2>/dev/null || true)" \
    /opt/homebrew/bin/vorn-shell /usr/local/bin/vorn-shell "$HOME/.vorn-shell/bin/vorn-shell"; do
    if [ -n "$runtime_candidate" ] && runtime_suits "$runtime_candidate"; then
      runtime=$runtime_candidate
      return 0
    fi
  done
  runtime_install
}

runtime_install() {
  case $(uname -s) in
    Darwin) runtime_os=apple-darwin ;;
    Linux) runtime_os=unknown-linux-gnu ;;
    *) runtime_fail "vorn-shell has no release for $(uname -s)." ;;
  esac
  case $(uname -m) in
    arm64 | aarch64) runtime_arch=aarch64 ;;
    x86_64 | amd64) runtime_arch=x86_64 ;;
    *) runtime_fail "vorn-shell has no release for $(uname -m)." ;;
  esac
  runtime_target="$runtime_arch-$runtime_os"
  if [ "$runtime_target" = aarch64-unknown-linux-gnu ]; then
    runtime_fail "vorn-shell has no release for Linux on ARM yet; build it from source as $runtime_release_base/$runtime_repository describes, and put the vorn-shell it builds in ~/.local/bin."
  fi
  for runtime_utility in curl tar mktemp; do
    command -v "$runtime_utility" >/dev/null 2>&1 || runtime_fail "Installing vorn-shell needs $runtime_utility."
  done
  runtime_asset="vorn-shell-$runtime_target.tar.gz"
  runtime_url="$runtime_release_base/$runtime_repository/releases/download/v$runtime_version/$runtime_asset"
  runtime_bin="$HOME/.local/bin"
  mkdir -p "$runtime_bin" || runtime_fail "Cannot create $runtime_bin."
  runtime_work=$(mktemp -d) || runtime_fail "Cannot create a temporary directory."
  runtime_notice "Downloading vorn-shell $runtime_version…"
  if ! runtime_fetch; then
    rm -rf "$runtime_work"
    runtime_fail "Could not install vorn-shell $runtime_version from $runtime_url."
  fi
  rm -rf "$runtime_work"
  runtime="$runtime_bin/vorn-shell"
  runtime_notice "Installed vorn-shell $runtime_version in $runtime_bin."
}

# Downloads, verifies and installs the release in a subshell. The digest of the asset itself is
# compared with the published one (a checksum file's own name for the asset is not trusted), and
# an installed runtime is replaced only by a copy that passed every check.
runtime_fetch() (
  cd "$runtime_work" || exit 1
  curl --fail --silent --show-error --location --retry 3 -o "$runtime_asset" "$runtime_url" || exit 1
  curl --fail --silent --show-error --location --retry 3 -o "$runtime_asset.sha256" "$runtime_url.sha256" || exit 1
  if command -v shasum >/dev/null 2>&1; then
    runtime_digest=$(shasum -a 256 "$runtime_asset" | awk '{ print tolower($1) }')
  elif command -v sha256sum >/dev/null 2>&1; then
    runtime_digest=$(sha256sum "$runtime_asset" | awk '{ print tolower($1) }')
  else
    echo "Missing a SHA-256 verifier (shasum or sha256sum)." >&2
    exit 1
  fi
  runtime_published=$(awk 'NF { print tolower($1); exit }' "$runtime_asset.sha256")
  if [ -z "$runtime_digest" ] || [ "$runtime_digest" != "$runtime_published" ]; then
    echo "The downloaded $runtime_asset does not match its published checksum." >&2
    exit 1
  fi
  tar -xzf "$runtime_asset" || exit 1
  runtime_copy="$runtime_bin/.vorn-shell.$$"
  if ! cp "vorn-shell-$runtime_target/vorn-shell" "$runtime_copy" || ! chmod 755 "$runtime_copy" ||
    ! runtime_suits "$runtime_copy"; then
    rm -f "$runtime_copy"
    echo "The downloaded vorn-shell is not version $runtime_version or later." >&2
    exit 1
  fi
  if ! mv -f "$runtime_copy" "$runtime_bin/vorn-shell"; then
    rm -f "$runtime_copy"
    exit 1
  fi
)
