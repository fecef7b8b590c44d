#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ and runs each on its checked-in
# seed corpus for a short fixed budget, two targets at a time. New inputs
# go to build-fuzz/corpus/<target>/, never into the checked-in seeds; a
# crash leaves its input in build-fuzz/ and fails the run.
#   fuzz/run.sh                 every target, FUZZ_SECONDS each (default 10)
#   fuzz/run.sh pdf_layout_fuzz one target
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
seconds=${FUZZ_SECONDS:-10}
cmake -S "$top/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j 2 >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$top"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
run_one() {
  local target=$1 name=${1%_fuzz}
  mkdir -p "$build/corpus/$name"
  cd "$build"
  if ! "./$target" "$build/corpus/$name" "$top/fuzz/corpus/$name" -max_total_time="$seconds" \
      -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=5 -max_len=65536 -print_final_stats=0 \
      >"$build/$target.log" 2>&1; then
    tail -n 40 "$build/$target.log"
    echo "fuzz: $target failed (log: $build/$target.log)"
    return 1
  fi
  echo "fuzz: $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$build/$target.log" | tail -n 1)"
}
export -f run_one
export build top seconds
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one {}'
