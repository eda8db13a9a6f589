# The Debian packages the build, the tests and the tools need; sourced by scripts/run and
# scripts/test. Installs what is missing when run as root; otherwise prints the one line to run.
CUPIDORE_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libx11-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libunibreak-dev libthai-dev libfontconfig-dev libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev libdeflate-dev libexif-dev
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev python3 ca-certificates
  # Installing: the icon's sizes, the package's dependencies, checks of the menu entry and
  # the software-centre metadata.
  librsvg2-bin dpkg-dev file desktop-file-utils appstream
  # Debian's package checker, for the package test.
  lintian
  # Fallback fonts for the scripts names are written in, and colour emoji.
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji fonts-dejavu-core
  # A virtual X screen with a window manager, and a hand on its mouse and keyboard, for the
  # tests of a real window (maximised, full screen, resized, placed on small and dense screens).
  xvfb xauth openbox xdotool wmctrl x11-utils x11-apps
)

cupidore_install_packages() {
  local missing=()
  local p
  for p in "${CUPIDORE_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Some packages are missing. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}
