#!/usr/bin/env bash
# Runs a benchmark against a throwaway PostgreSQL on 127.0.0.1 with durable commits (fsync on, unlike the
# test suite's server), e.g.
#   bench/run_pg.sh build/bench/bench_store_sale --benchmark_filter=/2
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <benchmark> [benchmark arguments]"; exit 2; }
PGBIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
PGDIR="$(mktemp -d /tmp/vk-bench-pg.XXXXXX)"
PGPORT="${VK_PG_PORT:-$(( 55000 + RANDOM % 5000 ))}"
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" -eq 0 ] && chown postgres "$PGDIR"
stop_pg() { as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$PGDIR"; }
trap stop_pg EXIT
as_pg "$PGBIN/initdb" -A trust -U postgres -E UTF8 --locale=C.UTF-8 -D "$PGDIR/data" >"$PGDIR/initdb.log" 2>&1 \
  || { cat "$PGDIR/initdb.log"; exit 1; }
as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/server.log" \
  -o "-c listen_addresses=127.0.0.1 -p $PGPORT -k $PGDIR -c fsync=on -c synchronous_commit=on" -w start >/dev/null \
  || { cat "$PGDIR/server.log"; exit 1; }
export VK_PG_HOST=127.0.0.1 VK_PG_PORT="$PGPORT" VK_PG_USER=postgres
echo "load: $(uptime)"
"$@"
echo "load: $(uptime)"
