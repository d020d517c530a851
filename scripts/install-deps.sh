#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# asking apt only for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
  libspdlog-dev libfmt-dev rapidjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  socat libmodbus-dev mbpoll
  python3 python3-pymodbus python3-serial python3-serial-asyncio
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
