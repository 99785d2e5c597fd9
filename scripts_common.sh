# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail
VK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
VK_BUILD="${VK_BUILD:-$VK_ROOT/build}"

vk_need_packages() {
  local missing=()
  local pkgs=(cmake ninja-build g++ ccache pkg-config qt6-base-dev qt6-serialport-dev qt6-multimedia-dev
              libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev qt6-translations-l10n libgl-dev fonts-nanum postgresql socat xvfb xauth libbenchmark-dev)
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

vk_build() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  # Clones in other folders share cached objects.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VK_ROOT}"
  if [ ! -f "$VK_BUILD/build.ninja" ]; then
    cmake -S "$VK_ROOT" -B "$VK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  cmake --build "$VK_BUILD" -j "$(nproc)"
}
