#!/usr/bin/env bash
# Checks an installed Varnok and its Debian package.
#   test_packaging.sh layout    install into a temporary prefix; files, icons, validators
#   test_packaging.sh launcher  the installed launcher: missing data, and a real start
#                               from another folder that saves into XDG_DATA_HOME
#   test_packaging.sh deb       cpack -G DEB; contents, dependencies, lintian, hardening,
#                               and a start of the game unpacked with dpkg -x
# Needs VARNOK_SOURCE_DIR, VARNOK_BUILD_DIR and VARNOK_VERSION of the build that
# ships (a sanitizer build is not packaged); launcher and deb need an X display.
set -euo pipefail

source=${VARNOK_SOURCE_DIR:?}
build=${VARNOK_BUILD_DIR:?}
version=${VARNOK_VERSION:?}
app=org.varnok.Varnok
icon_sizes="16 32 48 64 128 256"
save_size=31208   # an empty progress record, no slides
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

work=$(mktemp -d "${TMPDIR:-/tmp}/varnok-packaging.XXXXXX")
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# check <what> <command...>: the command's own output is shown only when it fails.
check() {
    local what=$1
    shift
    if ! "$@" >"$work/check.log" 2>&1; then
        cat "$work/check.log" >&2
        fail "$what"
    fi
}
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# A plain `cmake --install`, as a player runs it; the build folder's
# install_manifest.txt is put back afterwards, so it keeps listing the
# developer's own install.
install_into() {
    local manifest=$build/install_manifest.txt kept=""
    if [ -f "$manifest" ]; then
        kept=$work/install_manifest.txt
        cp "$manifest" "$kept"
    fi
    cmake --install "$build" --prefix "$1" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; echo "cmake --install failed" >&2; exit 1; }
    if [ -n "$kept" ]; then cp "$kept" "$manifest"; else rm -f "$manifest"; fi
}

# Starts a launcher in the background; sets game_pid and game_window.
#   start_game <launcher> <folder to start from> [VAR=value ...]
start_game() {
    local launcher=$1 from=$2
    shift 2
    (cd "$from" && exec env "$@" "$launcher" >"$work/game.out" 2>"$work/game.err") &
    game_pid=$!
    game_window=""
    local deadline=$((SECONDS + 20))
    while [ -z "$game_window" ]; do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            wait "$game_pid" || true
            cat "$work/game.err" >&2
            echo "the game ended before showing its window" >&2
            exit 1
        fi
        [ $SECONDS -lt $deadline ] || { echo "no game window after 20 s" >&2; exit 1; }
        sleep 0.1
        game_window=$(xdotool search --pid "$game_pid" 2>/dev/null | head -n 1 || true)
    done
}

# Closes the window the way a desktop does and returns the game's exit status.
stop_game() {
    local status=0
    kill -TERM "$game_pid"
    wait "$game_pid" || status=$?
    game_pid=""
    return $status
}

click() { xdotool mousemove --window "$game_window" "$1" "$2" click 1; }

wait_for_file() {
    local file=$1 deadline=$((SECONDS + 10))
    while [ ! -s "$file" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    [ -s "$file" ]
}

# <link> points at <folder> (both resolved)
links_to() { [ -L "$1" ] && [ "$(readlink -f "$1")" = "$(readlink -f "$2")" ]; }

file_size() { stat -c %s "$1"; }

# Runs a command as a player would: root gives up its right to ignore permissions.
as_player() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --bounding-set=-dac_override,-dac_read_search -- "$@"
    else
        "$@"
    fi
}

# appstreamcli validate --pedantic with nothing to say but the one hint we
# accept: the component id keeps the capitals it was first published with,
# since changing it would make stores see a different application.
validate_metainfo() {
    appstreamcli validate --pedantic --no-net "$1" >"$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log"; return 1; }
    ! grep -E '^[EWIP]: ' "$work/appstream.log" | grep -v ': cid-contains-uppercase-letter '
}

# ---------------------------------------------------------------------------
layout() {
    local p=$work/prefix
    install_into "$p"

    for f in bin/varnok libexec/varnok/varnok; do
        check "$f is an executable file" test -f "$p/$f" -a -x "$p/$f"
    done
    check "the launcher is a POSIX sh script" grep -qx '#!/bin/sh' <(head -n 1 "$p/bin/varnok")
    check "the launcher parses under sh" sh -n "$p/bin/varnok"
    check "the game program is a native executable" \
        grep -q ELF <(head -c 4 "$p/libexec/varnok/varnok")

    # The data the game opens by relative path, and nothing of the build folder.
    for f in gfx/mainmenu.png gfx/loading.png gfx/cursor.png gfx/tiles/a.png gfx/tiles/__On.png \
             gfx/icon.png sfx/splash.wav sfx/level_victory.wav; do
        check "share/varnok/$f is installed" test -s "$p/share/varnok/$f"
    done
    local stray
    stray=$(find "$p/share/varnok" -type f ! -name '*.png' ! -name '*.wav')
    check "only pictures and sounds under share/varnok (found: $stray)" test -z "$stray"
    check "nothing of the Debian layout in a plain install" \
        test ! -e "$p/games" -a ! -e "$p/share/games" -a ! -e "$p/share/doc/varnok/copyright"
    check "the installed pictures are the built ones" \
        diff -r "$build/game/gfx" "$p/share/varnok/gfx" --exclude='*.svg' -q
    check "the installed sounds are the built ones" diff -r "$build/game/sfx" "$p/share/varnok/sfx" -q
    check "the window icon is 64x64" \
        test "$(identify -format '%wx%h' "$build/game/gfx/icon.png")" = 64x64

    # Desktop entry, icons, AppStream, man page.
    local desktop=$p/share/applications/$app.desktop
    local metainfo=$p/share/metainfo/$app.metainfo.xml
    local man=$p/share/man/man6/varnok.6.gz
    check "desktop-file-validate says nothing" test -z "$(desktop-file-validate "$desktop" 2>&1)"
    check "the desktop entry asks for a single window" grep -qx 'X-GNOME-SingleWindow=true' "$desktop"
    check "appstreamcli validate --pedantic" validate_metainfo "$metainfo"
    check "appstreamcli validate-tree (metainfo and desktop entry together)" \
        appstreamcli validate-tree --no-net --strict "$p"
    check "the metainfo names the MIT licence" grep -q '<project_license>MIT</project_license>' "$metainfo"
    check "the licence is installed" cmp "$source/LICENSE" "$p/share/doc/varnok/LICENSE"
    # With a web address for the screenshots they are listed, and still valid.
    cmake -DTEMPLATE="$source/packaging/org.varnok.Varnok.metainfo.xml.in" -DOUTPUT="$work/shots.xml" \
        -DPROJECT_VERSION="$version" -DVARNOK_RELEASE_DATE=2026-01-01 \
        -DSCREENSHOTS_URL=https://varnok.example.org/screenshots -P "$source/packaging/metainfo.cmake"
    check "the metainfo with screenshots validates" validate_metainfo "$work/shots.xml"
    local shots shot
    shots=$(grep -o 'https://varnok.example.org/screenshots/[^<]*' "$work/shots.xml" | sed 's|.*/||')
    check "the metainfo lists screenshots" test -n "$shots"
    for shot in $shots; do
        check "screenshot $shot is in docs/screenshots" test -s "$source/docs/screenshots/$shot"
    done
    check "the desktop entry starts the launcher" grep -qx 'Exec=varnok' "$desktop"
    local icon
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    check "the desktop entry names the app's icon" test "$icon" = "$app"
    for s in $icon_sizes; do
        local png=$p/share/icons/hicolor/${s}x$s/apps/$icon.png
        if [ -f "$png" ]; then
            check "icon $s is ${s}x$s" test "$(identify -format '%wx%h' "$png")" = "${s}x$s"
        else
            fail "icon $png is missing"
        fi
    done
    local svg=$p/share/icons/hicolor/scalable/apps/$icon.svg
    check "the scalable icon renders on its own" rsvg-convert --width 48 --output "$work/svg.png" "$svg"
    check "the release in the metainfo is this version ($version)" \
        grep -q "<release version=\"$version\"" "$metainfo"
    check "man page is gzipped" gzip -t "$man"
    check "man page names this version" grep -q "\"Varnok $version\"" <(gzip -dc "$man")
    local warnings
    warnings=$(gzip -dc "$man" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)
    check "man page formats without warnings: $warnings" test -z "$warnings"
    for file in varnok.dat varnok.scores varnok.fresh varnok.ini varnok.lock varnok.dat.damaged; do
        check "man page names $file" grep -q "$file" <(gzip -dc "$man")
    done
    check "man page has its sections" \
        test "$(gzip -dc "$man" | grep -c '^\.SH \(NAME\|SYNOPSIS\|DESCRIPTION\|OPTIONS\|KEYS\|FILES\|ENVIRONMENT\)')" = 7

    finish
}

# ---------------------------------------------------------------------------
launcher() {
    local p=$work/prefix
    install_into "$p"

    # Alone, away from its installation, the launcher explains and fails
    # before touching the player's folder.
    mkdir -p "$work/lonely"
    cp "$p/bin/varnok" "$work/lonely/varnok"
    local status=0
    (cd / && XDG_DATA_HOME=$work/lonely-data "$work/lonely/varnok" >"$work/lonely.out" 2>"$work/lonely.err") ||
        status=$?
    check "without data the launcher fails (status $status)" test "$status" -ne 0
    check "without data it says what is missing" grep -q "varnok: .*missing.*$work/lonely" "$work/lonely.err"
    check "without data nothing goes to standard output" test ! -s "$work/lonely.out"
    check "without data no player folder is made" test ! -e "$work/lonely-data"

    # Started through a link from an unrelated folder, with a stale link left
    # by an earlier install in the player's folder.
    local data=$work/data
    mkdir -p "$work/links" "$work/elsewhere" "$data/varnok"
    ln -s "$p/bin/varnok" "$work/links/varnok"
    ln -s /nonexistent/varnok/gfx "$data/varnok/gfx"
    start_game "$work/links/varnok" "$work/elsewhere" XDG_DATA_HOME="$data"
    check "gfx links to the installed pictures" links_to "$data/varnok/gfx" "$p/share/varnok/gfx"
    check "sfx links to the installed sounds" links_to "$data/varnok/sfx" "$p/share/varnok/sfx"

    # Title -> Options -> sound switch: the game saves its progress.
    sleep 1
    click 160 375
    sleep 0.5
    click 160 276
    if wait_for_file "$data/varnok/varnok.dat"; then
        check "the save file is a fresh record ($(file_size "$data/varnok/varnok.dat") bytes)" \
            test "$(file_size "$data/varnok/varnok.dat")" = $save_size
    else
        fail "no varnok.dat in XDG_DATA_HOME/varnok after switching the sound"
    fi
    status=0
    stop_game || status=$?
    check "closing the window exits with 0 (got $status)" test "$status" -eq 0
    check "nothing is saved in the folder it was started from" test -z "$(ls -A "$work/elsewhere")"

    # Installed into ~/.local, the installed data folder is the player's folder
    # too: the launcher must leave the real gfx and sfx folders as they are.
    local home=$work/home
    install_into "$home/.local"
    start_game "$home/.local/bin/varnok" "$work/elsewhere" -u XDG_DATA_HOME HOME="$home"
    status=0
    stop_game || status=$?
    check "installed in ~/.local it runs and exits with 0 (got $status)" test "$status" -eq 0
    for part in gfx sfx; do
        check "~/.local/share/varnok/$part stays the installed folder" \
            test -d "$home/.local/share/varnok/$part" -a ! -L "$home/.local/share/varnok/$part" \
            -a ! -e "$home/.local/share/varnok/$part/$part"
    done

    # The folder logic alone, with a stand-in for the game that notes where it ran.
    local stub=$work/stubbed
    install_into "$stub"
    printf '#!/bin/sh\npwd -P >"$VARNOK_RAN_IN"\n' >"$stub/libexec/varnok/varnok"
    local ran=$work/ran-in

    # Launchers started in pairs over stale links: the links end right, and none
    # is ever made inside the installed data.
    local race=$work/race round
    mkdir -p "$race/varnok"
    for round in $(seq 1 60); do
        ln -sfn /nonexistent/gfx "$race/varnok/gfx"
        rm -f "$race/varnok/sfx"
        XDG_DATA_HOME=$race VARNOK_RAN_IN=$ran "$stub/bin/varnok" 2>>"$work/race.err" &
        XDG_DATA_HOME=$race VARNOK_RAN_IN=$ran "$stub/bin/varnok" 2>>"$work/race.err"
        wait
    done
    check "racing launchers leave no link inside the data" \
        test ! -e "$stub/share/varnok/gfx/gfx" -a ! -e "$stub/share/varnok/sfx/sfx"
    check "racing launchers leave the links right" links_to "$race/varnok/gfx" "$stub/share/varnok/gfx"
    check "racing launchers leave no stray links" test -z "$(ls -A "$race/varnok" | grep -v '^[gs]fx$')"
    check "racing launchers say nothing ($(cat "$work/race.err"))" test ! -s "$work/race.err"

    # A relative XDG_DATA_HOME is not a place (the XDG base directory rules).
    mkdir -p "$work/relative-from" "$work/relative-home"
    (cd "$work/relative-from" && XDG_DATA_HOME=rel/data HOME=$work/relative-home VARNOK_RAN_IN=$ran "$stub/bin/varnok")
    check "a relative XDG_DATA_HOME is ignored" test "$(cat "$ran")" = "$work/relative-home/.local/share/varnok"
    check "nothing is made under a relative XDG_DATA_HOME" test ! -e "$work/relative-from/rel"

    # A read-only player folder: one clear line. With the links already right the
    # game still starts; with a link to mend it cannot, and says why.
    local ro=$work/read-only
    mkdir -p "$ro/varnok"
    ln -s "$stub/share/varnok/gfx" "$ro/varnok/gfx"
    ln -s "$stub/share/varnok/sfx" "$ro/varnok/sfx"
    chmod 555 "$ro/varnok"
    status=0
    XDG_DATA_HOME=$ro VARNOK_RAN_IN=$ran as_player "$stub/bin/varnok" 2>"$work/ro.err" || status=$?
    check "a read-only folder with right links still starts the game (status $status)" test "$status" -eq 0
    check "a read-only folder is one clear line ($(cat "$work/ro.err"))" \
        test "$(cat "$work/ro.err")" = "varnok: the folder $ro/varnok is read-only, so progress cannot be saved there"
    chmod 755 "$ro/varnok"
    ln -sfn /nonexistent/sfx "$ro/varnok/sfx"
    chmod 555 "$ro/varnok"
    status=0
    XDG_DATA_HOME=$ro VARNOK_RAN_IN=$ran as_player "$stub/bin/varnok" 2>"$work/ro.err" || status=$?
    check "a read-only folder with a link to mend fails (status $status)" test "$status" -eq 1
    check "and says why in one line ($(cat "$work/ro.err"))" test "$(cat "$work/ro.err")" = \
        "varnok: cannot link $ro/varnok/sfx to $stub/share/varnok/sfx: the folder $ro/varnok cannot be written (is it read-only?)"
    chmod 755 "$ro/varnok"
    finish
}

# ---------------------------------------------------------------------------
deb() {
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; echo "cpack failed" >&2; exit 1; }
    local debs=("$work"/cpack/*.deb)
    [ -f "${debs[0]}" ] || { cat "$work/cpack.log" >&2; echo "cpack made no .deb" >&2; exit 1; }
    local pkg=${debs[0]}

    check "package name" test "$(dpkg-deb -f "$pkg" Package)" = varnok
    check "package version" test "$(dpkg-deb -f "$pkg" Version)" = "$version"
    check "package section" test "$(dpkg-deb -f "$pkg" Section)" = games
    local depends
    depends=$(dpkg-deb -f "$pkg" Depends)
    for lib in libsdl2-2.0-0 libopenal1 libpng16-16 libgl1; do
        check "Depends names $lib ($depends)" grep -qE "(^|, )$lib( |,|$)" <<<"$depends"
    done
    check "Depends names no libalut0 ($depends)" bash -c '! grep -q libalut <<<"$1"' _ "$depends"

    # Every tag lintian knows, experimental ones included: none may show.
    lintian --allow-root --pedantic --display-info --display-experimental "$pkg" >"$work/lintian.log" 2>&1 || true
    check "lintian --pedantic has nothing to say: $(cat "$work/lintian.log")" test ! -s "$work/lintian.log"

    dpkg-deb -c "$pkg" | awk '{print $1, $NF}' >"$work/contents"
    for f in ./usr/games/varnok ./usr/libexec/varnok/varnok; do
        check "$f is in the package and executable" grep -qE "^-rwxr-xr-x $f\$" "$work/contents"
    done
    for f in ./usr/share/games/varnok/gfx/mainmenu.png ./usr/share/games/varnok/gfx/tiles/z_On.png \
             ./usr/share/games/varnok/gfx/icon.png ./usr/share/games/varnok/sfx/splash.wav \
             ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml \
             ./usr/share/icons/hicolor/scalable/apps/$app.svg ./usr/share/man/man6/varnok.6.gz \
             ./usr/share/doc/varnok/copyright ./usr/share/doc/varnok/changelog.gz \
             ./usr/share/lintian/overrides/varnok; do
        check "$f is in the package" grep -qE "^-rw-r--r-- $f\$" "$work/contents"
    done
    for s in $icon_sizes; do
        check "icon ${s}x$s is in the package" \
            grep -q " ./usr/share/icons/hicolor/${s}x$s/apps/$app.png\$" "$work/contents"
    done
    local outside
    outside=$(awk '{print $2}' "$work/contents" |
        grep -v '^\./usr/\(games/varnok\|libexec/varnok/\|share/\(games/varnok\|doc/varnok\|applications\|metainfo\|icons/hicolor\|man/man6\)/\|share/lintian/overrides/varnok$\)' |
        grep -v '/$' || true)
    check "no files outside the game's places (found: $outside)" test -z "$outside"

    local root=$work/root home=$work/home
    dpkg-deb -x "$pkg" "$root"
    local program=$root/usr/libexec/varnok/varnok doc=$root/usr/share/doc/varnok
    # Debian 12's own C start files carry no control-flow marking, so no
    # program linked there can (/usr/bin/ls neither); the rest must hold.
    check "hardening-check" hardening-check --nocfprotection "$program"
    check "the program is stripped of symbols and compiler notes" \
        test -z "$(readelf -S -W "$program" | grep -E ' \.(symtab|comment|note) ')"
    check "--version names the package's version" test "$("$program" --version)" = "varnok $version"
    gzip -dc "$doc/changelog.gz" >"$work/changelog"
    check "the changelog's latest entry is this version" \
        test "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version"
    check "the copyright holds the licence of LICENSE" diff \
        <(sed -n '/^Permission/,$p' "$source/LICENSE") \
        <(sed -n '/^License: Expat$/,$p' "$doc/copyright" | sed -n '/^ Permission/,$p' | sed 's/^ //; s/^\.$//')

    # Unpacked (not installed), it runs; with XDG_DATA_HOME unset the player's
    # folder goes under ~/.local/share.
    mkdir -p "$home" "$work/elsewhere"
    start_game "$root/usr/games/varnok" "$work/elsewhere" -u XDG_DATA_HOME HOME="$home"
    check "gfx links into the unpacked package" \
        links_to "$home/.local/share/varnok/gfx" "$root/usr/share/games/varnok/gfx"
    check "sfx links into the unpacked package" \
        links_to "$home/.local/share/varnok/sfx" "$root/usr/share/games/varnok/sfx"
    local status=0
    stop_game || status=$?
    check "the packaged game exits with 0 when closed (got $status)" test "$status" -eq 0
    finish
}

case ${1:-} in
    layout | launcher | deb) "$1" ;;
    *) echo "usage: $0 layout|launcher|deb" >&2; exit 2 ;;
esac
