#!/usr/bin/env bash
# Two builds' bench_store_sale side by side in one run, against one throwaway PostgreSQL on 127.0.0.1 with durable
# commits: each round runs both builds on each backend, alternately first, so both meet the same load; the table
# gives the median of the rounds' medians. Each run rings up the cash sales, then pays stored sales back every way
# (Del, 6000, F12 and 8888, a correction) and takes a credit chit over and a collection, beside them.
#   bench/compare_sale_costs.sh <before> <after> [sales a run, default 30] [rounds, default 3] [pay-back rounds, default 4]
# <before> and <after> are build folders, or git revisions of this repository: a revision's program is built in a
# folder of its own with this tree's benchmark (bench/, tests/support/sale_costs.h) laid over it, so both measure
# the same keys.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts_common.sh"
[ $# -ge 2 ] || { echo "usage: $0 <before> <after> [sales] [rounds] [pay-back rounds]"; exit 2; }
SALES="${3:-30}"
ROUNDS="${4:-3}"
BACKS="${5:-4}"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Revisions are unpacked and built here; gone when the script ends.
TREES="$(mktemp -d /tmp/vk-bench-trees.XXXXXX)"
trap 'rm -rf "$TREES"' EXIT
source "$HERE/bench/bench_builds.sh"
BEFORE="$(bench_of "$1" before bench_store_sale tests/support/sale_costs.h)" || exit 2
AFTER="$(bench_of "$2" after bench_store_sale tests/support/sale_costs.h)" || exit 2
for b in "$BEFORE" "$AFTER"; do [ -x "$b" ] || { echo "no $b"; exit 2; }; done

vk_start_pg "-c fsync=on -c synchronous_commit=on"
OUT="$(mktemp -d)"
trap 'vk_stop_pg; rm -rf "$OUT" "$TREES"' EXIT
echo "load before: $(uptime)"
for ((r = 1; r <= ROUNDS; r++)); do
  for backend in sqlite pg pg-lan; do
    order=(before after)
    [ $((r % 2)) -eq 0 ] && order=(after before)
    for which in "${order[@]}"; do
      bin="$BEFORE"; [ "$which" = after ] && bin="$AFTER"
      QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=Asia/Seoul "$bin" "$backend" "$SALES" "$BACKS" >"$OUT/$which.$backend.$r" 2>"$OUT/$which.$backend.$r.err" \
        || { echo "$which $backend round $r failed:"; cat "$OUT/$which.$backend.$r.err"; exit 1; }
    done
  done
done
echo "load after: $(uptime)"

python3 - "$OUT" "$ROUNDS" "$SALES" "$BACKS" <<'EOF'
import statistics, sys
out, rounds, sales, backs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
def figures(which, backend):
    runs = []
    for r in range(1, rounds + 1):
        d = {}
        for line in open(f"{out}/{which}.{backend}.{r}"):
            name, med, lo, hi = line.split("\t")
            d[name] = float(med)
        runs.append(d)
    return {k: statistics.median(run.get(k, 0.0) for run in runs) for k in runs[0]}
f = {(w, b): figures(w, b) for w in ("before", "after") for b in ("sqlite", "pg", "pg-lan")}
def v(w, b, *names):
    return sum(f[(w, b)].get(n, 0.0) for n in names)
rows = [
    ("round trips per save (shop on PostgreSQL)", "pg", ("save.trips", "save.after.trips"), "{:.0f}"),
    ("statements per save", "pg", ("save.statements", "save.after.statements"), "{:.0f}"),
    ("round trips of a sale's first scan", "pg", ("scan.first.trips",), "{:.0f}"),
    ("round trips per scan after the first", "pg", ("scan.next.trips",), "{:.0f}"),
    ("round trips of a bundle member's scan", "pg", ("scan.bundle.trips",), "{:.0f}"),
    ("ms per save, PostgreSQL 0.5 ms each way", "pg-lan", ("save.ms",), "{:.1f}"),
    ("ms per scan after the first, 0.5 ms each way", "pg-lan", ("scan.next.ms",), "{:.1f}"),
]
for b, label in (("pg", "PostgreSQL"), ("pg-lan", "PostgreSQL 0.5 ms each way"), ("sqlite", "SQLite")):
    rows += [
        (f"store's transactions: round trips ({label})", b, ("save.txTrips",), "{:.0f}"),
        (f"  same rows bare: round trips ({label})", b, ("bare.txTrips",), "{:.0f}"),
        (f"store's transactions: ms ({label})", b, ("save.txMs",), "{:.2f}"),
        (f"  same rows bare: ms ({label})", b, ("bare.txMs",), "{:.2f}"),
    ]
ways = (("del", "Del, 거래취소"), ("6000", "6000, the card cancelled"), ("F12", "F12, 8888"), ("correct", "Del, 수정기록"),
        ("3000", "3000, taken over in cash"), ("collection", "5000, a collection in cash"))
for way, label in ways:
    if way != "collection":
        rows.append((f"round trips of a recall: {label}", "pg", (f"back.{way}.recall.trips",), "{:.0f}"))
        rows.append((f"  the first recall after the login", "pg", (f"login.back.{way}.recall.trips",), "{:.0f}"))
    rows += [
        (f"round trips of a save: {label}", "pg", (f"back.{way}.save.trips",), "{:.0f}"),
        (f"  the first save after the login", "pg", (f"login.back.{way}.save.trips",), "{:.0f}"),
        (f"  statements of that save", "pg", (f"back.{way}.save.statements",), "{:.0f}"),
        (f"  round trips, first key to the sales screen", "pg", (f"back.{way}.all.trips",), "{:.0f}"),
        (f"  ms of that save, 0.5 ms each way", "pg-lan", (f"back.{way}.save.ms",), "{:.1f}"),
    ]
rows += [
    ("settings file writes per save (SQLite shop)", "sqlite", ("save.iniWrites",), "{:.0f}"),
    ("settings file writes per sale (SQLite shop)", "sqlite", ("sale.iniWrites",), "{:.0f}"),
    ("settings file writes per sale (PostgreSQL shop)", "pg", ("sale.iniWrites",), "{:.0f}"),
    ("ms per save (SQLite shop)", "sqlite", ("save.ms",), "{:.1f}"),
]
width = max(len(r[0]) for r in rows)
print(f"\n{sales} sales a run, 5 goods each, cash, then {backs} rounds of the pay-backs (the same goods; one round more to warm up);"
      f" median of {rounds} rounds' medians (2 warm-up sales left out)\n")
print(f"| {'':{width}} | {'before':>8} | {'after':>8} |")
print(f"|{'-' * (width + 2)}|{'-' * 10}|{'-' * 10}|")
for label, b, names, fmt in rows:
    print(f"| {label:{width}} | {fmt.format(v('before', b, *names)):>8} | {fmt.format(v('after', b, *names)):>8} |")
for b, label in (("pg", "PostgreSQL"), ("pg-lan", "PostgreSQL 0.5 ms each way"), ("sqlite", "SQLite")):
    ratios = [v(w, b, "save.txMs") / v(w, b, "bare.txMs") if v(w, b, "bare.txMs") else float("nan") for w in ("before", "after")]
    print(f"| {'store / bare, time (' + label + ')':{width}} | {ratios[0]:>8.2f} | {ratios[1]:>8.2f} |")
EOF
