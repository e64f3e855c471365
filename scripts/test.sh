#!/usr/bin/env bash
# Sets everything up and runs every test, on SQLite and on PostgreSQL.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/pg-cluster.sh
trap pg_cluster_stop EXIT
pg_cluster_start
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" "$@"
