# Sourced by the tools/run-* scripts. configure_build DIR [CMAKE ARGUMENTS...]
# configures the build directory DIR of this source tree. A new directory gets
# Ninja; one configured before keeps the generator it has, since cmake will not
# change it (a build/ made with plain `cmake -S . -B build` uses Makefiles).
# Build it in parallel with `cmake --build DIR -j N`, which both generators take.
configure_build() {
  local dir=$1
  shift
  local src generator=()
  src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$src" -B "$dir" "${generator[@]}" "$@"
}
