#!/usr/bin/env bash
# A long hunt of the random cashier (tests/support/random_cashier.h): many seeds, each played alone on a fresh
# sample shop (SQLite and PostgreSQL), the books audited after each, then one table: seed, shop, backend,
# actions, violations (their kinds and the first one).
#
#   tools/hunt.sh [-B build-dir] [-s seeds] [-a actions] [-k shops] [-d backends] [-j jobs] [-o out-dir] [-c 2]
#
#   -s  seeds: "1000-1039" or "5,9,12" (default 1000-1039)
#   -a  actions per seed (default 500)
#   -k  shops: any of sample, points, multi, nice, pad (default "sample points multi nice pad", taken in turn by
#       seed); multi is the multi-merchant shop on the KICC sign pad, nice the same on NICE, pad the sample shop
#       with the KICC sign pad
#   -d  backends: sqlite and/or pg (default "sqlite pg"); pg needs VK_PG_HOST/PORT/USER
#   -j  seeds played at once (default 3)
#   -o  where each seed's report, trace and output go (default /tmp/vk-hunt-<time>)
#   -A  every shop for every seed, instead of one shop per seed in turn
#   -c  counters playing each seed at once on one shop: 1 (default) or 2; with 2, -a is the actions of each
#       counter, and each counter's trace and host files get ".1"/".2" (".counter1"/".counter2") added, and -k
#       may name networks too: the multi-merchant shop with counter 1 on the KICC sign pad and counter 2 on NICE
#
# A seed whose program ended before its audit is shown as "ended" with the program's last words.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
seeds=1000-1039
actions=500
shops="sample points multi nice pad"
backends="sqlite pg"
jobs=3
out=/tmp/vk-hunt-$(date -u +%Y%m%d-%H%M%S)
allShops=0
counters=1
while getopts "B:s:a:k:d:j:o:Ac:" opt; do
  case $opt in
    B) build=$OPTARG ;;
    s) seeds=$OPTARG ;;
    a) actions=$OPTARG ;;
    k) shops=$OPTARG ;;
    d) backends=$OPTARG ;;
    j) jobs=$OPTARG ;;
    o) out=$OPTARG ;;
    A) allShops=1 ;;
    c) counters=$OPTARG ;;
    *) sed -n 2,21p "$0"; exit 2 ;;
  esac
done
target=app_tst_random_keys_e2e_db
case $counters in
  1) ;;
  2) target=app_tst_random_keys_two_counters_e2e_db ;;
  *) echo "-c takes 1 or 2" >&2; exit 2 ;;
esac
program=$build/tests/$target
[ -x "$program" ] || program=$build/$target
[ -x "$program" ] || { echo "no $program: build $target first" >&2; exit 2; }
mkdir -p "$out"

list=()
for part in ${seeds//,/ }; do
  if [[ $part == *-* ]]; then for ((s = ${part%-*}; s <= ${part#*-}; s++)); do list+=("$s"); done
  else list+=("$part"); fi
done
read -r -a shopList <<<"$shops"

# One line per run: seed shop backend.
runs=()
i=0
for s in "${list[@]}"; do
  if [ "$allShops" = 1 ]; then mine=("${shopList[@]}"); else mine=("${shopList[$((i % ${#shopList[@]}))]}"); fi
  i=$((i + 1))
  for shop in "${mine[@]}"; do
    for b in $backends; do runs+=("$s $shop $b"); done
  done
done

playOne() {
  local seed=$1 shop=$2 backend=$3
  local name=$out/$seed-$shop-$backend
  rm -f "$name.report" "$name.trace" "$name".*.txt
  env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=Asia/Seoul VK_TEST_BACKEND=$backend VK_RANDOM_SHOP=$shop \
    VK_RANDOM_SEEDS=$seed VK_RANDOM_ACTIONS=$actions VK_RANDOM_REPORT=$name.report VK_RANDOM_TRACE=$name.trace VK_RANDOM_HOST=$name \
    QTEST_FUNCTION_TIMEOUT=$((actions * 300 + 600000)) \
    timeout $((actions * 2 / 5 + 600)) "$program" randomCashier >"$name.out" 2>&1
  echo $? >"$name.rc"
}
export -f playOne
export out actions program

printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'playOne {}'

# The table.
total=0
clean=0
printf '%-8s %-7s %-7s %8s  %-4s %s\n' seed shop backend actions viol "kinds; first"
for r in "${runs[@]}"; do
  read -r seed shop backend <<<"$r"
  name=$out/$seed-$shop-$backend
  played=$(grep -m1 -o ": [0-9]* actions" "$name.report" 2>/dev/null | grep -o "[0-9]*")
  faults=$(grep " fault: " "$name.report" 2>/dev/null | sed 's/^.* fault: //')
  n=0
  [ -n "$faults" ] && n=$(printf '%s\n' "$faults" | wc -l)
  kinds=$(printf '%s\n' "$faults" | sed -n 's/^\([^:]*\):.*/\1/p' | sort | uniq -c | awk '{c=$1; $1=""; printf "%s%s x%d", (NR>1?", ":""), substr($0,2), c}')
  first=$(printf '%s\n' "$faults" | head -1)
  # What else the program said fails: the last guard reached, too few actions, the program ended.
  other=$(grep -m1 "^FAIL!" -A1 "$name.out" 2>/dev/null | grep -v "^FAIL!\|Loc:" | head -1 | sed 's/^ *//')
  if [ -z "$played" ]; then
    played=0
    other="ended (rc $(cat "$name.rc" 2>/dev/null)): $(grep -v '^$' "$name.out" | tail -1)"
  fi
  if [ "$n" = 0 ] && [ -n "$other" ] && ! grep -q "^PASS   : .*randomCashier" "$name.out"; then
    n=1
    kinds="program"
    first=$other
  fi
  total=$((total + played))
  [ "$n" = 0 ] && clean=$((clean + 1))
  printf '%-8s %-7s %-7s %8s  %-4s %s\n' "$seed" "$shop" "$backend" "$played" "$n" "${kinds:+$kinds; }${first:0:220}"
done
echo "runs ${#runs[@]}, clean $clean, actions $total; reports and traces in $out"
