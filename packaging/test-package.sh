#!/usr/bin/env bash
# Installs the Plotforge Debian package the way a user does, uses it, and removes it again:
#   apt-get install ./plotforge_*.deb, the files in their places, plotforge-cli new/check,
#   the editor started under xvfb-run with the new project, dpkg -r, nothing left behind.
#
# Usage (as root, on Debian 12):
#   packaging/test-package.sh [PACKAGE.deb]      default: the newest build/plotforge_*.deb
#
# Best run in a fresh root, e.g. a Debian 12 container with the source tree mounted:
#   <container tool> run --rm -v "$PWD":/src debian:12 bash /src/packaging/test-package.sh /src/build/plotforge_0.1.0_amd64.deb
# It also runs on a build machine: the package is installed into /usr and removed at the end.
# It refuses to touch a plotforge package that was installed before it started.
# Set PF_KEEP_SCREENSHOT=FILE to keep the screenshot of the editor.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
deb="${1:-}"
if [ -z "$deb" ]; then
  deb="$(ls -t "$here"/../build/plotforge_*.deb 2>/dev/null | head -n1 || true)"
fi
[ -n "$deb" ] && [ -f "$deb" ] || { echo "No package given and none in build/ (cd build && cpack)" >&2; exit 2; }
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
[ "$(id -u)" -eq 0 ] || { echo "Run as root: the package is installed into /usr" >&2; exit 2; }

export DEBIAN_FRONTEND=noninteractive
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

if dpkg-query -W -f='${Status}' plotforge 2>/dev/null | grep -q 'install ok installed'; then
  echo "A plotforge package is installed already; remove it first (dpkg -r plotforge)" >&2
  exit 2
fi

# What the test itself needs (a fresh container has none of it).
tools=()
command -v xvfb-run >/dev/null || tools+=(xvfb xauth)
command -v import >/dev/null || tools+=(imagemagick)
if [ ${#tools[@]} -gt 0 ]; then
  step "installing the test's own tools: ${tools[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${tools[@]}" >/dev/null
fi

work="$(mktemp -d)"
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then dpkg -r plotforge >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

step "apt-get install $(basename "$deb")"
# apt-get needs the package readable by its own unprivileged user.
cp "$deb" "$work/" && chmod 644 "$work/$(basename "$deb")"
(cd "$work" && apt-get install -y -qq "./$(basename "$deb")") >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
installed=1
touch "$work/stamp"

step "files in place"
lib=/usr/lib/plotforge
for f in "$lib/plotforge" "$lib/plotforge-cli" "$lib/plotforge-share-server" "$lib/libShpToPng.so" \
         "$lib/per-user-settings" "$lib/files/system/zorvocustomcore.js" "$lib/languages/Languages.xml" \
         "$lib/languages/German/Language.xml" "$lib/maps/0" "$lib/mapicons" "$lib/help/index.html" \
         /usr/share/applications/plotforge.desktop /usr/share/mime/packages/plotforge.xml \
         /usr/share/icons/hicolor/scalable/apps/plotforge.svg \
         /usr/share/icons/hicolor/scalable/mimetypes/application-x-plotforge-project.svg; do
  [ -e "$f" ] || fail "missing $f"
done
for exe in plotforge plotforge-cli plotforge-share-server; do
  [ "$(readlink -f "/usr/bin/$exe")" = "$lib/$exe" ] || fail "/usr/bin/$exe does not lead to $lib/$exe"
done
[ ! -e "$lib/Plotforge.ini" ] || fail "the package ships a settings file"
grep -qx 'Exec=plotforge %f' /usr/share/applications/plotforge.desktop || fail "desktop entry Exec"
grep -qx 'MimeType=application/x-plotforge-project;' /usr/share/applications/plotforge.desktop || fail "desktop entry MimeType"
# shared-mime-info's trigger has compiled the type
[ -e /usr/share/mime/application/x-plotforge-project.xml ] || fail "MIME type not registered"
samples=0
[ -d "$lib/files/system/samples" ] && samples=$(find "$lib/files/system/samples" -name '*.pf5' | wc -l)
echo "   sample projects: $samples"

# A user of his own: home, configuration and data folders in the work folder, no desktop session.
user="$work/user"
mkdir -p "$user"
run_as_user() {
  env -i PATH=/usr/bin:/bin HOME="$user" LANG=C.UTF-8 "$@"
}

step "plotforge-cli --help, new, check"
run_as_user plotforge-cli --help >"$work/help.txt" 2>"$work/err.txt" || fail "plotforge-cli --help"
grep -q "shp2png" "$work/help.txt" || fail "--help lists no shp2png"
run_as_user plotforge-cli shp2png --help >"$work/shp.txt" 2>>"$work/err.txt" || fail "shp2png --help"
python3 - "$work/picture.png" <<'PY' 2>/dev/null || convert -size 320x200 xc:'#5a8cc8' "$work/picture.png"
import struct, sys, zlib
w, h = 320, 200
raw = b"".join(b"\x00" + b"\x5a\x8c\xc8" * w for _ in range(h))
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
run_as_user plotforge-cli new --picture "$work/picture.png" --out "$work/first.pf5" >/dev/null 2>>"$work/err.txt" \
  || { cat "$work/err.txt"; fail "plotforge-cli new"; }
run_as_user plotforge-cli check "$work/first.pf5" >/dev/null 2>>"$work/err.txt" || fail "plotforge-cli check"
if [ "$samples" -gt 0 ]; then
  for s in "$lib"/files/system/samples/*.pf5; do
    run_as_user plotforge-cli check "$s" >/dev/null 2>>"$work/err.txt" || fail "sample $(basename "$s") does not check"
  done
fi
[ ! -s "$work/err.txt" ] || { cat "$work/err.txt"; fail "plotforge-cli wrote to the error stream"; }

step "the editor opens the project under xvfb-run"
shot="$work/editor.png"
run_as_user xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  plotforge "$1" >"$2/editor.log" 2>&1 &
  pid=$!
  for i in $(seq 1 60); do
    [ -e "$HOME/.local/share/Plotforge/preview/zorvocustom.html" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 1
  done
  sleep 5
  import -window root "$3" || true
  alive=0; kill -0 $pid 2>/dev/null && alive=1
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  [ $alive = 1 ]
' _ "$work/first.pf5" "$work" "$shot" || { cat "$work/editor.log"; fail "the editor did not keep running"; }
[ -e "$user/.local/share/Plotforge/preview/zorvocustom.html" ] || { cat "$work/editor.log"; fail "the project was not opened"; }
ls "$user/.local/share/Plotforge/preview/" | grep -q '^zorvocustomusermap_.*\.js$' || fail "no data file in the preview folder"
[ -s "$shot" ] || fail "no screenshot"
[ -z "${PF_KEEP_SCREENSHOT:-}" ] || cp "$shot" "$PF_KEEP_SCREENSHOT"

step "the installation folder was not written"
changed=$(find "$lib" -newer "$work/stamp" | head -n 5)
[ -z "$changed" ] || fail "written into $lib: $changed"

step "dpkg -r plotforge"
dpkg -r plotforge >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg -r"; }
installed=0
for f in "$lib" /usr/bin/plotforge /usr/bin/plotforge-cli /usr/bin/plotforge-share-server \
         /usr/share/applications/plotforge.desktop /usr/share/mime/packages/plotforge.xml \
         /usr/share/mime/application/x-plotforge-project.xml; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "left behind: $f"
done
echo "OK: installed, used and removed $(basename "$deb")"
