#!/usr/bin/env bash
# with-services.sh COMMAND...: runs COMMAND with a virtual X server and a PulseAudio
# server with a null sink, as the end-to-end and real-audio tests need, and stops both after.
# TAVO_SCREEN=WxH sets the virtual screen's size (default 1920x1080); TAVO_WM=openbox (or
# fluxbox) runs that window manager on it, as every real desktop has one.
set -uo pipefail
work=$(mktemp -d)
cleanup() {
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    [ -n "${PACAT_PID:-}" ] && kill "$PACAT_PID" 2>/dev/null
    [ -n "${PULSE_PID:-}" ] && kill "$PULSE_PID" 2>/dev/null && wait "$PULSE_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${TAVO_DISPLAY:-}" ]; then
    for n in $(seq 90 120); do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
            Xvfb :$n -screen 0 "${TAVO_SCREEN:-1920x1080}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
            XVFB_PID=$!
            export TAVO_DISPLAY=:$n
            break
        fi
    done
    for _ in $(seq 1 50); do
        [ -e /tmp/.X11-unix/X${TAVO_DISPLAY#:} ] && break
        sleep 0.1
    done
fi

if [ -n "${TAVO_WM:-}" ]; then
    if ! command -v "$TAVO_WM" >/dev/null; then
        echo "with-services: window manager $TAVO_WM is not installed (scripts/deps.sh)" >&2
        exit 1
    fi
    HOME=$work DISPLAY=$TAVO_DISPLAY "$TAVO_WM" >"$work/wm.log" 2>&1 &
    WM_PID=$!
    # It manages the screen once it has set its check window on the root window.
    for _ in $(seq 1 100); do
        DISPLAY=$TAVO_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

# A private PulseAudio server with one null sink. It gets its own runtime, state and home
# directories, so it works the same as root (CI) and as a user, and never touches a desktop
# sound server the user may be running. TAVO_PULSE_SINK is exported only when the sink is
# really there.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/run}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
    pulse_dir=$work/pulse
    mkdir -p "$pulse_dir/home" "$pulse_dir/state" && chmod 700 "$pulse_dir"
    printf 'autospawn = no\n' >"$pulse_dir/client.conf"
    head -c 256 /dev/urandom >"$pulse_dir/cookie"  # clients want one; the server needs none
    HOME=$pulse_dir/home PULSE_RUNTIME_PATH=$pulse_dir PULSE_STATE_PATH=$pulse_dir/state \
        pulseaudio --daemonize=no --system=false --use-pid-file=no --exit-idle-time=-1 \
        --disallow-exit --realtime=no --high-priority=no -n \
        --load="module-null-sink sink_name=tavo_null rate=44100 format=s16le channels=2" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse_dir/native" \
        >"$work/pulse.log" 2>&1 &
    PULSE_PID=$!
    export PULSE_SERVER=unix:$pulse_dir/native PULSE_CLIENTCONFIG=$pulse_dir/client.conf \
        PULSE_COOKIE=$pulse_dir/cookie
    for _ in $(seq 1 50); do
        pactl list short sinks 2>/dev/null | grep -q tavo_null && break
        sleep 0.1
    done
    if pactl list short sinks 2>/dev/null | grep -q tavo_null; then
        pactl set-default-sink tavo_null >/dev/null 2>&1
        # An idle null sink sleeps for two seconds at a time, so a new stream would wait that
        # long before it plays; a silent low-latency stream keeps it running like a sound card.
        pacat --playback --device=tavo_null --latency-msec=10 --raw --format=s16le \
            --rate=44100 --channels=2 /dev/zero >/dev/null 2>&1 &
        PACAT_PID=$!
        for _ in $(seq 1 40); do
            latency=$(pactl list sinks 2>/dev/null | sed -n 's/^\s*Latency: \([0-9]*\) usec.*/\1/p' | head -1)
            [ -n "$latency" ] && [ "$latency" -lt 100000 ] && break
            sleep 0.1
        done
        export TAVO_PULSE_SINK=tavo_null
    else
        echo "with-services: PulseAudio did not start; real-audio tests will skip" >&2
        sed 's/^/  pulseaudio: /' "$work/pulse.log" >&2
    fi
fi

"$@"
