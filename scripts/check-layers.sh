#!/usr/bin/env bash
# Fails when a file under src/ includes a project header from a layer above its own.
# Layers, lowest first: base, db, validation, reports, the feature folders (shell, remittance,
# entry, refdata, interchange, maintenance: one may use another's core), every ui/ folder, and
# the two programs (app, cli). A core file never includes a ui/ header.
# Usage: check-layers.sh [ROOT] (default: this project).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

camada() { # path relative to src/ -> layer number, or nothing for an unknown folder
    local caminho=$1 pasta=${1%%/*}
    case "$caminho" in
    app/* | cli/*) echo 6; return ;;
    */ui/*) echo 5; return ;;
    esac
    case "$pasta" in
    base) echo 0 ;;
    db) echo 1 ;;
    validation) echo 2 ;;
    reports) echo 3 ;;
    shell | remittance | entry | refdata | interchange | maintenance) echo 4 ;;
    esac
}

falhas=0
while IFS= read -r arquivo; do
    origem=${arquivo#src/}
    nivel=$(camada "$origem")
    [ -n "$nivel" ] || continue
    while IFS= read -r incluido; do
        [ -f "src/$incluido" ] || continue # Qt, std or a generated header
        alvo=$(camada "$incluido")
        [ -n "$alvo" ] || continue
        if [ "$alvo" -gt "$nivel" ]; then
            echo "camada: $arquivo inclui $incluido"
            falhas=$((falhas + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$arquivo")
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

if [ "$falhas" -gt 0 ]; then
    echo "$falhas inclusões contra a ordem das camadas (base, db, validation, reports, funcionalidades, ui, app/cli)"
    exit 1
fi
