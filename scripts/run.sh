#!/usr/bin/env bash
# Sets up, builds and runs the show in this terminal. Extra arguments go to the program,
# e.g. scripts/run.sh 0 x --mute, or scripts/run.sh --display window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target salspura salspura_assets -j"$(nproc)"
exec "$root/build/app/salspura" --data "$root/build/data" "$@"
