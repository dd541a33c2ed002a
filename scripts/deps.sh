#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the game and the tests need. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3 mold
  libsdl2-dev libsdl2-image-dev libasound2-dev
  libepoxy-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgles2
  libglm-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core fonts-droid-fallback fonts-nanum
  libsqlite3-dev
  nlohmann-json3-dev
  libmsgpack-dev
  libprotobuf-dev protobuf-compiler
  libssl-dev ca-certificates
  libcurl4-openssl-dev
  libcpp-httplib-dev
  libxlsxwriter-dev libminizip-dev libpugixml-dev zlib1g-dev
  librsvg2-dev libcairo2-dev
  fonts-noto-color-emoji fonts-material-design-icons-iconfont
  libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool xauth libx11-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
