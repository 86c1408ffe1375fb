#!/bin/sh
# Every example scenario runs through the simulated host and leaves no host
# memory behind.
set -eu
simhost=$1
examples=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for scenario in "$examples"/*.scn; do
  "$simhost" run "$scenario" --requests "$out/requests.txt" > "$out/stdout.txt"
  grep -q '^live host blocks 0$' "$out/stdout.txt" || { cat "$out/stdout.txt"; exit 1; }
  [ -s "$out/requests.txt" ] || { echo "no requests logged for $scenario"; exit 1; }
  echo "ok $scenario"
done
