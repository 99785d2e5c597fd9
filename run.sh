#!/usr/bin/env bash
# Installs what is missing, builds and opens the POS on the sample shop in ./sample-home.
#   ./run.sh --no-start   only build and prepare the sample shop
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
vk_need_packages
# Only the program: the test programs are built by ./test.sh.
vk_build vokkemra
START=1
for a in "$@"; do [ "$a" = "--no-start" ] && START=0; done
HOME_DIR="$VK_ROOT/sample-home"
"$VK_BUILD/vokkemra" --home "$HOME_DIR" --prepare-sample
[ "$START" -eq 1 ] || exit 0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run it under a virtual X server instead:"
  echo "  xvfb-run -a $VK_BUILD/vokkemra --home $HOME_DIR"
  exit 1
fi
exec "$VK_BUILD/vokkemra" --home "$HOME_DIR"
