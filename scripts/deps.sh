# Sourced by the other scripts: installs the Debian packages the catalogue
# needs when any is missing.
korvant_packages=(g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux man-db
  clang libclang-rt-14-dev libcli11-dev libcairo2-dev fonts-dejavu-core poppler-utils
  libvterm-dev)
# What the benchmarks need besides, installed by scripts/test: sqlite3, the
# import is measured beside (bench/import_bench.cpp).
korvant_bench_packages=(sqlite3)
# What scripts/package needs besides: dpkg-shlibdeps and dpkg-buildflags,
# lintian, file.
korvant_package_packages=(dpkg-dev lintian file)

# Installs korvant_packages and any packages named as arguments.
korvant_install_deps() {
  local missing=()
  for p in "${korvant_packages[@]}" "$@"; do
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
