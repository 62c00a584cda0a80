#!/bin/bash
# Runs orven-video-bench and ffmpeg's command line doing the bare part of the same work back
# to back, so that both see the same load, and prints their processor times and the ratio.
# On a shared machine the ratio is the figure to compare between runs.
#   compare-with-ffmpeg.sh <orven-video-bench> [play|replace|extract]...
set -euo pipefail

bench=${1:?usage: $0 <orven-video-bench> [play|replace|extract]...}
shift
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(play replace extract)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orven-video-bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Processor seconds (user + system) of a command, its output dropped.
processor() {
    /usr/bin/time -f '%U %S' -o "$out/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.3f", $1 + $2 }' "$out/time"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in "${modes[@]}"; do
    case $mode in
    play)
        "$bench" --play >"$out/ours"
        cat "$out/ours"
        ours=$(sed -n 's/^processor \([0-9.]*\) %.*/\1/p' "$out/ours")
        clip=$cache/testsrc2-1080p30-60s.mp4
        # 60 s of pictures decoded and scaled as fast as they come: the share of one core
        # that playing them in real time costs.
        bare=$(processor ffmpeg -nostdin -threads 1 -i "$clip" -filter_threads 1 \
            -vf scale=1280:720:flags=bilinear -f null -)
        bgr0=$(processor ffmpeg -nostdin -threads 1 -i "$clip" -filter_threads 1 \
            -vf scale=1280:720:flags=bilinear,format=bgr0 -f null -)
        bgra=$(processor ffmpeg -nostdin -threads 1 -i "$clip" -filter_threads 1 \
            -vf scale=1280:720:flags=bilinear,format=bgra -f null -)
        share() { awk -v s="$1" 'BEGIN { printf "%.1f", 100 * s / 60 }'; }
        bare=$(share "$bare")
        bgr0=$(share "$bgr0")
        bgra=$(share "$bgra")
        echo "ffmpeg: decode + bilinear scale ${bare} %, into bgr0 ${bgr0} %," \
            "into bgra ${bgra} % of one core"
        echo "play: ours / bare $(ratio "$ours" "$bare"), ours / into bgr0 $(ratio "$ours" "$bgr0")"
        ;;
    replace)
        "$bench" --replace >"$out/ours"
        cat "$out/ours"
        ours=$(sed -n 's/^processor \([0-9.]*\) s.*/\1/p' "$out/ours")
        bare=$(processor ffmpeg -nostdin -y -i "$cache/clip-1080p30.mp4" \
            -i "$cache/session-60s.wav" -map 0:v -map 1:a -c:v copy -c:a aac "$out/replaced.mp4")
        aac=$(processor ffmpeg -nostdin -i "$cache/session-60s.wav" -c:a aac -f null -)
        echo "ffmpeg: replacement ${bare} s, the AAC encode alone ${aac} s"
        echo "replace: ours / ffmpeg $(ratio "$ours" "$bare"), ours / AAC encode $(ratio "$ours" "$aac")"
        ;;
    extract)
        "$bench" --extract >"$out/ours"
        cat "$out/ours"
        ours=$(sed -n 's/^processor \([0-9.]*\) s.*/\1/p' "$out/ours")
        bare=$(processor ffmpeg -nostdin -y -i "$cache/clip-1080p30.mp4" -vn \
            -c:a libmp3lame "$out/extracted.mp3")
        echo "ffmpeg: extraction ${bare} s"
        echo "extract: ours / ffmpeg $(ratio "$ours" "$bare")"
        ;;
    *)
        echo "unknown mode $mode" >&2
        exit 2
        ;;
    esac
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
