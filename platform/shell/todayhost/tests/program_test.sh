#!/usr/bin/env bash
# The todayhost program as a person starts it, headless, in the three screen shapes at 96
# and 192 dots per inch: the item library is found from the program's own place, its
# window stands under the date across the screen, follows a turn, and the program quits
# with code 0. Usage: program_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source_dir=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/todayhost-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
"$source_dir/scripts/seed.sh" "$root/device" >/dev/null
export XDG_RUNTIME_DIR="$root/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

for shape in 240x320 320x240 240x240; do
  for dpi in 96 192; do
    width=$((${shape%x*} * dpi / 96))
    height=$((${shape#*x} * dpi / 96))
    printf 'wait 2500\ndump %s\nrotate\nwait 2500\ndump %s\nquit\n' "$root/before.json" "$root/after.json" >"$root/steps"
    "$program" --headless --root "$root/device" --screen "${width}x${height}" --dpi "$dpi" --script "$root/steps"
    python3 - "$root/before.json" "$root/after.json" "$dpi" <<'PY'
import json, sys

def item_of(path):
    dump = json.load(open(path))
    hosts = [w for w in dump["windows"] if w["class"] == "TodayScreen" and w["visible"]]
    assert len(hosts) == 1, f"{path}: one Today screen, not {len(hosts)}"
    items = [c for c in hosts[0]["children"] if c["class"] == "StorageLevel"]
    assert len(items) == 1, f"{path}: one item under the Today screen, not {len(items)}"
    return dump["screen"], items[0]

scale = int(sys.argv[3]) // 96
for path in sys.argv[1:3]:
    screen, item = item_of(path)
    top = (26 + 22) * scale  # the navigation bar, then the date
    want = [0, top, screen["width"], top + 50 * scale]
    assert item["rect"] == want, f"{path}: item at {item['rect']}, want {want}"
    assert item["text"] == "StorageLevel" and item["visible"], f"{path}: {item}"
PY
    echo "todayhost ${width}x${height} at $dpi dpi: the item stands under the date, before and after a turn"
  done
done
