#!/usr/bin/env bash
# Makes the game's sound set (content/assets/sounds/*.wav) and an AudioClip
# asset beside each (NAME.yaml). Synthesised with sox (Debian's `sox`); -R
# keeps every run byte-identical, so regenerating changes no file unless this
# script changed. Usage: tools/assets/make_sounds.sh [OUT_DIR]
set -euo pipefail

out=${1:-"$(cd "$(dirname "$0")/../.." && pwd)/content/assets/sounds"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

R=44100
# One mono 16-bit clip: make NAME SOX-EFFECT-ARGS... (the input is silence to synthesise over)
make() {
  local name=$1; shift
  sox -R -n -r $R -c 1 -b 16 "$out/$name.wav" "$@"
  printf 'type: AudioClip\nfields: {file: sounds/%s.wav}\n' "$name" > "$out/$name.yaml"
  echo "sounds/$name"
}
# Several synthesised layers mixed into one clip: layers NAME "LAYER ARGS" ... -- EFFECTS
layers() {
  local name=$1; shift
  local files=() i=0
  while [ "$1" != "--" ]; do
    # shellcheck disable=SC2086
    sox -R -n -r $R -c 1 -b 16 "$tmp/$name.$i.wav" $1
    files+=("$tmp/$name.$i.wav"); i=$((i + 1)); shift
  done
  shift
  if [ ${#files[@]} -gt 1 ]; then
    sox -R -m "${files[@]}" -b 16 "$out/$name.wav" "$@"
  else
    sox -R "${files[0]}" -b 16 "$out/$name.wav" "$@"
  fi
  printf 'type: AudioClip\nfields: {file: sounds/%s.wav}\n' "$name" > "$out/$name.yaml"
  echo "sounds/$name"
}

# Footsteps on concrete: a soft scuff and a heel thud, four takes.
for i in 1 2 3 4; do
  lp=$((700 + i * 90)); pitch=$(( (i - 2) * 40 ))
  layers "footstep_$i" \
    "synth 0.16 brownnoise fade q 0.002 0.16 0.13 lowpass $lp" \
    "synth 0.10 pinknoise fade q 0.001 0.10 0.09 bandpass 2400 1.5q gain -14" -- \
    pitch $pitch gain -n -6
done
make jump synth 0.3 pinknoise fade q 0.01 0.3 0.25 highpass 300 lowpass 2200 gain -n -12
layers land \
  "synth 0.35 brownnoise fade q 0.001 0.35 0.3 lowpass 260" \
  "synth 0.25 sine 70 fade q 0.001 0.25 0.22" -- gain -n -3

# The hands: a rising zip out, a metal catch, a dull slack whiff when the
# tip finds nothing, a falling zip back.
layers hand_fire \
  "synth 0.35 sine 260-1500 fade q 0.01 0.35 0.12 gain -6" \
  "synth 0.35 pinknoise fade q 0.02 0.35 0.2 highpass 1200 gain -12" -- gain -n -6
layers hand_pin \
  "synth 0.25 pluck 1760 fade q 0 0.25 0.2" \
  "synth 0.06 square 900 fade q 0 0.06 0.05 gain -10" -- gain -n -4
layers hand_miss \
  "synth 0.24 pinknoise fade q 0.004 0.24 0.2 bandpass 420 1.2q" \
  "synth 0.2 sine 210-95 fade q 0 0.2 0.17 gain -3" -- gain -n -7
layers hand_return \
  "synth 0.3 sine 1400-240 fade q 0.01 0.3 0.1 gain -6" \
  "synth 0.3 pinknoise fade q 0.02 0.3 0.2 highpass 900 gain -14" -- gain -n -6

# A key jingle: two bright plucks a moment apart.
layers key_pickup \
  "synth 0.5 pluck 1318 fade q 0 0.5 0.4" \
  "synth 0.5 pluck 1976 fade q 0 0.5 0.4 pad 0.08@0 trim 0 0.5" -- gain -n -5

# A lever thrown: a metal snap, a ringing latch, a low thud as it seats.
layers lever \
  "synth 0.06 whitenoise fade q 0.001 0.06 0.05 bandpass 3200 2q" \
  "synth 0.35 square 620 fade q 0 0.35 0.32 bandpass 1250 6q gain -10" \
  "synth 0.3 sine 70-42 fade q 0.001 0.3 0.26 pad 0.04@0 trim 0 0.35" -- reverb 25 gain -n -4

# Doors: a slow wobbling creak, and a heavy slide that ends in a thud.
make door_creak synth 1.6 sawtooth 95 synth 1.6 sine fmod 95-130 tremolo 11 70 \
  bandpass 700 2q bandpass 1600 3q fade 0.1 1.6 0.4 gain -n -8
layers door_open \
  "synth 0.9 brownnoise lowpass 500 tremolo 24 30 fade 0.05 0.9 0.2" \
  "synth 0.3 brownnoise lowpass 180 fade q 0.001 0.3 0.25 pad 0.75@0" -- gain -n -4

# Glass: a sharp crack and a spray of tinkles.
layers glass_break \
  "synth 0.08 whitenoise fade q 0 0.08 0.07 highpass 2500" \
  "synth 1.2 pluck 3520 fade q 0 1.2 1.1 pad 0.05@0 trim 0 1.2 gain -6" \
  "synth 1.2 pluck 4186 fade q 0 1.2 1.0 pad 0.13@0 trim 0 1.2 gain -8" \
  "synth 1.2 pluck 2960 fade q 0 1.2 1.0 pad 0.22@0 trim 0 1.2 gain -8" \
  "synth 1.2 pinknoise fade q 0 1.2 1.15 highpass 4000 gain -16" -- reverb 30 gain -n -3

# A pole struck or bent: a hollow metal clang.
layers pole \
  "synth 1.4 sine 196 fade q 0 1.4 1.35" \
  "synth 1.4 sine 523 fade q 0 1.4 1.0 gain -6" \
  "synth 1.4 sine 1187 fade q 0 1.4 0.6 gain -12" \
  "synth 0.03 whitenoise fade q 0 0.03 0.02 gain -6" -- reverb 40 gain -n -5

# The elevator: a steady motor hum (loops cleanly: whole cycles in 4 s) and
# the arrival chime.
layers elevator_hum \
  "synth 4 sine 60" "synth 4 sine 120 gain -8" "synth 4 sine 180 gain -16" -- \
  tremolo 0.5 10 gain -n -10
layers elevator_arrive \
  "synth 1.6 sine 880 fade q 0 1.6 1.5" \
  "synth 1.6 sine 660 fade q 0 1.6 1.5 pad 0.35@0 trim 0 1.6" -- reverb 50 gain -n -6

# The rope: fibres straining.
make rope synth 1.2 brownnoise synth 1.2 sawtooth amod 38 tremolo 7 60 bandpass 900 1q \
  fade 0.1 1.2 0.3 gain -n -10

# The monster: slow breathing (a loop), heavy steps, and its death.
make monster_breath synth 3 pinknoise lowpass 900 highpass 120 tremolo 0.667 95 \
  pitch -300 gain -n -8
layers monster_step \
  "synth 0.5 brownnoise fade q 0.001 0.5 0.45 lowpass 170" \
  "synth 0.4 sine 45 fade q 0.001 0.4 0.35" -- reverb 40 gain -n -2
layers monster_death \
  "synth 2.2 sawtooth 150-38 tremolo 9 60 lowpass 900 overdrive 8 fade 0.02 2.2 0.8" \
  "synth 2.2 brownnoise lowpass 400 fade 0.02 2.2 1.2 gain -6" -- reverb 60 gain -n -3

# The alarm: a siren wailing up and down. Each fall is its rise played
# backwards, so the wave runs on unbroken at every turn and at the loop's seam.
sox -R -n -r $R -c 1 -b 16 "$tmp/siren_up.wav" synth 2 sine 520-880
sox -R "$tmp/siren_up.wav" "$tmp/siren_down.wav" reverse
sox -R "$tmp/siren_up.wav" "$tmp/siren_down.wav" "$tmp/siren_up.wav" "$tmp/siren_down.wav" \
  -b 16 "$out/siren.wav" overdrive 4 lowpass 2500 fade q 0.004 8 0.004 gain -n -9
printf 'type: AudioClip\nfields: {file: sounds/siren.wav}\n' > "$out/siren.yaml"
echo "sounds/siren"

# The UI: a short tick.
make ui_click synth 0.04 square 2200 fade q 0 0.04 0.035 lowpass 5000 gain -n -10

# Stingers: a rising minor chord resolving up for a win; a sinking cluster for a fail.
layers win \
  "synth 1.8 pluck 440 fade q 0 1.8 1.6" \
  "synth 1.8 pluck 554 fade q 0 1.8 1.6 pad 0.12@0 trim 0 1.8" \
  "synth 1.8 pluck 659 fade q 0 1.8 1.6 pad 0.24@0 trim 0 1.8" \
  "synth 1.8 pluck 880 fade q 0 1.8 1.5 pad 0.36@0 trim 0 1.8" -- reverb 60 gain -n -4
layers fail \
  "synth 2.4 sawtooth 110-82 fade 0.02 2.4 1.4 lowpass 700" \
  "synth 2.4 sawtooth 116-78 fade 0.02 2.4 1.4 lowpass 700" \
  "synth 2.4 sine 55 fade 0.02 2.4 1.6" -- reverb 70 gain -n -4

# The level's bed: a low drone and a draughty ambience, both loops (8 s of
# whole cycles; the noise is lowpassed soft enough to hide the seam).
layers drone \
  "synth 8 sine 55" "synth 8 sine 55.5 gain -2" "synth 8 sine 82.5 gain -10" \
  "synth 8 brownnoise lowpass 200 gain -18" -- tremolo 0.25 20 gain -n -12
make ambience synth 8 pinknoise bandpass 500 2q tremolo 0.125 60 lowpass 1500 gain -n -20
