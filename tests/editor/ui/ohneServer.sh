#!/usr/bin/env bash
# Drives the real program on a database server of the check's own, under a
# virtual X server: the server is stopped, the main window's Insert opens
# the edit window all the same, a title is typed, and Insert says that the
# server cannot be reached (naming the Insert button) while the window keeps
# the title. The server is started again; Insert stores the item, the window
# closes and the main list shows the item.
#
#   ohneServer.sh <path of mac-vosket> <path of serverdatenbank> [folder for screenshots]
#
# With a folder, the edit window while the server is away
# ("einfuegen-ohne-server.png"), its message ("server-weg.png") and the
# main list with the stored item ("gespeichert.png") are kept there. The
# server runs as user postgres from a temporary folder (so the check runs
# as root). Exits 77 (skipped) when xvfb-run, xdotool or PostgreSQL is
# missing or the check does not run as root (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber_server.sh"
treiber_server_start "$0" "$@"

titel="Typed while the server was away"

# 1. The program opens the server's database: an empty list.
starte
hauptfenster "at the start"
erwarte -a element -f '^Projects$' -n Hauptliste -t "zeilen=0" >/dev/null \
  || fail "the main list is not empty at the start"
ruhig || fail "the program did not settle after the start"

# 2. The server stops; Insert opens the edit window all the same, whose
#    category pop-ups are empty and disabled. A title is typed.
server_stopp || fail "the server did not stop"
erwarte -a element -f '^Projects$' -n Einfuegen -m e >/dev/null || fail "no Insert button"
klicke -a element -f '^Projects$' -n Einfuegen
window '^Insert Project$' >/dev/null || fail "no edit window while the server is away"
erwarte -a element -f '^Insert Project$' -n Titel -m e >/dev/null || fail "no title field"
klicke -a element -f '^Insert Project$' -n Titel
erwarte -a element -f '^Insert Project$' -n Titel -m f >/dev/null || fail "the title field has no focus"
xdotool type --delay 10 "$titel"
erwarte -a element -f '^Insert Project$' -n Titel -t "$titel" >/dev/null || fail "the title was not typed"
frisch || fail "the program does not answer"
[ -n "$(finde -a element -f '^Insert Project$' -n Kategorie1)" ] || fail "no category pop-up"
[ -z "$(finde -a element -f '^Insert Project$' -n Kategorie1 -m e)" ] \
  || fail "the category pop-up is enabled while the server is away"
bild einfuegen-ohne-server

# 3. Insert while the server is away: the message names the window's button
#    and the window keeps the title.
klicke -a element -f '^Insert Project$' -n OK
meldungsfenster=$(meldung) || fail "no message when storing while the server is away"
text=$(meldungstext)
[[ "$text" == "The server cannot be reached:"*"Please try again later: Insert stores them once the server is running again." ]] \
  || fail "the message while the server is away: $text"
bild server-weg
klicke -a element -i "$meldungsfenster" -t OK
kein -a fenster -k '^QMessageBox$' || fail "the message did not close"
erwarte -a element -f '^Insert Project$' -n Titel -t "$titel" >/dev/null \
  || fail "the edit window lost the title"

# 4. The server runs again: Insert stores the item, the window closes and
#    the main list shows it.
server_start || fail "the server did not start again"
klicke -a element -f '^Insert Project$' -n OK
gone '^Insert Project$' || fail "the edit window did not close once the server was back"
frisch || fail "the program does not answer"
[ -z "$(finde -a fenster -k '^QMessageBox$')" ] || fail "a message came once the server was back: $(meldungstext)"
erwarte -a element -f '^Projects$' -n Hauptliste -t "zeilen=1" >/dev/null \
  || fail "the main list does not show the stored item"
bild gespeichert
[ "$(wert 'select count(*) from Projekte')" = 1 ] \
  && [ "$(wert "select count(*) from Projekte where Titel = '$titel' and ID <> '' and Kategorie1 <> ''")" = 1 ] \
  || fail "not one item stored with an ID and its categories: $(wert 'select ID, Kategorie1, Titel from Projekte')"

quit_main
beendet
echo "PASS: the edit window opened while the server was away stored its item once the server was back"
exit 0
