#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed programs from there, with
# their data found in the prefix; then builds the Debian package, checks what it holds and
# runs the programs unpacked from it into a scratch root.
#   tests/install/install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
unset VARNEL_DATA_DIR

# The programs of a prefix run, find their data there and answer.
check_programs() {
  local prefix=$1
  "$prefix/bin/varnel" --version | grep -q '^varnel ' || fail "$prefix: varnel --version"
  "$prefix/bin/varnel" --screenshot "$scratch/shot.png" >"$scratch/log" 2>&1 ||
    { cat "$scratch/log" >&2; fail "$prefix: varnel --screenshot"; }
  head -c 8 "$scratch/shot.png" | od -An -c | grep -q 'P   N   G' || fail "$prefix: no PNG"
  grep -qF "data in $prefix/share/varnel" "$scratch/log" ||
    { cat "$scratch/log" >&2; fail "$prefix: data not found in the prefix"; }
  printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 2\nquit\n' |
    timeout 60 "$prefix/bin/varnel-uci" >"$scratch/uci" || fail "$prefix: varnel-uci"
  for answer in uciok readyok bestmove; do
    grep -q "^$answer" "$scratch/uci" || fail "$prefix: varnel-uci did not say $answer"
  done
  "$prefix/bin/varnel-perft" 2 | grep -q 400 || fail "$prefix: varnel-perft 2"
  "$prefix/bin/varnel-services" --version | grep -q '^varnel-services ' ||
    fail "$prefix: varnel-services --version"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
prefix=$scratch/prefix
for f in bin/varnel bin/varnel-uci bin/varnel-perft bin/varnel-services \
    share/varnel/scripts/one-player-demo.txt share/varnel/icons/varnel-64.png \
    share/applications/org.varnel.Varnel.desktop share/metainfo/org.varnel.Varnel.metainfo.xml \
    share/icons/hicolor/48x48/apps/varnel.png share/icons/hicolor/256x256/apps/varnel.png \
    share/man/man6/varnel.6 share/man/man6/varnel-uci.6 share/man/man6/varnel-perft.6 \
    share/man/man6/varnel-services.6 \
    share/doc/varnel/LICENSE share/doc/varnel/THIRD-PARTY.md; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/org.varnel.Varnel.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.varnel.Varnel.metainfo.xml" >/dev/null ||
  fail "metainfo"
grep -q '@' "$prefix/share/man/man6/varnel.6" && fail "an unconfigured man page"
# Every option a program's --help lists is in its manual page (varnel-services's page sends the
# reader to --help for its many limits).
for program in varnel varnel-uci varnel-perft; do
  for option in $("$prefix/bin/$program" --help 2>&1 | grep -o -- '--[a-z0-9-]*' | sort -u); do
    sed 's/\\-/-/g' "$prefix/share/man/man6/$program.6" | grep -q -- "$option\b" ||
      fail "$program.6 does not describe $option"
  done
done
# A desktop matches the running window to its entry by the window's class, the program's name.
grep -qx 'StartupWMClass=varnel' "$prefix/share/applications/org.varnel.Varnel.desktop" ||
  fail "the desktop entry does not name the window's class"
check_programs "$prefix"

# The Debian package: its files and dependencies, then the programs from an unpacked copy.
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null) || fail "cpack"
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb --contents "$deb" >"$scratch/contents"
for f in ./usr/bin/varnel ./usr/bin/varnel-uci ./usr/bin/varnel-services \
    ./usr/share/varnel/icons/varnel-64.png \
    ./usr/share/applications/org.varnel.Varnel.desktop ./usr/share/man/man6/varnel.6; do
  grep -qF " $f" "$scratch/contents" || fail "package lacks $f"
done
dpkg-deb --field "$deb" Depends | grep -q libsdl2 || fail "package does not depend on SDL"
dpkg-deb --extract "$deb" "$scratch/root"
check_programs "$scratch/root/usr"
echo "install tree and Debian package: ok"
