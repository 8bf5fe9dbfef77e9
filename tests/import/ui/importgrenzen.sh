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
# import), and one named "failure" when the check fails. MV_XVFB_DISPLAY=<n>
# runs on that display number. Exits 77 (skipped) when xvfb-run or xdotool
# is missing (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
nutzung="<mac-vosket> <grenzdateien> [screenshots]"
[ "${1:-}" = --inside ] || : "${2:?"usage: $0 $nutzung"}"

# Makes the files, before the X server starts.
vorbereiten() {
  "$1" "$tmp/files" || { echo "FAIL: the files could not be made"; return 1; }
}

treiber_start "$0" "$@"
bilder=${args[1]:-}
files="$tmp/files"

# Opens the main window's File menu by keyboard; $1 says when, for a
# failure.
file_menu() {
  hauptfenster "${1:-}"
  click $((mx + mw / 2)) $((my + mh - 100))
  xdotool key alt+f
  sleep 0.7
}

# File > Import > item n (1 File..., 2 XML..., 3 Excel..., 4 Clipboard...),
# by keyboard: the menu's last item is Quit, the one above it Import.
import_menu() {
  file_menu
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

# File > Import > Excel...: the dialog, placed (see dialog_place); $1 says
# when, for a failure.
excel_dialog() {
  local d
  import_menu 3
  d=$(window '^Import from Excel$') || fail "no Excel import dialog${1:+ $1}"
  dialog_place "$d" 460
}

# Chooses the file $2 through the File button of the placed dialog titled
# $1 and prints the kind of import $3 and the file's name.
choose_file() {
  click $((DX + 400)) $((DY + BAR + 27))
  echo "$3, ${2##*/}:"
  file_dialog "$1" "$2"
}

# Cancel of the dialog (its place in the design), answered within 5 s.
cancel() {
  local t0
  t0=$(date +%s%N)
  click $((DX + $2)) $((DY + BAR + $3))
  gone "$1" 50 || fail "$1 did not answer Cancel within 5 s"
  echo "  Cancel answered in $(ms_seit "$t0") ms"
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
  local ende
  ende=$(frist "$2")
  while :; do
    if mv_window "$1" >/dev/null; then
      [ "${3:-}" = gone ] || return 0
    else
      [ "${3:-}" = gone ] && return 0
    fi
    laeuft && vor "$ende" || return 1
    sleep 0.1
  done
}

# A message box within $1 tenths of a second, shot as $2 and answered with
# OK; false when none came.
message() {
  local id
  wait_for message "$1" || return 1
  echo "  a message $(ms_seit "$T_RETURN") ms after the file was chosen"
  sleep 0.5
  bild "$2"
  id=$(mv_window message) || return 1
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key Return
  wait_for message 50 gone || fail "the message did not answer OK"
  return 0
}

starte

# First start: a new database in the choose-database window.
erster_start "$tmp/Drive.rsd"
sleep 1

# Excel on the bombs: the message at once, an empty preview; opened again
# with the workbook remembered, no message.
for bombe in Bomb Cells; do
  excel_dialog
  choose_file '^Import from Excel$' "$files/$bombe.xlsx" Excel
  message 100 "excel-$(echo "$bombe" | tr 'A-Z' 'a-z')" || fail "no message within 10 s on $bombe.xlsx"
  cancel '^Import from Excel$' 673 430
  excel_dialog "the second time"
  message 20 "excel-$(echo "$bombe" | tr 'A-Z' 'a-z')-again" && fail "$bombe.xlsx: a message at the second opening"
  bild "excel-$(echo "$bombe" | tr 'A-Z' 'a-z')-reopened"
  cancel '^Import from Excel$' 673 430
done

# Excel on a workbook with a cell of 100,000 characters.
excel_dialog
choose_file '^Import from Excel$' "$files/Long.xlsx" Excel
message 20 "excel-long-cell-message" && fail "Long.xlsx: a message"
sleep 0.5
bild excel-long-cell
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
  choose_file '^Import from file$' "$files/$datei.txt" File
  sleep 0.5
  wait_for progress 60 gone || fail "$datei.txt: the preview was not made within 6 s"
  echo "  the preview made within $(ms_seit "$T_RETURN") ms after the file was chosen"
  message 5 "file-$(echo "$datei" | tr 'A-Z' 'a-z')-message" && echo "  (a message)"
  bild "file-$(echo "$datei" | tr 'A-Z' 'a-z')"
  cancel '^Import from file$' 673 397
done

# File > Quit.
file_menu "before quitting"
xdotool key Up Return
beendet
echo "PASS: the import dialogs answered on the bombs, the long cells and the UTF-16 file"
exit 0
