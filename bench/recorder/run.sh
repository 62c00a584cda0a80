#!/usr/bin/env bash
# Runs orven-record-bench against a private sound server with a float null sink at the
# bench's rate, as ./test.sh starts one for the tests. Arguments go to the bench; the
# program is taken from build/release unless ORVEN_RECORD_BENCH names it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${ORVEN_RECORD_BENCH:-$root/build/release/bin/orven-record-bench}
rate=48000
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  [[ ${args[i]} == --rate ]] && rate=${args[i + 1]}
done

scratch=$(mktemp -d /tmp/orven-record-bench.XXXXXX)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config"
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse-native"
printf 'autospawn = no\n' >"$scratch/client.conf"
export PULSE_CLIENTCONFIG="$scratch/client.conf"
unset DBUS_SESSION_BUS_ADDRESS
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse-native auth-anonymous=1" \
  -L "module-null-sink sink_name=bench format=float32le rate=$rate channels=2" \
  >"$scratch/pulse.log" 2>&1 &
server=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start"; cat "$scratch/pulse.log"; exit 1; }
pactl set-default-sink bench
pactl set-default-source bench.monitor
"$bench" "${args[@]}"
