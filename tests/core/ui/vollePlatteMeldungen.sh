#!/usr/bin/env bash
# Drives the real program on a database file whose disk is full, under a
# virtual X server: the database lies on a small tmpfs the check mounts (as
# root; skipped elsewhere). File > Local database > New... on the full disk
# makes no file, says "Imposible to create database." and why, and the
# database that was open stays open. (File > Page setup... is not driven:
# Qt's page setup dialog opens only for a printer of the system, which the
# virtual server's machine need not have; tst_einstellungsfehler answers it
# by script.)
#
#   vollePlatteMeldungen.sh <path of mac-vosket> [folder for screenshots]
#
# With a folder, the message is kept there as "neue-datenbank-volle-platte.png".
# Exits 77 (skipped) when xvfb-run or xdotool is missing or no tmpfs can be
# mounted (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
nutzung="<mac-vosket> [screenshot folder]"
vorbereiten() {
  kleine_platte "$tmp/platte" 2m
}
treiber_start "$0" "$@"
bilder=${args[0]:-$bilder}

platte="$tmp/platte"
db="$platte/Projects.rsd"

wert() {
  sqlite_wert "$db" "$1"
}

# The message box that comes: its text must be $1 (line breaks as \n, as
# meldungstext shows them); kept as $2, answered OK.
meldung_ok() {
  local id text
  id=$(meldung) || fail "no message: expected \"$1\""
  frisch || fail "the program does not answer"
  text=$(meldungstext)
  [ "$text" = "$1" ] || fail "the message: \"$text\", expected \"$1\""
  bild "$2"
  aktiviere "$id"
  xdotool key Return
  kein -a fenster -k '^QMessageBox$' || fail "the message did not answer OK"
}

# 1. The database on the small disk, then the disk is full.
starte
erster_start "$db"
ruhig || fail "the program did not settle after the first start"
fuelle_platte "$platte"

# 2. File > Local database > New... on the full disk: no file, the reason,
#    and the database that was open is still the open one.
menue '^Projects$' File 'Local database' 'New...'
file_dialog '^New database$' "$platte/Neu.rsd"
meldung_ok 'Imposible to create database.\n\nThe disk that holds the database is full.' \
  neue-datenbank-volle-platte
hauptfenster "after the failed creation"
ls -A "$platte" | grep -qv '^\(Projects\.rsd\|Projects\.rsd-journal\|fueller\)$' \
  && fail "the failed creation left files: $(ls -A "$platte" | tr '\n' ' ')"

# 3. Space again; the program quits and its database is whole.
rm -f "$platte/fueller"
quit_main
beendet
[ "$(wert 'pragma integrity_check')" = "ok" ] || fail "the database file is damaged"
echo "PASS: a new database on a full disk said why it was not made; the open database stayed open"
exit 0
