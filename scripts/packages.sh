# packages.sh -- the Debian packages the game and its tests need, and a way to get the missing ones.
# Sourced by play and test.

# To build and run the game.
QUAVER_BUILD_PACKAGES="build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libjpeg-dev zlib1g-dev libx11-dev libxi-dev console-setup-linux"

# To run every test as well: a virtual X server and its tools, the test framework, packaging checks,
# the desktops the window tests run under (openbox, weston) with the plugin that draws a window's
# frame on Wayland, as a player's desktop has one, and a second SDL 1.2 where the release has one
# beside classic SDL 1.2 (Debian 12's sdl12-compat; Debian 13 and later have only sdl12-compat,
# as libsdl1.2debian), and the sound servers the listening tests play through (PipeWire with its
# PulseAudio service and session manager on a D-Bus of its own, and PulseAudio), with the PulseAudio
# tools that load a sink and record it. A name ending in "?" is installed only where the release has
# it as a package of its own, not merely a transitional one.
QUAVER_TEST_PACKAGES="$QUAVER_BUILD_PACKAGES libgtest-dev xvfb xauth xdotool x11-utils libx11-dev libxtst-dev libxfixes-dev imagemagick man-db
  strace desktop-file-utils appstream lintian dpkg-dev file python3-debian openbox weston
  libdecor-0-plugin-1-cairo libsdl1.2-compat? pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon
  pulseaudio pulseaudio-utils"

# package_installed PKG: whether PKG is installed.
package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# package_of_its_own PKG: whether apt has PKG to install, and not merely as a transitional package.
package_of_its_own() {
  local description
  description=$(apt-cache show --no-all-versions "$1" 2>/dev/null | grep -m 1 '^Description') || return 1
  [[ $description != *"transitional package"* ]]
}

# need_packages PKG...: installs what is missing (as root), or prints the line to run and fails.
# A PKG ending in "?" is wanted only where package_of_its_own says so, which apt's lists tell: as
# root they are brought up to date first when anything is missing.
need_packages() {
  local missing=() optional=()
  local pkg
  for pkg in "$@"; do
    if [[ $pkg == *'?' ]]; then
      package_installed "${pkg%'?'}" || optional+=("${pkg%'?'}")
    else
      package_installed "$pkg" || missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && return 0
  local root=0
  [ "$(id -u)" -eq 0 ] && root=1
  export DEBIAN_FRONTEND=noninteractive
  if [ "$root" -eq 1 ] && [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq
  fi
  for pkg in ${optional[@]+"${optional[@]}"}; do
    if package_of_its_own "$pkg"; then missing+=("$pkg"); fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$root" -eq 1 ]; then
    echo "Installing: ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing Debian packages. Run:"
    echo "  sudo apt-get update && sudo apt-get install ${missing[*]}"
    return 1
  fi
}
