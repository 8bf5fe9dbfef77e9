# Helpers of the checks that drive the real program under a virtual X
# server with xdotool. Sourced by such a check, which calls
#
#   treiber_start "$0" "$@"
#
# first: outside the X server it skips (exit 77) without xvfb-run or
# xdotool, makes a temporary home (with the folders db and files), calls the
# check's function vorbereiten, when it has one, with its arguments after
# the program, and runs the check again inside xvfb-run as
#   <check> --inside <mac-vosket> <temporary folder> <its other arguments>
# Inside it sets prog, tmp, log and the array args (the other arguments)
# and returns. There is no window manager: windows have no title bars, and
# a click does not activate a window.
#
# The check may set nutzung (its arguments, for the usage line) before the
# call, and bilder (a folder for screenshots, see bild) after it.
# MV_XVFB_DISPLAY=<n> runs on that display number; MV_TRACE=1 traces the
# check inside the X server.
#
# Meant for an AddressSanitizer build as well: freed memory is filled, so
# that a stale read inside the framework's uninstrumented libraries crashes
# at once instead of reading old values.
#
# Every wait is bounded by the clock, not by a count of looks: one look
# with xdotool can take most of a second when many windows exist.

treiber_start() {
  local check=$1
  shift
  if [ "${1:-}" != "--inside" ]; then
    prog=${1:?"usage: $check ${nutzung:-<mac-vosket>}"}
    for tool in xvfb-run xdotool; do
      if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
      fi
    done
    tmp=$(mktemp -d /tmp/mv-treiber.XXXXXX)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/home/.config" "$tmp/run" "$tmp/db" "$tmp/files" "$tmp/bin"
    chmod 700 "$tmp/run"
    if declare -F vorbereiten >/dev/null; then
      vorbereiten "${@:2}" || exit 1
    fi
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
    xvfb-run "${anzeige[@]}" -s "-screen 0 1280x1024x24" bash ${MV_TRACE:+-x} "$check" --inside "$prog" "$tmp" "${@:2}"
    exit $?
  fi
  prog=$2
  tmp=$3
  args=("${@:4}")
  log="$tmp/stderr.txt"
  pid=
  bilder=
}

# The moment $1 tenths of a second from now, in nanoseconds.
frist() {
  echo $(($(date +%s%N) + $1 * 100000000))
}

# True while the moment $1 (see frist) has not come.
vor() {
  [ "$(date +%s%N)" -lt "$1" ]
}

# Milliseconds since the moment $1 (date +%s%N).
ms_seit() {
  echo $((($(date +%s%N) - $1) / 1000000))
}

# Keeps a screenshot of the whole screen as $1.png in the folder bilder,
# when the check has one.
bild() {
  [ -n "${bilder:-}" ] && command -v import >/dev/null 2>&1 || return 0
  mkdir -p "$bilder"
  import -window root "$bilder/$1.png"
}

# Ends every program the check started and shows their standard error.
fail() {
  local j f
  echo "FAIL: $*"
  bild failure
  for j in $(jobs -p); do kill "$j" 2>/dev/null; done
  for f in "$tmp"/*.txt; do
    [ -f "$f" ] || continue
    echo "--- standard error: ${f##*/} ---"
    cat "$f"
  done
  exit 1
}

# Starts the program; its standard error goes to $tmp/<$1>.txt (default:
# the log), its process id to the variable $2 (default pid).
starte() {
  "$prog" 2>>"$tmp/${1:-stderr}.txt" &
  printf -v "${2:-pid}" '%s' "$!"
}

# True while the program (pid) runs.
laeuft() {
  [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null
}

# Waits up to 30 s for the process $1 to end and returns its status; fails
# with the text $2 when it does not end.
warte_ende() {
  local ende
  ende=$(frist 300)
  while kill -0 "$1" 2>/dev/null && vor "$ende"; do sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "$2"
  wait "$1"
}

# Waits until the program has ended and checks that it ended with status 0
# and without a memory error.
beendet() {
  local status
  warte_ende "$pid" "the program did not quit"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  grep -q "AddressSanitizer\|runtime error:\|shared QObject was deleted" "$log" && fail "memory error reported"
  return 0
}

# The id of the newest visible window whose title matches, waiting up to $2
# tenths of a second (default 300); false at once when the program has
# ended.
window() {
  local id ende
  ende=$(frist "${2:-300}")
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    laeuft && vor "$ende" || return 1
    sleep 0.1
  done
}

# Waits up to $2 tenths of a second (default 300) until no visible window's
# title matches.
gone() {
  local ende
  ende=$(frist "${2:-300}")
  while :; do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    vor "$ende" || return 1
    sleep 0.1
  done
}

# X Y WIDTH HEIGHT of a window.
geometry() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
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

# Types a path into the newest file dialog whose title matches and accepts
# it; T_RETURN is the moment of the Return.
file_dialog() {
  local id
  # A file dialog may carry the title of the dialog that opens it: give it
  # the time to come up, so that the newest such window is the file dialog.
  sleep 0.5
  id=$(window "$1") || fail "no file dialog \"$1\""
  xdotool windowfocus --sync "$id" 2>/dev/null
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$2"
  sleep 0.2
  xdotool key Return
  T_RETURN=$(date +%s%N)
}

# First start: creates the database $1 in the choose-database window (shown
# without the splash behind it); sets main.
erster_start() {
  local chooser cx cy
  chooser=$(window '^Choose database$') || fail "no choose-database window"
  sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name 'ber\.\.\.$' 2>/dev/null)" ] || fail "the splash is still open"
  read -r cx cy _ _ <<<"$(geometry "$chooser")"
  click $((cx + 343)) $((cy + 240))
  file_dialog '^New database$' "$1"
  main=$(window '^Projects$') || fail "no main window after the first start"
}

# The main window: sets main, its place and size mx my mw mh and the height
# of its menu bar bar; fails with "no main window $1" when there is none.
hauptfenster() {
  main=$(window '^Projects$') || fail "no main window${1:+ $1}"
  read -r mx my mw mh <<<"$(geometry "$main")"
  bar=$((mh - 322))
  [ "$bar" -gt 5 ] && [ "$bar" -lt 60 ] || bar=25
}

# File > Quit of the main window: the last item of the File menu.
quit_main() {
  local fx fy fw fh
  hauptfenster "before quitting"
  click $((mx + 20)) $((my + bar / 2))
  xdotool mousemove --sync $((mx + 40)) $((my + bar + 14))
  sleep 0.5
  read -r fx fy fw fh <<<"$(under_mouse)"
  click $((fx + 30)) $((fy + fh - 14))
}

# Inserts an item titled $1 through the main window's Insert and the
# editor's Insert button; $2 says which main window, for a failure.
neues_item() {
  local editor ex ey ew eh ebar
  hauptfenster "${2:-}"
  click $((mx + 45)) $((my + mh - 32))
  editor=$(window '^Insert Project$') || fail "no edit window"
  read -r ex ey ew eh <<<"$(geometry "$editor")"
  ebar=$((eh - 490))
  [ "$ebar" -gt 5 ] && [ "$ebar" -lt 60 ] || ebar=25
  click $((ex + 200)) $((ey + ebar + 88))
  xdotool type --delay 10 "$1"
  sleep 0.3
  click $((ex + 672)) $((ey + ebar + 460))
  gone '^Insert Project$' || fail "the edit window did not close"
  sleep 1
}

# --- Open menus, found by what they show ----------------------------------
# The window of an open menu carries the menu's text as its name ("File",
# "Local database"), so window and gone find it. Reading what it shows
# needs the tool tests/core/ui/tools/bildschirm: the check sets the
# variable bildschirm to its path.

# The rows of text of the open menu named $1 (a pattern), top to bottom,
# one line each: "<middle y> <contrast>". An enabled item's text has a
# contrast of 110 or more (dark on the menu, light on the highlighted
# row), a disabled item's grey text less than 100. Waits up to $2 tenths
# of a second (default 100) for the menu, and until two reads in a row
# agree (a menu just shown may not be drawn yet); false without it.
menue_zeilen() {
  local id X Y W H ende jetzt vorher=
  id=$(window "$1" "${2:-100}") || return 1
  read -r X Y W H <<<"$(geometry "$id")"
  ende=$(frist 50)
  while :; do
    jetzt=$("$bildschirm" zeilen "$X" "$Y" "$W" "$H")
    if [ -n "$jetzt" ] && [ "$jetzt" = "$vorher" ]; then
      echo "$jetzt"
      return 0
    fi
    vor "$ende" || return 1
    vorher=$jetzt
  done
}

# "enabled" or "disabled": the state the $2-th row (1 is the first, "last"
# the last) of the open menu $1 shows; fails without that menu or row.
menue_zustand() {
  local zeile
  zeile=$(menue_zeilen "$1" | sed -n "${2/last/\$}p")
  [ -n "$zeile" ] || fail "the menu \"$1\" shows no row $2"
  if [ "${zeile#* }" -ge 110 ]; then echo enabled; else echo disabled; fi
}

# Clicks the middle of the $2-th row (or "last") of the open menu $1.
menue_klick() {
  local id X Y W H y
  id=$(window "$1" 100) || fail "no open menu \"$1\""
  read -r X Y W H <<<"$(geometry "$id")"
  y=$(menue_zeilen "$1" | sed -n "${2/last/\$}p" | cut -d' ' -f1)
  [ -n "$y" ] || fail "the menu \"$1\" shows no row $2"
  # A move --sync to where the pointer already is would wait for ever.
  if [ "$(xdotool getmouselocation | cut -d' ' -f1,2)" = "x:$((X + W / 2)) y:$y" ]; then
    xdotool click 1
  else
    xdotool mousemove --sync $((X + W / 2)) "$y" click 1
  fi
}

# True when the open menu $1 lies inside the window $2: the menu belongs to
# that window's bar.
menue_von() {
  local id X Y FX FY FW FH
  id=$(window "$1" 100) || return 1
  read -r X Y _ _ <<<"$(geometry "$id")"
  read -r FX FY FW FH <<<"$(geometry "$2")"
  [ "$X" -ge "$FX" ] && [ "$X" -lt $((FX + FW)) ] && [ "$Y" -ge "$FY" ] && [ "$Y" -lt $((FY + FH)) ]
}

# Keeps the whole screen as $1.png in the folder bilder, when the check has
# one (through bildschirm, so without ImageMagick).
schirmbild() {
  [ -n "${bilder:-}" ] || return 0
  mkdir -p "$bilder"
  "$bildschirm" bild "$bilder/$1.png" || fail "the screenshot $1 could not be written"
}
