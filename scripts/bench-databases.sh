#!/usr/bin/env bash
# The demo databases the screen benchmarks reuse at one scale, made with
# kpxdemo (which analyses what it writes): a SQLite file and, when
# KPX_TEST_PG names a PostgreSQL server, the database kpx_bench_screen_<scale>
# on it, both at once and at low priority.
#   scripts/bench-databases.sh SCALE [file.db]      (default demo<SCALE>.db)
# then: build/bin/bench_screen all SCALE file.db
# Scale 2000 gives about a million rows in the largest views: a file of
# some 6 GB and hours of a shared machine. Made once, never in CI.
set -euo pipefail
cd "$(dirname "$0")/.."

scale=${1:?usage: scripts/bench-databases.sh SCALE [file.db]}
file=${2:-demo$scale.db}
demo=build/bin/kpxdemo
[ -x "$demo" ] || { echo "build $demo first (scripts/setup.sh)" >&2; exit 1; }
logs=$(mktemp -d /tmp/kpx-bench-databases.XXXXXX)

nice -n 10 "$demo" --create --scale "$scale" --file "$file" --ini "$logs/SQLITE.INI" \
    >"$logs/sqlite.log" 2>&1 &
sqlite_job=$!
echo "SQLite: $file (progress in $logs/sqlite.log)"

pg_job=
if [ -n "${KPX_TEST_PG:-}" ]; then
  value() { sed -n "s/.*;$1=\\([^;]*\\).*/\\1/Ip" <<<";$KPX_TEST_PG"; }
  name=kpx_bench_screen_$scale
  export PGPASSWORD
  PGPASSWORD=$(value Pwd)
  psql=(psql -X -q -h "$(value Server)" -p "$(value Port)" -U "$(value Uid)" -d "$(value Database)")
  if [ -z "$("${psql[@]}" -tAc "SELECT 1 FROM pg_database WHERE datname = '$name'")" ]; then
    "${psql[@]}" -c "CREATE DATABASE $name TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'"
  fi
  connect=$(sed "s/Database=[^;]*/Database=$name/I" <<<"$KPX_TEST_PG")
  nice -n 10 "$demo" --create --scale "$scale" --kind POSTGRESQL --connect "$connect" --ini "$logs/PG.INI" \
      >"$logs/pg.log" 2>&1 &
  pg_job=$!
  echo "PostgreSQL: $name (progress in $logs/pg.log)"
fi

status=0
wait "$sqlite_job" || { echo "SQLite failed:"; tail -5 "$logs/sqlite.log"; status=1; }
tail -2 "$logs/sqlite.log"
if [ -n "$pg_job" ]; then
  wait "$pg_job" || { echo "PostgreSQL failed:"; tail -5 "$logs/pg.log"; status=1; }
  tail -2 "$logs/pg.log"
fi
exit $status
