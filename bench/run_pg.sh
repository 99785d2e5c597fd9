#!/usr/bin/env bash
# Runs a benchmark against a throwaway PostgreSQL on 127.0.0.1 with durable commits (fsync on, unlike the
# test suite's server), e.g.
#   bench/run_pg.sh build/bench/bench_store_sale --benchmark_filter=/2
source "$(dirname "${BASH_SOURCE[0]}")/../scripts_common.sh"
[ $# -ge 1 ] || { echo "usage: $0 <benchmark> [benchmark arguments]"; exit 2; }
vk_start_pg "-c fsync=on -c synchronous_commit=on"
echo "load: $(uptime)"
"$@"
echo "load: $(uptime)"
