#!/usr/bin/env bash
# Checks the Debian package that `make package` left in the build folder: its contents, its
# declared dependencies, its desktop entry, a first start of the installed command-line tool
# (unpacked in a throw-away root) and lintian's errors. Exits 77 (skipped) when there is no
# package, or when it is older than the programs it should hold.
set -euo pipefail
build="${1:?pasta de compilação}"
shopt -s nullglob
debs=("$build"/orva01_*.deb)
if [ ${#debs[@]} -eq 0 ]; then
    echo "sem pacote em $build: rode 'make package' (teste pulado)"
    exit 77
fi
deb="${debs[0]}"
if [ "$build/orva01" -nt "$deb" ] || [ "$build/orva01-cli" -nt "$deb" ]; then
    echo "$deb é mais antigo que os programas: rode 'make package' (teste pulado)"
    exit 77
fi
falhas=0
falha() { echo "FALHA: $*"; falhas=$((falhas + 1)); }

conteudo="$(dpkg-deb -c "$deb" | awk '{print $1 " " $NF}')"
for f in ./usr/bin/orva01 ./usr/bin/orva01-cli ./usr/share/applications/orva01.desktop \
    ./usr/share/icons/hicolor/scalable/apps/orva01.svg ./usr/share/doc/orva01/copyright \
    ./usr/share/doc/orva01/changelog.gz; do
    grep -q " $f\$" <<<"$conteudo" || falha "$f ausente do pacote"
done
for exe in ./usr/bin/orva01 ./usr/bin/orva01-cli; do
    grep -q "^-rwxr-xr-x $exe\$" <<<"$conteudo" || falha "$exe sem permissão de execução"
done

depende="$(dpkg-deb -f "$deb" Depends)"
for d in firebird3.0-server-core libfbclient2 libzip4 libqt6widgets6 libqt6charts6 \
    qt6-qpa-plugins libqt6svg6 breeze-icon-theme; do
    grep -q "\\b$d\\b" <<<"$depende" || falha "Depends sem $d: $depende"
done

raiz="$(mktemp -d)"
trap 'rm -rf "$raiz"' EXIT
dpkg-deb -x "$deb" "$raiz"
entrada="$raiz/usr/share/applications/orva01.desktop"
grep -qx 'Exec=orva01' "$entrada" || falha "a entrada não abre orva01"
grep -qx 'Icon=orva01' "$entrada" || falha "a entrada não usa o ícone orva01"
grep -qx 'Type=Application' "$entrada" || falha "a entrada não é de aplicação"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entrada" || falha "entrada da área de trabalho inválida"
fi

# Installed, without ORVA01_HOME: the database goes to the user's data folder; with it, there.
casa="$raiz/casa"
mkdir -p "$casa"
env -u ORVA01_HOME -u XDG_DATA_HOME HOME="$casa" "$raiz/usr/bin/orva01-cli" cria-banco >/dev/null
[ -f "$casa/.local/share/ORVA01/ORVA01.FDB" ] || falha "banco fora de ~/.local/share/ORVA01"
[ -f "$casa/.local/share/ORVA01/ORVA.INI" ] || falha "ORVA.INI fora de ~/.local/share/ORVA01"
[ "$(stat -c %a "$casa/.local/share/ORVA01")" = 700 ] || falha "pasta de dados aberta a outros"
[ -z "$(ls "$raiz/usr/bin" | grep -v '^orva01')" ] || falha "arquivos gravados em usr/bin"
mkdir -p "$raiz/outra"
env -u XDG_DATA_HOME HOME="$casa" ORVA01_HOME="$raiz/outra" "$raiz/usr/bin/orva01-cli" cria-banco >/dev/null
[ -f "$raiz/outra/ORVA01.FDB" ] || falha "ORVA01_HOME não foi respeitado"

if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" \
        || falha "lintian encontrou erros"
else
    falha "lintian não instalado (scripts/install-deps.sh)"
fi

[ $falhas -eq 0 ] && echo "pacote $deb conferido"
exit $((falhas > 0))
