#!/usr/bin/env bash
# Drives the import dialogs of the real program under a virtual X server,
# opened from the File menu's Import submenu, on files at the edges (made by
# grenzdateien):
#   - Excel on a workbook whose cell unpacks to 1.1 GB, on one of 65,536
#     rows of 128 cells and on one whose sheet holds a tag of 134,000
#     attributes behind a processing instruction holding a quote: the
#     message "It is not possible to read the Excel-File." comes at once,
#     naming the bound for the last, the preview stays empty, and the dialog
#     opened again with the workbook remembered shows no message;
#   - Excel on a workbook with a cell of 100,000 characters, and File on a
#     text file whose text field is 10 MB: the preview shows the row with the
#     cell marked, and the dialog answers Cancel at once;
#   - File on a text file in UTF-16 with its byte-order mark;
#   - File on a text file of 50,001 rows and on a named pipe no program
#     writes to, and XML on a file whose row tag has 100,000 attributes
#     behind a processing instruction holding a quote: the message naming
#     the bound (or that the pipe is no regular file) comes at once, and the
#     preview stays empty.
# Every dialog must answer its Cancel, and the message or the preview must
# come, at the cost of a few seconds of the program's processor time (times
# ten in a sanitizer build; see rechenzeit in tests/support/treiber.sh): the
# clock is not bounded, as other processes' load slows it down, but the work
# the program does for a step is. The program is quit through File > Quit
# and must end with status 0.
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

# Fails with the text $2 when the program has used more than $1 ms of
# processor time (times rechenfaktor) since it had used $3 ms; else sets
# rechnete to the time used.
rechnet_hoechstens() {
  rechnete=$(($(rechenzeit) - $3))
  [ "$rechnete" -le $(($1 * rechenfaktor)) ] || fail "$2 cost the program $rechnete ms of processor time"
}

# Cancel of the dialog titled $1, answered at the cost of at most 5 s of
# processor time.
cancel() {
  local t0 r0
  t0=$(date +%s%N)
  r0=$(rechenzeit)
  klicke -a element -f "$1" -n Abbrechen
  gone "$1" || fail "$1 did not answer Cancel"
  rechnet_hoechstens 5000 "$1 answering Cancel" "$r0"
  echo "  Cancel answered in $(ms_seit "$t0") ms ($rechnete ms of the program's processor time)"
}

# A message box (waiting up to $2 tenths of a second, default the deadline),
# at the cost of at most 10 s of processor time since the file was chosen;
# shot as $1 and answered with OK; false when none came.
message() {
  local id
  id=$(meldung "${2:-}") || return 1
  rechnet_hoechstens 10000 "$1: the message" "$R_RETURN"
  echo "  a message $(ms_seit "$T_RETURN") ms after the file was chosen ($rechnete ms of the program's" \
    "processor time)"
  bild "$1"
  aktiviere "$id"
  xdotool key Return
  kein -a fenster -k '^QMessageBox$' || fail "the message did not answer OK"
  return 0
}

# No message box: after the positive sign of the step (the finde conditions
# given) a fresh picture of the program shows none. $1 says what, for a
# failure.
no_message() {
  local was=$1 ende
  shift
  ende=$(frist)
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
for bombe in Bomb Cells Quote; do
  name=$(echo "$bombe" | tr 'A-Z' 'a-z')
  excel_dialog
  choose_file '^Import from Excel$' "$files/$bombe.xlsx" Excel
  if [ "$bombe" = Quote ]; then
    meldung >/dev/null || fail "no message on $bombe.xlsx"
    text=$(meldungstext)
    case "$text" in
      *"holds a tag with more than 256 attributes"*) echo "  the message: $text" ;;
      *) fail "$bombe.xlsx: the message does not name the bound: $text" ;;
    esac
  fi
  message "excel-$name" || fail "no message on $bombe.xlsx"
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
  ende=$(frist)
  until ruhig && { [ "$(zeilen '^Import from file$')" -gt 0 ] 2>/dev/null || meldung 0 >/dev/null; }; do
    vor "$ende" || fail "$datei.txt: the preview was not made"
  done
  rechnet_hoechstens 6000 "$datei.txt: the preview" "$R_RETURN"
  echo "  the preview made within $(ms_seit "$T_RETURN") ms after the file was chosen ($rechnete ms of the" \
    "program's processor time)"
  message "file-$name-message" 0 && echo "  (a message)"
  bild "file-$name"
  cancel '^Import from file$'
done

# File on 50,001 rows, XML on a tag of 100,000 attributes: the message names
# the bound, and the preview stays empty.
for fall in "File...|Import from file|Rows.txt|The file holds more than 50,000 rows" \
  "File...|Import from file|Pipe.txt|It is not a regular file" \
  "XML...|Import from XML-File|Tag.xml|The file holds a tag with more than 256 attributes"; do
  IFS='|' read -r eintrag titel datei grund <<<"$fall"
  import_menu "$eintrag"
  window "^$titel\$" >/dev/null || fail "no dialog $titel"
  choose_file "^$titel\$" "$files/$datei" "${eintrag%...}"
  meldung >/dev/null || fail "$datei: no message"
  text=$(meldungstext)
  case "$text" in
    *"$grund"*) echo "  the message: $text" ;;
    *) fail "$datei: the message does not name the bound: $text" ;;
  esac
  message "bound-${datei%.*}" || fail "$datei: the message went away"
  erwarte -a element -f "^$titel\$" -n Hauptliste -t zeilen=0 >/dev/null || fail "$datei: the preview is not empty"
  cancel "^$titel\$"
done

quit_main
beendet
echo "PASS: the import dialogs answered on the bombs, the long cells, the UTF-16 file, the files past a bound and the pipe"
exit 0
