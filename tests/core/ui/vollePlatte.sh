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
# "beenden-volle-platte.png" (ImageMagick's import). MV_DISPLAY (or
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
bilder=${args[0]:-}

platte="$tmp/platte"
db="$platte/Projects.rsd"
name=$(printf 'N%.0s' $(seq 1 250))

wert() {
  python3 -c 'import sqlite3,sys; r=sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone(); print("" if r is None else r[0])' \
    "$db" "$1"
}

# 1. The database on the small disk.
starte
erster_start "$db"

# 2. "Change menu" in the main window's creator pop-up: nine long names,
#    written to the database and pending there.
hauptfenster "after the first start"
click $((mx + 332)) $((my + bar + 29))
xdotool key End Return
namen=$(window '^Texts for creators$') || fail "no creator names dialog"
xdotool windowfocus --sync "$namen" 2>/dev/null
xdotool type --delay 2 "$name"
xdotool key ctrl+a ctrl+c
for i in 2 3 4 5 6 7 8 9; do xdotool key Tab ctrl+v; done
xdotool key Return
gone '^Texts for creators$' || fail "the creator names dialog did not close"
[ -z "$(wert "select Wert from Voreinstellung where Feld = 'ErstellerText' and Nummer = 9")" ] \
  || fail "the names were committed at once"

# 3. The disk is full; File > Quit.
fuelle_platte "$platte"
quit_main
frage=$(window '^Changes Not Saved$') || fail "no question at quit on the full disk"
# The windows are still open while the question is shown.
[ -n "$(xdotool search --onlyvisible --name '^Projects$' 2>/dev/null)" ] \
  || fail "the main window closed before the question"
bild beenden-volle-platte
grep -q "database or disk is full" "$HOME/.config/MacVosketLog.txt" || fail "the log does not name the full disk"

# 4. Space is freed, then Try Again: the names are saved and the program ends.
rm -f "$platte/fueller"
xdotool windowfocus --sync "$frage" 2>/dev/null
xdotool key Return
beendet
[ "$(wert "select length(Wert) from Voreinstellung where Feld = 'ErstellerText' and Nummer = 9")" = "250" ] \
  || fail "the creator names are not in the file after Try Again"
[ "$(wert 'pragma integrity_check')" = "ok" ] || fail "the database file is damaged"
echo "PASS: the quit on a full disk asked before the windows closed; after Try Again the names are in the file"
exit 0
