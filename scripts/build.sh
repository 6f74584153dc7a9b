#!/usr/bin/env bash
# Builds the project in build/ (Release). Extra arguments are build targets. CMake configures
# build/ only when it has not been configured yet (with Ninja when it is there), or again when
# OVORO_CMAKE_ARGS asks for other settings; otherwise the build re-runs the configuration itself
# when a CMakeLists.txt changed. Only the steps that do something are printed: a build in which
# nothing changed prints nothing. OVORO_JOBS (a whole number from 1) limits the parallel compile
# jobs, which are otherwise as many as nproc says.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(bash scripts/jobs.sh)
if [ ! -f build/CMakeCache.txt ] || { [ ! -f build/build.ninja ] && [ ! -f build/Makefile ]; }; then
  generator=()
  if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release ${OVORO_CMAKE_ARGS:-} >/dev/null
elif [ -n "${OVORO_CMAKE_ARGS:-}" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release ${OVORO_CMAKE_ARGS} >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$jobs" "${targets[@]}" 2>&1 |
  { grep -v -E '^\[[ 0-9/%]+\] (Built target |Re-checking globbed directories)|^ninja: no work to do\.$|^Consolidate compiler generated dependencies ' || true; }
