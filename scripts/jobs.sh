#!/usr/bin/env bash
# Prints how many jobs the build, the tests and the soak run at once: OVORO_JOBS when it is set
# (a whole number from 1; anything else ends with status 2 and a line saying so), otherwise the
# number of processors nproc reports (2 when nproc is missing).
set -euo pipefail
if [ -n "${OVORO_JOBS:-}" ]; then
  if [[ ! "$OVORO_JOBS" =~ ^[0-9]+$ ]] || [ "$OVORO_JOBS" -lt 1 ]; then
    echo "OVORO_JOBS must be a whole number from 1 (it is \"$OVORO_JOBS\")" >&2
    exit 2
  fi
  echo "$((10#$OVORO_JOBS))"
else
  nproc 2>/dev/null || echo 2
fi
