# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail
VK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
VK_BUILD="${VK_BUILD:-$VK_ROOT/build}"

vk_need_packages() {
  local missing=()
  # The GStreamer plugins are what Qt Multimedia plays the customer display's movie with (its GStreamer back
  # end, shipped in libqt6multimedia6): without the base plugins the player cannot even be made. The X11 key
  # test types through the X server's test extension (libxtst6). Tests start counters with their clock moved to
  # a month's or a year's first day by libfaketime (faketime).
  local pkgs=(cmake ninja-build g++ ccache pkg-config qt6-base-dev qt6-serialport-dev qt6-multimedia-dev libxtst6
              libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev qt6-translations-l10n libgl-dev fonts-nanum postgresql socat xvfb xauth libbenchmark-dev
              faketime
              gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-alsa)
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

# Configures once, then builds the targets given (everything when none is given).
vk_build() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  # Clones in other folders share cached objects.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VK_ROOT}"
  # Objects carry debug info, which would otherwise tie each to the folder it was built in.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  if [ ! -f "$VK_BUILD/build.ninja" ]; then
    cmake -S "$VK_ROOT" -B "$VK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  # CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs the machine can spare.
  cmake --build "$VK_BUILD" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
}

# Starts a throwaway PostgreSQL on 127.0.0.1 (stopped and removed when the script ends) and exports
# VK_PG_HOST / VK_PG_PORT / VK_PG_USER for it. $1: the server's own settings ("-c name=value ...").
vk_start_pg() {
  PGBIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  PGDIR="$(mktemp -d /tmp/vk-pg.XXXXXX)"
  [ "$(id -u)" -eq 0 ] && chown postgres "$PGDIR"
  trap vk_stop_pg EXIT
  vk_as_pg "$PGBIN/initdb" -A trust -U postgres -E UTF8 --locale=C.UTF-8 -D "$PGDIR/data" >"$PGDIR/initdb.log" 2>&1 \
    || { cat "$PGDIR/initdb.log"; exit 1; }
  # A port below the kernel's range for outgoing connections, which could be holding any port above it;
  # another port is tried when one is taken all the same.
  local tries=5
  [ -n "${VK_PG_PORT:-}" ] && tries=1
  for ((try = 1; ; try++)); do
    PGPORT="${VK_PG_PORT:-$(( 20000 + RANDOM % 10000 ))}"
    vk_as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/server.log" \
      -o "-c listen_addresses=127.0.0.1 -p $PGPORT -k $PGDIR $1" -w start >/dev/null 2>&1 && break
    [ "$try" -lt "$tries" ] || { cat "$PGDIR/server.log"; exit 1; }
  done
  export VK_PG_HOST=127.0.0.1 VK_PG_PORT="$PGPORT" VK_PG_USER=postgres
}

vk_as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

vk_stop_pg() { vk_as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$PGDIR"; }
