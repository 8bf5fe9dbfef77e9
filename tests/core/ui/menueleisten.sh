#!/usr/bin/env bash
# Drives the real program under a virtual X server: every window has a menu
# bar of its own, and an item chosen in a window's bar acts for that window
# even while another window is the active one (no window manager: a click
# into a window's bar does not activate it).
#
# With the main window and the "Created" graph window open and the main
# window active, File > Print... in the graph window's bar prints the chart
# (the print dialog's PDF file shows the title "Created") and File > Close
# there closes the graph window only. The other way round, with the graph
# window active, the main window's File > Print... prints the list
# ("Projects") and its File > Close closes the main window, which ends the
# program with status 0.
#
#   menueleisten.sh <path of mac-vosket>
#
# MV_SCREENS=<folder> keeps screenshots of the menus (in its folder
# menueleisten); MV_XVFB_DISPLAY=<n> runs on that display number. Exits 77
# (skipped) when xvfb-run or xdotool is missing (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
treiber_start "$0" "$@"

command -v pdftotext >/dev/null 2>&1 || fail "pdftotext (poppler-utils) is not installed"
datei="$tmp/db/Menues.rsd"
# Where the print dialog's "Print to File (PDF)" writes.
druck="$HOME/print.pdf"

# Chooses File > $3 in the bar of the window titled $1 (raised, so that its
# bar is not covered, but not activated; its X window $2), keeping the
# screenshot $4 with the item marked.
datei_menue() {
  local schuss=()
  [ -n "${4:-}" ] && schuss=(-b "$4")
  xdotool windowraise "$2"
  menue "${schuss[@]}" "$1" File "$3"
}

# Opens the Edit menu of the window's bar for a screenshot, then closes it.
bearbeiten_bild() {
  [ -n "$bilder" ] || return 0
  xdotool windowraise "$2"
  klicke -a eintrag -f "$1" -k '^QMenuBar$' -t Edit
  erwarte -a eintrag -k '^QMenu$' -t Cut >/dev/null || fail "the Edit menu did not open"
  bild "$3"
  xdotool key Escape
  kein -a fenster -k '^QMenu$' || fail "the Edit menu did not close"
}

# The main window's Graphic > Created....
oeffne_graph() {
  aktiviere "$main"
  xdotool windowraise "$main"
  menue '^Projects$' Graphic Created...
  graph=$(window '^Created$') || fail "no graph window"
  ruhig || fail "the graph window did not settle"
}

# Accepts the print dialog (its printer: a PDF file) and checks the title
# that the printed page shows, and a line it must not show (the list's
# page shows "Created" as a column heading, the chart's never "Projects").
drucke() {
  local id text ende
  id=$(window '^Print$') || fail "no print dialog for $1"
  rm -f "$druck"
  aktiviere "$id"
  # Its printer is the PDF file.
  erwarte -a element -i "$id" -k QComboBox -T 'PDF' >/dev/null || fail "the print dialog offers no PDF file"
  xdotool key Return
  gone '^Print$' || fail "the print dialog did not close"
  ende=$(frist)
  while :; do
    text=$(pdftotext "$druck" - 2>/dev/null) && [ -n "$text" ] && break
    vor "$ende" || break
    sleep 0.1
  done
  [ -n "$text" ] || fail "nothing was printed for $1"
  grep -qx "$1" <<<"$text" || fail "the printed page is not titled \"$1\": $(head -n 3 <<<"$text" | tr '\n' ' ')"
  [ -n "$2" ] && grep -qx "$2" <<<"$text" && fail "the printed page for \"$1\" shows \"$2\""
  return 0
}

starte

# First start: the choose-database window creates the database.
erster_start "$datei"
ruhig || fail "the program did not settle after the first start"

# 1. The main window active, the graph window's bar.
oeffne_graph
aktiviere "$main"
bearbeiten_bild '^Created$' "$graph" graph-bearbeiten-haupt-aktiv
bearbeiten_bild '^Projects$' "$main" haupt-bearbeiten-haupt-aktiv
datei_menue '^Created$' "$graph" Print... graph-datei-haupt-aktiv
drucke Created Projects
aktiviere "$main"
datei_menue '^Created$' "$graph" Close
gone '^Created$' || fail "File > Close in the graph window's bar did not close the graph window"
frisch || fail "the program does not answer after closing the graph window"
[ -n "$(finde -a fenster -f '^Projects$')" ] || fail "File > Close in the graph window's bar closed the main window"

# 2. The graph window active, the main window's bar.
oeffne_graph
aktiviere "$graph"
bearbeiten_bild '^Projects$' "$main" haupt-bearbeiten-graph-aktiv
datei_menue '^Projects$' "$main" Print... haupt-datei-graph-aktiv
drucke Projects ''
aktiviere "$graph"
datei_menue '^Projects$' "$main" Close
gone '^Projects$' || fail "File > Close in the main window's bar did not close the main window"
# Closing the main window ends the program.
beendet

echo "PASS: each window's File > Print... and File > Close acted for that window"
exit 0
