#!/bin/sh
# The picture maker still reaches both screens through the program (it
# checks each screen's prompt itself) and writes them: a change to the keys
# that lead there shows here, not as a wrong picture in the README.
# Usage: screenshots_check.sh KORVANT_SCREENSHOTS USR.SCR
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" "$2" "$out"
for picture in main-screen.svg record.svg; do
  head -c 4 "$out/$picture" | grep -q '^<svg' || { echo "$picture is not an SVG picture"; exit 1; }
done
