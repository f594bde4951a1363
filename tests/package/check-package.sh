#!/usr/bin/env bash
# Packs the build tree into the Debian package and checks it: lintian, the desktop entry, the AppStream
# metadata, the installed layout, and both programs started from the unpacked files (no system install).
#   check-package.sh BUILD_DIR APP_ID VERSION
# The CI build tree is a sanitized debug build, so its package depends on the sanitizer runtimes; that is
# fine for checking the layout. scripts/package.sh makes the release package from its own build.
set -euo pipefail
build=$1
app_id=$2
version=$3
source "$(dirname "$0")/../support/required-tool.sh"
for tool in cpack dpkg-deb dpkg-shlibdeps file lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || skip_or_fail_without_tool "$tool" "scripts/install-deps.sh installs it"
done

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb="$work/out/tavoru_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb; cpack wrote: $(ls "$work/out")"

# Errors and warnings fail; informational tags (such as English spelling applied to the Spanish texts:
# "requiere") do not.
lintian --fail-on error,warning "$deb" ||
  fail "lintian reports errors or warnings"

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop_entry="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop_entry" || fail "desktop-file-validate rejects $app_id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli rejects the metadata"

grep -qx 'Exec=tavoru %u' "$desktop_entry" || fail "the desktop entry does not start tavoru with the link"
grep -qx 'MimeType=x-scheme-handler/tavoruapp;' "$desktop_entry" || fail "the desktop entry does not take tavoruapp:// links"
grep -qx "Icon=$app_id" "$desktop_entry" || fail "the desktop entry names another icon"
expected=(
  usr/bin/tavoru usr/bin/tavoru-cli
  etc/tavoru/tavoru.env
  usr/share/man/man1/tavoru-cli.1.gz usr/share/man/man1/tavoru.1.gz
  usr/share/doc/tavoru/copyright usr/share/doc/tavoru/changelog.gz
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size}x${size} icon is not a PNG of that size"
done
for path in "${expected[@]}"; do
  [ -s "$root/$path" ] || fail "the package lacks $path"
done
[ ! -e "$root/usr/bin/tavoru-local-backend" ] || fail "the development backend is in the package"
dpkg-deb -I "$deb" conffiles | grep -qx /etc/tavoru/tavoru.env || fail "/etc/tavoru/tavoru.env is not a conffile"
# Every command of the usage text has its entry in the manual page.
manual=$(zcat "$root/usr/share/man/man1/tavoru-cli.1.gz" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
while read -r group command; do
  grep -q "^\.B[IR]* *\"\?$group${command:+ $command}" <<<"$manual" ||
    fail "the manual page of tavoru-cli lacks «$group $command»"
done < <("$root/usr/bin/tavoru-cli" --help | sed -n 's/^  tavoru-cli \([a-z-]*\) \?\([a-z]*\).*/\1 \2/p' | sort -u)

# The unpacked programs: --version needs no display (none is given), then the window opens from the
# unpacked layout on a throw-away data folder, with a cloud address nothing answers on.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
[ "$("$root/usr/bin/tavoru-cli" --version)" = "Tavoru $version" ] || fail "tavoru-cli --version"
[ "$("$root/usr/bin/tavoru" --version)" = "Tavoru $version" ] || fail "tavoru --version"

# The shipped settings file holds placeholders only: the program names what to write into it.
export TAVORU_DATA_DIR="$work/datos"
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
status=0
said=$(TAVORU_ENV_FILE="$root/etc/tavoru/tavoru.env" QT_QPA_PLATFORM=offscreen "$root/usr/bin/tavoru" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "tavoru with the shipped settings file ended with $status"
grep -q "Faltan SUPABASE_URL y SUPABASE_ANON_KEY" <<<"$said" || fail "tavoru did not name the missing settings: $said"

printf 'SUPABASE_URL=http://127.0.0.1:1\nSUPABASE_ANON_KEY=prueba\n' >"$work/nube.env"
# The first frame flushed to the offscreen screen is the sign-in page, drawn from the program's own
# resources and the unpacked layout; then the window is closed.
coproc app {
  TAVORU_ENV_FILE="$work/nube.env" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.widgets.painting=true" \
    exec "$root/usr/bin/tavoru" 2>&1
}
app_pid=$app_PID
drawn=false
deadline=$((SECONDS + 120))
while [ "$SECONDS" -lt "$deadline" ] && IFS= read -r -t $((deadline - SECONDS)) line <&"${app[0]}"; do
  case "$line" in
    *"qt.widgets.painting: Flushing"*) drawn=true && break ;;
  esac
done
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
[ "$drawn" = true ] || fail "tavoru from the package never drew its first screen"
[ -d "$TAVORU_DATA_DIR/logs" ] || fail "tavoru from the package wrote no log in its data folder"
echo "OK: $(du -h "$deb" | cut -f1) $deb"
