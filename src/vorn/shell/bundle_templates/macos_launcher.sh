#!/bin/sh
# Starts the application packaged in this bundle with an installed vorn-shell, installing the
# release it was bundled with when none suits. Finder starts it with
# PATH=/usr/bin:/bin:/usr/sbin:/sbin, which holds everything used here (curl, shasum, tar and
# osascript). Messages reach osascript as arguments, never as script text.
set -eu

app_name=@NAME@

runtime_notice() {
  osascript - "$1" "$app_name" >/dev/null 2>&1 <<'APPLESCRIPT' || true
on run argv
display notification (item 1 of argv) with title (item 2 of argv)
end run
APPLESCRIPT
}

runtime_fail() {
  osascript - "$1" "$app_name" >/dev/null 2>&1 <<'APPLESCRIPT' || true
on run argv
display alert ((item 2 of argv) & " cannot start") message (item 1 of argv) as critical
end run
APPLESCRIPT
  printf '%s\n' "$1" >&2
  exit 1
}

@RUNTIME_FUNCTIONS@

# The launcher's own folder, Contents/MacOS, with every link resolved.
here=$(cd "$(dirname "$0")" && pwd -P)
ensure_runtime
exec "$runtime" run --dir "$here/../Resources/app" --packaged
