# Sourced by the scripts: installs what the build needs when it is missing,
# and finds the project's folder from wherever the script was called.
set -eu
KOVREN_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KOVREN_ROOT

kovren_packages="cmake ninja-build g++ g++-multilib googletest binutils nlohmann-json3-dev"

kovren_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

kovren_install() {
  missing=""
  for p in $kovren_packages "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  case "$missing" in
    *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || kovren_sudo dpkg --add-architecture i386 ;;
  esac
  kovren_sudo apt-get update -q >/dev/null
  # shellcheck disable=SC2086
  kovren_sudo apt-get install -y -q --no-install-recommends $missing >/dev/null
}

kovren_configure() {
  dir=$1; shift
  cmake -S "$KOVREN_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

kovren_jobs() { nproc 2>/dev/null || echo 4; }
