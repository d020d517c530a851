#!/usr/bin/env bash
# Installs the Mermaid command-line tool that the external state-diagram
# renderer runs into tools/mermaid/node_modules (the versions the committed
# package-lock.json pins). Puppeteer's own browser download is skipped: the
# tool drives Debian's chromium through the configuration file the renderer
# writes. Does nothing when the installed tool matches the lock file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool="$root/tools/mermaid"
stamp="$tool/node_modules/.package-lock.json"

if [ -x "$tool/node_modules/.bin/mmdc" ] && [ -f "$stamp" ] && [ "$stamp" -nt "$tool/package-lock.json" ]; then
  exit 0
fi
echo "Installing the Mermaid command-line tool into $tool/node_modules"
cd "$tool"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
