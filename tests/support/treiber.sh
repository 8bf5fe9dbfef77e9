# Helpers of the checks that drive the real program under a virtual X
# server with xdotool. Sourced by such a check, which calls
#
#   treiber_start "$0" "$@"
#
# first: outside the X server it skips (exit 77) without xvfb-run or
# xdotool, makes a temporary home (with the folders db and files), calls the
# check's function vorbereiten, when it has one, with its arguments after
# the program, and runs the check again inside xvfb-run as
#   <check> --inside <mac-vosket> <temporary folder> <its other arguments>
# Inside it sets prog, tmp, log and the array args (the other arguments)
# and returns. There is no window manager: windows have no title bars, and
# a click does not activate a window.
#
# The check may set nutzung (its arguments, for the usage line) before the
# call, and bilder (a folder for screenshots, see bild) after it.
# MV_SCREENS=<folder> keeps the screenshots of every check there, each in a
# folder named after the check, where the check was given none.
# MV_XVFB_DISPLAY=<n> runs on that display number; MV_TRACE=1 traces the
# check inside the X server.
#
# Screenshots and the reading of open menus come from the screen tool
# tests/core/ui/tools/bildschirm.cpp, built with the tests beside the plugin
# (or where MV_BILDSCHIRM says): nothing else is needed to make them, so a
# person gets the same pictures on a fresh machine, e.g.
#   MV_SCREENS=/tmp/bilder ctest --test-dir build -L driven
#
# Meant for an AddressSanitizer build as well: freed memory is filled, so
# that a stale read inside the framework's uninstrumented libraries crashes
# at once instead of reading old values.
#
# A check waits for states, never for a fixed time: a window appears or
# vanishes, a control shows a text, a list a number of rows, a process ends,
# a file changes. It finds controls and menu items by what they show or by
# their objectName, never at offsets from a window's corner. What the
# program shows comes from the plugin tests/support/treiber/Auskunft.cpp,
# which treiber_start loads into every program the check starts (see
# finde); a check that must see that something did not happen (no message)
# first sees the positive sign that the step ran (the dialog shows the file,
# the list its rows) and then asks the program for a fresh picture (frisch),
# so that what it did not show, it did not show after the step.
#
# Every wait is bounded by the clock, not by a count of looks: one look
# with xdotool can take most of a second when many windows exist. Every wait
# for a state has one deadline, MV_FRIST seconds (default 120): it ends as
# soon as the state holds, so the deadline costs an idle run nothing, and it
# is long enough for a loaded two-core machine and a sanitizer build, where
# one look or one step of the program can take seconds.
frist_zehntel=$((${MV_FRIST:-120} * 10))

treiber_start() {
  local check=$1
  shift
  if [ "${1:-}" != "--inside" ]; then
    prog=${1:?"usage: $check ${nutzung:-<mac-vosket>}"}
    for tool in xvfb-run xdotool; do
      if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
      fi
    done
    # The plugin that tells what the program shows: built beside the test
    # programs, or where MV_TREIBER_PLUGINS says.
    local plugins=${MV_TREIBER_PLUGINS:-$(dirname "$prog")/../testbin/treiber}
    if [ ! -f "$plugins/generic/libmvauskunft.so" ]; then
      echo "FAIL: the plugin $plugins/generic/libmvauskunft.so is not built (target mvauskunft)"
      exit 1
    fi
    # The screen tool: built beside the test programs, or where
    # MV_BILDSCHIRM says.
    local werkzeug=${MV_BILDSCHIRM:-$(dirname "$prog")/../testbin/bildschirm}
    if [ ! -x "$werkzeug" ]; then
      echo "FAIL: the screen tool $werkzeug is not built (target bildschirm)"
      exit 1
    fi
    MV_BILDSCHIRM="$(cd "$(dirname "$werkzeug")" && pwd)/$(basename "$werkzeug")"
    export MV_BILDSCHIRM
    tmp=$(mktemp -d /tmp/mv-treiber.XXXXXX)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/home/.config" "$tmp/run" "$tmp/db" "$tmp/files" "$tmp/bin" "$tmp/auskunft"
    chmod 700 "$tmp/run"
    if declare -F vorbereiten >/dev/null; then
      vorbereiten "${@:2}" || exit 1
    fi
    # A written PDF is "opened in the system's viewer": nothing opens here.
    printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/xdg-open"
    chmod +x "$tmp/bin/xdg-open"
    export PATH="$tmp/bin:$PATH"
    export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run"
    export QT_QPA_PLATFORM=xcb
    export QT_PLUGIN_PATH="$(cd "$plugins" && pwd)${QT_PLUGIN_PATH:+:$QT_PLUGIN_PATH}"
    export QT_QPA_GENERIC_PLUGINS=mvauskunft MV_TREIBER_AUSKUNFT="$tmp/auskunft"
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:max_free_fill_size=1048576:free_fill_byte=190"
    # MV_XVFB_DISPLAY picks the display number, else a free one is taken.
    # xvfb-run -a takes the first free number from its start: checks started at
    # the same moment (ctest -j) would race for one, so each starts elsewhere.
    local anzeige=(-a -n $((100 + $$ % 800)))
    [ -n "${MV_XVFB_DISPLAY:-}" ] && anzeige=(-n "$MV_XVFB_DISPLAY")
    xvfb-run "${anzeige[@]}" -s "-screen 0 1280x1024x24" bash ${MV_TRACE:+-x} "$check" --inside "$prog" "$tmp" "${@:2}"
    exit $?
  fi
  prog=$2
  tmp=$3
  args=("${@:4}")
  log="$tmp/stderr.txt"
  pid=
  bildschirm=$MV_BILDSCHIRM
  # A sanitizer build does the same work several times slower.
  rechenfaktor=1
  ldd "$prog" 2>/dev/null | grep -q libasan && rechenfaktor=10
  bilder=${MV_SCREENS:+$MV_SCREENS/$(basename "$check" .sh)}
}

# The moment $1 tenths of a second from now (default: the deadline of a
# wait for a state), in nanoseconds.
frist() {
  echo $(($(date +%s%N) + ${1:-$frist_zehntel} * 100000000))
}

# True while the moment $1 (see frist) has not come.
vor() {
  [ "$(date +%s%N)" -lt "$1" ]
}

# The first value of the first row the SQL $2 reads from the SQLite file
# $1 ("" when it reads no row), through Python's own sqlite3.
sqlite_wert() {
  python3 -c 'import sqlite3,sys; r=sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone(); print("" if r is None else r[0])' \
    "$1" "$2"
}

# A copy of the SQLite file $1 as $2, as a backup takes it while a program
# works on the file: what was committed (through Python's own sqlite3).
sqlite_kopie() {
  python3 -c 'import sqlite3,sys; q=sqlite3.connect(sys.argv[1]); z=sqlite3.connect(sys.argv[2]); q.backup(z); z.close(); q.close()' \
    "$1" "$2"
}

# Milliseconds since the moment $1 (date +%s%N).
ms_seit() {
  echo $((($(date +%s%N) - $1) / 1000000))
}

# The processor time in milliseconds (user and system, all threads) that the
# program (pid, or $1) has used so far. Other processes' load barely changes
# it, unlike the clock: a bound on what a step may cost the program is a
# bound on this time, times rechenfaktor (10 in a sanitizer build, else 1).
rechenzeit() {
  local stat felder
  stat=$(cat "/proc/${1:-$pid}/stat" 2>/dev/null) || { echo 0; return 1; }
  # The fields after the name: state is the first, utime the 12th, stime
  # the 13th.
  read -r -a felder <<<"${stat##*) }"
  echo $(((felder[11] + felder[12]) * 1000 / $(getconf CLK_TCK)))
}

# Keeps a screenshot of the whole screen as $1.png in the folder bilder,
# when the check has one (through the screen tool); a running program has
# first drawn what it shows. Fails when it cannot be written.
bild() {
  [ -n "${bilder:-}" ] || return 0
  mkdir -p "$bilder"
  laeuft && frisch
  "$bildschirm" bild "$bilder/$1.png" && return 0
  # fail keeps a screenshot itself: no second failure from there.
  [ "$1" = failure ] && return 1
  fail "the screenshot $1 could not be written"
}

# Ends every program the check started and shows their standard error.
fail() {
  local j f
  echo "FAIL: $*"
  bild failure
  for j in $(jobs -p); do kill "$j" 2>/dev/null; done
  for f in "$tmp"/*.txt; do
    [ -f "$f" ] || continue
    echo "--- standard error: ${f##*/} ---"
    cat "$f"
  done
  for f in "$tmp"/auskunft/*.txt; do
    [ -f "$f" ] || continue
    echo "--- what the program ${f##*/} showed last (windows and menu items) ---"
    grep -E '^(stand|fenster|eintrag)' "$f" | cut -c 1-160 | head -n 80
  done
  exit 1
}

# Starts the program; its standard error goes to $tmp/<$1>.txt (default:
# the log), its process id to the variable $2 (default pid).
starte() {
  "$prog" 2>>"$tmp/${1:-stderr}.txt" &
  printf -v "${2:-pid}" '%s' "$!"
}

# True while the program (pid) runs.
laeuft() {
  [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null
}

# Waits for the process $1 to end and returns its status; fails with the
# text $2 when it does not end.
warte_ende() {
  local ende anfang
  anfang=$(date +%s%N)
  ende=$(frist)
  while kill -0 "$1" 2>/dev/null && vor "$ende"; do sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "$2 (after $(ms_seit "$anfang") ms; $(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null), state $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null))"
  wait "$1"
}

# Waits until the program has ended and checks that it ended with status 0
# and without a memory error.
beendet() {
  local status
  warte_ende "$pid" "the program did not quit"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  grep -q "AddressSanitizer\|runtime error:\|shared QObject was deleted" "$log" && fail "memory error reported"
  return 0
}

# The id of the newest visible window whose title matches, waiting up to $2
# tenths of a second (default: the deadline); false at once when the
# program has ended.
window() {
  local id ende
  ende=$(frist "${2:-}")
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    laeuft && vor "$ende" || return 1
    sleep 0.1
  done
}

# Waits up to $2 tenths of a second (default: the deadline) until no
# visible window's title matches.
gone() {
  local ende
  ende=$(frist "${2:-}")
  while :; do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    vor "$ende" || return 1
    sleep 0.1
  done
}

# X Y WIDTH HEIGHT of a window.
geometry() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  echo "$X $Y $WIDTH $HEIGHT"
}

# --- what the program shows -------------------------------------------------
#
# The plugin writes, for each program (by process id), the visible windows,
# their controls and the items of open menus and menu bars to
# $tmp/auskunft/<pid>.txt, anew whenever they change while the program's
# event loop runs (see tests/support/treiber/Auskunft.cpp for the lines).

# Asks the program (pid, or $1) for a fresh picture and waits until it has
# written it: its event loop has run after the question. False when the
# program ended or did not answer.
frisch() {
  local p=${1:-$pid} ende token
  token="$(date +%s%N)-$RANDOM"
  printf '%s\n' "$token" >"$tmp/auskunft/$p.frage.neu" && mv -f "$tmp/auskunft/$p.frage.neu" "$tmp/auskunft/$p.frage"
  ende=$(frist)
  while :; do
    [ "$(head -n 1 "$tmp/auskunft/$p.txt" 2>/dev/null | cut -f 3)" = "$token" ] && return 0
    kill -0 "$p" 2>/dev/null && vor "$ende" || return 1
    sleep 0.05
  done
}

# What the program shows now that matches every condition given, one line
# each: "<X window> <x> <y> <width> <height> <flags>" (screen coordinates of
# the top-left corner), or with -o text the texts. Conditions:
#   -p PID       the program (default: pid)
#   -a KIND      fenster (a window), element (a control), eintrag (an item
#                of a menu or a menu bar) or zeile (a row of a list, as far
#                as it shows; its text the cells joined by TAB)
#   -f REGEX     the title of the window (of a control's or item's window)
#   -i ID        the X window (of a control's or item's window)
#   -k REGEX     the class (QFileDialog, QMessageBox, QMenu and QMenuBar for
#                everything derived from them)
#   -n NAME      the objectName
#   -t TEXT      the text shown, exactly (for a list: "zeilen=<rows>")
#   -T REGEX     the text shown
#   -m REGEX     the flags: e enabled, f focus, a active window, m modal
#                window in front, c checked, s opens a submenu, h the
#                marked item of a menu, g a selected row
finde() {
  local OPTIND opt p=$pid ausgabe= art= titel= id= klasse= name= text= muster= marken=
  while getopts "p:a:f:i:k:n:t:T:m:o:" opt; do
    case $opt in
      p) p=$OPTARG ;; a) art=$OPTARG ;; f) titel=$OPTARG ;; i) id=$OPTARG ;; k) klasse=$OPTARG ;;
      n) name=$OPTARG ;; t) text=$OPTARG ;; T) muster=$OPTARG ;; m) marken=$OPTARG ;; o) ausgabe=$OPTARG ;;
      *) return 2 ;;
    esac
  done
  # The text as the picture writes it.
  text=${text//\\/\\\\}
  text=${text//$'\t'/\\t}
  text=${text//$'\n'/\\n}
  [ -f "$tmp/auskunft/$p.txt" ] || return 0
  F_ART=$art F_TITEL=$titel F_ID=$id F_KLASSE=$klasse F_NAME=$name F_TEXT=$text F_MUSTER=$muster \
    F_MARKEN=$marken F_AUSGABE=$ausgabe F_MIT_TEXT=${text:+1} awk -F '\t' '
    BEGIN {
      art = ENVIRON["F_ART"]; ft = ENVIRON["F_TITEL"]; id = ENVIRON["F_ID"]; kl = ENVIRON["F_KLASSE"]
      nm = ENVIRON["F_NAME"]; tx = ENVIRON["F_TEXT"]; mt = ENVIRON["F_MIT_TEXT"]; mu = ENVIRON["F_MUSTER"]
      mk = ENVIRON["F_MARKEN"]; aus = ENVIRON["F_AUSGABE"]
    }
    $1 == "stand" { next }
    $1 == "fenster" { titel = $10 }
    {
      if (art != "" && $1 != art) next
      if (ft != "" && titel !~ ft) next
      if (id != "" && $2 != id) next
      if (kl != "" && $3 !~ kl) next
      if (nm != "" && $4 != nm) next
      if (mt != "" && $10 != tx) next
      if (mu != "" && $10 !~ mu) next
      if (mk != "" && $9 !~ mk) next
      if (aus == "text") print $10
      else print $2, $5, $6, $7, $8, ($9 == "" ? "-" : $9)
    }' "$tmp/auskunft/$p.txt"
}

# The program of a finde condition list (-p, else pid).
finde_pid() {
  local OPTIND opt p=$pid
  while getopts "p:a:f:i:k:n:t:T:m:o:" opt; do [ "$opt" = p ] && p=$OPTARG; done
  echo "$p"
}

# Waits (-z: up to so many tenths of a second, given first; default the
# deadline) until the program shows what finde's conditions (the other
# arguments) name, and prints the first match; false when it does not come
# or the program has ended.
erwarte() {
  local zeit=$frist_zehntel ende p r
  [ "${1:-}" = -z ] && { zeit=$2; shift 2; }
  p=$(finde_pid "$@")
  ende=$(frist "$zeit")
  while :; do
    r=$(finde "$@" | head -n 1)
    [ -n "$r" ] && { echo "$r"; return 0; }
    kill -0 "$p" 2>/dev/null && vor "$ende" || return 1
    sleep 0.05
  done
}

# Waits (-z: up to so many tenths, given first) until the program no longer
# shows what the conditions name (true at once when it has ended).
kein() {
  local zeit=$frist_zehntel ende p
  [ "${1:-}" = -z ] && { zeit=$2; shift 2; }
  p=$(finde_pid "$@")
  ende=$(frist "$zeit")
  while [ -n "$(finde "$@")" ]; do
    kill -0 "$p" 2>/dev/null || return 0
    vor "$ende" || return 1
    sleep 0.05
  done
}

# Clicks the middle of the enabled control or menu item that the finde
# conditions name, once it shows; fails when it does not.
klicke() {
  local r x y w h
  r=$(erwarte -m e "$@") || fail "nothing to click: $*"
  read -r _ x y w h _ <<<"$r"
  click $((x + w / 2)) $((y + h / 2))
}

# Chooses an item of the menu bar of the window whose title matches $1 by
# what the items show: menue '^Projects$' File Import 'Excel...'. With -b
# NAME first, a screenshot NAME is kept while the last item is marked.
# Menus and submenus open by clicks.
menue() {
  local schuss= r x y w h
  [ "${1:-}" = -b ] && { schuss=$2; shift 2; }
  local fenster=$1
  shift
  klicke -a eintrag -f "$fenster" -k '^QMenuBar$' -t "$1"
  shift
  while [ $# -gt 0 ]; do
    r=$(erwarte -a eintrag -k '^QMenu$' -t "$1" -m e) || fail "no enabled menu item \"$1\""
    read -r _ x y w h _ <<<"$r"
    if [ $# -eq 1 ] && [ -n "$schuss" ]; then
      xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))
      erwarte -a eintrag -k '^QMenu$' -t "$1" -m h >/dev/null || fail "the menu item \"$1\" is not marked"
      bild "$schuss"
    fi
    click $((x + w / 2)) $((y + h / 2))
    shift
  done
}

# Waits up to $1 tenths of a second (default: the deadline) until a fresh
# picture of the program (pid, or $2) shows neither a progress window nor a
# file dialog nor an open menu: what the last step started has ended.
ruhig() {
  local ende p=${2:-$pid}
  ende=$(frist "${1:-}")
  while :; do
    frisch "$p" || return 1
    [ -z "$(finde -p "$p" -a fenster -k '^(FortschrittFenster|QFileDialog|QMenu)$')" ] && return 0
    vor "$ende" || return 1
    sleep 0.05
  done
}

# The number of rows the list named $2 (default Hauptliste) shows in the
# window whose title matches $1.
zeilen() {
  local t
  t=$(finde -a element -f "$1" -n "${2:-Hauptliste}" -o text | head -n 1)
  echo "${t#zeilen=}"
}

# Waits up to $1 tenths of a second (default: the deadline) for a message
# box of the program (pid, or $2) and prints its X window; false when none
# comes.
meldung() {
  local r
  r=$(erwarte -z "${1:-$frist_zehntel}" -p "${2:-$pid}" -a fenster -k '^QMessageBox$') || return 1
  echo "${r%% *}"
}

# The text of the message box of the program (pid, or $1).
meldungstext() {
  finde -p "${1:-$pid}" -a element -k QLabel -n qt_msgbox_label -o text | head -n 1
}

# Makes the window $1 (of the program pid, or $2) the active one, as a
# click would with a window manager, and waits until the program has taken
# it so.
aktiviere() {
  local ende
  xdotool windowfocus --sync "$1" 2>/dev/null
  erwarte -p "${2:-$pid}" -a fenster -i "$1" -m a >/dev/null || fail "window $1 did not become the active one"
  ende=$(frist)
  until [ "$(xdotool getwindowfocus)" = "$1" ]; do
    vor "$ende" || fail "window $1 did not get the keyboard"
    sleep 0.05
  done
}

click() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  # A move --sync to where the pointer already is waits for a move that
  # never comes.
  [ "$X" = "$1" ] && [ "$Y" = "$2" ] || xdotool mousemove --sync "$1" "$2"
  xdotool click 1
}

# The geometry of the window under the mouse pointer.
under_mouse() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  geometry "$WINDOW"
}

# Types a path into the file dialog whose title matches $1 (any title when
# empty) and accepts it; T_RETURN is the moment of the Return, R_RETURN the
# program's processor time then (rechenzeit).
file_dialog() {
  local r id titel=()
  [ -n "$1" ] && titel=(-f "$1")
  r=$(erwarte -a fenster -k '^QFileDialog$' "${titel[@]}") || fail "no file dialog \"$1\""
  id=${r%% *}
  aktiviere "$id"
  erwarte -a element -i "$id" -n fileNameEdit -m f >/dev/null || fail "the file dialog's name field has no focus"
  # On a busy machine a typed key can go astray (the name field's completer
  # opens and closes as the path grows); the field is read back, and typed
  # again, as a user would, when it has shown another text for 2 s.
  local feld vorher= still=0 versuch=1 ende
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$2"
  ende=$(frist)
  while feld=$(finde -a element -i "$id" -n fileNameEdit -o text | head -n 1); [ "$feld" != "$2" ]; do
    vor "$ende" || fail "the file dialog did not take the path $2 (its name field shows \"$feld\")"
    if [ "$feld" = "$vorher" ]; then still=$((still + 1)); else still=0; vorher=$feld; fi
    if [ $still -ge 40 ] && [ $versuch -lt 3 ]; then
      echo "the file dialog's name field shows \"$feld\"; typed again" >&2
      versuch=$((versuch + 1)) still=0
      xdotool key --clearmodifiers ctrl+a
      xdotool type --delay 10 "$2"
    fi
    sleep 0.05
  done
  R_RETURN=$(rechenzeit)
  xdotool key Return
  T_RETURN=$(date +%s%N)
}

# First start: creates the database $1 in the choose-database window (shown
# without the splash behind it); sets main.
erster_start() {
  window '^Choose database$' >/dev/null || fail "no choose-database window"
  frisch || fail "the program does not answer"
  [ -z "$(finde -a fenster -f 'ber\.\.\.$')" ] || fail "the splash is still open"
  klicke -a element -f '^Choose database$' -n Neu
  file_dialog '^New database$' "$1"
  main=$(window '^Projects$') || fail "no main window after the first start"
}

# The main window: sets main, its place and size mx my mw mh and the height
# of its menu bar bar; fails with "no main window $1" when there is none.
hauptfenster() {
  local r y h
  main=$(window '^Projects$') || fail "no main window${1:+ $1}"
  read -r mx my mw mh <<<"$(geometry "$main")"
  r=$(erwarte -a eintrag -i "$main" -k '^QMenuBar$') || fail "no menu bar in the main window${1:+ $1}"
  read -r _ _ y _ h _ <<<"$r"
  bar=$((y + h - my))
}

# File > Quit of the main window.
quit_main() {
  hauptfenster "before quitting"
  menue '^Projects$' File Quit
}

# In the edit window whose title matches $1: types $2 at the end of the
# title field, checks that the field shows $3 (default $2), and stores
# through the window's OK; waits until the window has closed.
titel_speichern() {
  klicke -a element -f "$1" -n Titel
  erwarte -a element -f "$1" -n Titel -m f >/dev/null || fail "the title field has no focus"
  xdotool key --clearmodifiers End
  xdotool type --delay 10 "$2"
  erwarte -a element -f "$1" -n Titel -t "${3:-$2}" >/dev/null || fail "the title was not typed"
  klicke -a element -f "$1" -n OK
  gone "$1" || fail "the edit window did not close"
}

# Inserts an item titled $1 through the main window's Insert and the
# editor's Insert button, and waits until the main list shows it; $2 says
# which main window, for a failure.
neues_item() {
  local vorher
  hauptfenster "${2:-}"
  vorher=$(zeilen '^Projects$')
  klicke -a element -f '^Projects$' -n Einfuegen
  window '^Insert Project$' >/dev/null || fail "no edit window"
  titel_speichern '^Insert Project$' "$1"
  erwarte -a element -f '^Projects$' -n Hauptliste -t "zeilen=$((${vorher:-0} + 1))" >/dev/null \
    || fail "the main list does not show the new item"
}

# --- Open menus, found by what they show ----------------------------------
# The window of an open menu carries the menu's text as its name ("File",
# "Local database"), so window and gone find it. What it shows is read by
# the screen tool (bildschirm).

# The rows of text of the open menu named $1 (a pattern), top to bottom,
# one line each: "<middle y> <contrast>". An enabled item's text has a
# contrast of 110 or more (dark on the menu, light on the highlighted
# row), a disabled item's grey text less than 100. Waits for the menu, and
# until two reads in a row agree (a menu just shown may not be drawn yet);
# false without it.
menue_zeilen() {
  local id X Y W H ende jetzt vorher=
  id=$(window "$1") || return 1
  read -r X Y W H <<<"$(geometry "$id")"
  ende=$(frist)
  while :; do
    jetzt=$("$bildschirm" zeilen "$X" "$Y" "$W" "$H")
    if [ -n "$jetzt" ] && [ "$jetzt" = "$vorher" ]; then
      echo "$jetzt"
      return 0
    fi
    vor "$ende" || return 1
    vorher=$jetzt
  done
}

# "enabled" or "disabled": the state the $2-th row (1 is the first, "last"
# the last) of the open menu $1 shows; fails without that menu or row.
menue_zustand() {
  local zeile
  zeile=$(menue_zeilen "$1" | sed -n "${2/last/\$}p")
  [ -n "$zeile" ] || fail "the menu \"$1\" shows no row $2"
  if [ "${zeile#* }" -ge 110 ]; then echo enabled; else echo disabled; fi
}

# Clicks the middle of the $2-th row (or "last") of the open menu $1.
menue_klick() {
  local id X Y W H y
  id=$(window "$1") || fail "no open menu \"$1\""
  read -r X Y W H <<<"$(geometry "$id")"
  y=$(menue_zeilen "$1" | sed -n "${2/last/\$}p" | cut -d' ' -f1)
  [ -n "$y" ] || fail "the menu \"$1\" shows no row $2"
  # A move --sync to where the pointer already is would wait for ever.
  if [ "$(xdotool getmouselocation | cut -d' ' -f1,2)" = "x:$((X + W / 2)) y:$y" ]; then
    xdotool click 1
  else
    xdotool mousemove --sync $((X + W / 2)) "$y" click 1
  fi
}

# True when the open menu $1 lies inside the window $2: the menu belongs to
# that window's bar.
menue_von() {
  local id X Y FX FY FW FH
  id=$(window "$1") || return 1
  read -r X Y _ _ <<<"$(geometry "$id")"
  read -r FX FY FW FH <<<"$(geometry "$2")"
  [ "$X" -ge "$FX" ] && [ "$X" -lt $((FX + FW)) ] && [ "$Y" -ge "$FY" ] && [ "$Y" -lt $((FY + FH)) ]
}

# Mounts a small tmpfs ($2, default 2m) on the folder $1 (made if missing)
# for the rest of the check and unmounts it at its end; exits 77 (skipped)
# where mounting is not allowed (the tests mount as root). Meant for
# vorbereiten, which runs outside the X server.
kleine_platte() {
  mkdir -p "$1"
  if ! mount -t tmpfs -o "size=${2:-2m}" tmpfs "$1" 2>/dev/null; then
    echo "SKIP: a small tmpfs cannot be mounted here"
    exit 77
  fi
  trap "umount '$1' 2>/dev/null; rm -rf '$tmp'" EXIT
}

# Fills the filesystem of the folder $1 with the file $1/fueller, to the
# last block; fails when nothing could be written.
fuelle_platte() {
  dd if=/dev/zero of="$1/fueller" bs=64k 2>/dev/null
  [ -s "$1/fueller" ] || fail "the disk $1 could not be filled"
  [ "$(df --output=avail -B1 "$1" | tail -n 1 | tr -d ' ')" -lt 4096 ] || fail "the disk $1 is not full"
}
