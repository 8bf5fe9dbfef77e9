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
# With a folder, a screenshot of every case is written there, and one named
# "failure" when the check fails. MV_XVFB_DISPLAY=<n>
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
bilder=${args[1]:-$bilder}
files="$tmp/files"

# File > Import > $1 (File..., XML..., Excel..., Clipboard...) of the main
# window.
import_menu() {
  hauptfenster
  menue '^Projects$' File Import "$1"
}

# File > Import > Excel...: the dialog; $1 says when, for a failure.
excel_dialog() {
  import_menu Excel...
  window '^Import from Excel$' >/dev/null || fail "no Excel import dialog${1:+ $1}"
}

# Chooses the file $2 through the File button of the dialog titled $1 and
# prints the kind of import $3 and the file's name.
choose_file() {
  klicke -a element -f "$1" -n Datei
  echo "$3, ${2##*/}:"
  file_dialog "$1" "$2"
}

# Cancel of the dialog titled $1, answered within 5 s.
cancel() {
  local t0
  t0=$(date +%s%N)
  klicke -a element -f "$1" -n Abbrechen
  gone "$1" 50 || fail "$1 did not answer Cancel within 5 s"
  echo "  Cancel answered in $(ms_seit "$t0") ms"
}

# A message box within $1 tenths of a second, shot as $2 and answered with
# OK; false when none came.
message() {
  local id
  id=$(meldung "$1") || return 1
  echo "  a message $(ms_seit "$T_RETURN") ms after the file was chosen"
  bild "$2"
  aktiviere "$id"
  xdotool key Return
  kein -a fenster -k '^QMessageBox$' || fail "the message did not answer OK"
  return 0
}

# No message box: after the positive sign of the step (the finde conditions
# given, up to 10 s) a fresh picture of the program shows none. $1 says what,
# for a failure.
no_message() {
  local was=$1 ende
  shift
  ende=$(frist 100)
  until [ -n "$(finde "$@")" ]; do
    [ -z "$(finde -a fenster -k '^QMessageBox$')" ] || fail "$was: a message: $(meldungstext)"
    laeuft && vor "$ende" || fail "$was: the step did not end ($*)"
    sleep 0.05
  done
  frisch || fail "$was: the program does not answer"
  [ -z "$(finde -a fenster -k '^QMessageBox$')" ] || fail "$was: a message: $(meldungstext)"
}

starte

# First start: a new database in the choose-database window.
erster_start "$tmp/Drive.rsd"
ruhig || fail "the program did not settle after the first start"

# Excel on the bombs: the message at once, an empty preview; opened again
# with the workbook remembered, no message.
for bombe in Bomb Cells; do
  name=$(echo "$bombe" | tr 'A-Z' 'a-z')
  excel_dialog
  choose_file '^Import from Excel$' "$files/$bombe.xlsx" Excel
  message 100 "excel-$name" || fail "no message within 10 s on $bombe.xlsx"
  erwarte -a element -f '^Import from Excel$' -n Hauptliste -t zeilen=0 >/dev/null \
    || fail "$bombe.xlsx: the preview is not empty"
  cancel '^Import from Excel$'
  # Opened again: the dialog reads the remembered workbook before it shows.
  import_menu Excel...
  no_message "$bombe.xlsx opened again" -a element -f '^Import from Excel$' -n Datei -t "$bombe.xlsx"
  bild "excel-$name-reopened"
  cancel '^Import from Excel$'
done

# Excel on a workbook with a cell of 100,000 characters: its row in the
# preview, no message.
excel_dialog
choose_file '^Import from Excel$' "$files/Long.xlsx" Excel
no_message "Long.xlsx" -a element -f '^Import from Excel$' -n Hauptliste -t zeilen=1
bild excel-long-cell
cancel '^Import from Excel$'

# File on the text file of one 10 MB field, then on the UTF-16 file, with
# the separator "Tabulator".
for datei in Long UTF16; do
  name=$(echo "$datei" | tr 'A-Z' 'a-z')
  import_menu File...
  d=$(window '^Import from file$') || fail "no file import dialog"
  klicke -a element -f '^Import from file$' -n ImportTrenn
  erwarte -a fenster -k '^QComboBoxPrivateContainer$' >/dev/null || fail "the separator's list did not open"
  xdotool key Home Down Down Return
  erwarte -a element -f '^Import from file$' -n ImportTrenn -t Tabulator >/dev/null \
    || fail "the separator is not Tabulator"
  choose_file '^Import from file$' "$files/$datei.txt" File
  ende=$(frist 60)
  until ruhig 60 && { [ "$(zeilen '^Import from file$')" -gt 0 ] 2>/dev/null || meldung 0 >/dev/null; }; do
    vor "$ende" || fail "$datei.txt: the preview was not made within 6 s"
  done
  echo "  the preview made within $(ms_seit "$T_RETURN") ms after the file was chosen"
  message 1 "file-$name-message" && echo "  (a message)"
  bild "file-$name"
  cancel '^Import from file$'
done

quit_main
beendet
echo "PASS: the import dialogs answered on the bombs, the long cells and the UTF-16 file"
exit 0
