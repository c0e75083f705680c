#!/usr/bin/env bash
# End to end on a real X server, by touches alone: the recipe password changed on the panel
# holds after a restart. "БАЗА РЕЦЕПТОВ", the lock opened with 593, touched again for a new
# password, "МЕЛ 7", "ВЫКЛЮЧИТЬ"; Vantor.ini keeps it as a hash only. After the next start
# 593 leaves the lock closed and "МЕЛ 7" opens it.
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool, ImageMagick or iconv.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
station_options=(--speed 20)
begin_run "${1:?usage: recipe_password.sh path/to/vantor-station}" iconv

# password PROMPT TEXT: the lock touched, PROMPT awaited on the keyboard, TEXT typed, "ВВОД",
# and the keyboard on its way down.
password() {
    local prompt=$1
    touch_control dxfCB12
    wait_for_pixel "${keyboard_up[@]}"
    wait_for_lettering "${!prompt}"
    type_text "$2"
    touch_control Form2.Button51
    wait_for_pixel "${keyboard_up[@]}" not
}

touch_control iSL2
wait_for_pixel "${recipe_page[@]}"
password 'prompt_password[@]' 593
wait_for_pixel "${recipe_lock_open[@]}"
# An open lock asks for a new password.
password 'prompt_new_password[@]' 'МЕЛ 7'
wait_for_pixel "${keyboard_gone[@]}"
touch_control OFFButton
station_ended "$work/station"

stored=$(setting "$work/station" Pass)
if [[ $stored != 'Pass=$argon2id$'* ]]; then
    echo "expected the new recipe password as an argon2id hash in Vantor.ini, found '$stored'"
    exit 1
fi
if iconv -f CP1251 -t UTF-8 "$work/station/Vantor.ini" | grep -qF 'МЕЛ 7'; then
    echo "Vantor.ini holds the new password in clear"
    exit 1
fi
# The panel's own journal keeps a mark per key of either password and the outcome of ВВОД,
# in a folder that is its owner's alone.
journal=$(echo "$work"/station/sessions/*/journal)
if grep -qE ' touch Form2\.Button(3|5|7|9|15|31|38|50)$' "$journal"; then
    echo "the session's journal holds a key of a password: $(cat "$journal")"
    exit 1
fi
if [ "$(grep -c ' secret key$' "$journal")" != 8 ] \
    || ! grep -q ' secret enter opened$' "$journal" \
    || ! grep -q ' secret enter stored \$argon2id\$' "$journal"; then
    echo "expected eight masked keys, the lock opened and the new hash in: $(cat "$journal")"
    exit 1
fi
if [ "$(stat -c %a "$work/station/sessions" "$(dirname "$journal")" "$journal")" != $'700\n700\n600' ]; then
    echo "the session's folder and journal are not their owner's alone"
    exit 1
fi

run_station
touch_control iSL2
wait_for_pixel "${recipe_page[@]}"
password 'prompt_password[@]' 593
wait_for_pixel "${keyboard_gone[@]}"
expect_pixel "${recipe_lock_closed[@]}" "the lock closed to the old password"
# Still closed: the keyboard asks for the password again, not for a new one.
password 'prompt_password[@]' 'МЕЛ 7'
wait_for_pixel "${recipe_lock_open[@]}"
echo "the password changed on the panel opened the lock after a restart, the old one did not"
