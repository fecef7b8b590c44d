#!/bin/sh
# The manual page renders without a single warning from man (as Debian's
# lintian checks it), and names the version being built.
# Usage: manpage_check.sh PAGE VERSION. Exit 77 (skipped) without man.
set -u
page=$1
version=$2
command -v man >/dev/null 2>&1 || { echo "man is not installed"; exit 77; }
status=0
for width in 80 60; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "man warns at width $width:"
    echo "$warnings"
    status=1
  fi
done
if ! grep -q "^\.TH KORVANT 1 [0-9-]* \"korvant $version\"" "$page"; then
  echo "the .TH line does not name korvant $version:"
  grep '^\.TH' "$page"
  status=1
fi
exit $status
