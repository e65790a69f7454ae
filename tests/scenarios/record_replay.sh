#!/usr/bin/env bash
# A play in the window (SDL's offscreen driver) with scripted input, field
# edits (--edit at the start, an edit line in the script) and --record,
# replayed headless by reach run --replay: the same game lines, stored
# settings and dump. A copy of the content with one file changed
# makes the replay say so. Usage: record_replay.sh REACH CONTENT_DIR
set -euo pipefail
reach=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/walk.input" <<'INPUT'
0.1 joystick 0 1 for 0.8
0.3 drag 1400 500 by 200 0 over 0.3
1.0 key down G
1.1 key up G
1.2 edit /PlayerRig/Player FirstPersonController.m_JumpSpeed=9
1.5 pointer down 960 540
1.55 pointer up 960 540
INPUT
report=(--dump /PlayerRig/Player --dump /PlayerRig/Player/BodyPivot/Camera --print-settings)
SDL_VIDEODRIVER=offscreen "$reach" play --scene MC_maps --content "$content" --data-dir "$tmp/play" \
  --input "$tmp/walk.input" --seconds 2 --record "$tmp/play.recording" "${report[@]}" \
  --edit "/PlayerRig/Player CharacterController.stepOffset=0.35" \
  > "$tmp/play.out" 2> "$tmp/play.err" || { echo "reach play failed"; tail -5 "$tmp/play.err"; exit 1; }
if grep -q '^reach: no window' "$tmp/play.out"; then
  echo "no window on this machine"; exit 77
fi
"$reach" run --replay "$tmp/play.recording" --content "$content" --data-dir "$tmp/replay" "${report[@]}" \
  > "$tmp/replay.out" 2> "$tmp/replay.err" || { echo "reach run --replay failed"; cat "$tmp/replay.err"; exit 1; }

# Everything on standard output matches but the play's note of its recording.
grep -v '^reach: recording ' "$tmp/play.out" > "$tmp/play.cmp"
if ! diff "$tmp/play.cmp" "$tmp/replay.out"; then
  echo "the replay differs from the play"; exit 1
fi
grep -q '^reach: setting ' "$tmp/replay.out" || { echo "no settings were stored"; exit 1; }
grep -q '^reach: dump /PlayerRig/Player Transform.localPosition' "$tmp/replay.out" \
  || { echo "no dump"; exit 1; }
# The edits are in the recording, and the replay made them.
grep -q ' edit /PlayerRig/Player CharacterController.stepOffset=0.35$' "$tmp/play.recording" \
  || { echo "the --edit was not recorded"; exit 1; }
grep -q '^1.2[0-9]* edit /PlayerRig/Player FirstPersonController.m_JumpSpeed=9$' "$tmp/play.recording" \
  || { echo "the scripted edit was not recorded"; exit 1; }
grep -q 'FirstPersonController.m_JumpSpeed = 9$' "$tmp/replay.out" \
  || { echo "the replay missed an edit"; exit 1; }
# Events, not frames: 120 frames, a few dozen lines.
lines=$(wc -l < "$tmp/play.recording")
[ "$lines" -lt 60 ] || { echo "the recording has $lines lines"; exit 1; }

# Changed content: the replay says so.
cp -r "$content" "$tmp/content"
echo "# changed" >> "$tmp/content/build.yaml"
"$reach" run --replay "$tmp/play.recording" --content "$tmp/content" > /dev/null 2> "$tmp/changed.err" || true
grep -q 'warning: the content has changed since' "$tmp/changed.err" \
  || { echo "a changed content went unnoticed"; cat "$tmp/changed.err"; exit 1; }
echo "replayed: $(grep -vc '^reach: ' "$tmp/replay.out") game lines, $lines recording lines"
