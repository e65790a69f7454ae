#!/bin/bash
# Renders the pictures of chapter 0's guide pages with the game's own
# renderer: content/assets/chapter0/guide_{1,2,3}.png, 256 x 256. Each is a
# view of the level from a spot of the chapter (a copy of the content with
# the UI hidden, chapter 0's spawn moved there, and for page 2 the kiosk
# shutter up), cropped square. Needs a built bin/reach, an OpenGL context
# (SDL's offscreen driver on Mesa works) and Debian's Python with PIL.
#   tools/assets/make_chapter0_guides.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
reach=${1:-$root/build}/bin/reach
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/place.py" <<'PLACE'
import re, sys
content, x, z, yaw, pitch, up = sys.argv[1:7]
scene = content + '/scenes/MC_maps.yaml'
s = open(scene).read()
s = s.replace('\n  - name: UI\n', '\n  - name: UI\n    active: false\n', 1)
open(scene, 'w').write(s)
chapter = content + '/prefabs/chapters/chapter_0.yaml'
s = open(chapter).read()
s = re.sub(r'  - name: Spawn\n    transform: \{[^\n]*\}',
           '  - name: Spawn\n    transform: {position: [%s, 0, %s], rotation: [%s, %s, 0]}' % (x, z, pitch, yaw),
           s, count=1)
if up == '1':
    s = s.replace('transform: {position: [4, 1.5, -8]}', 'transform: {position: [4, 4.4, -8]}')
open(chapter, 'w').write(s)
PLACE

cat > "$work/crop.py" <<'CROP'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert('RGB')
w, h = shot.size
side = min(w, h)
left, top = (w - side) // 2, (h - side) // 2
shot = shot.crop((left, top, left + side, top + side)).resize((256, 256), Image.LANCZOS)
shot.save(sys.argv[2], optimize=True)
CROP

# shot N x z yaw pitch shutter_up
shot() {
  local n=$1
  rm -rf "$work/content" && cp -r "$root/content" "$work/content"
  python3 "$work/place.py" "$work/content" "$2" "$3" "$4" "$5" "$6"
  SDL_VIDEODRIVER=offscreen "$reach" play --scene MC_maps --content "$work/content" \
    --data-dir "$work/data$n" --seconds 2.5 --screenshot "$work/shot$n.png" > /dev/null 2>&1
  /usr/bin/python3 "$work/crop.py" "$work/shot$n.png" "$root/content/assets/chapter0/guide_$n.png"
  echo "content/assets/chapter0/guide_$n.png"
}

shot 1 0 -8 90 0 0        # the kiosk shutter and its red handle
shot 2 4.5 -8.5 60 10 1   # inside the kiosk: the blue hand's case, the key
shot 3 -14 14 270 0 0     # the office key over the fish counter
