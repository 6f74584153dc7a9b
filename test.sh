#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (window tests under Xvfb).
# OVORO_JOBS (a whole number from 1) limits the parallel compile jobs and tests, otherwise nproc.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(bash scripts/jobs.sh)
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"
else
  ctest --output-on-failure -j "$jobs"
fi
