#!/usr/bin/env bash
# Installs what is missing, builds the optimised program in build/release and starts it.
# ./run.sh --no-start stops after the build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
start=1
[[ "${1:-}" == "--no-start" ]] && start=0
deps/install-packages.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build/release
if [[ $start -eq 1 ]]; then
  exec build/release/bin/OrvenStudio
fi
