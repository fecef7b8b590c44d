# Sourced by the other scripts: installs the Debian packages they need when
# any is missing. Each script installs only its own sets.
# Building and running the catalogue (scripts/run, and every other script).
korvant_run_packages=(g++ cmake ninja-build pkg-config libncurses-dev libcli11-dev libcairo2-dev fonts-dejavu-core)
# The fuzz targets (scripts/fuzz): clang and its libFuzzer runtime.
korvant_fuzz_packages=(clang libclang-rt-14-dev)
# The tests and benchmarks besides (scripts/test): the test and benchmark
# libraries, tmux for the end-to-end tests, man for the manual page's check,
# pdftotext for the PDF tests, libvterm for the printing benchmark, sqlite3
# that the import is measured beside (bench/import_bench.cpp), and the fuzz
# targets' set, which scripts/test runs.
korvant_test_packages=(libgtest-dev libbenchmark-dev tmux man-db poppler-utils libvterm-dev sqlite3
  "${korvant_fuzz_packages[@]}")
# What scripts/package needs besides: dpkg-shlibdeps and dpkg-buildflags,
# lintian, file.
korvant_package_packages=(dpkg-dev lintian file)

# Installs korvant_run_packages and any packages named as arguments.
korvant_install_deps() {
  local missing=()
  for p in "${korvant_run_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq </dev/null
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

korvant_jobs() {
  nproc 2>/dev/null || echo 2
}
