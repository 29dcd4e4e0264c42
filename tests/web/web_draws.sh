#!/usr/bin/env bash
# The seeded draws of the web build: the table check (tests/platform/draws)
# run under node against the same kept table the desktop build passes.
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/tests/web/node_check.sh" platform/SeededDraws.cpp tests/platform/draws/draws_check.cpp \
  -- "$root/tests/platform/draws/draws_for_seeds.txt"
