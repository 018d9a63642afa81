#!/usr/bin/env bash
# A throw-away Firebird server for the tests that reach their database as "host:path".
#
#   test-server.sh start DIR   starts a server on 127.0.0.1 and a free port, with its own
#                              configuration, security database, lock folder and SYSDBA
#                              password, all under DIR; DIR/port holds the port once it
#                              answers.
#   test-server.sh stop DIR    stops the server started in DIR and removes DIR.
#
# Every wait has a time limit: a server that does not answer fails `start` with the reason.
set -uo pipefail
set +m # the server must not get a process group of its own before setsid (see iniciaEm)

SERVIDOR=${ORVA_FIREBIRD_SERVER:-/usr/sbin/firebird}
# The installed Firebird folder (Debian: /usr/lib/<multiarch>/firebird/3.0).
RAIZ_INSTALADA=${ORVA_FIREBIRD_ROOT:-$(dirname "$(ls -d /usr/lib/*/firebird/3.0/plugins 2>/dev/null | head -1)")}
# The account the tests use (db::ParametrosConexao::padrao and the services account).
USUARIO=SYSDBA
SENHA=plumdrove
ESPERA_INICIO=30 # seconds for the server to answer
ESPERA_FIM=15    # seconds for it to stop before it is killed
TENTATIVAS=5     # ports tried

falha() {
    echo "test-server: $*" >&2
    exit 1
}

# The client tools run without the server's configuration: they are clients like the tests.
cliente() {
    env -u FIREBIRD FIREBIRD_LOCK="$DIR/lock-cliente" "$@"
}

responde() {
    cliente timeout 10 fbsvcmgr "localhost/$1:service_mgr" -user "$USUARIO" -password "$SENHA" \
        -info_server_version >/dev/null 2>&1
}

livre() {
    # A port that takes a connection is someone else's.
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A live process (a zombie is not); the server is not this script's child, so nothing here
# ever waits for it.
vivo() {
    local estado
    estado=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    estado=${estado##*) }
    [ "${estado:0:1}" != Z ]
}

# The server started in DIR, not another program that got its process number since.
nosso() {
    [ -n "${1:-}" ] && [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$(readlink -f "$SERVIDOR")" ]
}

para() {
    local pid
    pid=$(cat "$DIR/pid" 2>/dev/null) || return 0
    rm -f "$DIR/pid" "$DIR/port"
    nosso "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    local i
    for ((i = 0; i < ESPERA_FIM * 10; i++)); do
        nosso "$pid" || return 0
        sleep 0.1
    done
    echo "test-server: the server (pid $pid) did not stop in ${ESPERA_FIM} s; killed" >&2
    kill -KILL "$pid" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
        nosso "$pid" || return 0
        sleep 0.1
    done
}

prepara() {
    mkdir -p "$DIR/raiz" "$DIR/lock" "$DIR/lock-cliente" "$DIR/tmp" || falha "cannot create $DIR"
    local f
    for f in "$RAIZ_INSTALADA"/*; do
        case "$(basename "$f")" in
        firebird.conf | databases.conf | security3.fdb | intl) ;;
        *) ln -s "$f" "$DIR/raiz/" ;;
        esac
    done
    # The character sets' module is refused when reached through a link: a copy.
    mkdir -p "$DIR/raiz/intl" || falha "cannot create $DIR/raiz/intl"
    for f in "$RAIZ_INSTALADA"/intl/*; do
        cp -L "$f" "$DIR/raiz/intl/" || falha "cannot copy $f"
    done
    : >"$DIR/raiz/databases.conf"
    # The security database is created with the embedded engine under the server's own
    # configuration; its first user is SYSDBA.
    escreveConf 0
    (
        export FIREBIRD="$DIR/raiz" FIREBIRD_LOCK="$DIR/lock" FIREBIRD_TMP="$DIR/tmp"
        echo "CREATE DATABASE '$DIR/raiz/security3.fdb';" | timeout 30 isql-fb -q &&
            printf "CREATE USER %s PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$USUARIO" "$SENHA" |
            timeout 30 isql-fb -q -user "$USUARIO" "$DIR/raiz/security3.fdb"
    ) >"$DIR/seguranca.log" 2>&1 ||
        falha "could not create the security database: $(cat "$DIR/seguranca.log")"
}

escreveConf() {
    cat >"$DIR/raiz/firebird.conf" <<EOF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $1
SecurityDatabase = $DIR/raiz/security3.fdb
ServerMode = Super
EOF
}

# Starts on the given port; 0 when it answers, 1 when the server ended (the port was
# taken meanwhile), 2 when it neither answered nor ended in time.
iniciaEm() {
    local porta=$1
    escreveConf "$porta"
    # Started from a subshell that ends at once: the server is nobody's child here, and in a
    # session of its own (setsid runs it in its own process, whose number $! is).
    (
        FIREBIRD="$DIR/raiz" FIREBIRD_LOCK="$DIR/lock" FIREBIRD_TMP="$DIR/tmp" \
            setsid "$SERVIDOR" </dev/null >>"$DIR/servidor.log" 2>&1 &
        echo $! >"$DIR/pid"
    )
    local pid
    pid=$(cat "$DIR/pid")
    local inicio=$SECONDS
    while ((SECONDS - inicio < ESPERA_INICIO)); do
        if ! vivo "$pid"; then
            rm -f "$DIR/pid"
            return 1
        fi
        if responde "$porta"; then
            echo "$porta" >"$DIR/port"
            return 0
        fi
        sleep 0.2
    done
    return 2
}

inicia() {
    [ -x "$SERVIDOR" ] ||
        falha "no Firebird server at $SERVIDOR: install the package firebird3.0-server (make deps)"
    [ -d "$RAIZ_INSTALADA/plugins" ] ||
        falha "no Firebird 3.0 folder in /usr/lib/*/firebird/3.0: install firebird3.0-server-core"
    command -v isql-fb >/dev/null && command -v fbsvcmgr >/dev/null ||
        falha "isql-fb and fbsvcmgr are missing: install the package firebird3.0-utils (make deps)"
    para
    rm -rf "$DIR"
    prepara
    local tentativa porta
    for ((tentativa = 0; tentativa < TENTATIVAS; tentativa++)); do
        porta=$((20000 + RANDOM % 40000))
        livre "$porta" || continue
        iniciaEm "$porta"
        case $? in
        0)
            echo "test-server: Firebird server on 127.0.0.1:$porta (pid $(cat "$DIR/pid"))"
            return 0
            ;;
        2)
            para
            falha "the server did not answer on 127.0.0.1:$porta in ${ESPERA_INICIO} s." \
                "Its output: $(cat "$DIR/servidor.log" 2>/dev/null)"
            ;;
        esac
    done
    falha "the server could not start on any of $TENTATIVAS ports." \
        "Its output: $(cat "$DIR/servidor.log" 2>/dev/null)"
}

[ $# -eq 2 ] || falha "usage: test-server.sh start|stop DIR"
DIR=$(realpath -m "$2")
case "$1" in
start) inicia ;;
stop)
    para
    rm -rf "$DIR"
    ;;
*) falha "usage: test-server.sh start|stop DIR" ;;
esac
