#!/usr/bin/env bash
# Drives the real program under a virtual X server: while an import dialog
# is open, its own menu bar runs nothing that switches the database or
# changes the preferences.
#
# First, in the main window's bar, File > Local database > New... and
# Edit > Preferences... show enabled (the reading of the menus sees an
# enabled item). Then each import dialog (File, XML, Excel, Clipboard) is
# opened from the main window's File > Import and, in the dialog's own bar:
#   - File > Local database shows New... and Open... disabled; a click on
#     New... leaves the menu open (Left and Right close and open the
#     submenu again: the click ran nothing);
#   - Edit > Preferences... shows disabled; a click on it leaves the menu
#     open (Left moves on to the File menu);
#   - Quit shows disabled, and its shortcut Ctrl+Q does nothing;
#   - File > Close shows enabled and closes the dialog. Commands run in the
#     order they were chosen, and a database or preferences window would
#     hold the ones after it: the dialog closing, with no such window shown
#     and the program still running, shows that nothing chosen before ran.
# Afterwards the main window's New... and Preferences... show enabled again,
# and File > Quit ends the program with status 0.
#
#   modalmenues.sh <mac-vosket> [folder for screenshots]
#
# The menus are read from the screen by the screen tool (bildschirm, see
# tests/support/treiber.sh). With a folder, screenshots of the open menus
# are written there, and one named "failure" when the check fails.
# MV_XVFB_DISPLAY=<n> runs on that display number. Exits 77 (skipped) when
# xvfb-run or xdotool is missing (tests/support/treiber.sh).
set -uo pipefail

source "$(dirname "$0")/../../support/treiber.sh"
nutzung="<mac-vosket> [screenshots]"
treiber_start "$0" "$@"
bilder=${args[0]:-$bilder}

# Opens the menu whose title key is $2 (f File, e Edit) in the bar of the
# window $1 and waits for it; the menu window's name is $3.
oeffne_menue() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key "alt+$2"
  window "^$3\$" >/dev/null || fail "the menu $3 did not open"
  menue_von "^$3\$" "$1" || fail "the menu $3 that opened is not the one of window $1"
}

# Closes every open menu.
schliesse_menues() {
  xdotool key Escape Escape
  gone '^Local database$' && gone '^File$' && gone '^Edit$' || fail "the menus did not close"
}

# The main window's File > Local database > New... and Edit >
# Preferences...: both must show $1 (enabled or disabled).
hauptfenster_zeigt() {
  local zustand
  oeffne_menue "$main" f File
  menue_klick '^File$' 1
  window '^Local database$' >/dev/null || fail "the main window's Local database submenu did not open"
  zustand=$(menue_zustand '^Local database$' 1)
  [ "$zustand" = "$1" ] || fail "the main window's File > Local database > New... shows $zustand, not $1"
  schliesse_menues
  oeffne_menue "$main" e Edit
  zustand=$(menue_zustand '^Edit$' last)
  [ "$zustand" = "$1" ] || fail "the main window's Edit > Preferences... shows $zustand, not $1"
  schliesse_menues
  echo "main window: New... and Preferences... show $1"
}

# Checks the import dialog that File > Import > item $1 opens, titled $2;
# $3 names its screenshots.
pruefe_dialog() {
  local dialog zustand
  oeffne_menue "$main" f File
  menue_klick '^File$' 8
  window '^Import$' >/dev/null || fail "the Import submenu did not open"
  menue_klick '^Import$' "$1"
  dialog=$(window "^$2\$") || fail "no dialog \"$2\""

  # File > Local database > New... and Open...: disabled, and a click runs
  # nothing.
  oeffne_menue "$dialog" f File
  menue_klick '^File$' 1
  window '^Local database$' >/dev/null || fail "$2: the Local database submenu did not open"
  menue_von '^Local database$' "$dialog" || fail "$2: the Local database submenu is not the dialog's"
  for zeile in 1 2; do
    zustand=$(menue_zustand '^Local database$' "$zeile")
    [ "$zustand" = disabled ] || fail "$2: File > Local database, row $zeile shows $zustand"
  done
  bild "$3-lokale-datenbank"
  menue_klick '^Local database$' 1
  xdotool key Left
  gone '^Local database$' || fail "$2: the submenu did not close on Left"
  xdotool key Right
  window '^Local database$' >/dev/null || fail "$2: the click on New... closed the menus: it ran"
  window '^File$' >/dev/null || fail "$2: the File menu is gone"
  zustand=$(menue_zustand '^File$' last)
  [ "$zustand" = disabled ] || fail "$2: File > Quit shows $zustand"
  schliesse_menues

  # Edit > Preferences...: disabled, and a click runs nothing.
  oeffne_menue "$dialog" e Edit
  zustand=$(menue_zustand '^Edit$' last)
  [ "$zustand" = disabled ] || fail "$2: Edit > Preferences... shows $zustand"
  bild "$3-bearbeiten"
  menue_klick '^Edit$' last
  xdotool key Left
  gone '^Edit$' || fail "$2: the click on Preferences... closed no menu and Left did not move on"
  window '^File$' >/dev/null || fail "$2: the click on Preferences... closed the menus: it ran"
  menue_von '^File$' "$dialog" || fail "$2: Left did not move on to the dialog's File menu"
  schliesse_menues

  # Quit's shortcut does nothing; File > Close closes the dialog.
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key ctrl+q
  oeffne_menue "$dialog" f File
  zustand=$(menue_zustand '^File$' 3)
  [ "$zustand" = enabled ] || fail "$2: File > Close shows $zustand"
  menue_klick '^File$' 3
  gone "^$2\$" || fail "$2: File > Close did not close the dialog"
  for fenster in 'New database' 'Open database' Preferences 'Choose database'; do
    [ -z "$(xdotool search --onlyvisible --name "^$fenster\$" 2>/dev/null)" ] \
      || fail "$2: the window \"$fenster\" opened from the dialog's menu bar"
  done
  laeuft || fail "$2: the program ended"
  window '^Projects$' >/dev/null || fail "$2: the main window is gone"
  echo "$2: New..., Open..., Preferences... and Quit disabled and ran nothing; Close closed it"
}

starte
erster_start "$tmp/db/Modal.rsd"
hauptfenster "after the first start"

hauptfenster_zeigt enabled
pruefe_dialog 1 'Import from file' datei
pruefe_dialog 2 'Import from XML-File' xml
pruefe_dialog 3 'Import from Excel' excel
pruefe_dialog 4 'Import from Clipboard' clipboard
hauptfenster_zeigt enabled

# File > Quit of the main window.
oeffne_menue "$main" f File
menue_klick '^File$' last
beendet

echo "PASS: no import dialog's menu bar switched the database or opened the preferences"
exit 0
