#!/usr/bin/env bash
# Sets everything up, builds, creates the demo database when it is missing and
# runs the main job: a sample query through korva-sql, the analytic and the
# synthetic dispatch report of one load list written as PDFs by
# korva-expedicao (paths and page counts printed), then the host program
# korva-host with the dispatch report.
#
# Environment: BUILD_DIR (default build/), KORVA_DEMO_DB (default
# $BUILD_DIR/demo.db), KORVA_DEMO_BOXES (default 2000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
bin="$build/bin"
db=${KORVA_DEMO_DB:-$build/demo.db}
credentials="$db.credentials"

# A demo database of an older version holds no grants for its users: made anew.
if [ -f "$db" ] && ! "$bin/korva-sql" --db "$db" --user DEMO --password-file "$credentials" \
    "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO" >/dev/null 2>&1; then
  echo "Recreating $db: DEMO cannot read it (made by an older version)"
  rm -f "$db" "$db-wal" "$db-shm" "$credentials"
fi
if [ ! -f "$db" ]; then
  "$bin/korva-demodb" "$db" --boxes "${KORVA_DEMO_BOXES:-2000}"
fi

echo "Dispatched boxes per company (user DEMO):"
"$bin/korva-sql" --db "$db" --user DEMO --password-file "$credentials" "
SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, COUNT(*) CAIXAS, ROUND(SUM(IPL.PESO), 3) PESO_KG
  FROM KORVA_FIS.EMPRESA E, KORVA_VEN.PEDIDO PED, KORVA_VEN.ITEM_PEDIDO ITP,
       KORVA_VEN.ITEM_PEDIDO_LOTE IPL
 WHERE PED.CODIGO_EMPRESA = E.CODIGO_EMPRESA
   AND ITP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO
   AND IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO
 GROUP BY E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
 ORDER BY E.CODIGO_EMPRESA"

# The first load list of company 1, as PDFs, with no window.
load_list=$("$bin/korva-sql" --db "$db" --user DEMO --password-file "$credentials" --csv \
  "SELECT MIN(PED.SEQUENCIAL_ROMANEIO) ROMANEIO FROM KORVA_VEN.PEDIDO PED
    WHERE PED.CODIGO_EMPRESA = 1 AND PED.SEQUENCIAL_ROMANEIO IS NOT NULL" | sed -n 2p)
echo "Dispatch report of load list $load_list (company 1), written by korva-expedicao:"
for kind in analitico sintetico; do
  extra=()
  [ "$kind" = sintetico ] && extra=(--synthetic)
  "$bin/korva-expedicao" --db "$db" --user DEMO --password-file "$credentials" --company 1 \
    --load-list "$load_list" "${extra[@]}" --pdf "$build/expedicao-$kind.pdf"
done

if [ -x "$bin/korva-host" ]; then
  host_args=(--db "$db" --user DEMO --password-file "$credentials" --open-report nonmodal)
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No screen: show that the report opens, then quit.
    QT_QPA_PLATFORM=offscreen "$bin/korva-host" "${host_args[@]}" --quit-after-ms 3000
  else
    "$bin/korva-host" "${host_args[@]}"
  fi
fi
