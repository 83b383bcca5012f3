#!/usr/bin/env bash
# Sets everything up, builds, creates the demo database when it is missing and
# runs the main job: a sample query through korva-sql, the analytic and the
# synthetic dispatch report of one load list written as PDFs by
# korva-expedicao (paths and page counts printed), then the host program
# korva-host with the dispatch report.
#
#   bash scripts/run.sh            # on the demo database file
#   bash scripts/run.sh --server   # on a throwaway PostgreSQL cluster
#
# With --server it starts a cluster of its own (scripts/pg.sh: a temporary
# folder, a socket inside it, nothing listening on the network), builds the
# demo database "korva" on it, runs the same job against it and stops the
# cluster on exit, whatever happens.
#
# It builds only what the job runs, in the order it runs it: the three
# programs without a window first (the PDFs come before the host is built),
# then korva-host and the module. Tests and benchmarks are built by
# scripts/test.sh and scripts/build.sh.
#
# Environment: BUILD_DIR (default build/), KORVA_DEMO_DB (default
# $BUILD_DIR/demo.db), KORVA_DEMO_BOXES (default 2000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server=false
case "${1:-}" in
--server) server=true ;;
"") ;;
*)
  echo "usage: bash scripts/run.sh [--server]" >&2
  exit 2
  ;;
esac
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" korva-sql korva-demodb korva-expedicao
build=${BUILD_DIR:-$root/build}
bin="$build/bin"

if $server; then
  # shellcheck source=pg.sh
  source "$root/scripts/pg.sh" start
  trap 'korva_pg_stop "$KORVA_PG_DIR"' EXIT
  createdb korva
  db="postgresql:///korva?host=$PGHOST&port=$PGPORT"
  # korva-demodb writes the credentials beside where it runs; those of an
  # earlier cluster are stale.
  (cd "$build" && "$bin/korva-demodb" "$db" --boxes "${KORVA_DEMO_BOXES:-2000}" --replace)
  credentials="$build/korva.credentials"
  pdf_prefix="$build/expedicao-servidor"
else
  db=${KORVA_DEMO_DB:-$build/demo.db}
  credentials="$db.credentials"
  pdf_prefix="$build/expedicao"
  # A demo database of an older version holds no grants for its users: made anew.
  if [ -f "$db" ] && ! "$bin/korva-sql" --db "$db" --user DEMO --password-file "$credentials" \
      "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO" >/dev/null 2>&1; then
    echo "Recreating $db: DEMO cannot read it (made by an older version)"
    rm -f "$db" "$db-wal" "$db-shm" "$credentials"
  fi
  if [ ! -f "$db" ]; then
    # Credentials left without their database are stale: replaced.
    "$bin/korva-demodb" "$db" --boxes "${KORVA_DEMO_BOXES:-2000}" --replace
  fi
fi

# Runs SQL as DEMO with the role KORVA_USER enabled by its password, as the
# ERP's sessions are; the password goes through standard input, never the
# command line.
demo_sql() {
  local role_password
  role_password=$(sed -n 's/^role_password=//p' "$credentials")
  printf 'SET ROLE KORVA_USER IDENTIFIED BY %s\n/\n%s\n/\n' "$role_password" "$2" |
    "$bin/korva-sql" --db "$db" --user DEMO --password-file "$credentials" $1 |
    sed '1{/row(s) affected/{N;d}}'
}

echo "Dispatched boxes per company (user DEMO):"
demo_sql "" "
SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, COUNT(*) CAIXAS, ROUND(SUM(IPL.PESO), 3) PESO_KG
  FROM KORVA_FIS.EMPRESA E, KORVA_VEN.PEDIDO PED, KORVA_VEN.ITEM_PEDIDO ITP,
       KORVA_VEN.ITEM_PEDIDO_LOTE IPL
 WHERE PED.CODIGO_EMPRESA = E.CODIGO_EMPRESA
   AND ITP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO
   AND IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO
 GROUP BY E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
 ORDER BY E.CODIGO_EMPRESA"

# The first load list of company 1, as PDFs, with no window.
load_list=$(demo_sql --csv \
  "SELECT MIN(PED.SEQUENCIAL_ROMANEIO) ROMANEIO FROM KORVA_VEN.PEDIDO PED
    WHERE PED.CODIGO_EMPRESA = 1 AND PED.SEQUENCIAL_ROMANEIO IS NOT NULL" | sed -n 2p)
echo "Dispatch report of load list $load_list (company 1), written by korva-expedicao:"
for kind in analitico sintetico; do
  extra=()
  [ "$kind" = sintetico ] && extra=(--synthetic)
  "$bin/korva-expedicao" --db "$db" --user DEMO --password-file "$credentials" --company 1 \
    --load-list "$load_list" "${extra[@]}" --pdf "$pdf_prefix-$kind.pdf"
done

bash "$root/scripts/build.sh" korva-host korva_expedicao
if [ -x "$bin/korva-host" ]; then
  host_args=(--db "$db" --user DEMO --password-file "$credentials" --open-report nonmodal)
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No screen: show that the report opens, then quit.
    QT_QPA_PLATFORM=offscreen "$bin/korva-host" "${host_args[@]}" --quit-after-ms 3000
  else
    "$bin/korva-host" "${host_args[@]}"
  fi
fi
