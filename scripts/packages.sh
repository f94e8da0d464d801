# packages.sh -- the Debian packages the game and its tests need, and a way to get the missing ones.
# Sourced by play and test.

# To build and run the game.
QUAVER_BUILD_PACKAGES="build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libjpeg-dev zlib1g-dev libx11-dev libxi-dev console-setup-linux"

# To run every test as well: a virtual X server and its tools, the test framework, packaging checks,
# the second SDL 1.2 (sdl12-compat) and the desktops the window tests run under (openbox, weston),
# with the plugin that draws a window's frame on Wayland, as a player's desktop has one, and the
# sound servers the listening tests play through (PipeWire with its PulseAudio service and session
# manager on a D-Bus of its own, and PulseAudio), with the PulseAudio tools that load a sink and record it.
QUAVER_TEST_PACKAGES="$QUAVER_BUILD_PACKAGES libgtest-dev xvfb xauth xdotool x11-utils libx11-dev libxtst-dev imagemagick man-db
  strace desktop-file-utils appstream lintian dpkg-dev file python3-debian libsdl1.2-compat openbox weston
  libdecor-0-plugin-1-cairo pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon pulseaudio pulseaudio-utils"

# need_packages PKG...: installs what is missing (as root), or prints the line to run and fails.
need_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing Debian packages. Run:"
    echo "  sudo apt-get install ${missing[*]}"
    return 1
  fi
}
