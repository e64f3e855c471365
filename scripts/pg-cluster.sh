#!/usr/bin/env bash
# A throw-away PostgreSQL cluster in a temporary folder, on loopback only.
#   source scripts/pg-cluster.sh; pg_cluster_start; ...; pg_cluster_stop
# pg_cluster_start sets KPX_TEST_PG to an ODBC connect text for it.
pg_cluster_start() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  PG_DIR=$(mktemp -d /tmp/kpx-pg.XXXXXX)
  PG_PORT=${PG_PORT:-$(( 40000 + RANDOM % 20000 ))}
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_DIR"
    as=(runuser -u postgres --)
  fi
  PG_AS=("${as[@]}")
  "${as[@]}" "$bin/initdb" -D "$PG_DIR/data" -U kpx --locale=C -E UTF8 -A trust >/dev/null
  "${as[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/log" -w \
      -o "-p $PG_PORT -k $PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
  PG_BIN=$bin
  export KPX_TEST_PG="DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=$PG_PORT;Database=postgres;Uid=kpx;Pwd="
  export PG_PORT PG_DIR
}

pg_cluster_stop() {
  [ -n "${PG_DIR:-}" ] || return 0
  "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  PG_DIR=""
}
