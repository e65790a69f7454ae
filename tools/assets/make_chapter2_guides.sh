#!/bin/bash
# Renders the pictures of chapter 2's guide pages with the game's own
# renderer: content/assets/chapter2/guide_{1,2,3}.png, 256 x 256. Each is a
# view of the basement from a spot of the chapter (a copy of the content with
# the UI hidden, chapter 1 stored and chapter 1's spawn moved there), cropped square. Page 1 shows the rope already thrown. Needs a built
# bin/reach, an OpenGL context (SDL's offscreen driver on Mesa works) and
# Debian's Python with PIL.
#   tools/assets/make_chapter2_guides.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
reach=${1:-$root/build}/bin/reach
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/place.py" <<'PLACE'
import re, sys
content, x, z, yaw, pitch, thrown = sys.argv[1:7]
scene = content + '/scenes/MC_maps.yaml'
s = open(scene).read()
s = s.replace('\n  - name: UI\n', '\n  - name: UI\n    active: false\n', 1)
open(scene, 'w').write(s)
chapter = content + '/prefabs/chapters/chapter_1.yaml'
s = open(chapter).read()
s = re.sub(r'  - name: Spawn\n    transform: \{[^\n]*\}',
           '  - name: Spawn\n    transform: {position: [%s, -6.5, %s], rotation: [%s, %s, 0]}' % (x, z, pitch, yaw),
           s, count=1)
open(chapter, 'w').write(s)
if thrown == '1':
    chapter = content + '/prefabs/chapters/chapter_2.yaml'
    s = open(chapter).read()
    s = s.replace('SplineRenderer: {size: 0.035, sides: 8, clipTo: 0,', 'SplineRenderer: {size: 0.035, sides: 8, clipTo: 1,', 1)
    s = s.replace('        transform: {position: [-2.2, -6.5, 14]}\n        components: [Rotator]',
                  '        transform: {position: [-2.2, -6.5, 14], rotation: [0, -90, 0]}\n        components: [Rotator]', 1)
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

# shot N x z yaw pitch rope_thrown
shot() {
  local n=$1
  rm -rf "$work/content" && cp -r "$root/content" "$work/content"
  python3 "$work/place.py" "$work/content" "$2" "$3" "$4" "$5" "$6"
  "$reach" run --scene MC_maps --content "$work/content" --data-dir "$work/data$n" \
    --set chapter=1 --frames 1 > /dev/null 2>&1
  SDL_VIDEODRIVER=offscreen "$reach" play --scene MC_maps --content "$work/content" \
    --data-dir "$work/data$n" --seconds 2.5 --screenshot "$work/shot$n.png" > /dev/null 2>&1
  /usr/bin/python3 "$work/crop.py" "$work/shot$n.png" "$root/content/assets/chapter2/guide_$n.png"
  echo "content/assets/chapter2/guide_$n.png"
}

shot 1 10 12.5 262 8 1     # the rope from the bollard to the walkway across the water
shot 2 -3.4 12.6 217 14 0  # the crawlway's low gap under the fallen shelf
shot 3 -13 21 296 -6 0     # the body on the cables between the pylons
