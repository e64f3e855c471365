#!/usr/bin/env bash
# Sets everything up, creates the demo database and starts the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BIN="${BUILD_DIR:-build}/bin"
if [ -x "$BIN/kpxdemo" ] && [ ! -f "$BIN/DEMO.INI" ]; then
  # Today as the demo's reference day: "Mês Atual" and the other periods
  # the screens count from the clock find the demo's figures.
  "$BIN/kpxdemo" --create --reference "$(date +%Y%m%d)"
fi
if [ -x "$BIN/KpxVV" ]; then
  exec "$BIN/KpxVV" "$@"
fi
echo "Built in $BIN."
