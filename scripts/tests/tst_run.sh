#!/bin/sh
# scripts/run on a machine without a display: it says so at once and exits
# non-zero before it installs or builds anything; with a display, or a Qt
# platform that needs none, it goes on to install. A copy of it runs in a
# temporary folder beside an install-deps and a cmake that only record
# their call (install-deps then fails, so nothing runs after it), in an
# environment that holds only the variables of each case.
# Usage: tst_run.sh <scripts/run>
set -u
run=${1:?usage: tst_run.sh <scripts/run>}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/scripts" "$dir/bin"
cp "$run" "$dir/scripts/run"
cat >"$dir/scripts/install-deps" <<'EOF'
#!/bin/sh
: >"$(dirname "$0")/../installed"
exit 3
EOF
cat >"$dir/bin/cmake" <<'EOF'
#!/bin/sh
: >"$(dirname "$0")/../built"
exit 4
EOF
chmod +x "$dir/scripts/run" "$dir/scripts/install-deps" "$dir/bin/cmake"

failures=0
fail() {
    echo "FAIL: $case: $*"
    failures=$((failures + 1))
}

# check <case> refuses|installs [VARIABLE=value...]
check() {
    case=$1
    expected=$2
    shift 2
    rm -f "$dir/installed" "$dir/built"
    env -i PATH="$dir/bin:$PATH" HOME="$dir" "$@" "$dir/scripts/run" >"$dir/out" 2>"$dir/err"
    status=$?
    if [ "$expected" = refuses ]; then
        [ "$status" -ne 0 ] || fail "exit status 0"
        [ ! -e "$dir/installed" ] || fail "install-deps was called"
        grep -q 'needs a display' "$dir/err" || fail "no word of the display on stderr"
        grep -q 'xvfb-run -a scripts/run' "$dir/err" || fail "no word of xvfb-run on stderr"
        grep -q 'apt-get install -y xvfb' "$dir/err" || fail "no word of installing xvfb on stderr"
        [ ! -s "$dir/out" ] || fail "wrote on stdout"
    else
        [ "$status" -eq 3 ] || fail "exit status $status, not install-deps' 3"
        [ -e "$dir/installed" ] || fail "install-deps was not called"
        ! grep -q 'needs a display' "$dir/err" || fail "refused"
    fi
    [ ! -e "$dir/built" ] || fail "cmake was called"
    echo "$case: $expected, exit status $status"
}

check "no display" refuses
check "empty DISPLAY" refuses DISPLAY=
check "xcb without DISPLAY" refuses QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-0
check "wayland without WAYLAND_DISPLAY" refuses QT_QPA_PLATFORM=wayland-egl DISPLAY=:0
check "only display platforms" refuses "QT_QPA_PLATFORM=wayland;xcb"
check "offscreen" installs QT_QPA_PLATFORM=offscreen
check "platform with options" installs QT_QPA_PLATFORM=vnc:size=800x600
check "platform in capitals" installs QT_QPA_PLATFORM=Minimal
check "fallback without a display" installs "QT_QPA_PLATFORM=xcb;offscreen"
check "DISPLAY" installs DISPLAY=:0
check "WAYLAND_DISPLAY" installs WAYLAND_DISPLAY=wayland-0
check "xcb with DISPLAY" installs QT_QPA_PLATFORM=xcb DISPLAY=:99
check "wayland with WAYLAND_DISPLAY" installs QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-1

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all passed"
