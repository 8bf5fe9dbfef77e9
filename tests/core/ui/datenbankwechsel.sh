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
# MV_XVFB_DISPLAY=<n> runs on that display number. No screenshots. Exits 77
# (skipped) when xvfb-run or xdotool is missing (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
treiber_start "$0" "$@"

erste="$tmp/db/Erste.rsd"
zweite="$tmp/db/Zweite.rsd"

# Opens File > Local database and clicks its item 1 (New...) or 2 (Open...).
local_database() {
  local fx fy fw fh sx sy sw sh
  hauptfenster
  click $((mx + 20)) $((my + bar / 2))
  # The first item of the File menu opens the submenu.
  xdotool mousemove --sync $((mx + 40)) $((my + bar + 14))
  sleep 0.8
  read -r fx fy fw fh <<<"$(under_mouse)"
  xdotool mousemove --sync $((fx + fw + 25)) $((my + bar + 14))
  sleep 0.5
  read -r sx sy sw sh <<<"$(under_mouse)"
  [ "$sx" -gt "$fx" ] || fail "the submenu Local database did not open"
  click $((sx + 30)) $((sy + (2 * $1 - 1) * sh / 4))
}

starte

# First start: the choose-database window, without the splash behind it.
erster_start "$erste"
sleep 1

# 1. Local database > Open... on the open file.
local_database 2
file_dialog '' "$erste"
sleep 2
# 2. Local database > New..., cancelled.
local_database 1
id=$(window '^New database$') || fail "no save dialog"
xdotool windowfocus --sync "$id" 2>/dev/null
xdotool key Escape
sleep 2
# 3. Local database > New... on a second file.
local_database 1
file_dialog '^New database$' "$zweite"
sleep 2
# 4. Local database > Open... on the first file again.
local_database 2
file_dialog '' "$erste"
sleep 2

# An item: Insert, a title, and the editor's Insert button.
neues_item "Driven item" "after the switches"

# File > Quit: the last item of the File menu.
quit_main

beendet

# The item is in the first database, when Python can tell.
if command -v python3 >/dev/null 2>&1; then
  n=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*) from Projekte where Titel = ?", ("Driven item",)).fetchone()[0])' "$erste")
  [ "$n" = "1" ] || fail "the item was not stored (found $n)"
fi
echo "PASS: three database switches, an item inserted, quit with status 0"
exit 0
