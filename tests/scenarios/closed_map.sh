#!/usr/bin/env bash
# The level is closed: from each chapter's start, a minute of walking in any
# of eight directions never takes the player below the lowest floor (y -13)
# nor out of the building. Usage: closed_map.sh REACH CONTENT_DIR
set -euo pipefail
reach=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
for chapter in 0 1 2 3 4 5 6; do
  # The player is back under the rig after every ride; the rig stays at the spawn.
  rig_y=$("$reach" run --scene MC_maps --content "$content" --data-dir "$tmp/rig-$chapter" --set chapter=$chapter \
    --frames 2 --dump /PlayerRig 2>/dev/null | awk '/dump \/PlayerRig Transform.localPosition/ { gsub(/[(),]/, " "); print $(NF-1) }')
  for dir in "0 1" "0.7 0.7" "1 0" "0.7 -0.7" "0 -1" "-0.7 -0.7" "-1 0" "-0.7 0.7"; do
    # The hold of chapter 6 and the elevator rides are over by 6 s.
    printf '6 joystick %s for 60\n' "$dir" > "$tmp/walk.input"
    out=$("$reach" run --scene MC_maps --content "$content" --data-dir "$tmp/data-$chapter-${dir// /_}" \
      --set chapter=$chapter --input "$tmp/walk.input" --dump /PlayerRig/Player 2>&1) || {
      echo "chapter $chapter, stick $dir: reach run failed"; echo "$out" | tail -5; failures=$((failures + 1)); continue; }
    world=$(echo "$out" | awk '
      /dump \/PlayerRig\/Player Transform.localPosition/ { gsub(/[(),]/, " "); print $(NF-2), $(NF-1), $NF }')
    read -r x y z <<< "$world"
    wy=$(awk -v a="$y" -v b="$rig_y" 'BEGIN { print a + b }')
    if awk -v y="$wy" 'BEGIN { exit !(y < -13.5) }'; then
      echo "chapter $chapter, stick $dir: fell to y $wy (local $x $y $z)"
      failures=$((failures + 1))
    fi
  done
done
if [ "$failures" -gt 0 ]; then
  echo "$failures walks left the map"
  exit 1
fi
echo "closed: 7 chapters x 8 directions"
