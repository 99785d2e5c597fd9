#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL on 127.0.0.1 and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
vk_need_packages
vk_build

vk_start_pg "-c fsync=off -c max_connections=200"

cd "$VK_BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
