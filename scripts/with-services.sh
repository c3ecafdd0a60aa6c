#!/usr/bin/env bash
# with-services.sh COMMAND...: runs COMMAND with a virtual X server and a PulseAudio
# server with a null sink, as the end-to-end and real-audio tests need, and stops both after.
set -uo pipefail
work=$(mktemp -d)
cleanup() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    pulseaudio --kill >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${TAVO_DISPLAY:-}" ]; then
    for n in $(seq 90 120); do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
            Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/run}
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if command -v pulseaudio >/dev/null; then
    pulseaudio --daemonize=yes --exit-idle-time=-1 --system=false --disallow-exit \
        -n --load="module-null-sink sink_name=tavo_null" \
        --load="module-native-protocol-unix" >"$work/pulse.log" 2>&1 || true
    export TAVO_PULSE_SINK=tavo_null
fi

"$@"
