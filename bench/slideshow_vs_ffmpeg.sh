#!/usr/bin/env bash
# The same slideshow made side by side: by morvex-render slideshow (as it
# is, with --pan-zoom, with --audio, with both, and lossless as .mkv), and
# by the ffmpeg program with filter graphs of xfade transitions of the
# nearest kinds, as people make slideshows with general tools: one that
# loops each picture's input file (each frame decoded again), and the
# sensible one that decodes and scales each picture once and repeats it with
# the loop filter. Same pictures (generated 1920 x 1080 JPEGs), size, frame
# rate, holds, durations, codec and settings (H.264 by libx264, preset
# medium, CRF 20, yuv420p, +faststart, 8 encoder threads; FFV1 for .mkv).
# Prints wall time, CPU time and peak memory of each as a Markdown table:
# the medians of --runs runs, made in turn.
# Not a test: it takes minutes and all cores.
#
#   bench/slideshow_vs_ffmpeg.sh [OPTIONS] [PICTURES [HOLD [DURATION]]]   (default 20 3 1)
#
#   --rows REGEX       only the rows whose label matches (grep -E), e.g.
#                      'H.264(, --audio)?$|sensible'
#   --runs N           each row N times, the rows in turn (default 1)
#   --program PATH     the morvex-render to measure (default: the native
#                      build, built first; a given one is not built)
#   --baseline PATH    another morvex-render (an older build) measured in
#                      turn with each morvex-render row, as its own row
#   --photos           twenty photos from Debian's ukui-wallpapers and
#                      lomiri-wallpapers (installed first) in place of
#                      generated pictures; PICTURES is then at most 20
set -euo pipefail
rows=.
runs=1
program=
baseline=
photos=
while [ $# -gt 0 ]; do
    case $1 in
    --photos) photos=1; shift ;;
    --rows) rows=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "$0: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
# Programs named from where the script was called.
[ -z "$program" ] || program=$(realpath "$program")
[ -z "$baseline" ] || baseline=$(realpath "$baseline")
cd "$(dirname "$0")/.."
pictures=${1:-20}
hold=${2:-3}
duration=${3:-1}
fps=30
size=1920x1080

# The ffmpeg program is needed here only, to make the pictures and to be
# the other side of the comparison; GNU time measures peak memory.
need=()
command -v ffmpeg >/dev/null || need+=(ffmpeg)
[ -x /usr/bin/time ] || need+=(time)
# The photos: the lomiri package's nineteen (4 to 24 megapixels, two of
# them portrait, one square) and one of ukui's.
wallpapers=(Bridge_by_Sander_Klootwijk Dragonfly_by_Bolly Fossa_by_Jasper_Roks Infinite-Sea_by_Aury88
    Kleiber_by_Lukas_Baubkus Painting-Colors_by__herobrine7gamer Picture_0B_by_freespace Picture_1A_by_freespace
    Wine_by_Jakkub_Mede aitzgorri_by_Aitzol_Berasategi analogpattern_by_Peter_Nerlich free_by_Peter_Nerlich
    friends_by_Aitzol_Berasategi greentock_by_Peter_Nerlich life_by_Aitzol_Berasategi
    picosdeeuropa_by_Aitzol_Berasategi seeding_by_Clements_Engelhardt sunset_by_Aitzol_Berasategi
    umang_by_Abhishek_Mudgal 2004default)
if [ -n "$photos" ]; then
    [ -f /usr/share/backgrounds/Bridge_by_Sander_Klootwijk.jpg ] || need+=(lomiri-wallpapers)
    [ -f /usr/share/backgrounds/2004default.jpg ] || need+=(ukui-wallpapers)
fi
if [ ${#need[@]} -gt 0 ]; then
    sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
    sudo_if_needed apt-get update -q
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi
if [ -z "$program" ]; then
    scripts/build.sh >/dev/null
    program=build/native/morvex-render
fi

work=build/slideshow-bench
rm -rf "$work"
mkdir -p "$work/pictures"
trap 'rm -rf "$work"' EXIT

# Pictures: smooth random colour fields with a different pattern each, or
# the photos.
for i in $(seq 0 $((pictures - 1))); do
    if [ -n "$photos" ]; then
        ln -s "/usr/share/backgrounds/${wallpapers[$i]}.jpg" "$work/pictures/$(printf '%03d' "$i").jpg"
        continue
    fi
    ffmpeg -v error -f lavfi -i "gradients=s=$size:n=4:seed=$((i + 1)):type=$(( i % 4 == 0 ? 0 : i % 4 == 1 ? 1 : i % 4 == 2 ? 2 : 3 ))" \
        -frames:v 1 -q:v 3 "$work/pictures/$(printf '%03d' "$i").jpg"
done
mapfile -t files < <(ls "$work"/pictures/*.jpg)

# The nearest xfade transition to each morvex transition, by index.
xfade=(slideright slidedown rectcrop rectcrop circleclose wipeup wipedown wiperight wipeleft
       diagbl diagtl wipetl wipebl hlslice vdslice vertclose vertopen horzclose horzopen dissolve dissolve)
list=()
for i in $(seq 0 $((pictures - 2))); do list+=($((i % ${#xfade[@]}))); done
morvex_list=$(IFS=,; echo "${list[*]}")

# ffmpeg: picture i looped for its hold and the transitions on either side;
# transition k starts at k x hold + (k - 1) x duration.
inputs=()
once=()
graph=""
looped=""
for i in "${!files[@]}"; do
    length=$(awk -v h="$hold" -v d="$duration" -v i="$i" -v n="$pictures" \
        'BEGIN { print h + ((i == 0 || i == n - 1) ? d : 2 * d) }')
    inputs+=(-loop 1 -framerate "$fps" -t "$length" -i "${files[$i]}")
    once+=(-i "${files[$i]}")
    repeats=$(awk -v l="$length" -v f="$fps" 'BEGIN { printf "%d", l * f + 0.5 - 1 }')
    scale="scale=${size%x*}:${size#*x}:force_original_aspect_ratio=increase,crop=${size%x*}:${size#*x},setsar=1"
    graph+="[$i:v]$scale,format=yuv420p,fps=$fps[v$i];"
    looped+="[$i:v]$scale,format=yuv420p,loop=loop=$repeats:size=1:start=0,setpts=N/($fps*TB),fps=$fps[v$i];"
done
previous="v0"
for k in $(seq 1 $((pictures - 1))); do
    offset=$(awk -v h="$hold" -v d="$duration" -v k="$k" 'BEGIN { print k * h + (k - 1) * d }')
    graph+="[$previous][v$k]xfade=transition=${xfade[${list[$((k - 1))]}]}:duration=$duration:offset=$offset[x$k];"
    looped+="[$previous][v$k]xfade=transition=${xfade[${list[$((k - 1))]}]}:duration=$duration:offset=$offset[x$k];"
    previous="x$k"
done
graph=${graph%;}
looped=${looped%;}

encode=(-c:v libx264 -preset medium -crf 20 -threads 8 -pix_fmt yuv420p -movflags +faststart)
# One run of a command: its wall seconds, CPU seconds and peak resident KiB.
run_once() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
        cat "$work/stderr" >&2
        exit 1
    }
    read -r seconds user system kib <"$work/time"
    echo "$seconds $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') $kib"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
row() {  # label, then lines of "wall cpu kib"
    local label=$1 runs_of=$2
    printf '| %s | %s s | %s s | %d MiB |\n' "$label" "$(cut -d' ' -f1 <<<"$runs_of" | median)" \
        "$(cut -d' ' -f2 <<<"$runs_of" | median)" $(($(cut -d' ' -f3 <<<"$runs_of" | median | cut -d. -f1) / 1024))
}
measure() {  # label, command...: the medians of wall time, CPU time and peak memory over $runs runs
    local label=$1
    shift
    grep -Eq -- "$rows" <<<"$label" || return 0
    local own="" other="" i
    for ((i = 0; i < runs; i++)); do
        own+="$(run_once "$@")"$'\n'
        if [ -n "$baseline" ] && [ "$1" = "$program" ]; then other+="$(run_once "$baseline" "${@:2}")"$'\n'; fi
    done
    row "$label" "${own%$'\n'}"
    if [ -n "$other" ]; then row "$label, baseline $baseline" "${other%$'\n'}"; fi
}

frames=$(awk -v h="$hold" -v d="$duration" -v n="$pictures" -v f="$fps" \
    'BEGIN { printf "%d", n * int(h * f + 0.5) + (n - 1) * int(d * f + 0.5) }')
echo "$pictures pictures, $size, $fps fps, hold $hold s, transitions $duration s: $frames frames;" \
    "$(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs run(s) each"
echo
# Music for the shows with sound: a minute and a half of a chord.
ffmpeg -v error -f lavfi -i "sine=f=220:d=90,volume=0.3" -f lavfi -i "sine=f=330:d=90,volume=0.2" \
    -filter_complex amix=inputs=2 -c:a libmp3lame -q:a 4 "$work/music.mp3"
morvex=("$program" slideshow --quiet "${files[@]}" --size "$size" --fps "$fps" --hold "$hold"
        --duration "$duration" -t "$morvex_list")
echo "| maker | wall time | CPU time | peak memory |"
echo "|---|---:|---:|---:|"
measure "morvex-render slideshow, H.264" "${morvex[@]}" --quality 20 -o "$work/morvex.mp4"
measure "morvex-render slideshow, H.264, --audio" "${morvex[@]}" --quality 20 --audio "$work/music.mp3" -o "$work/audio.mp4"
measure "morvex-render slideshow, H.264, --pan-zoom" "${morvex[@]}" --quality 20 --pan-zoom --seed 1 -o "$work/moving.mp4"
measure "morvex-render slideshow, H.264, --pan-zoom --audio" "${morvex[@]}" --quality 20 --pan-zoom --seed 1 \
    --audio "$work/music.mp3" -o "$work/both.mp4"
measure "morvex-render slideshow, FFV1 (.mkv)" "${morvex[@]}" -o "$work/morvex.mkv"
# The encoder alone: the show's own frames, the lossless video converted to
# yuv420p exactly as the tool converts them (swscale's bilinear chroma,
# accurate rounding, BT.709 limited range), from a raw file read once
# before, so that the page cache holds it; made when first needed.
raw_frames() {
    [ -f "$work/frames.yuv" ] && return
    [ -f "$work/morvex.mkv" ] || "${morvex[@]}" -o "$work/morvex.mkv"
    ffmpeg -v error -i "$work/morvex.mkv" \
        -vf "scale=out_color_matrix=bt709:out_range=tv:flags=bilinear+accurate_rnd+bitexact,format=yuv420p" \
        -f rawvideo "$work/frames.yuv"
}
raw_input=(-f rawvideo -pix_fmt yuv420p -s "$size" -framerate "$fps" -i "$work/frames.yuv")
tags=(-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv -vf setsar=1)
if grep -Eq -- "$rows" <<<"libx264 alone"; then
    raw_frames
    cat "$work/frames.yuv" >/dev/null
fi
measure "libx264 alone on the show's own frames (raw yuv420p, 8 threads)" ffmpeg -v error -y "${raw_input[@]}" \
    "${encode[@]}" "${tags[@]}" "$work/alone.mp4"
# The same with the processor features the tool gives libx264: all it
# detects but AVX-512 (tools/render/output/x264_features.h), read from
# libx264's defaults.
x264_asm=$(/usr/bin/python3 -c 'import ctypes, ctypes.util
x264 = ctypes.CDLL(ctypes.util.find_library("x264"))
param = ctypes.create_string_buffer(8192)  # x264_param_t, whose first field is the features
x264.x264_param_default(param)
print(ctypes.c_uint32.from_buffer(param).value & ~(1 << 16))')  # X264_CPU_AVX512
measure "libx264 alone on the show's own frames, without AVX-512 (as the tool)" ffmpeg -v error -y "${raw_input[@]}" \
    "${encode[@]}" -x264-params "asm=$x264_asm" "${tags[@]}" "$work/alone-no-avx512.mp4"
measure "ffmpeg, xfade graph, each picture decoded and scaled once (loop filter), H.264" ffmpeg -v error -y \
    "${once[@]}" -filter_complex "$looped" -map "[$previous]" "${encode[@]}" "$work/sensible.mp4"
measure "ffmpeg, the same graph, FFV1 (.mkv)" ffmpeg -v error -y "${once[@]}" -filter_complex "$looped" \
    -map "[$previous]" -c:v ffv1 -level 3 -slicecrc 1 "$work/sensible.mkv"
measure "ffmpeg, xfade graph, each input file looped (every frame decoded), H.264" ffmpeg -v error -y "${inputs[@]}" \
    -filter_complex "$graph" -map "[$previous]" "${encode[@]}" "$work/ffmpeg.mp4"
# --- The moving show's peer: zoompan -------------------------------------
# The graph people use for a Ken Burns slideshow in ffmpeg: each picture
# decoded once and scaled once, to 8000 pixels wide, then the zoompan filter
# (one crop and scale a frame, for the picture's hold and the transitions
# on either side) and the same xfade chain. The enlargement first is the
# usual cure for zoompan's motion, which moves its crop by whole input
# pixels: at 8000 wide a step is a quarter of an output pixel, so the drift
# is about as smooth as morvex-render's sub-pixel one; zoompan straight on
# the 1920-wide picture judders (its time is printed too, for scale). The
# motion is of the same kind as --pan-zoom's: a zoom from 1.02 to 1.08 (in
# on even pictures, out on odd ones) and a pan in a direction of its own
# over 90 % of the room the least zoom leaves.
zoompan_graph() {  # width to enlarge to: the whole filter graph
    local wide=$1 g="" i k length frames angle z x y
    local height=$((wide * ${size#*x} / ${size%x*}))
    for i in "${!files[@]}"; do
        length=$(awk -v h="$hold" -v d="$duration" -v i="$i" -v n="$pictures" \
            'BEGIN { print h + ((i == 0 || i == n - 1) ? d : 2 * d) }')
        frames=$(awk -v l="$length" -v f="$fps" 'BEGIN { printf "%d", l * f + 0.5 }')
        angle=$(awk -v i="$i" 'BEGIN { printf "%.4f", i * 2.39996 }')  # the golden angle: directions spread
        if [ $((i % 2)) -eq 0 ]; then z="1.02+0.06*on/($frames-1)"; else z="1.08-0.06*on/($frames-1)"; fi
        x="iw/2-iw/zoom/2+0.9*iw*(1-1/1.02)/2*cos($angle)*(2*on/($frames-1)-1)"
        y="ih/2-ih/zoom/2+0.9*ih*(1-1/1.02)/2*sin($angle)*(2*on/($frames-1)-1)"
        g+="[$i:v]scale=$wide:$height:force_original_aspect_ratio=increase,crop=$wide:$height,setsar=1,"
        g+="zoompan=z='$z':x='$x':y='$y':d=$frames:s=$size:fps=$fps,format=yuv420p[v$i];"
    done
    local last="v0"
    for k in $(seq 1 $((pictures - 1))); do
        g+="[$last][v$k]xfade=transition=${xfade[${list[$((k - 1))]}]}:duration=$duration:offset=$(awk -v h="$hold" \
            -v d="$duration" -v k="$k" 'BEGIN { print k * h + (k - 1) * d }')[z$k];"
        last="z$k"
    done
    printf '%s' "${g%;}"
}
zoompan=$(zoompan_graph 8000)
measure "ffmpeg, zoompan graph (each picture decoded and scaled once, to 8000 wide), H.264" ffmpeg -v error -y \
    "${once[@]}" -filter_complex "$zoompan" -map "[z$((pictures - 1))]" "${encode[@]}" "$work/zoompan.mp4"
# The music trimmed to the video and faded out over its last 2 seconds, as
# --audio does.
show=$(awk -v f="$frames" -v r="$fps" 'BEGIN { print f / r }')
measure "ffmpeg, the same zoompan graph, --audio's music, H.264 and AAC" ffmpeg -v error -y "${once[@]}" \
    -i "$work/music.mp3" -filter_complex "$zoompan;[$pictures:a]atrim=0:$show,afade=t=out:st=$(awk -v s="$show" \
    'BEGIN { print s - 2 }'):d=2[a]" -map "[z$((pictures - 1))]" -map "[a]" "${encode[@]}" -c:a aac "$work/zoompan-audio.mp4"
measure "ffmpeg, zoompan straight on the 1920-wide pictures (judders), H.264" ffmpeg -v error -y "${once[@]}" \
    -filter_complex "$(zoompan_graph "${size%x*}")" -map "[z$((pictures - 1))]" "${encode[@]}" "$work/zoompan-plain.mp4"
# --- end of the zoompan peer ----------------------------------------------

# Picture quality against the show's own frames (both decoded to yuv420p
# and compared frame by frame, in order) and size, the tool's H.264 show
# beside the encoder alone's.
# The tool's video is made again here: a --baseline run writes the same
# name.
if [ -f "$work/morvex.mp4" ] && [ -f "$work/alone.mp4" ]; then
    raw_frames
    "${morvex[@]}" --quality 20 -o "$work/quality.mp4"
    echo
    echo "| H.264, CRF 20, preset medium | size | PSNR Y | PSNR (Y, Cb, Cr) | SSIM |"
    echo "|---|---:|---:|---:|---:|"
    for f in quality alone alone-no-avx512; do
        [ -f "$work/$f.mp4" ] || continue
        scores=$(ffmpeg -nostdin -v info -i "$work/$f.mp4" "${raw_input[@]}" -lavfi \
            "[0:v]settb=1/$fps,setpts=N[o];[1:v]settb=1/$fps,setpts=N,split[r1][r2];[o][r1]psnr[m];[m][r2]ssim" \
            -f null - 2>&1 | grep -E 'PSNR|SSIM')
        printf '| %s | %s bytes | %s dB | %s dB | %s |\n' "$(case $f in quality) echo "morvex-render" ;; alone) echo "libx264 alone" ;; *) echo "libx264 alone, without AVX-512" ;; esac)" \
            "$(stat -c %s "$work/$f.mp4")" \
            "$(sed -nE 's/.*PSNR y:([0-9.]+).*/\1/p' <<<"$scores")" \
            "$(sed -nE 's/.*PSNR .*average:([0-9.]+).*/\1/p' <<<"$scores")" \
            "$(sed -nE 's/.*SSIM .*All:([0-9.]+).*/\1/p' <<<"$scores")"
    done
    echo
fi
for f in morvex alone sensible ffmpeg moving zoompan; do
    [ -f "$work/$f.mp4" ] || continue
    printf '%s: %s frames\n' "$f.mp4" "$(ffprobe -v error -count_packets -select_streams v:0 \
        -show_entries stream=nb_read_packets -of csv=p=0 "$work/$f.mp4")"
done
