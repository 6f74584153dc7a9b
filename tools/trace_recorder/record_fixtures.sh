#!/bin/sh
# Records the trace fixtures of tests/trace/fixtures again, each with its golden folder, its sprite
# log and (where it has pokes) the poke text in poke.txt:
#   tools/trace_recorder/record_fixtures.sh RECORDER DATA FOLDER
# e.g. tools/trace_recorder/record_fixtures.sh build/ovoro_trace_recorder . tests/trace/fixtures
set -eu
recorder=$1
data=$2
out=$3

record() {
  name=$1
  shift
  rm -rf "$out/$name" "$out/${name}_frames"
  mkdir -p "$out/$name"
  "$recorder" --data "$data" --out "$out/$name" --frames "$out/${name}_frames" \
    --sprites "$out/$name/sprites.jsonl" "$@" >/dev/null
}

# The language menu (the cursor moved down once, Start after it settled) and the title into a game.
record menus --script 1:00,4:02,5:00,40:80,41:00 --answer-screens --ticks 60

# A game from the language menu: an event screen (event 1), the inventory (A), a lost life (full
# damage), archery number 6 entered and settled (C held), a game over (no lives, full damage) and
# the next new game. Waiting screens are answered as the "--game" replay answers them.
game_poke=20:FF829E:0001,66:FF8138:00400000,326:FF8156:0006,546:FF8148:0000,546:FF8138:00400000
record game --script 1:80,2:00,42:40,43:00 --answer-screens --subgame-pad 20 --ticks 1185 \
  --every 10 --poke "$game_poke"
printf '%s\n' "$game_poke" > "$out/game/poke.txt"

# The first frames of each sub-game, entered by its number from a new game.
for mode in 1 2 4 5 9; do
  poke=3:FF8156:000$mode
  record "subgame$mode" --new-game --script 1:00 --ticks 8 --poke "$poke"
  printf '%s\n' "$poke" > "$out/subgame$mode/poke.txt"
done
