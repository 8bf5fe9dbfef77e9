# Helpers of the checks that drive the real program under a virtual X
# server with xdotool. Sourced by such a check, which calls
#
#   treiber_start "$0" "$@"
#
# first: outside the X server it skips (exit 77) without xvfb-run or
# xdotool, makes a temporary home, and runs the check again inside
# xvfb-run as  <check> --inside <mac-vosket> <temporary folder>; inside it
# sets prog, tmp and log and returns. There is no window manager: windows
# have no title bars, and a click does not activate a window.
#
# Meant for an AddressSanitizer build as well: freed memory is filled, so
# that a stale read inside the framework's uninstrumented libraries crashes
# at once instead of reading old values.

treiber_start() {
  local check=$1
  shift
  if [ "${1:-}" != "--inside" ]; then
    prog=${1:?"usage: $check <mac-vosket>"}
    for tool in xvfb-run xdotool; do
      if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
      fi
    done
    tmp=$(mktemp -d /tmp/mv-treiber.XXXXXX)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/home/.config" "$tmp/run" "$tmp/db" "$tmp/bin"
    chmod 700 "$tmp/run"
    # A written PDF is "opened in the system's viewer": nothing opens here.
    printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/xdg-open"
    chmod +x "$tmp/bin/xdg-open"
    export PATH="$tmp/bin:$PATH"
    export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run"
    export QT_QPA_PLATFORM=xcb
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:max_free_fill_size=1048576:free_fill_byte=190"
    # MV_XVFB_DISPLAY picks the display number, else a free one is taken.
    # xvfb-run -a takes the first free number from its start: checks started at
    # the same moment (ctest -j) would race for one, so each starts elsewhere.
    local anzeige=(-a -n $((100 + $$ % 800)))
    [ -n "${MV_XVFB_DISPLAY:-}" ] && anzeige=(-n "$MV_XVFB_DISPLAY")
    xvfb-run "${anzeige[@]}" -s "-screen 0 1280x1024x24" bash ${MV_TRACE:+-x} "$check" --inside "$prog" "$tmp"
    exit $?
  fi
  prog=$2
  tmp=$3
  log="$tmp/stderr.txt"
  pid=
}

fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  echo "--- stderr of the program ---"
  cat "$log"
  exit 1
}

# Starts the program; its standard error goes to the log.
starte() {
  "$prog" 2>>"$log" &
  pid=$!
}

# Waits until the program has ended and checks that it ended with status 0
# and without a memory error.
beendet() {
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not quit"
  fi
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  grep -q "AddressSanitizer\|runtime error:\|shared QObject was deleted" "$log" && fail "memory error reported"
  return 0
}

# The id of the visible window whose title matches, waiting up to 30 s.
window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
  [ -n "$id" ] && kill -0 "$pid" 2>/dev/null || return 1
  echo "$id"
}

# Waits until no visible window's title matches.
gone() {
  for _ in $(seq 1 300); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

# X Y WIDTH HEIGHT of a window.
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

click() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  # A move --sync to where the pointer already is waits for a move that
  # never comes.
  [ "$X" = "$1" ] && [ "$Y" = "$2" ] || xdotool mousemove --sync "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}

# The geometry of the window under the mouse pointer.
under_mouse() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  geometry "$WINDOW"
}

# Types a path into the file dialog whose title matches and accepts it.
file_dialog() {
  local id
  id=$(window "$1") || fail "no file dialog \"$1\""
  xdotool windowfocus --sync "$id" 2>/dev/null
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$2"
  sleep 0.2
  xdotool key Return
}
