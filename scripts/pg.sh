#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for tests and demos.
#
#   source scripts/pg.sh start   # starts one, exports KORVA_PG_URI, PGHOST, PGPORT
#   bash scripts/pg.sh env       # prints the export lines of the running cluster
#   source scripts/pg.sh stop    # stops it and removes its folder
#
# The cluster lives in a temporary folder: data, log and the socket inside it,
# nothing listening on the network, a free port number for the socket's name,
# and the durability settings off (a test cluster is never kept). When the
# caller is root the server runs as the postgres system account, which owns
# the folder. KORVA_PG_URI names the database "postgres" through the socket,
# as the superuser (no password: only the folder's owner and root reach the
# socket); every other role logs in with its password (SCRAM-SHA-256).
# KORVA_PG_DIR holds the folder between start and stop. KORVA_PG_LC_MESSAGES
# (a locale scripts/setup.sh generates, es_ES.UTF-8) makes the cluster write
# its messages in that language, as a plant's server may.

pg_bin=${KORVA_PG_BIN:-/usr/lib/postgresql/15/bin}

korva_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

korva_pg_free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

korva_pg_env() {
  local dir=$1 port
  port=$(cat "$dir/port")
  export PGHOST="$dir/socket" PGPORT="$port" KORVA_PG_DIR="$dir"
  export PGUSER=${KORVA_PG_SUPERUSER:-postgres}
  export KORVA_PG_URI="postgresql:///postgres?host=$dir/socket&port=$port"
  unset PGPASSWORD PGDATABASE
}

korva_pg_start() {
  local dir port
  dir=$(mktemp -d "${TMPDIR:-/tmp}/korva-pg.XXXXXX")
  mkdir -p "$dir/socket"
  chmod 700 "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres: "$dir"
  fi
  port=$(korva_pg_free_port)
  echo "$port" >"$dir/port"
  korva_pg_as_owner "$pg_bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 \
    --locale=C.UTF-8 --lc-messages="${KORVA_PG_LC_MESSAGES:-C.UTF-8}" --no-sync >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    return 1
  }
  # The superuser logs in through the owner-only socket without a password;
  # every other role with its SCRAM-SHA-256 password.
  korva_pg_as_owner tee "$dir/data/pg_hba.conf" >/dev/null <<HBA
local all postgres trust
local all all scram-sha-256
HBA
  korva_pg_as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = ''
unix_socket_directories = '$dir/socket'
unix_socket_permissions = 0700
port = $port
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 128MB
password_encryption = scram-sha-256
CONF
  korva_pg_as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
    >/dev/null || {
    cat "$dir/server.log" >&2
    rm -rf "$dir"
    return 1
  }
  korva_pg_env "$dir"
  echo "pg: cluster in $dir, $KORVA_PG_URI" >&2
}

korva_pg_stop() {
  local dir=${1:-${KORVA_PG_DIR:-}}
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    korva_pg_as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  unset KORVA_PG_URI KORVA_PG_DIR PGHOST PGPORT PGUSER
}

case "${1:-}" in
start) korva_pg_start ;;
stop) korva_pg_stop "${2:-}" ;;
env)
  if [ -n "${KORVA_PG_DIR:-}" ]; then
    korva_pg_env "$KORVA_PG_DIR"
    printf 'export KORVA_PG_DIR=%q KORVA_PG_URI=%q PGHOST=%q PGPORT=%q PGUSER=%q\n' \
      "$KORVA_PG_DIR" "$KORVA_PG_URI" "$PGHOST" "$PGPORT" "$PGUSER"
  else
    echo "pg: no cluster (KORVA_PG_DIR is not set)" >&2
    false
  fi
  ;;
*)
  echo "usage: scripts/pg.sh start|stop|env" >&2
  false
  ;;
esac
