#!/usr/bin/env bash
# Installs the Debian packages ORVA01 needs to build, test and run.
# Quiet when everything is present; uses sudo when not run as root. With --fuzz, also
# the compiler of the fuzz targets.
set -euo pipefail

PACKAGES=(
    make cmake ninja-build ccache g++ pkg-config clang-format
    qt6-base-dev qt6-translations-l10n qt6-charts-dev
    libqt6svg6 breeze-icon-theme
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    # The server program (/usr/sbin/firebird) of the tests that go through a server; they
    # start their own (scripts/test-server.sh), never the system's service.
    firebird3.0-server
    libzip-dev
    libgtest-dev
    xvfb xauth poppler-utils
    lintian desktop-file-utils
)

# Only for `make fuzz` (install-deps.sh --fuzz): clang and its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
if [ "${1:-}" = "--fuzz" ]; then
    PACKAGES+=("${FUZZ_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    SUDO=(sudo)
fi
echo "Instalando pacotes: ${missing[*]}"

# The Firebird server package would start and enable its system service: a server on port
# 3050 that nothing here uses. While it installs, a policy that refuses every service start
# (unless the machine already has one), then the service is disabled.
servidorNovo=false
politica=/usr/sbin/policy-rc.d
politicaNossa=false
for p in "${missing[@]}"; do
    [ "$p" = firebird3.0-server ] && servidorNovo=true
done
removePolitica() {
    if $politicaNossa; then
        "${SUDO[@]}" rm -f "$politica"
    fi
}
if $servidorNovo && [ ! -e "$politica" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${SUDO[@]}" tee "$politica" >/dev/null
    "${SUDO[@]}" chmod 755 "$politica"
    politicaNossa=true
    trap removePolitica EXIT
fi

"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null

if $servidorNovo; then
    if [ -d /run/systemd/system ]; then
        "${SUDO[@]}" systemctl disable --now firebird3.0.service >/dev/null 2>&1 || true
    else
        "${SUDO[@]}" update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
    fi
fi
