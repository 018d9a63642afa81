#!/usr/bin/env bash
# Runs every fuzz target for a set time, one after the other, each from its seed corpus
# (fuzz/corpus/<target>, copied so the repository keeps only the seeds). Fails when a target
# crashes or a sanitizer reports; the input that did it is kept in <build>/falhas/.
# Usage: scripts/fuzz.sh <build folder> <seconds per target> [target...]
set -uo pipefail

DIR=${1:?pasta de construção}
SEGUNDOS=${2:-60}
shift 2 || true
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
ALVOS=("$@")
if [ ${#ALVOS[@]} -eq 0 ]; then
    ALVOS=(carrega_linha importa_remessa linhas_texto arquivos_oficiais orva_ini cores)
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

mkdir -p "$DIR/falhas"
# The targets write each input to a file: a memory-backed folder keeps that fast.
TEMPORARIA=$(mktemp -d -p /dev/shm orva-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$TEMPORARIA"' EXIT
export TMPDIR=$TEMPORARIA
falharam=()
for alvo in "${ALVOS[@]}"; do
    exe="$DIR/fuzz_$alvo"
    corpus="$DIR/corpus/$alvo"
    mkdir -p "$corpus"
    echo "== fuzz_$alvo: ${SEGUNDOS}s"
    inicio=$(date +%s)
    "$exe" -max_total_time="$SEGUNDOS" -timeout=20 -rss_limit_mb=2048 -max_len=2048 \
        -print_final_stats=1 -artifact_prefix="$DIR/falhas/$alvo-" \
        "$corpus" "$RAIZ/fuzz/corpus/$alvo" > "$DIR/fuzz_$alvo.log" 2>&1
    rc=$?
    fim=$(date +%s)
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$DIR/fuzz_$alvo.log" | grep -o '[0-9]*$')
    if [ $rc -ne 0 ]; then
        echo "   FALHOU após $((fim - inicio))s (registro: $DIR/fuzz_$alvo.log)"
        grep -E 'ERROR: |runtime error|SUMMARY|Test unit written' "$DIR/fuzz_$alvo.log" | head -5
        falharam+=("$alvo")
    else
        echo "   limpo: $((fim - inicio))s, ${execs:-?} entradas"
    fi
done
if [ ${#falharam[@]} -ne 0 ]; then
    echo "Alvos com falha: ${falharam[*]}"
    exit 1
fi
echo "Todos os ${#ALVOS[@]} alvos rodaram limpos."
