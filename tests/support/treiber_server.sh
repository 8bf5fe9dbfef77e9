# Helpers of the driven checks that run the real program on a PostgreSQL
# server of their own, with those of treiber.sh (sourced here). Such a check
# takes the program, the tool serverdatenbank and a folder for screenshots,
# and calls treiber_server_start in place of treiber_start. Outside the X
# server, vorbereiten starts the server as user postgres from a temporary
# folder (stopped and removed when the check ends), makes a role and a
# database of the program (through serverdatenbank), writes the preference
# file that makes the program open it, and the password into libpq's
# password file of the check's home; it exits 77 (skipped) without
# PostgreSQL or root. Inside, server_stopp, server_start and wert work on
# that server.

source "$(dirname "${BASH_SOURCE[0]}")/treiber.sh"
nutzung="<mac-vosket> <serverdatenbank> [screenshot folder]"

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

als_postgres() {
  (cd / && runuser -u postgres -- "$@")
}

# The server of the check ($pg, $port; see vorbereiten), stopped as an
# administrator does (every session is ended) and started again; each
# returns once it is done.
server_stopp() {
  als_postgres "$pgbin/pg_ctl" -D "$pg/data" -w -t 120 -m fast stop >/dev/null
}
server_start() {
  als_postgres "$pgbin/pg_ctl" -D "$pg/data" -w -t 120 -l "$pg/server.log" \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $pg -c fsync=off" start >/dev/null
}

# A value of the check's database, asked as postgres through the socket.
wert() {
  als_postgres psql -h "$pg" -p "$port" -d mvtest -tAc "$1"
}

# Outside the X server: the server with a role, a database of the program
# (made by serverdatenbank, which also writes the preference file naming
# it) and the password in libpq's password file of the check's home.
vorbereiten() {
  local werkzeug=${1:?"usage: $0 $nutzung"} passwort i
  if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ]; then
    echo "SKIP: PostgreSQL is not installed"
    exit 77
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the check's server runs as user postgres, which needs root"
    exit 77
  fi
  pg=$(mktemp -d /tmp/mv-treiber-pg.XXXXXX)
  chmod 755 "$pg"
  chown postgres "$pg"
  trap "als_postgres '$pgbin/pg_ctl' -D '$pg/data' -m immediate stop >/dev/null 2>&1; rm -rf '$pg' '$tmp'" EXIT
  port=
  for i in $(seq 1 50); do
    i=$((20000 + RANDOM % 30000))
    if ! (exec 3<>/dev/tcp/127.0.0.1/$i) 2>/dev/null; then port=$i; break; fi
  done
  [ -n "$port" ] || { echo "FAIL: no free port"; return 1; }
  als_postgres "$pgbin/initdb" -D "$pg/data" --auth-local=trust --auth-host=scram-sha-256 -E UTF8 \
    --locale=C.UTF-8 --no-sync >"$pg/initdb.log" 2>&1 || { cat "$pg/initdb.log"; return 1; }
  server_start || { cat "$pg/server.log"; return 1; }
  passwort="mv-$RANDOM-$RANDOM-$$"
  als_postgres psql -h "$pg" -p "$port" -d postgres -v ON_ERROR_STOP=1 -q \
    -c "create role mvtest login password '$passwort'" -c "create database mvtest owner mvtest" >/dev/null \
    || return 1
  "$werkzeug" "$tmp/home/.config/Mac-Vosket (Pref.)" 127.0.0.1 "$port" mvtest mvtest "$passwort" || return 1
  printf '127.0.0.1:%s:mvtest:mvtest:%s\n' "$port" "$passwort" >"$tmp/home/.pgpass"
  chmod 600 "$tmp/home/.pgpass"
  printf 'pg=%q\nport=%q\n' "$pg" "$port" >"$tmp/server.env"
}

# treiber_start of a check on the server: inside the X server it knows the
# server of vorbereiten ($pg, $port) as well.
treiber_server_start() {
  treiber_start "$@"
  source "$tmp/server.env"
  bilder=${args[1]:-$bilder}
}
