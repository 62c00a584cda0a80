#!/usr/bin/env bash
# The gap check on the real program: OrvenStudio under its own Xvfb, openbox and PulseAudio
# null sink opens a 120 s session (a tone throughout, external audio of an hour-long MP3 from
# 12 s, a five-minute voice MP3 from 60 s, a nature list changing over, two music segments),
# is told to play as a user would (Ctrl+O, the path, Return, P) and the sink's monitor is
# recorded. Every run of exact silence over 1 ms and every step in the waveform is listed,
# with the segments' fades told apart. Then an hour-long session of the MP3 alone: the ruler
# is clicked inside it and the time from the P key to the first sound at the monitor is
# printed, four times (target: under 150 ms).
#   bench/program-gaps/program-gaps.sh [build folder, default build/release] [runs, default 3]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build=$(realpath "${1:-build/release}")
runs=${2:-3}
seconds=120
for tool in OrvenStudio orven-bench-gap-session orven-bench-monitor-gaps orven-bench-monitor-onset; do
  [[ -x "$build/bin/$tool" ]] || { echo "$build/bin/$tool is missing: build it first"; exit 2; }
done

# The sound files are kept between calls: the hour of MP3 takes a while to encode.
sounds=${ORVEN_GAP_SOUNDS:-/tmp/orven-program-gaps-sounds}
mkdir -p "$sounds"
make_sound() { # name, seconds, frequency, encoder options...
  local file="$sounds/$1" length=$2 frequency=$3
  shift 3
  [[ -s "$file" ]] && return
  ffmpeg -v error -y -f lavfi -i "sine=frequency=$frequency:duration=$length:sample_rate=44100" \
    -af "volume=0.5" -ac 2 "$@" "$file.part.${file##*.}"
  mv "$file.part.${file##*.}" "$file"
}
make_sound hour.mp3 3600 330 -c:a libmp3lame -b:a 128k
make_sound voice.mp3 300 600 -c:a libmp3lame -b:a 64k
make_sound rain.ogg 100 880 -c:a libvorbis
make_sound stream.ogg 100 1100 -c:a libvorbis

scratch=$(mktemp -d /tmp/orven-program-gaps.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # ORVEN_GAP_KEEP=1 keeps the recordings and the program's output.
  if [[ -n "${ORVEN_GAP_KEEP:-}" ]]; then echo "kept in $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT

export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME/Documents"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

Xvfb -displayfd 3 -screen 0 1920x1099x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$scratch/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse-native"
printf 'autospawn = no\n' >"$scratch/client.conf"
export PULSE_CLIENTCONFIG="$scratch/client.conf"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  --log-target=file:"$scratch/pulse.log" \
  -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse-native auth-anonymous=1" \
  -L "module-null-sink sink_name=orven_null sink_properties=device.description=Null-Output" \
  2>/dev/null &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink orven_null
pactl set-default-source orven_null.monitor

session="$scratch/Gaps.orv"
"$build/bin/orven-bench-gap-session" "$session" "$XDG_CONFIG_HOME" "$sounds/hour.mp3" \
  "$sounds/voice.mp3" "$sounds/rain.ogg" "$sounds/stream.ogg" >"$scratch/fades.txt"

# The window of that whole title, once it shows (limit in tenths of a second).
window_of() {
  for _ in $(seq "$2"); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits until the window manager gave the window the keyboard; nothing here forces it.
wait_active() {
  for _ in $(seq 100); do
    [[ "$(xdotool getactivewindow 2>/dev/null || true)" == "$1" ]] && return 0
    sleep 0.1
  done
  echo "the window manager did not activate window $1"
  return 1
}

# Starts the studio (its output in files named after $1) and opens the session $2, titled $3,
# as a user would: Ctrl+O, the path, Return.
start_with_session() {
  # ORVEN_GAP_PREFIX runs the program under another command (e.g. "chrt -r 10"), to tell the
  # machine's load from the program's own gaps.
  ${ORVEN_GAP_PREFIX:-} "$build/bin/OrvenStudio" >"$scratch/out-$1.txt" 2>"$scratch/err-$1.txt" &
  studio=$!
  pids+=($studio)
  main=$(window_of "Untitled - ORVEN Studio" 300) || { echo "no main window"; exit 1; }
  wait_active "$main"
  xdotool key ctrl+o
  chooser=$(window_of "Open a session file" 100) || { echo "no Open chooser"; exit 1; }
  wait_active "$chooser"
  xdotool key ctrl+l ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  main=$(window_of "$3 - ORVEN Studio" 100) || { echo "the session did not open"; exit 1; }
  wait_active "$main"
  sleep 1
}

failed=0
for run in $(seq "$runs"); do
  echo "Run $run:"
  start_with_session "$run" "$session" Gaps
  timeout $((seconds + 6)) parec -d orven_null.monitor --raw --format=float32le --channels=2 \
    --rate=44100 --latency-msec=20 >"$scratch/monitor-$run.raw" 2>"$scratch/parec-$run.txt" &
  recorder=$!
  pids+=($recorder)
  sleep 1
  xdotool key p
  wait "$recorder" || true
  # A message box (titled "ORVEN Studio") stops the playback: its text is read off the screen.
  if xdotool search --onlyvisible --name '^ORVEN Studio$' >/dev/null 2>&1; then
    # The box's middle of the screen only: the whole screen takes tesseract minutes.
    ffmpeg -v error -y -f x11grab -video_size 1920x1099 -i "$DISPLAY" -frames:v 1 \
      -vf crop=1000:400:460:380 "$scratch/screen-$run.png" && tesseract "$scratch/screen-$run.png" - 2>/dev/null |
      grep -v '^\s*$' | sed 's/^/  box: /' | head -n 12 || true
  fi
  kill "$studio" 2>/dev/null || true
  wait "$studio" 2>/dev/null || true
  "$build/bin/orven-bench-monitor-gaps" "$scratch/monitor-$run.raw" "$scratch/fades.txt" \
    "$seconds" || failed=1
done

# Play from inside the hour: the ruler runs along the maximised window's foot (y 985), from
# the track headers to the properties column; the clicks land near a tenth, the middle and
# nine tenths of the session, the first Play also opening the device.
echo "Play inside the hour-long file, P to the first sound at the monitor:"
"$build/bin/orven-bench-gap-session" --play-start "$scratch/Start.orv" "$sounds/hour.mp3"
start_with_session start "$scratch/Start.orv" Start
for x in 835 400 1400 835; do
  xdotool mousemove "$x" 985 click 1
  sleep 0.5
  heard=$("$build/bin/orven-bench-monitor-onset" xdotool key p) || failed=1
  echo "  ruler x $x: $heard"
  [[ "$heard" =~ ^([0-9]+)\ ms$ ]] && ((BASH_REMATCH[1] < 150)) || failed=1
  sleep 1
  xdotool key s
done
kill "$studio" 2>/dev/null || true
wait "$studio" 2>/dev/null || true
exit $failed
