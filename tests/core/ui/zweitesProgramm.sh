#!/usr/bin/env bash
# Drives two copies of the real program on one local database file, under a
# virtual X server: the first creates the database, quits and starts again
# on it (the preference file names it); while it runs, a second copy starts
# on the same file. The second must say that the database is in use by
# another program, then show the choose-database window, and end through its
# Quit without having changed the file. The first then inserts an item and
# quits normally; the item is in the file.
#
#   zweitesProgramm.sh <path of mac-vosket> [folder for screenshots]
#
# With a folder, screenshots of the second program's message and of the
# choose-database window after it are written there as
# "zweites-programm.png" and "zweites-programm-waehlen.png". MV_DISPLAY (or
# MV_XVFB_DISPLAY) chooses the virtual server's
# display number (else a free one). Exits 77 (skipped) when xvfb-run or
# xdotool is missing (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
nutzung="<mac-vosket> [screenshot folder]"
[ -n "${MV_DISPLAY:-}" ] && export MV_XVFB_DISPLAY=$MV_DISPLAY
treiber_start "$0" "$@"
bilder=${args[0]:-$bilder}

db="$tmp/db/Projects.rsd"
pid2=""

count() {
  sqlite_wert "$db" "$1"
}

# 1. The first copy creates the database in the choose-database window and
#    quits, so that the preference file names it.
starte erste
erster_start "$db"
ruhig || fail "the first copy did not settle after the first start"
quit_main
warte_ende "$pid" "the first copy did not end" || fail "the first copy ended with status $?"

# 2. The first copy starts again on the file and keeps running.
starte erste2
window '^Projects$' >/dev/null || fail "no main window after the second start"
ruhig || fail "the first copy did not settle after its second start"
before=$(count "select count(*) from Voreinstellung")

# 3. A second copy starts on the same file. Its first window besides the
#    splash must be the message, not the choose-database window.
starte zweite pid2
r=$(erwarte -p "$pid2" -a fenster -k '^(QMessageBox|WaehleDB)$') || fail "the second copy showed no window"
box=${r%% *}
[ -z "$(finde -p "$pid2" -a fenster -k '^WaehleDB$')" ] \
  || fail "the second copy showed the choose-database window without a message"
text=$(meldungstext "$pid2")
[[ "$text" == *"in use by another program"* ]] || fail "the second copy's message: $text"
bild zweites-programm
aktiviere "$box" "$pid2"
xdotool key Return
chooser=$(window '^Choose database$') || fail "no choose-database window after the message"
kein -p "$pid2" -a fenster -k '^QMessageBox$' || fail "the message did not close"
bild zweites-programm-waehlen
klicke -p "$pid2" -a element -f '^Choose database$' -n Beenden
warte_ende "$pid2" "the second copy did not end" || fail "the second copy ended with status $?"
pid2=""
# Its debug log (it began the shared log file anew) tells why.
grep -q "The database is in use by another program" "$HOME/.config/MacVosketLog.txt" \
  || fail "the second copy did not find the database in use"
grep -q "AktualisiereDB failed" "$HOME/.config/MacVosketLog.txt" && fail "the second copy tried the upgrade"
after=$(count "select count(*) from Voreinstellung")
[ -n "$before" ] && [ "$after" = "$before" ] \
  || fail "the second copy changed the preference rows ($before before, $after after)"

# 4. The first copy works on: an item, then Quit.
neues_item "Item of the first copy" "of the first copy"
quit_main
warte_ende "$pid" "the first copy did not end" || fail "the first copy ended with status $?"

n=$(count "select count(*) from Projekte where Titel = 'Item of the first copy'")
[ "$n" = "1" ] || fail "the first copy's item was not stored (found $n)"
[ "$(count 'pragma integrity_check')" = "ok" ] || fail "the database file is damaged"
echo "PASS: the second copy said that the database is in use and ended through the choose-database window;" \
  "the first stored its item"
exit 0
