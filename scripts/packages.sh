# Sourced by run.sh and test.sh: installs the Debian packages a step needs when they are missing.

# require_packages package...: installs the missing ones with apt-get as root; otherwise names
# them and stops with an error.
require_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "error: missing packages: ${missing[*]}" >&2
        echo "install them with: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# What the program needs to build.
BUILD_PACKAGES=(cmake g++ make freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libpng-dev libjpeg62-turbo-dev libfast-float-dev
    libcli11-dev nlohmann-json3-dev)

# What bench/run.sh needs besides: the peers it measures the model against.
BENCH_PACKAGES=(libtinyobjloader-dev libassimp-dev git)

# What bench/data_run.sh needs besides: the peers of the camera data and the thumbnails (COLMAP,
# djpeg) and the virtual display of the drawing cases. Kept apart, as the tests need none of it.
DATA_BENCH_PACKAGES=(colmap libjpeg-turbo-progs xvfb)
