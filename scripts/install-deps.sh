#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# asking apt only for what is missing, then the Mermaid command-line tool
# (scripts/install-mermaid.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-dev   # the clang build, the sanitizers and libFuzzer
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
  libspdlog-dev libfmt-dev rapidjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  socat libmodbus-dev mbpoll
  python3 python3-pymodbus python3-serial python3-serial-asyncio
  nodejs chromium
  # What the window shows its texts and buttons with: a font for the Chinese
  # texts, a colour emoji font for the labels' emoji (🤖, ⚙️, 🎯), a font for
  # the symbols neither has (⛶ of "⛶ 全屏", 🗸 of "🗸 全选") and the icon
  # theme whose icons the toolbar buttons fall back to.
  fonts-noto-cjk fonts-noto-color-emoji fonts-symbola adwaita-icon-theme
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# Some Node.js builds bring npm with them; Debian's own nodejs does not.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$root/scripts/install-mermaid.sh"
