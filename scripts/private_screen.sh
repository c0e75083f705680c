# shellcheck shell=bash disable=SC2034 # the variables set here are for the scripts that source it
# Sourced, not run: a private X screen for scripts/run.sh, scripts/bench.sh, the end-to-end
# tests (a virtual one, Xvfb) and the installed kiosk (the PC's own, Xorg).

# Set by start_private_screen and start_private_server.
private_screen=""
private_screen_pid=""

# start_private_server DIR SERVER [ARGUMENT…]: the X server SERVER, which only holders of the
# cookie in DIR/xauthority may use, on a free display, no TCP; its log in DIR/server.log.
# Sets private_screen (":N") and private_screen_pid. When the server does not start, says so
# with its log on standard error and returns 1.
start_private_server() {
    local dir=$1 cookie number=""
    shift
    # The cookie is in the file before the server reads it: an X server whose authority file
    # is empty lets every local process in. The server picks its display number only later,
    # so the entry is for any display: family ffff (wild), no number, MIT-MAGIC-COOKIE-1.
    # Callers test this function's status, which turns set -e off inside it, so each step
    # is checked here.
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    if ! { [ ${#cookie} -eq 32 ] && (umask 077 && : >"$dir/xauthority") &&
        echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" |
        xauth -q -f "$dir/xauthority" nmerge - &&
            chmod 600 "$dir/xauthority" && [ -s "$dir/xauthority" ]; }; then
        echo "could not write the X cookie $dir/xauthority" >&2
        return 1
    fi

    # The server picks a free display number and writes it once it takes clients.
    rm -f "$dir/display"
    mkfifo "$dir/display" || return 1
    "$@" -displayfd 3 -nolisten tcp -auth "$dir/xauthority" 3>"$dir/display" 2>"$dir/server.log" &
    private_screen_pid=$!
    read -r -t 30 number <"$dir/display" || true
    if [ -z "$number" ]; then
        echo "$1 did not start:" >&2
        cat "$dir/server.log" >&2
        return 1
    fi
    private_screen=":$number"
}

# start_private_screen DIR [GEOMETRY]: start_private_server with a virtual screen, Xvfb.
start_private_screen() {
    start_private_server "$1" Xvfb -screen 0 "${2:-1024x768x24}"
}
