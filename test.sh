#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer in
# build/test, and runs every test headless against a private X server and sound server.
# Without arguments it also runs the ThreadSanitizer and fuzzing stages at its end.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
root=$(pwd)
deps/install-packages.sh
cmake/check-format.sh
# Number boxes are also tested under a German locale: make it when it is missing.
if [[ $(id -u) -eq 0 ]] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || echo "could not make the locale de_DE.UTF-8"
fi
# ORVEN_TEST_BUILD names another build folder, so that runs side by side do not share one.
build=${ORVEN_TEST_BUILD:-build/test}
# The tests' own sources at -O0: their optimisation was half of this build's processor time.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEN_SANITIZE=ON -DORVEN_WERROR=ON \
      -DCMAKE_CXX_FLAGS="-O1 -g" -DORVEN_TEST_OPTIMIZATION=-O0
build_started=$SECONDS
cmake --build "$build"
echo "Build: $((SECONDS - build_started)) s"

scratch=$(mktemp -d /tmp/orven-test.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # A process that outlived its test may still write here; a leftover must not fail the run.
  rm -rf "$scratch" 2>/dev/null || { sleep 2; rm -rf "$scratch" 2>/dev/null; } || true
}
trap cleanup EXIT

export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME/Documents"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

# X server on a free display, which it reports through -displayfd. It is 19 lines taller than
# 1080, openbox's title bar, so that a maximised window's inside is 1920x1080.
Xvfb -displayfd 3 -screen 0 1920x1099x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

# A real window manager, as on a user's desktop: it gives new windows the keyboard, and only
# windows it may manage can have it.
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$scratch/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "openbox did not start"; cat "$scratch/openbox.log"; exit 1; }

# Sound server with only a null sink, reachable through a socket of our own.
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse-native"
printf 'autospawn = no\n' >"$scratch/client.conf"
export PULSE_CLIENTCONFIG="$scratch/client.conf"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  --log-target=file:"$scratch/pulse.log" \
  -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse-native auth-anonymous=1" \
  -L "module-null-sink sink_name=orven_null sink_properties=device.description=Null-Output" \
  -L "module-null-sink sink_name=orven_null2 sink_properties=device.description=Second-Null-Output" \
  2>/dev/null &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start"; cat "$scratch/pulse.log"; exit 1; }
pactl set-default-sink orven_null
pactl set-default-source orven_null.monitor

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/deps/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ORVEN_TEST_SCRATCH="$scratch"

# ThreadSanitizer: the mixer reads without a lock what the user interface edits while a
# session plays. A small build of the engine, model and shell tests: it builds at low
# priority beside the tests above and runs beside the fuzzing below (which keeps one core
# busy for a minute), each binary in shards at once. The engine runs the tests of its
# threads: mixer runs with live edits, playback and its block times, players, recorder,
# encoders, the CD writer's job and the synthesizer. Its generator tests are left out: they
# render through the same mixer hand-over and would take three more minutes of processor
# time. The model runs whole but for its two damaged-file sweeps (single-threaded
# loading). The shell runs its window-free transport and session-command tests and the
# structural commands during playback; the system layer its file flushing thread. Under
# this sanitizer every thread is several times slower, so the checks that hold playback to
# the sound card's clock are off here (testsupport/PlaybackClock.h); the step-back bound
# of the shown position stays. Its reports need only line tables (-g1), and -O1 finds the
# same races as -O2 for less compile time.
tsan_build() {
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
  nice -n 10 cmake --build build/tsan \
    --target orven_core_engine_tests orven_core_model_tests orven_shell_playback_tests \
    orven_platform_system_tests
}

tsan_tests() {
  local runs=(
    "orven_core_engine_tests 4 AudioMixer*:Mixer*:BlockTimeLog*:*Output*:Players*:BufferPlayer*:Recorder*:*Encod*:AudioCdWriterTest.*:SoundMusic.*:Music*"
    "orven_core_model_tests 2 -SessionFile.TruncatedFilesFailCleanly:PresetStore.Damaged*"
    "orven_shell_playback_tests 1 Transport*:SessionCommands*:StructuralCommands*"
    "orven_platform_system_tests 1 BackgroundSync*"
  )
  local logs=() waits=() failed=0
  for run in "${runs[@]}"; do
    read -r binary shards filter <<<"$run"
    for ((shard = 0; shard < shards; ++shard)); do
      logs+=("$scratch/tsan-$binary-$shard.log")
      GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
        ORVEN_DATA_DIR="$root/build/tsan/share/orven-studio" \
        TSAN_OPTIONS="suppressions=$root/deps/tsan.supp" \
        "build/tsan/bin/$binary" --gtest_filter="$filter" >"${logs[-1]}" 2>&1 &
      waits+=($!)
    done
  done
  for i in "${!waits[@]}"; do
    if ! wait "${waits[$i]}"; then
      cat "${logs[$i]}"
      failed=1
    fi
  done
  return $failed
}

# Coverage-guided fuzzing needs clang's libFuzzer: a small build of the fuzz targets only.
fuzz_stage() {
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DORVEN_WERROR=ON >/dev/null
  cmake --build build/fuzz --target orven_core_model_fuzz orven_core_model_fuzz_corpus
  ctest --test-dir build/fuzz --output-on-failure -L fuzz
}

if [[ $# -eq 0 ]]; then
  tsan_started=$SECONDS
  tsan_build >"$scratch/tsan-build.log" 2>&1 &
  tsan_builder=$!
  pids+=($tsan_builder)
fi

ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"

if [[ $# -eq 0 ]]; then
  fuzz_stage >"$scratch/fuzz.log" 2>&1 &
  fuzzer=$!
  pids+=($fuzzer)
  tsan_status=0
  wait "$tsan_builder" || tsan_status=$?
  if [[ $tsan_status -eq 0 ]]; then tail -n 1 "$scratch/tsan-build.log"; else cat "$scratch/tsan-build.log"; fi
  tsan_tests_started=$SECONDS
  [[ $tsan_status -ne 0 ]] || tsan_tests || tsan_status=$?
  echo "ThreadSanitizer: $((SECONDS - tsan_started)) s in all," \
       "$((SECONDS - tsan_tests_started)) s of tests after the others"
  fuzz_status=0
  wait "$fuzzer" || fuzz_status=$?
  cat "$scratch/fuzz.log"
  [[ $tsan_status -eq 0 && $fuzz_status -eq 0 ]]
fi
