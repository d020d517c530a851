#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvanta with the arguments
# given, e.g.  scripts/run.sh --dump-raw examples/conveyor.json
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" >&2
"$root/scripts/build.sh" >&2
exec "${ORVANTA_BUILD_DIR:-$root/build}/src/app/orvanta" "$@"
