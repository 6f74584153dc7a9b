#!/usr/bin/env bash
# Prints how many jobs the build, the tests and the soak run at once: OVORO_JOBS when it is set
# (a whole number from 1 to 1024, read as decimal, leading zeros and all; anything else ends with
# status 2 and a line saying so), otherwise the number of processors nproc reports (2 when nproc
# is missing). The bound keeps every value one the compiler, ctest and xargs take as it is.
set -euo pipefail
most=1024
if [ -n "${OVORO_JOBS:-}" ]; then
  # At most four digits after the leading zeros, so the number is read without wrapping.
  if [[ ! "$OVORO_JOBS" =~ ^0*([0-9]{1,4})$ ]] || [ "$((10#${BASH_REMATCH[1]}))" -lt 1 ] ||
    [ "$((10#${BASH_REMATCH[1]}))" -gt "$most" ]; then
    echo "OVORO_JOBS must be a whole number from 1 to $most (it is \"$OVORO_JOBS\")" >&2
    exit 2
  fi
  echo "$((10#${BASH_REMATCH[1]}))"
else
  nproc 2>/dev/null || echo 2
fi
