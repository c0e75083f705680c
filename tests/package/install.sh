#!/usr/bin/env bash
# The Debian package on this machine, as a plant PC gets it: lintian, installed with dpkg -i
# and apt-get -f install, the unit checked by systemd-analyze, the installed vantor-sim on a
# scenario, the installed station started once as the service starts it (its command line,
# user, environment file and working directory, read off the installed unit) on a virtual
# screen, stopped by SIGTERM, the kiosk once more with its own X server, upgraded to a newer
# version, removed, purged; after each step, what is there and what is not.
#
#   tests/package/install.sh PACKAGE.deb [SCREENSHOT.png]
#
# SCREENSHOT.png, when given, gets the screen as the kiosk shows it. Needs root, and a
# machine where the package, its user and /var/lib/vantor are not there yet (it removes them
# again when it ends).
set -euo pipefail

deb=$(realpath "${1:?usage: tests/package/install.sh PACKAGE.deb [SCREENSHOT.png]}")
screenshot=${2:+$(realpath "$2")}
unit=/lib/systemd/system/vantor-station.service
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    echo "install.sh: $*" >&2
    exit 1
}
step() { echo "== package: $*"; }

[ "$(id -u)" -eq 0 ] || fail "installs a package: run it as root"
if dpkg-query -W -f='${Status}' vantor-station 2>/dev/null | grep -q installed ||
    getent passwd vantor >/dev/null || [ -e /var/lib/vantor ] || [ -e /etc/vantor ]; then
    fail "vantor-station, its user or its files are on this machine already; this test would purge them"
fi

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=""
station_pid=""
xorg_pid=""
cleanup() {
    # An X server the kiosk started is the station's child.
    [ -n "$station_pid" ] && [ -z "$xorg_pid" ] && xorg_pid=$(pgrep -P "$station_pid" -x Xorg || true)
    for pid in "$station_pid" "$xvfb_pid" "$xorg_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    dpkg -P vantor-station >/dev/null 2>&1 || true
    if getent passwd vantor >/dev/null; then userdel vantor || true; fi
    if getent group vantor >/dev/null; then groupdel vantor || true; fi
    rm -rf "$work" /var/lib/vantor /etc/vantor
}
trap cleanup EXIT

step "lintian"
lintian --fail-on error,warning --display-info "$deb"

step "dpkg -i, apt-get -f install"
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || true
DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq >>"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "apt-get -f install failed"; }
dpkg-query -W -f='${Status}\n' vantor-station | grep -qx 'install ok installed' ||
    { cat "$work/dpkg.log"; fail "the package is not installed"; }

step "what it installed"
for file in /usr/bin/vantor-station /usr/bin/vantor-sim /usr/lib/vantor-station/kiosk \
    /usr/share/man/man1/vantor-station.1.gz /usr/share/man/man1/vantor-sim.1.gz \
    /usr/share/doc/vantor-station/copyright /usr/share/doc/vantor-station/README.md "$unit"; do
    [ -e "$file" ] || fail "$file is missing"
done
built=$(dpkg -L vantor-station | grep -E '/include/|\.(h|a|cmake|pc)$|/lib/cmake/' || true)
[ -z "$built" ] || fail "files a build needs are in the package: $built"
[ "$(dpkg-query -W -f='${Conffiles}' vantor-station | awk '{ print $1 }')" = /etc/vantor/station.conf ] ||
    fail "/etc/vantor/station.conf is not the package's conffile"
IFS=: read -r _ _ uid _ _ home shell < <(getent passwd vantor)
[ "$uid" -lt 1000 ] && [ "$home" = /var/lib/vantor ] && [ "$shell" = /usr/sbin/nologin ] ||
    fail "vantor is not a system user at home in /var/lib/vantor: uid $uid, $home, $shell"
[ "$(stat -c '%U:%G %a' /var/lib/vantor)" = "vantor:vantor 700" ] ||
    fail "/var/lib/vantor is $(stat -c '%U:%G %a' /var/lib/vantor), not vantor:vantor 700"
[ -L /etc/systemd/system/multi-user.target.wants/vantor-station.service ] ||
    fail "the service is not enabled for the next boot"

step "systemd-analyze verify"
# It says an unknown key or a wrong value, and goes on with status 0.
said=$(systemd-analyze verify "$unit" 2>&1) || fail "systemd-analyze verify failed: $said"
[ -z "$said" ] || fail "systemd-analyze verify: $said"

step "the installed vantor-sim on a scenario"
mkdir "$work/sim"
vantor-sim --dir "$work/sim" /usr/share/doc/vantor-station/examples/worked_example.vsim >"$work/sim.out" ||
    { cat "$work/sim.out"; fail "the installed vantor-sim failed on the worked example"; }
[ -s "$work/sim/Recepts.edb" ] || fail "vantor-sim left no Recepts.edb"

step "the station as the service starts it, on a virtual screen"
# The administrator switches the console and Modbus on, on any free loopback port.
sed -i -e 's/^VANTOR_CONSOLE=$/VANTOR_CONSOLE=127.0.0.1:0/' -e 's/^VANTOR_MODBUS=$/VANTOR_MODBUS=0/' \
    /etc/vantor/station.conf
unit_value() { sed -n "s/^$1=//p" "$unit"; }
command=$(unit_value ExecStart)
user=$(unit_value User)
directory=$(unit_value WorkingDirectory)
environment=$(unit_value EnvironmentFile)
[ "$user" = vantor ] && [ "$directory" = /var/lib/vantor ] || fail "the unit runs as $user in $directory"
# shellcheck source=SCRIPTDIR/../../scripts/private_screen.sh
source /usr/lib/vantor-station/private_screen.sh
screen_dir=$work/screen
install -d -o vantor -g vantor -m 700 "$screen_dir"
start_private_screen "$screen_dir" 1024x768x24 || fail "no Xvfb"
xvfb_pid=$private_screen_pid
chown vantor:vantor "$screen_dir/xauthority"
# The unit's environment: the settings file's lines and what systemd sets for a service.
# shellcheck disable=SC2086 # the command line is split into words as systemd splits it
runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/var/lib/vantor LANG=C.UTF-8 \
    DISPLAY="$private_screen" XAUTHORITY="$screen_dir/xauthority" \
    bash -c 'set -a && source "$1" && set +a && cd "$2" && shift 2 && exec "$@"' \
    station "$environment" "$directory" $command >"$work/station.log" 2>&1 &
runner_pid=$!
export DISPLAY=$private_screen XAUTHORITY=$screen_dir/xauthority
if ! timeout 30 xdotool search --sync --onlyvisible --name '^Vantor$' >/dev/null; then
    cat "$work/station.log"
    fail "the station's window did not appear"
fi
# The launcher became the station: the command's process under runuser.
station_pid=$(pgrep -P "$runner_pid" -x vantor-station) || fail "no vantor-station under the service's command"
grep -q '^vantor-station: console at http://127\.0\.0\.1:[1-9][0-9]*/?token=' "$work/station.log" &&
    grep -q '^vantor-station: Modbus TCP on 127\.0\.0\.1:[1-9][0-9]*, read only' "$work/station.log" ||
    { cat "$work/station.log"; fail "the console and Modbus did not start on loopback as configured"; }
if [ -n "$screenshot" ]; then
    sleep 2 # the clock's first seconds on the displays
    import -window root "$screenshot"
fi

step "stopped as systemd stops it: SIGTERM"
kill -s TERM "$station_pid"
status=0
wait "$runner_pid" || status=$?
station_pid=""
[ "$status" -eq 0 ] || { cat "$work/station.log"; fail "the station ended with status $status on SIGTERM"; }
[ "$(stat -c %U /var/lib/vantor/Vantor.ini 2>/dev/null)" = vantor ] ||
    { ls -la /var/lib/vantor; cat "$work/station.log"; fail "SIGTERM left no Vantor.ini of vantor's own in /var/lib/vantor"; }
ls -d /var/lib/vantor/sessions/*/ >/dev/null || fail "the run was not recorded under sessions/"
kill "$xvfb_pid"
xvfb_pid=""

step "the kiosk's own X server, the dummy video driver standing in for the PC's card"
# As root, which may name an X configuration; the service's user gets the screen from its
# console session instead. Stopped as the unit stops it: SIGTERM to the station alone, whose
# shutdown runs while its X server stands.
kiosk_dir=$work/kiosk
mkdir -p "$kiosk_dir/run" "$kiosk_dir/station"
chmod 700 "$kiosk_dir/run"
number=$((200 + $$ % 100))
(unset DISPLAY XAUTHORITY && cd "$kiosk_dir/station" && RUNTIME_DIRECTORY=$kiosk_dir/run exec /usr/lib/vantor-station/kiosk \
    ":$number" -config "$here/dummy-screen.conf" -logfile "$kiosk_dir/run/Xorg.log" -noreset \
    >"$kiosk_dir/station.log" 2>&1) &
station_pid=$!
# The server takes a moment to come up, and xdotool gives up at once on a display not there.
shown=""
for _ in $(seq 120); do
    if DISPLAY=:$number XAUTHORITY=$kiosk_dir/run/xauthority \
        xdotool search --onlyvisible --name '^Vantor$' >/dev/null 2>&1; then
        shown=1
        break
    fi
    sleep 0.25
done
if [ -z "$shown" ]; then
    cat "$kiosk_dir/station.log" "$kiosk_dir/run/Xorg.log"
    fail "the station's window did not appear on the kiosk's X server"
fi
# The kiosk became the station, whose child the X server now is.
xorg_pid=$(pgrep -P "$station_pid" -x Xorg) || fail "no X server under the kiosk's station"
kill -s TERM "$station_pid"
status=0
wait "$station_pid" || status=$?
station_pid=""
kill "$xorg_pid"
xorg_pid=""
[ "$status" -eq 0 ] && [ ! -e "$kiosk_dir/station/vantor.sock" ] ||
    { cat "$kiosk_dir/station.log"; fail "the station on the kiosk's X server did not end well: $status"; }

step "upgraded to a newer version: settings and data kept"
# The same package as the next version, as a plant PC gets an update.
dpkg-deb -R "$deb" "$work/newer"
sed -i 's/^Version: .*/&+1/' "$work/newer/DEBIAN/control"
dpkg-deb -b --root-owner-group "$work/newer" "$work/newer.deb" >/dev/null
cp /var/lib/vantor/Vantor.ini "$work/Vantor.ini"
uid_before=$(id -u vantor)
dpkg -i "$work/newer.deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "the upgrade failed"; }
[[ $(dpkg-query -W -f='${Version}' vantor-station) == *+1 ]] || fail "the newer version is not installed"
grep -qx 'VANTOR_CONSOLE=127.0.0.1:0' /etc/vantor/station.conf || fail "the settings file was replaced"
cmp -s /var/lib/vantor/Vantor.ini "$work/Vantor.ini" || fail "Vantor.ini changed"
[ "$(id -u vantor)" = "$uid_before" ] && [ "$(stat -c '%U %a' /var/lib/vantor)" = "vantor 700" ] ||
    fail "the user or the directory changed"

step "a wrong setting: a clear message and status 2, the station not started"
# Its standard error the journal's stream, as under the service: the message is an error.
status=0
: >"$work/kiosk.log"
env VANTOR_MODBUS=1502 VANTOR_MODBUS_WRITABLE=maybe JOURNAL_STREAM="$(stat -c '%d:%i' "$work/kiosk.log")" \
    /usr/lib/vantor-station/kiosk 2>"$work/kiosk.log" || status=$?
[ "$status" -eq 2 ] &&
    grep -qx "<3>vantor-kiosk: VANTOR_MODBUS_WRITABLE in /etc/vantor/station.conf is yes or no, not 'maybe'" \
        "$work/kiosk.log" || { cat "$work/kiosk.log"; fail "a wrong setting gave status $status"; }

step "removed: the data and the settings stay"
dpkg -r vantor-station >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
[ ! -e /usr/bin/vantor-station ] && [ ! -e "$unit" ] || fail "programs or the unit outlived the removal"
[ -f /var/lib/vantor/Vantor.ini ] && [ -f /etc/vantor/station.conf ] ||
    fail "the removal took the data or the settings"

step "purged: it says what it removes, and removes it"
dpkg -P vantor-station >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -P failed"; }
cat "$work/dpkg.log"
grep -q 'removing /var/lib/vantor' "$work/dpkg.log" || fail "the purge did not say it removes /var/lib/vantor"
[ ! -e /var/lib/vantor ] && [ ! -e /etc/vantor ] || fail "/var/lib/vantor or /etc/vantor outlived the purge"
[ ! -e /etc/systemd/system/multi-user.target.wants/vantor-station.service ] ||
    fail "the service's enablement outlived the purge"
getent passwd vantor >/dev/null || fail "the purge removed the user vantor, which it says stays"
echo "the package installs, runs as the service would, upgrades, removes and purges as it says"
