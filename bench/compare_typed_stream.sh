#!/usr/bin/env bash
# Two builds' bench_typed_stream side by side in one run: sales typed as one stream at Enter gaps of 0, 30, 60
# and 120 ms, the sales stored of the sales typed and the time to the last stored, each build in turn.
#   bench/compare_typed_stream.sh <before> <after> [sales a gap, default 20] [rounds, default 1]
# <before> and <after> are build folders, or git revisions of this repository: a revision's program is built in a
# folder of its own with this tree's benchmark (bench/, tests/support/x_display.h) laid over it.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts_common.sh"
[ $# -ge 2 ] || { echo "usage: $0 <before> <after> [sales] [rounds]"; exit 2; }
SALES="${3:-20}"
ROUNDS="${4:-1}"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TREES="$(mktemp -d /tmp/vk-bench-trees.XXXXXX)"
trap 'rm -rf "$TREES"' EXIT
source "$HERE/bench/bench_builds.sh"
BEFORE="$(bench_of "$1" before bench_typed_stream tests/support/x_display.h)" || exit 2
AFTER="$(bench_of "$2" after bench_typed_stream tests/support/x_display.h)" || exit 2
for b in "$BEFORE" "$AFTER"; do [ -x "$b" ] || { echo "no $b"; exit 2; }; done
echo "load before: $(uptime)"
for ((r = 1; r <= ROUNDS; r++)); do
  for which in before after; do
    bin="$BEFORE"; [ "$which" = after ] && bin="$AFTER"
    echo "== $which (round $r)"
    LC_ALL=C.UTF-8 TZ=Asia/Seoul "$bin" "$SALES" 2>/dev/null | grep -E '^(Enter gap|the cashier|no X)'
  done
done
echo "load after: $(uptime)"
