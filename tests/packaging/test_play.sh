#!/usr/bin/env bash
# Checks ./play around its build, which is stubbed: the game's arguments reach the
# game, the build's progress shows on one line on a terminal, and the build takes
# the pictures and sounds every build shares.
# Needs VARNOK_SOURCE_DIR.
set -euo pipefail

source=${VARNOK_SOURCE_DIR:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/varnok-play.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A copy of ./play with its helpers; what it runs besides is stubbed.
tree=$work/tree
mkdir -p "$tree/tools" "$work/bin"
cp "$source/play" "$tree/"
cp "$source/tools/steps.sh" "$tree/tools/"
for tool in install-deps shared-assets; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$tree/tools/$tool"
done
# cmake: a configure is noted; a build writes cmake's progress lines, a moment
# apart, and leaves a game that writes down its arguments.
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$work/calls"
if [ "\$1" = --build ]; then
    for p in 10 55 100; do printf '[%3d%%] Building something\n' \$p; sleep 0.7; done
    mkdir -p build/game
    printf '#!/bin/sh\nfor a in "\$@"; do echo "arg \$a"; done >"$work/game-args"\n' >build/game/varnok
    chmod +x build/game/varnok
fi
STUB
chmod +x "$tree/tools/"* "$work/bin/cmake"
export PATH=$work/bin:$PATH

# On a terminal (script(1) gives it one).
rm -f "$work/calls" "$work/game-args"
script -qec "cd '$tree' && ./play --puzzle 4x4-M-52458 --scale 2" "$work/typescript" >/dev/null
out=$(tr -d '\r' <"$work/typescript" | sed 's/\x1b\[K//g')
[ "$(cat "$work/game-args" 2>/dev/null)" = "$(printf 'arg --puzzle\narg 4x4-M-52458\narg --scale\narg 2')" ] ||
    fail "the game got: $(cat "$work/game-args" 2>/dev/null)"
grep -q 'Building\.\.\. \[ 55%\]' <"$work/typescript" || fail "no progress on the terminal: $out"
grep -q $'\rBuilding\.\.\. done' <"$work/typescript" || fail "the progress line is not ended in place: $out"
[ "$(grep -c 'Building' <<<"$out")" = 1 ] || fail "the build took more than one line: $out"
grep -q 'Starting Varnok' <<<"$out" || fail "no starting line: $out"
grep -q "shared-assets" "$work/calls" || fail "the shared pictures and sounds are not made"
grep -q -- "-DVARNOK_ASSETS_BUILD=$tree/build-assets" "$work/calls" || fail "the build does not take the shared tree"

# Not on a terminal: the step lines alone; --help goes to the game, with no starting line.
out=$(cd "$tree" && ./play --help 2>&1)
[ "$(cat "$work/game-args")" = "arg --help" ] || fail "--help: the game got: $(cat "$work/game-args")"
grep -q $'\r' <<<"$out" && fail "progress written where there is no terminal: $out"
grep -q '^Building\.\.\. done' <<<"$out" || fail "no build line: $out"
grep -q 'Starting Varnok' <<<"$out" && fail "a starting line before --help: $out"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
