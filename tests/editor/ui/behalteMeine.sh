#!/usr/bin/env bash
# Drives two copies of the real program on one database server of the
# check's own, under a virtual X server. The first opens an item in its edit
# window and types a title; the second stores the very same title. The
# first's Change asks whether to keep its version; while the question is
# open the server stops, so that the store after Keep Mine fails. The server
# runs again, the second stores another title, and the first's Change asks
# again: Keep Mine stores the title the first typed.
#
#   behalteMeine.sh <path of mac-vosket> <path of serverdatenbank> [folder for screenshots]
#
# With a folder, the question of the first ("behalte-meine-frage.png") and
# its main list after the last store ("behalte-meine-gespeichert.png") are
# kept there. Both copies show their windows at the same places (the stored
# ones): before each step the window it works in is raised. Exits 77
# (skipped) when xvfb-run, xdotool or PostgreSQL is missing or the check does
# not run as root (tests/support/treiber.sh, treiber_server.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber_server.sh"
treiber_server_start "$0" "$@"

pid2=""
mein="Typed by the first"
sein="Stored by the second"

# The X window of the program $1 whose title matches $2, into id, raised
# above the other program's windows and made the active one, as a click on
# it does with a window manager: clicks and keys reach it (and a main window
# enables its buttons again once an edit window has closed).
vorn() {
  local r
  r=$(erwarte -p "$1" -a fenster -f "$2") || fail "program $1 shows no window \"$2\""
  id=${r%% *}
  xdotool windowraise "$id"
  aktiviere "$id" "$1"
}

# The item's title as the server holds it.
titel_gespeichert() {
  wert "select Titel from Projekte where Titel <> 'Other item'"
}

# Program $1 types $3 into the title field of its window $2.
tippe_titel() {
  vorn "$1" "$2"
  klicke -p "$1" -a element -i "$id" -n Titel
  erwarte -p "$1" -a element -i "$id" -n Titel -m f >/dev/null || fail "the title field has no focus"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$3"
  erwarte -p "$1" -a element -i "$id" -n Titel -t "$3" >/dev/null || fail "the title \"$3\" was not typed"
}

# Program $1 opens the item titled $2 in its main list through Change.
aendere() {
  vorn "$1" '^Projects$'
  klicke -p "$1" -a zeile -i "$id" -n Hauptliste -T "\\\\t$2\\\\t"
  erwarte -p "$1" -a element -i "$id" -n Aendern -m e >/dev/null || fail "program $1 selected no row"
  klicke -p "$1" -a element -i "$id" -n Aendern
  erwarte -p "$1" -a fenster -f '^Change Project$' >/dev/null || fail "program $1 opened no edit window"
}

# The second program stores the title $1 through its edit window.
zweiter_speichert() {
  aendere "$pid2" "$(titel_gespeichert)"
  tippe_titel "$pid2" '^Change Project$' "$1"
  vorn "$pid2" '^Change Project$'
  klicke -p "$pid2" -a element -i "$id" -n OK
  kein -p "$pid2" -a fenster -f '^Change Project$' || fail "the second program's edit window did not close"
  [ "$(titel_gespeichert)" = "$1" ] || fail "the second program did not store \"$1\": $(titel_gespeichert)"
}

# The first program's Change, answered Keep Mine; prints nothing.
erster_behaelt() {
  local frage
  vorn "$pid" '^Change Project$'
  klicke -p "$pid" -a element -i "$id" -n OK
  frage=$(erwarte -p "$pid" -a fenster -f '^Item Changed Meanwhile$') || fail "the first program did not ask"
  frage=${frage%% *}
  [[ "$(finde -p "$pid" -a element -i "$frage" -n Meldungstext -o text)" == "This item has been changed by someone else"* ]] \
    || fail "the question: $(finde -p "$pid" -a element -i "$frage" -n Meldungstext -o text)"
  bild behalte-meine-frage
  [ "${1:-}" = "ohne Server" ] && { server_stopp || fail "the server did not stop"; }
  klicke -p "$pid" -a element -i "$frage" -t 'Keep Mine'
}

# 1. The first program inserts the item and another one; the second starts.
starte
hauptfenster "at the start"
ruhig || fail "the first program did not settle after the start"
neues_item "Item" "of the first program"
vorn "$pid" '^Projects$'
neues_item "Other item" "of the first program"
starte zweite pid2
erwarte -p "$pid2" -a element -f '^Projects$' -n Hauptliste -t "zeilen=2" >/dev/null \
  || fail "the second program does not list the two items"
ruhig "" "$pid2" || fail "the second program did not settle after the start"

# 2. The first opens the item and types a title; the second stores the same.
aendere "$pid" Item
tippe_titel "$pid" '^Change Project$' "$mein"
zweiter_speichert "$mein"

# 3. The first's Change asks; the server stops while it does, so the store
#    after Keep Mine fails and says so. The window keeps the typed title.
erster_behaelt "ohne Server"
meldungsfenster=$(meldung) || fail "no message when the store after Keep Mine failed"
[[ "$(meldungstext)" == "The server cannot be reached:"* ]] || fail "the message: $(meldungstext)"
klicke -a element -i "$meldungsfenster" -t OK
kein -a fenster -k '^QMessageBox$' || fail "the message did not close"
erwarte -p "$pid" -a element -f '^Change Project$' -n Titel -t "$mein" >/dev/null \
  || fail "the first program's edit window lost the typed title"
server_start || fail "the server did not start again"

# 4. The second stores another title; the first's Change asks again, and
#    Keep Mine stores what the first typed.
zweiter_speichert "$sein"
erster_behaelt
kein -p "$pid" -a fenster -f '^Change Project$' || fail "the first program's edit window did not close"
frisch || fail "the first program does not answer"
[ -z "$(finde -a fenster -k '^QMessageBox$')" ] || fail "a message after Keep Mine: $(meldungstext)"
[ "$(titel_gespeichert)" = "$mein" ] || fail "Keep Mine stored \"$(titel_gespeichert)\", not the typed title"
vorn "$pid" '^Projects$'
erwarte -a zeile -i "$id" -n Hauptliste -T "$mein" >/dev/null || fail "the main list does not show the title"
bild behalte-meine-gespeichert

# File > Quit of the first, then of the second.
vorn "$pid" '^Projects$'
klicke -a eintrag -i "$id" -k '^QMenuBar$' -t File
klicke -a eintrag -k '^QMenu$' -t Quit
beendet
pid=$pid2 log="$tmp/zweite.txt"
quit_main
beendet
echo "PASS: Keep Mine stored the typed title after another program had stored it, a store had failed and" \
  "another title had been stored"
exit 0
