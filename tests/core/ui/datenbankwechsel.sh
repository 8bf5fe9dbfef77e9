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
# MV_XVFB_DISPLAY=<n> runs on that display number. No screenshots but the
# one of a failure (MV_SCREENS, tests/support/treiber.sh). Exits 77 (skipped)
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

# File > Quit: the last item of the File menu.
quit_main

beendet

# The item is in the first database, when Python can tell.
if command -v python3 >/dev/null 2>&1; then
  n=$(sqlite_wert "$erste" "select count(*) from Projekte where Titel = 'Driven item'")
  [ "$n" = "1" ] || fail "the item was not stored (found $n)"
fi
echo "PASS: three database switches, an item inserted, quit with status 0"
exit 0
