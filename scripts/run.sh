#!/usr/bin/env bash
# Sets everything up, creates the demo database and starts the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the launcher needs: the three programs, the demo generator and
# the help documents (the tests are built by scripts/test.sh).
scripts/setup.sh KpxVV KpxV KpxVTab kpxdemo kpx_help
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
