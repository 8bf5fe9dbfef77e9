#!/usr/bin/env bash
# Drives the real program under a virtual X server on a local database file
# that another program reads in a transaction it keeps open, as a backup or
# sync tool does. Two items are inserted; then a Python program begins a
# transaction on the file, reads, and holds it. Edit > Delete on one item
# and File > Import > File... of three rows each wait at their COMMIT until
# the lock wait runs out: each must tell the user that it was not done and
# why, and leave no lock behind (a further reader reads the file within a
# second while the message shows). The other program then ends, an item is
# inserted (the program's next commit) and the program quits through File >
# Quit with status 0: the item of the delete is still in the file, no
# imported row is, and the file is whole.
#
#   lesendesProgramm.sh <path of mac-vosket> [folder for screenshots]
#
# With a folder, the two messages are kept there as "loeschen-gelesen.png"
# and "import-gelesen.png". MV_XVFB_DISPLAY=<n> runs on that display number.
# Exits 77 (skipped) when xvfb-run or xdotool is missing
# (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
nutzung="<mac-vosket> [screenshot folder]"

# The text file to import, before the X server starts: three rows of the
# main list's 13 columns separated by TAB, as the list's text export writes
# them (no category, type Error, no creator, no dates, title and text).
vorbereiten() {
  local n
  for n in 1 2 3; do
    printf '\t\t\t\t\tError\t\t\t\t\t\tImport %s\tRow %s of the import\n' "$n" "$n"
  done >"$tmp/files/Import.txt"
}

treiber_start "$0" "$@"
bilder=${args[0]:-$bilder}

db="$tmp/db/Projects.rsd"
marke="$tmp/leser.marke"
stopp="$tmp/leser.stopp"
leser=

wert() {
  sqlite_wert "$db" "$1"
}

# A row of a list whose cell is exactly $1 (a text without regex signs): the
# pattern for finde -T (cells are joined by TAB, written as \t).
zelle() {
  printf '(^|\\\\t)%s(\\\\t|$)' "$1"
}

# The other program: begins a transaction on the file, reads in it, says so
# through the file $marke and keeps the transaction (its read lock on the
# file) until the file $stopp exists; then it rolls back and ends.
halte_lesend() {
  local ende
  python3 -c '
import os, sqlite3, sys, time
db, marke, stopp = sys.argv[1:4]
c = sqlite3.connect(db, isolation_level=None)
c.execute("begin")
c.execute("select count(*) from Projekte").fetchone()
open(marke, "w").close()
while not os.path.exists(stopp):
    time.sleep(0.05)
c.execute("rollback")
c.close()
' "$db" "$marke" "$stopp" 2>>"$tmp/leser.txt" &
  leser=$!
  ende=$(frist)
  until [ -e "$marke" ]; do
    kill -0 "$leser" 2>/dev/null || fail "the other program ended before it held its read"
    vor "$ende" || fail "the other program did not begin its read"
    sleep 0.05
  done
}

# A further reader, beside the other program: it waits at most a second for
# a lock on the file (one the program kept after giving up would stop it)
# and prints the number of items titled $1 that the file holds.
liest() {
  python3 -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=1)
print(c.execute("select count(*) from Projekte where Titel = ?", (sys.argv[2],)).fetchone()[0])
' "$db" "$1" 2>>"$tmp/weiterer-leser.txt"
}

# The message of an action that gave up ($1 says which): while it shows and
# the other program still holds its read, a further reader reads the file
# and finds $3 items titled $2. The message must say that $1 was not done
# and why. t0 is the moment the action was started (date +%s%N). Sets box
# (the message's window); keeps the screenshot $4.
gescheitert() {
  local n text
  box=$(meldung) || fail "no message after $1"
  echo "$1: a message $(ms_seit "$t0") ms after it was started"
  kill -0 "$leser" 2>/dev/null || fail "the other program ended before $1 gave up"
  n=$(liest "$2") || fail "a further reader could not read the file while the message of $1 showed"
  [ "$n" = "$3" ] || fail "while the message of $1 showed, the file held $n items titled \"$2\", not $3"
  text=$(meldungstext)
  bild "$4"
  # A lock that another program holds past the wait is told as another
  # user's: what was not done, and that nothing of it was written.
  [[ "$text" == "Another user is working on the same data right now, so $1 could not be done: "*"Nothing of it was written."* ]] \
    || fail "the message of $1: $text"
  echo "$1: $text"
}

# Answers the message box that gescheitert found.
antworte() {
  aktiviere "$box"
  xdotool key Return
  kein -a fenster -k '^QMessageBox$' || fail "the message did not answer OK"
}

# After $1 and its message: the main list, built anew from the file, shows
# the two items and nothing else.
liste_nach() {
  ruhig || fail "the program did not settle after $1"
  [ "$(zeilen '^Projects$')" = 2 ] || fail "the main list shows $(zeilen '^Projects$') rows after $1, not 2"
  [ -n "$(finde "${zeile_a[@]}")" ] || fail "the main list does not show Item A after $1"
}

# The main window made the active one, as a click on it does with a window
# manager: once the editor has closed, that enables Insert again, and the
# list takes clicks (it ignores them while the editor is open).
zum_hauptfenster() {
  hauptfenster
  aktiviere "$main"
  erwarte -a element -f '^Projects$' -n Einfuegen -m e >/dev/null || fail "the main window's Insert stays disabled"
}

# Inserts an item titled $1 after the previous one.
noch_ein_item() {
  zum_hauptfenster
  neues_item "$1"
}

# 1. A new database and two items, stored in the file.
starte
erster_start "$db"
ruhig || fail "the program did not settle after the first start"
neues_item "Item A"
noch_ein_item "Item B"
ruhig || fail "the program did not settle after the inserts"
[ "$(wert "select count(*) from Projekte where Titel in ('Item A', 'Item B')")" = 2 ] \
  || fail "the two items are not in the file"

# 2. The other program holds its read.
halte_lesend

# 3. Item A selected, Edit > Delete, the question answered with OK.
zum_hauptfenster
zeile_a=(-a zeile -f '^Projects$' -n Hauptliste -T "$(zelle 'Item A')")
klicke "${zeile_a[@]}"
erwarte "${zeile_a[@]}" -m g >/dev/null || fail "Item A was not selected"
[ "$(finde -a zeile -f '^Projects$' -n Hauptliste -m g | wc -l)" = 1 ] || fail "more rows than Item A selected"
menue '^Projects$' Edit Delete
r=$(erwarte -a fenster -n LoeschMeldung) || fail "no question before the delete"
t0=$(date +%s%N)
klicke -a element -i "${r%% *}" -n OK
gescheitert "the delete" "Item A" 1 loeschen-gelesen
antworte
liste_nach "the delete"

# 4. File > Import > File...: TAB as separator, the file, its three rows in
#    the preview, OK.
hauptfenster
menue '^Projects$' File Import File...
window '^Import from file$' >/dev/null || fail "no file import dialog"
klicke -a element -f '^Import from file$' -n ImportTrenn
erwarte -a fenster -k '^QComboBoxPrivateContainer$' >/dev/null || fail "the separator's list did not open"
xdotool key Home Down Down Return
erwarte -a element -f '^Import from file$' -n ImportTrenn -t Tabulator >/dev/null \
  || fail "the separator is not Tabulator"
klicke -a element -f '^Import from file$' -n Datei
file_dialog '^Import from file$' "$tmp/files/Import.txt"
erwarte -a element -f '^Import from file$' -n Hauptliste -t zeilen=3 >/dev/null \
  || fail "the preview does not show the file's three rows"
for n in 1 2 3; do
  erwarte -a zeile -f '^Import from file$' -n Hauptliste -T "$(zelle "Import $n")" >/dev/null \
    || fail "the preview does not show the row Import $n"
done
ruhig || fail "the import dialog did not settle after the preview"
t0=$(date +%s%N)
klicke -a element -f '^Import from file$' -n OK
gescheitert "the import" "Import 1" 0 import-gelesen
antworte
gone '^Import from file$' || fail "the import dialog did not close"
liste_nach "the import"

# 5. The other program ends; the program's next commit (an item), then Quit.
touch "$stopp"
warte_ende "$leser" "the other program did not end" || fail "the other program ended with status $?"
leser=
noch_ein_item "Item C"
quit_main
beendet

# 6. The file: the three items, nothing of the import, whole.
for titel in "Item A" "Item B" "Item C"; do
  n=$(wert "select count(*) from Projekte where Titel = '$titel'")
  [ "$n" = 1 ] || fail "the file holds $n items titled \"$titel\""
done
n=$(wert "select count(*) from Projekte where Titel like 'Import %'")
[ "$n" = 0 ] || fail "the file holds $n imported rows"
[ "$(wert 'pragma integrity_check')" = "ok" ] || fail "the database file is damaged"
echo "PASS: the delete and the import said that they were not done while another program read the file," \
  "left no lock, and nothing of them reached the file"
exit 0
