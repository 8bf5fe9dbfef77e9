#!/usr/bin/env bash
# Drives the import dialogs of the real program under a virtual X server,
# opened from the File menu's Import submenu, on files at the edges (made by
# grenzdateien):
#   - Excel on a workbook whose cell unpacks to 1.1 GB and on one of 65,536
#     rows of 128 cells: the message "It is not possible to read the
#     Excel-File." comes at once, the preview stays empty, and the dialog
#     opened again with the workbook remembered shows no message;
#   - Excel on a workbook with a cell of 100,000 characters, and File on a
#     text file whose text field is 10 MB: the preview shows the row with the
#     cell marked, and the dialog answers Cancel at once;
#   - File on a text file in UTF-16 with its byte-order mark.
# Every dialog must answer its Cancel (or the message its OK) within a few
# seconds. The program is quit through File > Quit and must end with
# status 0.
#
#   importgrenzen.sh <mac-vosket> <grenzdateien> [folder for screenshots]
#
# With a folder, a screenshot of every case is written there (ImageMagick's
# import). Exits 77 (skipped) when xvfb-run or xdotool is missing.
set -uo pipefail

if [ "${1:-}" != "--inside" ]; then
  prog=${1:?"usage: $0 <mac-vosket> <grenzdateien> [screenshots]"}
  dateien=${2:?"usage: $0 <mac-vosket> <grenzdateien> [screenshots]"}
  bilder=${3:-}
  for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  tmp=$(mktemp -d /tmp/mv-importgrenzen.XXXXXX)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/home/.config" "$tmp/run" "$tmp/files"
  chmod 700 "$tmp/run"
  "$dateien" "$tmp/files" || { echo "FAIL: the files could not be made"; exit 1; }
  export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run"
  export QT_QPA_PLATFORM=xcb
  # xvfb-run -a takes the first free number from its start: checks started at
  # the same moment (ctest -j) would race for one, so each starts elsewhere.
  server=(-a -n $((100 + $$ % 800)))
  [ -n "${MV_XVFB_DISPLAY:-}" ] && server=(-n "$MV_XVFB_DISPLAY")
  xvfb-run "${server[@]}" -s "-screen 0 1280x1024x24" bash "$0" --inside "$prog" "$tmp" "$bilder"
  exit $?
fi

prog=$2
tmp=$3
bilder=$4
log="$tmp/stderr.txt"
files="$tmp/files"

fail() {
  echo "FAIL: $*"
  shot failure
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  echo "--- stderr of the program ---"
  cat "$log"
  exit 1
}

# The id of the visible window whose title matches, waiting up to $2 tenths
# of a second (default 300).
window() {
  local id
  for _ in $(seq 1 "${2:-300}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to $2 tenths of a second (default 300) until no visible window's
# title matches.
gone() {
  for _ in $(seq 1 "${2:-300}"); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

# X Y WIDTH HEIGHT of a window.
geometry() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  echo "$X $Y $WIDTH $HEIGHT"
}

click() {
  xdotool mousemove --sync "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}

shot() {
  [ -n "$bilder" ] || return 0
  mkdir -p "$bilder"
  import -window root "$bilder/$1.png"
}

# Types a path into the newest file dialog whose title matches and accepts it.
file_dialog() {
  local id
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

# File > Import > item n (1 File..., 2 XML..., 3 Excel..., 4 Clipboard...),
# by keyboard: the menu's last item is Quit, the one above it Import.
import_menu() {
  local main mx my mw mh
  main=$(window '^Projects$') || fail "no main window"
  read -r mx my mw mh <<<"$(geometry "$main")"
  click $((mx + mw / 2)) $((my + mh - 100))
  xdotool key alt+f
  sleep 0.7
  xdotool key Up
  sleep 0.2
  xdotool key Up
  sleep 0.2
  xdotool key Right
  sleep 0.5
  for _ in $(seq 2 "$1"); do
    xdotool key Down
    sleep 0.2
  done
  xdotool key Return
}

# The dialog's place and the height of its menu bar (design height given).
DX=0 DY=0 BAR=0
dialog_place() {
  local w h
  read -r DX DY w h <<<"$(geometry "$1")"
  BAR=$((h - $2))
  [ "$BAR" -ge 0 ] && [ "$BAR" -lt 60 ] || BAR=19
}

# Cancel of the dialog (its place in the design), answered within 5 s.
cancel() {
  local t0
  t0=$(date +%s%N)
  click $((DX + $2)) $((DY + BAR + $3))
  gone "$1" 50 || fail "$1 did not answer Cancel within 5 s"
  echo "  Cancel answered in $((($(date +%s%N) - t0) / 1000000)) ms"
}

# A visible window titled "Mac-Vosket" of the kind $1: the progress window
# (348 x 95 pixels) or a message box (any other).
mv_window() {
  local id w h
  # Their plain X name is empty: the search goes by class, the test by the
  # name the window shows.
  for id in $(xdotool search --onlyvisible --class '^mac-vosket$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = Mac-Vosket ] || continue
    read -r _ _ w h <<<"$(geometry "$id")"
    if [ "$w" = 348 ] && [ "$h" = 95 ]; then
      [ "$1" = progress ] && { echo "$id"; return 0; }
    else
      [ "$1" = message ] && { echo "$id"; return 0; }
    fi
  done
  return 1
}

# Waits up to $2 tenths of a second (by the clock: one look may take longer
# than a tenth) for a window of the kind $1 (see mv_window); with $3 "gone"
# until there is none.
wait_for() {
  local ende=$(($(date +%s%N) + $2 * 100000000))
  while :; do
    if mv_window "$1" >/dev/null; then
      [ "${3:-}" = gone ] || return 0
    else
      [ "${3:-}" = gone ] && return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$(date +%s%N)" -lt "$ende" ] || return 1
    sleep 0.1
  done
}

# A message box within $1 tenths of a second, shot as $2 and answered with
# OK; false when none came.
message() {
  local id
  wait_for message "$1" || return 1
  echo "  a message $((($(date +%s%N) - T_RETURN) / 1000000)) ms after the file was chosen"
  sleep 0.5
  shot "$2"
  id=$(mv_window message) || return 1
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key Return
  wait_for message 50 gone || fail "the message did not answer OK"
  return 0
}

"$prog" 2>"$log" &
pid=$!

# First start: a new database in the choose-database window.
chooser=$(window '^Choose database$') || fail "no choose-database window"
sleep 0.5
read -r cx cy _ _ <<<"$(geometry "$chooser")"
click $((cx + 343)) $((cy + 240))
file_dialog '^New database$' "$tmp/Drive.rsd"
window '^Projects$' >/dev/null || fail "no main window after the first start"
sleep 1

# Excel on the bombs: the message at once, an empty preview; opened again
# with the workbook remembered, no message.
for bombe in Bomb Cells; do
  import_menu 3
  d=$(window '^Import from Excel$') || fail "no Excel import dialog"
  dialog_place "$d" 460
  click $((DX + 400)) $((DY + BAR + 27))
  echo "Excel, $bombe.xlsx:"
  file_dialog '^Import from Excel$' "$files/$bombe.xlsx"
  message 100 "excel-$(echo "$bombe" | tr 'A-Z' 'a-z')" || fail "no message within 10 s on $bombe.xlsx"
  cancel '^Import from Excel$' 673 430
  import_menu 3
  d=$(window '^Import from Excel$') || fail "no Excel import dialog the second time"
  message 20 "excel-$(echo "$bombe" | tr 'A-Z' 'a-z')-again" && fail "$bombe.xlsx: a message at the second opening"
  dialog_place "$d" 460
  shot "excel-$(echo "$bombe" | tr 'A-Z' 'a-z')-reopened"
  cancel '^Import from Excel$' 673 430
done

# Excel on a workbook with a cell of 100,000 characters.
import_menu 3
d=$(window '^Import from Excel$') || fail "no Excel import dialog"
dialog_place "$d" 460
click $((DX + 400)) $((DY + BAR + 27))
echo "Excel, Long.xlsx:"
file_dialog '^Import from Excel$' "$files/Long.xlsx"
message 20 "excel-long-cell-message" && fail "Long.xlsx: a message"
sleep 0.5
shot excel-long-cell
cancel '^Import from Excel$' 673 430

# File on the text file of one 10 MB field, then on the UTF-16 file, with
# the separator "Tabulator".
for datei in Long UTF16; do
  import_menu 1
  d=$(window '^Import from file$') || fail "no file import dialog"
  dialog_place "$d" 427
  click $((DX + 78)) $((DY + BAR + 58))
  sleep 0.5
  xdotool key Home Down Down Return
  sleep 0.3
  click $((DX + 400)) $((DY + BAR + 27))
  echo "File, $datei.txt:"
  file_dialog '^Import from file$' "$files/$datei.txt"
  sleep 0.5
  wait_for progress 60 gone || fail "$datei.txt: the preview was not made within 6 s"
  echo "  the preview made within $((($(date +%s%N) - T_RETURN) / 1000000)) ms after the file was chosen"
  message 5 "file-$(echo "$datei" | tr 'A-Z' 'a-z')-message" && echo "  (a message)"
  shot "file-$(echo "$datei" | tr 'A-Z' 'a-z')"
  cancel '^Import from file$' 673 397
done

# File > Quit.
main=$(window '^Projects$') || fail "no main window before quitting"
read -r mx my mw mh <<<"$(geometry "$main")"
click $((mx + mw / 2)) $((my + mh - 100))
xdotool key alt+f
sleep 0.7
xdotool key Up Return
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not quit"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: the import dialogs answered on the bombs, the long cells and the UTF-16 file"
exit 0
