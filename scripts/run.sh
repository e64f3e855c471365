#!/usr/bin/env bash
# Sets everything up, creates the demo database and starts the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BIN="${BUILD_DIR:-build}/bin"
if [ -x "$BIN/kpxdemo" ] && [ ! -f "$BIN/DEMO.INI" ]; then
  "$BIN/kpxdemo" --create
fi
if [ -x "$BIN/KpxVV" ]; then
  exec "$BIN/KpxVV" "$@"
fi
echo "Built in $BIN."
