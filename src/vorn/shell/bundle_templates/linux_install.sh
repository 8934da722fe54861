#!/bin/sh
# Installs an application bundled with vorn-shell for the current user, under ~/.local, with no
# administrator rights; `sh install.sh --uninstall` removes it again. The archive must match the
# checksum written below, wherever it came from.
set -eu

id=@ID@
name=@NAME@
command_name=@COMMAND@
icon_size=@ICON_SIZE@
archive_name=@ARCHIVE@
archive_sha256=@ARCHIVE_SHA256@
download_url=@DOWNLOAD_URL@
stem=@STEM@

# Always the current account's folders: no environment variable moves them.
data_home="$HOME/.local/share"
bin_dir="$HOME/.local/bin"
install_dir="$data_home/$id"
bin_link="$bin_dir/$command_name"
desktop_dir="$data_home/applications"
desktop_file="$desktop_dir/$id.desktop"
icon_dir="$data_home/icons/hicolor/${icon_size}x${icon_size}/apps"

runtime_notice() {
  printf '%s\n' "$1"
}

runtime_fail() {
  printf '%s\n' "$1" >&2
  exit 1
}

@RUNTIME_FUNCTIONS@

refresh_launcher() {
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$desktop_dir" >/dev/null 2>&1 || true
  fi
  if [ -n "$icon_size" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
    gtk-update-icon-cache -q -t "$data_home/icons/hicolor" >/dev/null 2>&1 || true
  fi
}

# Only a link this installer made (to the installed launcher) is ever replaced or removed.
owns_link() {
  [ -L "$bin_link" ] && [ "$(readlink "$bin_link")" = "$install_dir/$command_name" ]
}

usage() {
  echo "Usage: sh install.sh [<archive or URL>]"
  echo "       sh install.sh --uninstall"
  printf '%s\n' "Without an argument it installs $archive_name from beside this script,"
  if [ -n "$download_url" ]; then
    printf '%s\n' "or downloads it from $download_url."
  else
    echo "so keep the two together, or name the archive."
  fi
}

fail() {
  printf '%s\n' "$1" >&2
  exit 1
}

# --- Arguments ---
source_arg=
uninstall=
if [ "$#" -gt 1 ]; then
  echo "Unexpected arguments" >&2
  exit 2
fi
if [ "$#" -eq 1 ]; then
  case $1 in
    --uninstall) uninstall=1 ;;
    --help | -h)
      usage
      exit 0
      ;;
    -*)
      printf '%s\n' "Unknown option: $1" >&2
      exit 2
      ;;
    *) source_arg=$1 ;;
  esac
fi

# --- Uninstall: the application and its launcher entries; its saved data and the runtime stay ---
if [ -n "$uninstall" ]; then
  [ ! -L "$install_dir" ] || fail "Refusing to remove the linked application: $install_dir"
  if owns_link; then
    rm -f "$bin_link"
  fi
  rm -f "$desktop_file"
  if [ -n "$icon_size" ]; then
    rm -f "$icon_dir/$id.png"
  fi
  rm -rf "$install_dir"
  refresh_launcher
  printf '%s\n' "$name is uninstalled. Its saved data and vorn-shell are kept."
  exit 0
fi

# --- Install: nothing changes until every check has passed ---
for utility in install mktemp readlink tar; do
  command -v "$utility" >/dev/null 2>&1 || fail "Missing dependency: $utility"
done
[ ! -L "$install_dir" ] || fail "Refusing to replace the linked application: $install_dir"
if { [ -e "$bin_link" ] || [ -L "$bin_link" ]; } && ! owns_link; then
  fail "Refusing to replace $bin_link, which this application did not install."
fi

source_url=
case $source_arg in
  http://* | https://*)
    source=$source_arg
    source_url=1
    ;;
  "")
    # Piped into sh, $0 is the shell itself: there is no archive beside the script then.
    script_dir=
    case $0 in
      *.sh) [ ! -f "$0" ] || script_dir=$(cd "$(dirname "$0")" && pwd -P) ;;
    esac
    if [ -n "$script_dir" ] && [ -f "$script_dir/$archive_name" ]; then
      source="$script_dir/$archive_name"
    elif [ -n "$download_url" ]; then
      source="${download_url%/}/$archive_name"
      source_url=1
    else
      printf '%s\n' "Cannot find $archive_name." >&2
      usage >&2
      exit 1
    fi
    ;;
  *)
    [ -f "$source_arg" ] || fail "No such archive: $source_arg"
    source=$source_arg
    ;;
esac

# The runtime first: a failed download leaves an installed copy as it was.
ensure_runtime
printf '%s\n' "Using $("$runtime" --version) at $runtime"

mkdir -p "$data_home" "$bin_dir" "$desktop_dir"
stage=$(mktemp -d "$data_home/.$id.XXXXXX")
trap 'rm -rf "$stage"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -n "$source_url" ]; then
  command -v curl >/dev/null 2>&1 || fail "Missing dependency: curl"
  printf '%s\n' "Downloading $source"
  curl --fail --silent --show-error --location --retry 3 -o "$stage/$archive_name" "$source"
else
  cp -- "$source" "$stage/$archive_name"
fi

if command -v sha256sum >/dev/null 2>&1; then
  actual=$(sha256sum "$stage/$archive_name" | awk '{ print $1 }')
elif command -v shasum >/dev/null 2>&1; then
  actual=$(shasum -a 256 "$stage/$archive_name" | awk '{ print $1 }')
else
  fail "Missing a SHA-256 verifier (sha256sum or shasum)."
fi
[ "$actual" = "$archive_sha256" ] || fail "$source does not match the $archive_name this script was written for."

mkdir "$stage/unpacked"
tar -xzf "$stage/$archive_name" -C "$stage/unpacked"
unpacked="$stage/unpacked/$stem"
if [ -L "$unpacked/$command_name" ] || [ ! -f "$unpacked/$command_name" ] || [ ! -f "$unpacked/app/vorn-shell.json" ]; then
  fail "$archive_name does not hold $stem/$command_name and its app."
fi

# Copy first, then swap: the installed copy stays whole until the new one is complete, and comes
# back when the final move fails.
mkdir "$stage/new"
install -m 755 "$unpacked/$command_name" "$stage/new/$command_name"
cp -R "$unpacked/app" "$stage/new/app"
if [ -e "$install_dir" ]; then
  mv "$install_dir" "$stage/previous"
fi
if ! mv "$stage/new" "$install_dir"; then
  if [ -e "$stage/previous" ]; then
    mv "$stage/previous" "$install_dir" || true
  fi
  fail "Cannot move $name into $install_dir."
fi

ln -sfn "$install_dir/$command_name" "$bin_link"

icon=application-x-executable
if [ -n "$icon_size" ] && [ -f "$unpacked/$command_name.png" ]; then
  mkdir -p "$icon_dir"
  install -m 644 "$unpacked/$command_name.png" "$icon_dir/$id.png"
  icon=$id
fi

# The Exec key's own quoting: a backslash before \ " ` and $, and % doubled.
exec_path=$(printf '%s\n' "$install_dir/$command_name" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')
{
  echo "[Desktop Entry]"
  echo "Type=Application"
  printf 'Name=%s\n' "$name"
  printf 'Exec="%s"\n' "$exec_path"
  printf 'Icon=%s\n' "$icon"
  echo "Terminal=false"
  echo "Categories=Utility;"
  printf 'StartupWMClass=%s\n' "$id"
  echo "StartupNotify=true"
} >"$stage/$id.desktop"
install -m 644 "$stage/$id.desktop" "$desktop_file"
refresh_launcher

printf '%s\n' "$name is installed in $install_dir."
echo "Open it from your application launcher, or run:"
printf '%s\n' "  $bin_link"
case ":${PATH:-}:" in
  *":$bin_dir:"*) ;;
  *) printf '%s\n' "Add $bin_dir to PATH to run it as \`$command_name\`." ;;
esac
