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
# MV_SCREENS=<folder> keeps screenshots of the menus (needs ImageMagick's
# import); MV_XVFB_DISPLAY=<n> runs on that display number. Exits 77
# (skipped) when xvfb-run or xdotool is missing (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
treiber_start "$0" "$@"
bilder=${MV_SCREENS:-}

command -v pdftotext >/dev/null 2>&1 || fail "pdftotext (poppler-utils) is not installed"
datei="$tmp/db/Menues.rsd"
# Where the print dialog's "Print to File (PDF)" writes.
druck="$HOME/print.pdf"

# Makes the window the active one, as a click would with a window manager.
aktiviere() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  sleep 0.3
  [ "$(xdotool getwindowfocus)" = "$1" ] || fail "window $1 did not become the active one"
}

# Opens the File menu in the bar of the window (raised, so that its bar is
# not covered, but not activated) and chooses its n-th item: the first key
# marks the first item, then 1 Local database, 2 Server, 3 Close,
# 4 Page setup..., 5 Print....
datei_menue() {
  local fenster=$1 n=$2 X Y
  xdotool windowraise "$fenster"
  sleep 0.2
  read -r X Y _ _ <<<"$(geometry "$fenster")"
  click $((X + 20)) $((Y + 10))
  for _ in $(seq 1 "$n"); do xdotool key Down; done
  sleep 0.2
  [ -n "${3:-}" ] && bild "$3"
  xdotool key Return
}

# Opens the Edit menu of the window's bar for a screenshot, then closes it.
bearbeiten_bild() {
  local fenster=$1 X Y
  [ -n "$bilder" ] || return 0
  xdotool windowraise "$fenster"
  sleep 0.2
  read -r X Y _ _ <<<"$(geometry "$fenster")"
  click $((X + 20)) $((Y + 10))
  xdotool key Right
  sleep 0.3
  bild "$2"
  xdotool key Escape Escape
  sleep 0.3
}

# The main window's Graphic > Created...: the first item of the menu right
# of Edit.
oeffne_graph() {
  local X Y
  aktiviere "$main"
  xdotool windowraise "$main"
  read -r X Y _ _ <<<"$(geometry "$main")"
  click $((X + 20)) $((Y + 10))
  xdotool key Right Right Return
  graph=$(window '^Created$') || fail "no graph window"
  sleep 0.5
}

# Accepts the print dialog (its printer: a PDF file) and checks the title
# that the printed page shows, and a line it must not show (the list's
# page shows "Created" as a column heading, the chart's never "Projects").
drucke() {
  local id text ende
  id=$(window '^Print$') || fail "no print dialog for $1"
  rm -f "$druck"
  aktiviere "$id"
  xdotool key Return
  gone '^Print$' || fail "the print dialog did not close"
  ende=$(frist 100)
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
sleep 0.5

# 1. The main window active, the graph window's bar.
oeffne_graph
aktiviere "$main"
bearbeiten_bild "$graph" graph-bearbeiten-haupt-aktiv
bearbeiten_bild "$main" haupt-bearbeiten-haupt-aktiv
datei_menue "$graph" 5 graph-datei-haupt-aktiv
drucke Created Projects
aktiviere "$main"
datei_menue "$graph" 3
gone '^Created$' || fail "File > Close in the graph window's bar did not close the graph window"
window '^Projects$' >/dev/null || fail "File > Close in the graph window's bar closed the main window"

# 2. The graph window active, the main window's bar.
oeffne_graph
aktiviere "$graph"
bearbeiten_bild "$main" haupt-bearbeiten-graph-aktiv
datei_menue "$main" 5 haupt-datei-graph-aktiv
drucke Projects ''
aktiviere "$graph"
datei_menue "$main" 3
gone '^Projects$' || fail "File > Close in the main window's bar did not close the main window"
# Closing the main window ends the program.
beendet

echo "PASS: each window's File > Print... and File > Close acted for that window"
exit 0
