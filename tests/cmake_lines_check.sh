#!/bin/sh
# Every cmake configure line the documentation shows names its generator:
# the scripts install ninja-build, never make, so a line without -G Ninja
# fails on a machine they prepared.
# Usage: cmake_lines_check.sh TOP
set -u
top=$1
status=0
for file in README.md doc/korvant.1 doc/*.md fuzz/README.md bench/CMakeLists.txt CMakeLists.txt; do
  [ -f "$top/$file" ] || continue
  # A configure line: cmake followed by an option that only configuring takes.
  lines=$(grep -n 'cmake \(\\\?-S\|\\\?-D\|\.\.\.\)' "$top/$file" | grep -v -- '-G Ninja\|-G \\\?Ninja')
  if [ -n "$lines" ]; then
    echo "$file: a cmake line without -G Ninja:"
    echo "$lines"
    status=1
  fi
done
exit $status
