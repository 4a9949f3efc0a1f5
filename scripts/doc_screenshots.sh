#!/bin/sh
# Takes the README and docs/ pictures at 1280x720 under Xvfb: the main menu, the character
# screen with each of the four characters, and one level of each gameplay scene with the player
# placed near a guard and a crawler (a copy of the scene with that level's spawn point moved,
# in a temporary folder; the shipped scenes are not touched).
# Usage: scripts/doc_screenshots.sh [BUILD_DIR] [OUT_DIR]   (defaults: build/dev, docs)
set -eu
build=${1:-build/dev}
out=${2:-docs}
bin="$build/bin/strandfall"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # shot NAME FRAMES SCENE [DATA_DIR]
  data=${4:-$tmp/data-$1}
  mkdir -p "$data"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$bin" play --scene "$3" --size 1280x720 --frames "$2" \
    --data-dir "$data" --screenshot "$out/screenshot-$1.png" >/dev/null 2>&1
  echo "wrote $out/screenshot-$1.png"
}
shot main-menu 90 MainMenu

# The character screen starts at `playerIndex`; one copy of it per character.
i=0
for who in Ranger Scout Medic Heavy; do
  mkdir -p "$tmp/$who"
  python3 - "$i" "$who" "$tmp/$who/CharacterSelection.yaml" <<'PY'
import sys
index, who, dest = int(sys.argv[1]), sys.argv[2], sys.argv[3]
s = open("assets/scenes/CharacterSelection.yaml").read()
s = s.replace("      - prefab: CharacterRanger\n        name: Ranger\n", "      - prefab: CharacterRanger\n        name: Ranger\n        active: false\n")
s = s.replace("        name: %s\n        active: false\n" % who, "        name: %s\n" % who)
s = s.replace("playerIndex: 0", "playerIndex: %d" % index)
open(dest, "w").write(s)
PY
  lower=$(echo "$who" | tr 'A-Z' 'a-z')
  shot "character-$lower" 40 "$tmp/$who/CharacterSelection.yaml"
  # The character screen's general picture is the first character's.
  [ "$i" -ne 0 ] || cp "$out/screenshot-character-ranger.png" "$out/screenshot-character-screen.png"
  i=$((i + 1))
done

# scene, stored level, spawn point, where it moves to and the turn about Y it gets there: down
# a lane of the level toward a guard and a crawler.
for entry in "Gameplay_1 2 Spawn2 288,1,27 90" "Gameplay_2 8 Spawn4 585,1,-5 90" "Gameplay_3 9 Spawn0 -8,1,-8.5 90" \
             "Gameplay_4 13 Spawn1 141,1,-8.5 90"; do
  set -- $entry
  mkdir -p "$tmp/$1" "$tmp/data-$1"
  python3 - "$1" "$3" "$4" "$5" "$tmp/$1/$1.yaml" <<'PY'
import sys
scene, spawn, at, turn, dest = sys.argv[1:6]
lines = open("assets/scenes/%s.yaml" % scene).read().split("\n")
for i, line in enumerate(lines):
    if line.strip() == "- name: %s" % spawn:
        for j in range(i + 1, i + 5):
            if "position:" in lines[j]:
                lines[j] = lines[j].split("position:")[0] + "position: [%s]" % at.replace(",", ", ")
            if "rotation:" in lines[j]:
                lines[j] = lines[j].split("rotation:")[0] + "rotation: [0, %s, 0]" % turn
        break
open(dest, "w").write("\n".join(lines))
PY
  "$bin" prefs set LevelUnlocked "$2" --data-dir "$tmp/data-$1" >/dev/null
  n=$(echo "$1" | sed 's/Gameplay_//')
  shot "gameplay-$n" 150 "$tmp/$1/$1.yaml" "$tmp/data-$1"
done
