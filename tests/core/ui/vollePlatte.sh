#!/usr/bin/env bash
# Drives the real program on a database file whose disk fills, under a
# virtual X server: the database lies on a small tmpfs the check mounts (as
# root; skipped elsewhere). The creator names are changed (written, not yet
# committed), the disk is filled, and the program quits. The commit at quit
# fails: the program must say so, with the reason, while its windows are
# still open, and offer to try again. The check frees the disk and chooses
# Try Again; the program ends and the names are in the file.
#
#   vollePlatte.sh <path of mac-vosket> [folder for screenshots]
#
# With a folder, the question at quit is kept there as
# "beenden-volle-platte.png". MV_DISPLAY (or
# MV_XVFB_DISPLAY) chooses the virtual server's display number. Exits 77
# (skipped) when xvfb-run or xdotool is missing or no tmpfs can be mounted
# (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
nutzung="<mac-vosket> [screenshot folder]"
[ -n "${MV_DISPLAY:-}" ] && export MV_XVFB_DISPLAY=$MV_DISPLAY
vorbereiten() {
  kleine_platte "$tmp/platte" 2m
}
treiber_start "$0" "$@"
bilder=${args[0]:-$bilder}

platte="$tmp/platte"
db="$platte/Projects.rsd"
name=$(printf 'N%.0s' $(seq 1 250))

wert() {
  sqlite_wert "$db" "$1"
}

# 1. The database on the small disk.
starte
erster_start "$db"
ruhig || fail "the program did not settle after the first start"

# 2. "Change menu" in the main window's creator pop-up: nine long names,
#    written to the database and pending there.
klicke -a element -f '^Projects$' -n Ersteller
erwarte -a fenster -k '^QComboBoxPrivateContainer$' >/dev/null || fail "the creator pop-up did not open"
xdotool key End Return
window '^Texts for creators$' >/dev/null || fail "no creator names dialog"
erwarte -a element -f '^Texts for creators$' -n Text1 -m f >/dev/null || fail "the first name field has no focus"
xdotool type --delay 2 "$name"
erwarte -a element -f '^Texts for creators$' -n Text1 -t "$name" >/dev/null || fail "the name was not typed"
xdotool key ctrl+a ctrl+c
for i in 2 3 4 5 6 7 8 9; do
  xdotool key Tab
  erwarte -a element -f '^Texts for creators$' -n "Text$i" -m f >/dev/null || fail "the field Text$i has no focus"
  xdotool key ctrl+v
  erwarte -a element -f '^Texts for creators$' -n "Text$i" -t "$name" >/dev/null || fail "the field Text$i was not filled"
done
klicke -a element -f '^Texts for creators$' -n OK
gone '^Texts for creators$' || fail "the creator names dialog did not close"
ruhig || fail "the program did not settle after the names"
[ -z "$(wert "select Wert from Voreinstellung where Feld = 'ErstellerText' and Nummer = 9")" ] \
  || fail "the names were committed at once"

# 3. The disk is full; File > Quit. The question comes while the main
#    window is still open, and names the reason.
fuelle_platte "$platte"
quit_main
r=$(erwarte -a fenster -k '^QMessageBox$' -f '^Changes Not Saved$') || fail "no question at quit on the full disk"
frage=${r%% *}
frisch || fail "the program does not answer"
[ -n "$(finde -a fenster -f '^Projects$')" ] || fail "the main window closed before the question"
text=$(meldungstext)
[[ "$text" == "Your last changes could not be saved in the database."*"The disk that holds the database is full."*"Not saved: creator names."* ]] \
  || fail "the question at quit: $text"
bild beenden-volle-platte

# 4. Space is freed, then Try Again: the names are saved and the program ends.
rm -f "$platte/fueller"
klicke -a element -i "$frage" -t 'Try Again'
beendet
[ "$(wert "select length(Wert) from Voreinstellung where Feld = 'ErstellerText' and Nummer = 9")" = "250" ] \
  || fail "the creator names are not in the file after Try Again"
[ "$(wert 'pragma integrity_check')" = "ok" ] || fail "the database file is damaged"
echo "PASS: the quit on a full disk asked before the windows closed; after Try Again the names are in the file"
exit 0
