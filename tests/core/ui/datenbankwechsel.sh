#!/usr/bin/env bash
# Drives the real program under a virtual X server, through its real menus
# and dialogs: a first start creates a database in the choose-database
# window, then the File menu switches databases again and again (Open on
# the open file, New cancelled, New on a second file, Open on the first),
# an item is inserted and the program is quit through File > Quit. The run
# must end with status 0 and without a memory error.
#
#   datenbankwechsel.sh <path of mac-vosket>
#
# Then the item is changed in the edit window and a copy of the file is
# taken right after the store: it carries the mark of the edit window that
# was open then. File > Local database > Open... of the copy: the main
# window's commands are enabled as after a start, and a click selects a
# row.
#
# MV_XVFB_DISPLAY=<n> runs on that display number. No screenshots but the
# one of a failure and, with MV_SCREENS, the main window showing the copy
# ("kopie-geoeffnet.png"; tests/support/treiber.sh). Exits 77 (skipped)
# when xvfb-run or xdotool is missing (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
treiber_start "$0" "$@"

erste="$tmp/db/Erste.rsd"
zweite="$tmp/db/Zweite.rsd"

# File > Local database > New... or Open....
local_database() {
  hauptfenster
  menue '^Projects$' File 'Local database' "$1"
}

# After a switch: the main window again, nothing left open.
umgeschaltet() {
  ruhig || fail "the program did not settle after $1"
  hauptfenster "after $1"
}

starte

# First start: the choose-database window, without the splash behind it.
erster_start "$erste"
ruhig || fail "the program did not settle after the first start"

# 1. Local database > Open... on the open file.
local_database Open...
file_dialog '' "$erste"
umgeschaltet "opening the open file"
# 2. Local database > New..., cancelled.
local_database New...
r=$(erwarte -a fenster -k '^QFileDialog$' -f '^New database$') || fail "no save dialog"
aktiviere "${r%% *}"
xdotool key Escape
kein -a fenster -k '^QFileDialog$' || fail "the save dialog did not close"
umgeschaltet "the cancelled New"
# 3. Local database > New... on a second file.
local_database New...
file_dialog '^New database$' "$zweite"
umgeschaltet "a new file"
[ -f "$zweite" ] || fail "the second file was not made"
# 4. Local database > Open... on the first file again.
local_database Open...
file_dialog '' "$erste"
umgeschaltet "opening the first file again"

# An item: Insert, a title, and the editor's Insert button.
neues_item "Driven item" "after the switches"

# 5. Change of the item: a click on its row, Change, more title, Change.
#    Its store commits the mark of the open edit window with it; a copy of
#    the file taken right then carries the mark. (The main window becomes
#    the active one first, as a click on it does with a window manager: it
#    enables its buttons again once the edit window has closed.)
hauptfenster "after the insert"
aktiviere "$main"
klicke -a zeile -f '^Projects$' -n Hauptliste -T 'Driven item'
erwarte -a element -f '^Projects$' -n Aendern -m e >/dev/null || fail "the click on the row enabled no Change"
klicke -a element -f '^Projects$' -n Aendern
window '^Change Project$' >/dev/null || fail "no edit window after Change"
titel_speichern '^Change Project$' " changed" "Driven item changed"
erwarte -a zeile -f '^Projects$' -n Hauptliste -T 'Driven item changed' >/dev/null \
  || fail "the main list does not show the changed item"
kopie="$tmp/db/Kopie.rsd"
sqlite_kopie "$erste" "$kopie" || fail "no copy of the database"
[ "$(sqlite_wert "$kopie" "select Wert from Voreinstellung where Feld = 'OffenProjektAendern'")" = 1 ] \
  || fail "the copy carries no mark of the edit window"

# 6. Local database > Open... on the copy: Insert is enabled, a click on the
#    row selects it and enables Change.
local_database Open...
file_dialog '' "$kopie"
umgeschaltet "opening the copy"
erwarte -a element -f '^Projects$' -n Einfuegen -m e >/dev/null || fail "Insert is disabled after opening the copy"
klicke -a zeile -f '^Projects$' -n Hauptliste -T 'Driven item changed'
erwarte -a zeile -f '^Projects$' -n Hauptliste -T 'Driven item changed' -m g >/dev/null \
  || fail "the click on the row of the copy selected nothing"
erwarte -a element -f '^Projects$' -n Aendern -m e >/dev/null || fail "Change is disabled after the click"
bild kopie-geoeffnet

# File > Quit: the last item of the File menu.
quit_main

beendet

# The item is in the first database, changed.
n=$(sqlite_wert "$erste" "select count(*) from Projekte where Titel = 'Driven item changed'")
[ "$n" = "1" ] || fail "the item was not stored (found $n)"
echo "PASS: four database switches, an item inserted and changed, the copy taken after the change opened" \
  "with its commands enabled, quit with status 0"
exit 0
