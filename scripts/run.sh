#!/usr/bin/env bash
# Builds the station and starts it. Without a display it runs on a private Xvfb that only
# holders of its cookie may use, and shares that screen over VNC, behind a password, on the
# loopback interface only.
#
#   scripts/run.sh [--view-only] [--vnc-port N] [--vnc-socket] [--help] [--] [STATION OPTIONS…]
#
#   --view-only   VNC viewers watch; their pointer and keys do not reach the panel
#   --vnc-port N  VNC on 127.0.0.1 and ::1 port N instead of 5900
#   --vnc-socket  VNC on a Unix socket in the private runtime directory instead of a port,
#                 for `ssh -L 5900:SOCKET host`; other local accounts cannot reach it
#
# These come first; the first other word, or everything after --, goes on to vantor-station
# (--speed N, --dir DIR, …). The station keeps Vantor.ini and Recepts.edb in the directory
# this script is started from.
# The VNC password is made at the first start and printed that once; it is kept in
# ${XDG_CONFIG_HOME:-~/.config}/vantor/vnc.passwd. Delete that file to have a new one made.
# With DISPLAY set the station runs on that display, with no Xvfb and no VNC.
# VANTOR_STATION=BINARY starts that binary as it is, without installing or building.
set -euo pipefail

fail() {
    echo "run.sh: $*" >&2
    exit 1
}

usage() {
    cat <<'EOF'
usage: scripts/run.sh [--view-only] [--vnc-port N] [--vnc-socket] [--] [STATION OPTIONS...]

Installs what is missing, builds, and starts the station in the current directory, which
keeps its files (Vantor.ini, Recepts.edb, Journal.db, sessions/). Without DISPLAY it runs on
a private virtual screen shared over VNC on the loopback interface, behind a password.

  --view-only    VNC viewers watch; their pointer and keys do not reach the panel
  --vnc-port N   VNC on 127.0.0.1 and ::1 port N instead of 5900
  --vnc-socket   VNC on a Unix socket in a private directory instead of a port
  -h, --help     this help; nothing is started

The first other word, or everything after --, goes to the station (--speed N,
--console HOST:PORT, --modbus HOST:PORT, ...): build/bin/vantor-station --help lists them.
VANTOR_STATION=BINARY starts that binary as it is, without installing or building.
EOF
}

view_only=""
vnc_port=5900
vnc_socket=""
vnc_options=""
while [ $# -gt 0 ]; do
    case $1 in
    --view-only) view_only=1 ;;
    --vnc-port)
        [ $# -ge 2 ] || fail "--vnc-port needs a port number"
        vnc_port=$2
        shift
        ;;
    --vnc-port=*) vnc_port=${1#*=} ;;
    --vnc-socket) vnc_socket=1 ;;
    -h | --help)
        usage
        exit 0
        ;;
    --)
        shift
        break
        ;;
    *) break ;;
    esac
    vnc_options=1
    shift
done
if ! [[ $vnc_port =~ ^[1-9][0-9]{0,4}$ ]] || [ "$vnc_port" -gt 65535 ]; then
    fail "--vnc-port takes a port number from 1 to 65535, not '$vnc_port'"
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/private_screen.sh
source "$root/scripts/private_screen.sh"
# Private to this run; the build's test discovery starts Qt programs too.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
passwd_file=${XDG_CONFIG_HOME:-$HOME/.config}/vantor/vnc.passwd
new_password=""
vnc_pid=""
station_pid=""
cleanup() {
    # The station stores the run and its settings on SIGTERM; the screen stays until it has.
    if [ -n "$station_pid" ]; then
        kill "$station_pid" 2>/dev/null || true
        wait "$station_pid" 2>/dev/null || true
    fi
    [ -n "$vnc_pid" ] && kill "$vnc_pid" 2>/dev/null || true
    [ -n "$private_screen_pid" ] && kill "$private_screen_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$runtime"
    # Made but never shown: the next start makes and shows another.
    [ -n "$new_password" ] && rm -f "$passwd_file" || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -n "${VANTOR_STATION:-}" ]; then
    station=$VANTOR_STATION
else
    "$root/scripts/install-deps.sh"
    station="$root/build/bin/vantor-station"
fi

# listening_sockets: "inode port file" for every TCP socket listening in this network
# namespace, the port in hexadecimal as /proc/net writes it.
listening_sockets() {
    local file
    for file in /proc/net/tcp /proc/net/tcp6; do
        if [ -r "$file" ]; then
            awk -v file="${file##*/}" 'NR > 1 && $4 == "0A" { sub(/.*:/, "", $2); print $10, $2, file }' "$file"
        fi
    done
}

# vnc_ready: x11vnc prints PORT= once it listens on every address it is going to; with
# -rfbport 0 it prints nothing, and the end of its setup is only in its log.
vnc_ready() {
    if [ -n "$vnc_socket" ]; then
        grep -qs 'screen setup finished' "$runtime/x11vnc.log"
    else
        grep -qs '^PORT=' "$runtime/x11vnc.out"
    fi
}

# check_vnc_sockets: x11vnc runs, and the VNC port is its alone, on 127.0.0.1 and, where the
# host has it, on ::1. When another program holds one of the two, x11vnc carries on with the
# other, and a viewer would reach that program instead. With --vnc-socket, x11vnc listens on
# no port at all.
check_vnc_sockets() {
    local own=" " fd link inode port file hex_port ipv4="" ipv6="" other="" tcp=""
    hex_port=$(printf '%04X' "$vnc_port")
    for fd in /proc/"$vnc_pid"/fd/*; do
        link=$(readlink "$fd") || continue
        if [[ $link == socket:\[*\] ]]; then
            own+="${link//[^0-9]/} "
        fi
    done
    while read -r inode port file; do
        if [[ $own == *" $inode "* ]]; then
            tcp=1
            if [ "$port" = "$hex_port" ] && [ "$file" = tcp ]; then
                ipv4=1
            elif [ "$port" = "$hex_port" ]; then
                ipv6=1
            fi
        elif [ "$port" = "$hex_port" ]; then
            other=1
        fi
    done < <(listening_sockets)
    if [ -z "$vnc_socket" ] && [ -n "$other" ]; then
        fail "VNC port $vnc_port is already taken on the loopback interface by another program," \
            "which a viewer could reach instead of this station. Stop it, or choose another" \
            "port with --vnc-port N."
    fi
    if ! kill -0 "$vnc_pid" 2>/dev/null; then
        echo "run.sh: x11vnc did not start:" >&2
        tail -n 5 "$runtime/x11vnc.log" >&2 || true
        exit 1
    fi
    if [ -n "$vnc_socket" ]; then
        [ -z "$tcp" ] || fail "x11vnc listens on a TCP port although --vnc-socket was given"
        [ -S "$runtime/vnc.sock" ] || fail "x11vnc made no socket at $runtime/vnc.sock"
        return 0
    fi
    [ -n "$ipv4" ] || fail "x11vnc does not listen on 127.0.0.1:$vnc_port"
    if grep -qs '^0\{31\}1 ' /proc/net/if_inet6 && [ -z "$ipv6" ]; then
        fail "x11vnc does not listen on [::1]:$vnc_port"
    fi
}

screen=""
if [ -z "${DISPLAY:-}" ]; then
    if [ ! -e "$passwd_file" ]; then
        mkdir -p "${passwd_file%/*}"
        chmod 700 "${passwd_file%/*}"
        # Eight characters, all that VNC authentication uses. x11vnc takes them on standard
        # input, as the command line can be read by every local account.
        new_password=$(head -c 6 /dev/urandom | base64)
        printf '%s\n%s\ny\n' "$new_password" "$new_password" |
            (umask 077 && x11vnc -storepasswd "$passwd_file") >/dev/null 2>&1 || true
        [ -f "$passwd_file" ] || fail "x11vnc could not store the VNC password in $passwd_file"
    fi
    [ "$(wc -c <"$passwd_file")" -eq 8 ] ||
        fail "$passwd_file is not a VNC password file; delete it to have a new one made"
    chmod 600 "$passwd_file"

    start_private_screen "$runtime" || exit 1
    screen=$private_screen

    vnc=(x11vnc -display "$screen" -auth "$runtime/xauthority" -rfbauth "$passwd_file"
        -forever -shared -o "$runtime/x11vnc.log")
    if [ -n "$vnc_socket" ]; then
        # -rfbport 0 alone still listens on [::]:5900; -localhost would turn away the socket's
        # viewers, which have no address.
        vnc+=(-unixsock "$runtime/vnc.sock" -rfbport 0 -rfbportv6 -1)
    else
        vnc+=(-localhost -rfbport "$vnc_port")
    fi
    if [ -n "$view_only" ]; then
        vnc+=(-viewonly)
    fi
    "${vnc[@]}" >"$runtime/x11vnc.out" 2>&1 &
    vnc_pid=$!
    deadline=$((SECONDS + 30))
    until vnc_ready; do
        if ! kill -0 "$vnc_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            # Most often the port is taken on both addresses, which the check names.
            check_vnc_sockets
            fail "x11vnc took more than 30 s to start"
        fi
        sleep 0.1
    done
    check_vnc_sockets
elif [ -n "$vnc_options" ]; then
    echo "run.sh: DISPLAY is set, so the station runs there, without VNC; the VNC options do nothing" >&2
fi

if [ -z "${VANTOR_STATION:-}" ]; then
    (
        cd "$root"
        cmake --preset default -DVANTOR_GUI=ON >/dev/null
        cmake --build --preset default
    )
fi

if [ -n "$screen" ]; then
    export DISPLAY=$screen XAUTHORITY="$runtime/xauthority"
    echo "station screen is $DISPLAY"
    if [ -n "$vnc_socket" ]; then
        echo "VNC on the Unix socket $runtime/vnc.sock only; from your machine:"
        echo "  ssh -L 5900:$runtime/vnc.sock HOST, then a VNC viewer to localhost:5900"
    else
        echo "VNC on 127.0.0.1:$vnc_port and [::1]:$vnc_port only; from your machine:"
        echo "  ssh -L 5900:127.0.0.1:$vnc_port HOST, then a VNC viewer to localhost:5900"
    fi
    if [ -n "$view_only" ]; then
        echo "viewers can only watch (--view-only)"
    fi
    if [ -n "$new_password" ]; then
        echo "VNC password: $new_password (shown only this once; kept in $passwd_file)"
        new_password=""
    else
        echo "VNC password: the one shown at the first start, kept in $passwd_file;"
        echo "  delete that file to have a new one made and shown"
    fi
fi

export QT_QPA_PLATFORM=xcb
# In the background so that a signal to this script reaches the cleanup at once.
"$station" "$@" &
station_pid=$!
status=0
wait "$station_pid" || status=$?
station_pid=""
exit "$status"
