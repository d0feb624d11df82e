#!/bin/bash
# Runs the Windows build's tests (after build.sh) under Wine inside a private Xvfb server: every unit test, then
# the end-to-end tests one at a time. Installs Wine, Xvfb and the Chinese fonts that the tests ask for.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KELVORA_WINDOWS_BUILD:-$root/build-windows}

"$here/../install-packages.sh" wine wine64 xvfb xdotool python3-xlib imagemagick fonts-arphic-uming fonts-arphic-ukai \
  icoutils python3-fonttools

export LANG=C.UTF-8
# Wine's menu builder would turn the installer's shortcuts into desktop entries on this machine: kept off.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all
# Each run has a Wine prefix of its own (unless WINEPREFIX names one), and so a wineserver of its own: two runs
# side by side never share a registry or kill each other's programs. A fresh prefix costs a wineboot per run.
own_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-wine.XXXXXX")
  WINEPREFIX=$own_prefix
fi
export WINEPREFIX

# One X server for the unit tests and Wine's own start: a wineserver that began without a display keeps the
# later runs from opening windows.
log=$(mktemp)
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$log" 2>&1 3>"$numfile" &
xvfb=$!
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  wineserver -k 2>/dev/null || true  # this prefix's server alone
  kill "$xvfb" 2>/dev/null || true
  rm -f "$log" "$numfile"
  if [ -n "$own_prefix" ]; then
    wineserver -w 2>/dev/null || true
    rm -rf "$own_prefix"
  fi
}
trap cleanup EXIT
for _ in $(seq 300); do
  [ -s "$numfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -s "$numfile" ] || { echo "test.sh: Xvfb did not start:" >&2; cat "$log" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$numfile")
export DISPLAY

# Runs a step of Wine's whose output is noise when it works; when it fails, says which step and shows that output
# (a CI run once stopped here without a word).
quietly() {
  local out
  out=$(mktemp)
  if ! "$@" >"$out" 2>&1; then
    echo "test.sh: '$*' failed:" >&2
    cat "$out" >&2
    rm -f "$out"
    return 1
  fi
  rm -f "$out"
}
quietly wineboot -i
# A crashing test prints Wine's backtrace and fails, instead of waiting for someone to close a crash dialog.
quietly wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
quietly wineserver -w
status=0
# Wine's server leaves a moment after its last program ends, and a test that starts just then finds it going and
# fails ("recvmsg: Connection reset by peer"). Through each run of unit tests one server stays; it ends after them,
# saving the registry, before anything that needs a fresh one. Wine's own services start with it, away from the
# tests' output: started by a test, they would hold its output open, and CTest would wait for them to end.
units() {
  quietly wineserver -p
  quietly wineboot
  ctest --test-dir "$build" --output-on-failure --timeout 600 "$@" || status=1
  wineserver -k 2>/dev/null || true  # gone already if a test took it down
  wineserver -w
}
# First as on an English Windows without Song or Kai faces: the game takes the stand-ins that it ships.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
rm -f "$fonts/uming.ttc" "$fonts/ukai.ttc"
units -L no_installed_fonts
# Fonts named as Windows' own SimSun (simsun.ttc, with NSimSun) and KaiTi (simkai.ttf) name themselves, which a test
# installs for its user: they win over every stand-in, as on a real Windows.
/usr/bin/python3 "$root/tests/platform/fonts/make_windows_fonts.py" "$build/windows-fonts" >/dev/null
export KELVORA_WINDOWS_FONTS=$build/windows-fonts
# Then with the Song and Kai faces that the about screen asks for ("宋体", "楷体"), as on Linux.
cp -f /usr/share/fonts/truetype/arphic/uming.ttc /usr/share/fonts/truetype/arphic/ukai.ttc "$fonts/"
# The programs' icon, manifest and version records, read as Explorer reads them.
/usr/bin/python3 -B "$here/test_resources.py" --game "$build/kelvora.exe" --tool "$build/kelvora-sudoku.exe" || status=1
units -j2 -LE 'e2e|no_installed_fonts'
# Each end-to-end test runs its own X server; the game's Wine starts afresh in it. The game is played from a
# folder whose name has Chinese characters and a space, as a Chinese user name gives one.
play=$(mktemp -d)
mkdir -p "$play/游戏 数独 Kelvora"
TMPDIR="$play/游戏 数独 Kelvora" ctest --test-dir "$build" --output-on-failure -L e2e || status=1
rm -rf "$play"
wineserver -w
# The installer: silent install into such a folder, a start through the Start-menu shortcut, the uninstaller.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
/usr/bin/python3 -B "$here/test_installer.py" --setup "$build/dist/Kelvora-$version-win64-setup.exe" \
  --shots "$build/e2e-screenshots" || status=1
[ $status -eq 0 ] && echo "test.sh: the Windows tests passed under Wine"
exit $status
