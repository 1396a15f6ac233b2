#!/usr/bin/env bash
# A player's visit to the promotion screen: from the main menu (sound on)
# into state 24, its loading, every page in turn with a list item moved to,
# back to the main menu with its music, where the banner beside the entry
# (the narrow one, for the shipped entry text) no longer shows; then a second visit that goes left
# round to the missions list and opens an item, whose composed address is
# the opener's one argument, and the program ends. A key held down turns no
# page until it is released. Each page is compared with its golden frame.
source "$(dirname "$0")/lib.bash"
golden="$(dirname "$0")/golden"
cat > "$work/opener.sh" <<EOS
#!/bin/sh
printf '%s\n' "\$#" "\$1" > "$work/opened.tmp"
mv "$work/opened.tmp" "$work/opened.txt"
EOS
chmod +x "$work/opener.sh"
# The highlight box shows in the second half of each second of the virtual
# clock (frames 306-317, 330-341, 355-366, 379-390, 403-414 here): the pages
# with a link are taken inside those.
cat > "$work/keys" <<'KEYS'
263 tap up         # sound on
265 tap return
268 tap return     # the splash
272 tap down       # past the disabled mission select
275 tap return     # the promotion's entry
295 press right    # held: page 0 stays until the release
300 release right
318 tap right      # page 2
342 tap right      # page 3
367 tap right      # page 4, the missions list
374 tap down
380 tap right      # page 5, the controls list
390 tap right      # page 6
415 tap f2         # back
430 tap return     # the second visit
450 tap left       # round to page 6
460 tap left       # page 5
470 tap left       # page 4
478 tap down       # the second mission
485 tap return     # opened
KEYS
frames=(271:menu_before 280:loading 292:page0 299:held 310:page1 334:page2 358:page3 372:page4 378:page4_moved 386:page5
  405:page6 425:menu 500:late)
dumps=()
# 520 frames take half a minute under the collector stress: room for more
# on a busy machine, inside the test's own limit.
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f#*:}.png"); done
set +e
THORNVEIL_BROWSER="$work/opener.sh" timeout 100 "$game" --headless --trace --save-dir "$work/save" \
  --script "$work/keys" --max-frames 520 "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
# The menu's music starts as state 24 leaves, before the change is traced.
want=("state 3 -> 6 at frame 269" "state 6 -> 24 at frame 276" "sound 0 plays" "state 24 -> 6 at frame 417"
  "state 6 -> 24 at frame 431")
got=$(grep -E '^(state |sound )' "$work/log.txt" | sed -n '/at frame 269/,$p')
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the visit went otherwise: $got"
grep -q '^promo:' "$work/log.txt" && fail "the module logged: $(grep '^promo:' "$work/log.txt")"
[ ! -e "$work/late.png" ] || fail "the program went on after the browser started"
for _ in $(seq 50); do [ -e "$work/opened.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/opened.txt" 2>/dev/null)" = "$(printf '1\nhttps://example.invalid/thornveil/mission-2?s=sdl')" ] \
  || fail "the opener got: $(cat "$work/opened.txt" 2>/dev/null)"
# The first visit made the module's empty record store.
[ "$(od -An -tx1 "$work/save/rms_vexo.db" | tr -d ' \n')" = 0000000000000000 ] || fail "the promotion store"
# While the key is held the page's picture (inside the arrows) is page 0's.
python3 - "$(dirname "$0")" "$work/page0.png" "$work/held.png" <<'PY' || fail "a held key turned the page"
import sys
sys.path.insert(0, sys.argv[1])
from png_equal import read_png
a, b = read_png(sys.argv[2])[2], read_png(sys.argv[3])[2]
sys.exit(0 if all(a[y][20:300] == b[y][20:300] for y in range(230)) else 1)
PY
# The narrow banner, in the screen's 16-bit colours, beside the entry before
# the visit only; the wide one nowhere.
python3 - "$(dirname "$0")" "$(dirname "$0")/../../content/images" "$work" <<'PY' || fail "the menu's banner"
import sys
sys.path.insert(0, sys.argv[1])
from png_equal import read_png
def shown(picture, frame):
    _, _, p = read_png("%s/promo_banner_%s.png" % (sys.argv[2], picture))
    w, h, f = read_png("%s/%s.png" % (sys.argv[3], frame))
    want = [(x, y, (c[0] & 0xF8, c[1] & 0xFC, c[2] & 0xF8)) for y, row in enumerate(p) for x, c in enumerate(row) if c]
    return any(all(f[y0 + y][x0 + x] == c for x, y, c in want)
               for y0 in range(h - len(p)) for x0 in range(w - len(p[0])))
sys.exit(0 if shown("narrow", "menu_before") and not shown("wide", "menu_before") and not shown("narrow", "menu")
         else 1)
PY
for f in loading page0 page1 page2 page3 page4 page4_moved page5 page6; do
  python3 "$(dirname "$0")/png_equal.py" "$golden/promo_$f.png" "$work/$f.png" || fail "$f is not its golden frame"
done
echo "promotion visit: ok"
