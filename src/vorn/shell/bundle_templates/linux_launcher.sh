#!/bin/sh
# Starts the application packaged beside this script with an installed vorn-shell, installing the
# release it was bundled with when none suits. Messages go to the terminal when there is one, else
# to the desktop's notifications.
set -eu

if [ "$#" -gt 0 ]; then
  echo "This launcher takes no arguments." >&2
  exit 2
fi

app_name=@NAME@

runtime_notice() {
  if [ -t 2 ]; then
    printf '%s\n' "$1" >&2
  elif command -v notify-send >/dev/null 2>&1; then
    notify-send -- "$app_name" "$1" || true
  fi
}

runtime_fail() {
  if [ -t 2 ]; then
    printf '%s\n' "$1" >&2
  elif command -v notify-send >/dev/null 2>&1; then
    notify-send --urgency=critical -- "$app_name" "$1" || true
  fi
  exit 1
}

@RUNTIME_FUNCTIONS@

# The launcher's own folder, through any link to it (the command in ~/.local/bin is one).
here=$(dirname "$(readlink -f "$0")")
ensure_runtime
exec "$runtime" run --dir "$here/app" --packaged
