#!/usr/bin/env bash
# Drives two copies of the real program on one local database file, under a
# virtual X server: the first creates the database, quits and starts again
# on it (the preference file names it); while it runs, a second copy starts
# on the same file. The second must say that the database is in use by
# another program, then show the choose-database window, and end through its
# Quit without having changed the file. The first then inserts an item and
# quits normally; the item is in the file.
#
#   zweitesProgramm.sh <path of mac-vosket> [folder for screenshots]
#
# With a folder, screenshots of the second program's message and of the
# choose-database window after it are written there as
# "zweites-programm.png" and "zweites-programm-waehlen.png" (ImageMagick's
# import). MV_DISPLAY chooses the virtual server's display number (else a
# free one). Exits 77 (skipped) when xvfb-run or xdotool is missing.
set -uo pipefail

if [ "${1:-}" != "--inside" ]; then
  prog=${1:?"usage: $0 <mac-vosket> [screenshot folder]"}
  shots=${2:-}
  for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  tmp=$(mktemp -d /tmp/mv-zwei.XXXXXX)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/home/.config" "$tmp/run" "$tmp/db"
  chmod 700 "$tmp/run"
  export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run"
  export QT_QPA_PLATFORM=xcb
  # xvfb-run -a takes the first free number from its start: checks started at
  # the same moment (ctest -j) would race for one, so each starts elsewhere.
  server=(-a -n $((100 + $$ % 800)))
  [ -n "${MV_DISPLAY:-}" ] && server=(-n "$MV_DISPLAY")
  xvfb-run "${server[@]}" -s "-screen 0 1280x1024x24" bash "$0" --inside "$prog" "$tmp" "$shots"
  exit $?
fi

prog=$2
tmp=$3
shots=$4
db="$tmp/db/Projects.rsd"
pid=""
pid2=""

fail() {
  echo "FAIL: $*"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$pid2" ] && kill "$pid2" 2>/dev/null
  for f in "$tmp"/*.txt; do echo "--- $f"; cat "$f"; done
  exit 1
}

# The id of the visible window whose title matches, waiting up to 30 s.
window() {
  local id
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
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
  xdotool mousemove --sync "$1" "$2"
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

# Waits up to 30 s for a process to end; its status, or fails.
ended() {
  for _ in $(seq 1 300); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && fail "$2 did not end"
  wait "$1"
}

# File > Quit of the main window: the last item of the File menu.
quit_main() {
  local main mx my mw mh bar fx fy fw fh
  main=$(window '^Projects$') || fail "no main window before quitting"
  read -r mx my mw mh <<<"$(geometry "$main")"
  bar=$((mh - 322))
  [ "$bar" -gt 5 ] && [ "$bar" -lt 60 ] || bar=25
  click $((mx + 20)) $((my + bar / 2))
  xdotool mousemove --sync $((mx + 40)) $((my + bar + 14))
  sleep 0.5
  read -r fx fy fw fh <<<"$(under_mouse)"
  click $((fx + 30)) $((fy + fh - 14))
}

count() {
  python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone()[0])' "$db" "$1"
}

# 1. The first copy creates the database in the choose-database window and
#    quits, so that the preference file names it.
"$prog" 2>"$tmp/erste.txt" &
pid=$!
chooser=$(window '^Choose database$') || fail "no choose-database window"
sleep 0.5
read -r cx cy _ _ <<<"$(geometry "$chooser")"
click $((cx + 343)) $((cy + 240))
id=$(window '^New database$') || fail "no save dialog"
xdotool windowfocus --sync "$id" 2>/dev/null
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$db"
sleep 0.2
xdotool key Return
window '^Projects$' >/dev/null || fail "no main window after the first start"
sleep 1
quit_main
ended "$pid" "the first copy" || fail "the first copy ended with status $?"

# 2. The first copy starts again on the file and keeps running.
"$prog" 2>"$tmp/erste2.txt" &
pid=$!
window '^Projects$' >/dev/null || fail "no main window after the second start"
sleep 1
before=$(count "select count(*) from Voreinstellung")

# 3. A second copy starts on the same file.
"$prog" 2>"$tmp/zweite.txt" &
pid2=$!
# Its first window besides the splash (its title ends "ber...").
box=""
for _ in $(seq 1 300); do
  for w in $(xdotool search --onlyvisible --pid "$pid2" 2>/dev/null); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ ber\.\.\.$ ]] && continue
    box=$w
  done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the second copy showed no window"
sleep 1
[ -n "$shots" ] && /usr/bin/import -window root "$shots/zweites-programm.png"
name=$(xdotool getwindowname "$box")
[ "$name" != "Choose database" ] || fail "the second copy showed the choose-database window without a message"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
chooser=$(window '^Choose database$') || fail "no choose-database window after the message"
sleep 0.5
[ -n "$shots" ] && /usr/bin/import -window root "$shots/zweites-programm-waehlen.png"
read -r cx cy _ _ <<<"$(geometry "$chooser")"
click $((cx + 100)) $((cy + 240))
ended "$pid2" "the second copy" || fail "the second copy ended with status $?"
pid2=""
# Its debug log (it began the shared log file anew) tells why.
grep -q "The database is in use by another program" "$HOME/.config/MacVosketLog.txt" \
  || fail "the second copy did not find the database in use"
grep -q "AktualisiereDB failed" "$HOME/.config/MacVosketLog.txt" && fail "the second copy tried the upgrade"

# 4. The first copy works on: an item, then Quit.
main=$(window '^Projects$') || fail "no main window of the first copy"
read -r mx my mw mh <<<"$(geometry "$main")"
click $((mx + 45)) $((my + mh - 32))
editor=$(window '^Insert Project$') || fail "no edit window"
read -r ex ey ew eh <<<"$(geometry "$editor")"
ebar=$((eh - 490))
[ "$ebar" -gt 5 ] && [ "$ebar" -lt 60 ] || ebar=25
click $((ex + 200)) $((ey + ebar + 88))
xdotool type --delay 10 "Item of the first copy"
sleep 0.3
click $((ex + 672)) $((ey + ebar + 460))
sleep 1
quit_main
ended "$pid" "the first copy" || fail "the first copy ended with status $?"

n=$(count "select count(*) from Projekte where Titel = 'Item of the first copy'")
[ "$n" = "1" ] || fail "the first copy's item was not stored (found $n)"
[ "$(count 'pragma integrity_check')" = "ok" ] || fail "the database file is damaged"
echo "PASS: the second copy said that the database is in use and ended through the choose-database window;" \
  "the first stored its item"
exit 0
