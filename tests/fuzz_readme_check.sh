#!/bin/sh
# fuzz/README.md names every fuzz target (fuzz/NAME_fuzz.cpp) in its list,
# as a line "- `NAME`: what it checks".
# Usage: fuzz_readme_check.sh TOP
set -u
top=$1
status=0
for source in "$top"/fuzz/*_fuzz.cpp; do
  [ -e "$source" ] || continue
  name=$(basename "$source" _fuzz.cpp)
  if ! grep -q "^- \`$name\`: " "$top/fuzz/README.md"; then
    echo "fuzz/README.md does not name the target $name"
    status=1
  fi
done
exit $status
