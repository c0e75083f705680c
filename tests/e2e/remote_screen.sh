#!/usr/bin/env bash
# End to end: scripts/run.sh without a display, as on a plant PC watched from afar.
#   - an X client without the cookie does not get onto the private display; the station does
#   - x11vnc asks for a password on 127.0.0.1, ::1 and --vnc-socket, takes the one printed at
#     the first start and no other, and later starts do not print it again
#   - the password file and the cookie are the owner's only
#   - --view-only reaches x11vnc, and the options after run.sh's own reach the station
#   - a VNC port taken by another program, on 127.0.0.1 or on ::1 alone, stops run.sh with
#     a message before the station starts
#   - SIGINT and SIGTERM store the station's run and leave no process and no runtime files
# Its own HOME and TMPDIR, a free port, the given station (no build). Exit code 77 (skipped)
# when Xvfb, x11vnc, xauth, xdotool or perl is missing; without openssl the password itself
# is not tried.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run_sh=$(realpath "$here/../../scripts/run.sh")
station=$(realpath "${1:?usage: remote_screen.sh path/to/vantor-station}")
for tool in Xvfb x11vnc xauth xdotool perl; do
    command -v "$tool" >/dev/null || {
        echo "$tool not installed"
        exit 77
    }
done

work=$(mktemp -d)
mkdir "$work/home" "$work/tmp"
unset DISPLAY XAUTHORITY XDG_CONFIG_HOME
export HOME="$work/home" TMPDIR="$work/tmp" VANTOR_STATION="$station"
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
passwd_file="$HOME/.config/vantor/vnc.passwd"
run_pid=""
squatter=""
finish() {
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
    [ -n "$squatter" ] && kill "$squatter" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
# Job control, so that run.sh in the background does not ignore SIGINT.
set -m

fail() {
    echo "FAIL: $*"
    exit 1
}

# listening: "inode address:port" of each listening TCP socket, in hexadecimal as in /proc.
listening() {
    cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk '$4 == "0A" { print $10, $2 }'
}

# vnc_listening: "address:port" of each TCP socket that x11vnc ($vnc) listens on.
vnc_listening() {
    local own=" " fd link inode address
    for fd in /proc/"$vnc"/fd/*; do
        link=$(readlink "$fd") || continue
        own+="${link//[^0-9]/} "
    done
    while read -r inode address; do
        [[ $own != *" $inode "* ]] || echo "$address"
    done < <(listening)
}

has_ipv6_loopback() {
    grep -qs '^0\{31\}1 ' /proc/net/if_inet6
}

port=""
for candidate in $(shuf -i 20000-60999 -n 50); do
    if ! listening | grep -q ":$(printf '%04X' "$candidate")\$"; then
        port=$candidate
        break
    fi
done
[ -n "$port" ] || fail "no free port found"

# in_work: "pid command line" of each process whose command line names $work: run.sh,
# Xvfb, x11vnc and the station.
in_work() {
    local f args
    for f in /proc/[0-9]*/cmdline; do
        args=$(tr '\0' ' ' 2>/dev/null <"$f") || continue
        f=${f#/proc/}
        [[ $args != *"$work"* ]] || echo "${f%/cmdline} $args"
    done
}

# rfb ADDRESS [PASSWORD]: the RFB 3.8 handshake with the VNC server at ADDRESS (HOST:PORT or
# a socket path); prints the security types offered ("types 2"). With PASSWORD, answers the
# VNC authentication challenge and prints the server's verdict ("result 0" is accepted).
rfb() {
    RFB_SCRATCH="$work/challenge" perl - "$@" <<'PERL'
use strict;
use warnings;
use Socket qw(:DEFAULT inet_pton pack_sockaddr_in6 AF_INET6);
my ($address, $password) = @ARGV;
my $s;
if ($address =~ m{^/}) {
    socket($s, AF_UNIX, SOCK_STREAM, 0) or die "socket: $!\n";
    connect($s, pack_sockaddr_un($address)) or die "connect $address: $!\n";
} else {
    my ($host, $port) = $address =~ /^(.*):(\d+)$/ or die "bad address $address\n";
    my $v6 = $host =~ /:/;
    socket($s, $v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0) or die "socket: $!\n";
    connect($s, $v6 ? pack_sockaddr_in6($port, inet_pton(AF_INET6, $host))
                    : pack_sockaddr_in($port, inet_aton($host))) or die "connect $address: $!\n";
}
alarm 10;
sub take {
    my ($n, $b) = (shift, '');
    while (length($b) < $n) {
        sysread($s, $b, $n - length($b), length($b)) or die "connection closed\n";
    }
    return $b;
}
my $version = take(12);
$version =~ /^RFB 003\.00\d\n$/ or die "not an RFB server: $version\n";
syswrite($s, "RFB 003.008\n");
my $count = ord(take(1));
$count or die "the server refused the connection\n";
my @types = map { ord } split //, take($count);
print "types @types\n";
exit 0 unless defined $password;
syswrite($s, chr(2));
my $scratch = $ENV{RFB_SCRATCH};
open(my $f, '>:raw', $scratch) or die "$scratch: $!\n";
print $f take(16);
close $f;
# The DES key is the password padded to eight bytes, each byte's bits reversed.
my $key = join '', map { unpack('H2', pack('b8', unpack('B8', $_))) }
    split //, substr($password . "\0" x 8, 0, 8);
open(my $des, '-|', 'openssl', 'enc', '-des-ecb', '-nopad', '-K', $key, '-in', $scratch,
     '-provider', 'legacy', '-provider', 'default') or die "openssl: $!\n";
binmode $des;
local $/;
my $response = <$des>;
length($response) == 16 or die "openssl did not encrypt the challenge\n";
syswrite($s, $response);
print "result ", unpack('N', take(4)), "\n";
PERL
}

# start_run NAME [RUN.SH OPTIONS…]: run.sh in the background from $work/NAME, its output in
# $work/NAME.out, until it has said how to connect and the station window is up. Sets
# screen, runtime (its private directory) and vnc (x11vnc's pid).
start_run() {
    local name=$1 deadline=$((SECONDS + 60)) cookies
    shift
    mkdir -p "$work/$name/station"
    (cd "$work/$name" && exec "$run_sh" "$@") >"$work/$name.out" 2>&1 &
    run_pid=$!
    until grep -q '^station screen is :' "$work/$name.out"; do
        kill -0 "$run_pid" 2>/dev/null || fail "run.sh ended early: $(cat "$work/$name.out")"
        [ "$SECONDS" -lt "$deadline" ] || fail "run.sh did not start the screen"
        sleep 0.1
    done
    screen=$(sed -n 's/^station screen is //p' "$work/$name.out")
    cookies=("$work"/tmp/*/xauthority)
    [ ${#cookies[@]} -eq 1 ] && [ -f "${cookies[0]}" ] || fail "no single cookie: ${cookies[*]}"
    runtime=${cookies[0]%/xauthority}
    XAUTHORITY="$runtime/xauthority" DISPLAY=$screen \
        timeout 60 xdotool search --sync --onlyvisible --name '^Vantor$' >/dev/null ||
        fail "the station window did not appear on $screen: $(cat "$work/$name.out"; in_work)"
    vnc=$(in_work | awk '$2 == "x11vnc" { print $1 }')
    [ -n "$vnc" ] || fail "no x11vnc running"
}

# stop_run NAME SIGNAL: the signal to run.sh; it ends with 130, the station has stored its
# settings in NAME/station, and nothing of the run is left.
stop_run() {
    local status=0
    kill -s "$2" "$run_pid"
    wait "$run_pid" || status=$?
    run_pid=""
    [ "$status" -eq 130 ] || fail "run.sh ended with $status after SIG$2: $(cat "$work/$1.out")"
    [ -s "$work/$1/station/Vantor.ini" ] || fail "the station did not store Vantor.ini on SIG$2"
    [ -z "$(in_work)" ] || fail "left running after SIG$2: $(in_work)"
    [ -z "$(ls -A "$work/tmp")" ] || fail "runtime files left after SIG$2: $(ls -A "$work/tmp")"
}

# expect_auth ADDRESS [PASSWORD]: VNC authentication, and nothing else, is offered there;
# with PASSWORD, it is taken and a wrong one is not.
expect_auth() {
    local types result
    types=$(rfb "$1") || fail "no RFB handshake on $1"
    [ "$types" = "types 2" ] || fail "$1 offers security $types, not only VNC authentication"
    if [ $# -eq 2 ] && command -v openssl >/dev/null; then
        result=$(rfb "$1" "$2") || fail "VNC authentication on $1 broke off"
        [ "$result" = "types 2
result 0" ] || fail "$1 refused the password printed at the first start: $result"
        result=$(rfb "$1" "wrong!") || fail "VNC authentication on $1 broke off"
        [ "$result" = "types 2
result 1" ] || fail "$1 took a wrong password: $result"
    fi
}

mode() {
    stat -c %a "$1"
}

# First start: a password is made and shown, the port on both loopback addresses.
start_run first --vnc-port "$port" --dir "$work/first/station"
password=$(sed -n 's/^VNC password: \([^ ]*\) (shown only this once.*/\1/p' "$work/first.out")
[ ${#password} -eq 8 ] || fail "no password of 8 characters shown: $(cat "$work/first.out")"

if XAUTHORITY=/dev/null DISPLAY=$screen xdotool getdisplaygeometry >/dev/null 2>&1; then
    fail "an X client without the cookie got onto $screen"
fi
XAUTHORITY="$runtime/xauthority" DISPLAY=$screen xdotool getdisplaygeometry >/dev/null ||
    fail "an X client with the cookie did not get onto $screen"

expect_auth "127.0.0.1:$port" "$password"
if has_ipv6_loopback; then
    expect_auth "::1:$port" "$password"
fi
# On the loopback addresses alone: 127.0.0.1 and ::1 as /proc/net writes them on a little- or
# a big-endian machine.
hex_port=$(printf '%04X' "$port")
vnc_listening >"$work/vnc.listening"
grep -q . "$work/vnc.listening" || fail "x11vnc listens on no TCP port"
while read -r address; do
    case $address in
    0100007F:"$hex_port" | 7F000001:"$hex_port") ;;
    00000000000000000000000001000000:"$hex_port" | 00000000000000000000000000000001:"$hex_port") ;;
    *) fail "x11vnc listens on $address, beyond 127.0.0.1 and ::1 port $port" ;;
    esac
done <"$work/vnc.listening"

[ "$(mode "$passwd_file")" = 600 ] || fail "password file mode $(mode "$passwd_file")"
[ "$(mode "${passwd_file%/*}")" = 700 ] || fail "password directory mode $(mode "${passwd_file%/*}")"
[ "$(mode "$runtime/xauthority")" = 600 ] || fail "cookie mode $(mode "$runtime/xauthority")"
[ "$(mode "$runtime")" = 700 ] || fail "runtime directory mode $(mode "$runtime")"

if tr '\0' '\n' <"/proc/$vnc/cmdline" | grep -qx -- -viewonly; then
    fail "x11vnc is view-only without --view-only"
fi
cp "$passwd_file" "$work/password.first"
stop_run first INT
[ ! -e "$work/first/Vantor.ini" ] || fail "--dir did not reach the station"

# Later start: the same password, not shown; view-only; on a socket and on no port.
start_run later --view-only --vnc-socket -- --dir "$work/later/station"
grep -qF -- "$password" "$work/later.out" && fail "the password was shown again"
grep -q "^VNC password: the one shown at the first start, kept in $passwd_file" "$work/later.out" ||
    fail "no word where the password is kept: $(cat "$work/later.out")"
cmp -s "$passwd_file" "$work/password.first" || fail "the password file changed"
tr '\0' '\n' <"/proc/$vnc/cmdline" | grep -qx -- -viewonly || fail "--view-only did not reach x11vnc"
expect_auth "$runtime/vnc.sock" "$password"
[ -z "$(vnc_listening)" ] || fail "x11vnc listens on TCP with --vnc-socket: $(vnc_listening)"
stop_run later TERM

# refused NAME: run.sh from NAME (with a home of its own, no password yet) ends at once with
# the port named taken, without starting the station and without keeping an unshown password.
refused() {
    local status=0
    mkdir -p "$work/$1/station" "$work/$1/home"
    (cd "$work/$1" && HOME="$work/$1/home" exec timeout 60 "$run_sh" --vnc-port "$port" \
        --dir "$work/$1/station") >"$work/$1.out" 2>&1 || status=$?
    [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "run.sh did not refuse ($status)"
    grep -q "VNC port $port is already taken" "$work/$1.out" ||
        fail "run.sh did not name the taken port: $(cat "$work/$1.out")"
    [ ! -e "$work/$1/station/Vantor.ini" ] || fail "the station started on a taken port"
    [ ! -e "$work/$1/home/.config/vantor/vnc.passwd" ] || fail "an unshown password was kept"
    [ -z "$(in_work)" ] || fail "left running: $(in_work)"
    [ -z "$(ls -A "$work/tmp")" ] || fail "runtime files left: $(ls -A "$work/tmp")"
}

# squat HOST: another program listening on HOST:$port.
squat() {
    rm -f "$work/squatting"
    flag="$work/squatting" perl -e 'use Socket qw(:DEFAULT inet_pton pack_sockaddr_in6 AF_INET6);
        my ($host, $port) = @ARGV;
        my $v6 = $host =~ /:/;
        socket(my $s, $v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0) or die "socket: $!";
        bind($s, $v6 ? pack_sockaddr_in6($port, inet_pton(AF_INET6, $host))
                     : pack_sockaddr_in($port, inet_aton($host))) or die "bind: $!";
        listen($s, 5) or die "listen: $!";
        open(my $f, ">", $ENV{flag}) and close $f;
        sleep 120' "$1" "$port" &
    squatter=$!
    timeout 10 bash -c "until [ -e '$work/squatting' ]; do sleep 0.1; done" ||
        fail "could not listen on $1:$port"
}

unsquat() {
    kill "$squatter"
    wait "$squatter" 2>/dev/null || true
    squatter=""
}

# x11vnc itself carries on with the other address in both cases.
squat 127.0.0.1
refused taken4
unsquat
if has_ipv6_loopback; then
    squat ::1
    refused taken6
    unsquat
fi
echo "cookie, VNC password, view-only, socket, taken port and cleanup all as they should be"
