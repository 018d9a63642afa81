#!/usr/bin/env bash
# make run: opens the desktop program; on a machine without a display, says so in one line
# and how to run it there (xvfb-run) or what to use instead (the command-line tool).
set -u
dir="${1:-build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "ORVA01: não há tela neste computador (DISPLAY vazio). Abra o programa com \"xvfb-run -a $dir/orva01\" ou use a linha de comando: \"$dir/orva01-cli --help\"."
    exit 0
fi
exec "$dir/orva01"
