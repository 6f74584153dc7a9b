// The sub-game descriptors of the trace replays, built before main runs.
#include "tools/trace/subgame_specs.h"

namespace app {

// The entries hold SubgameSpec's fields in order: number, frame-loop phase addresses, name,
// compared fields, leading trace bytes, trace ranges and whether "ovoro_early" is ignored. For
// example, plank and bubbles (2) takes its first 32 sub_ram bytes from the trace, and archery
// takes 0x9142 up to 0x9162, which is 0x20 bytes. The five numbers are distinct, so the search
// finds at most one entry.
const std::array<SubgameSpec, 5> subgameSpecs = {{
    {1,
     {"00CB2E", "00CBB4", "00CC7A"},
     "swap puzzle",
     {"sub_ram", "rng", "sprite_x", "y", "anim", "anim_count", "anim_index", "sprite_frame", "vy",
      "inv_timers", "arc", "score", "lives"},
     0,
     {},
     false},
    {2,
     {"010018", "00F1A6"},
     "plank and bubbles",
     {"sub_ram",      "rng",         "x",        "y",           "vy",    "settled",    "jump",
      "air",          "stun",        "fall_max", "y_prev",      "anim",  "anim_count", "anim_index",
      "sprite_frame", "camera_x",    "damage",   "pause_delay", "score", "stars_left", "flags",
      "energy_ramp",  "damage_show", "effects"},
     32,
     {},
     true},
    {5,
     {"00E1DC", "00E26E"},
     "archery",
     {"sub_ram", "rng", "score", "x", "y", "pause_delay"},
     0,
     {{0x9142, 0x9162}},
     false},
    {9,
     {"0115E8", "0113CA", "0134CA"},
     "Vorn' tower",
     {"sub_ram",    "rng",          "x",        "y",           "vy",         "dx",
      "jump",       "air",          "settled",  "fast",        "speed_l",    "speed_r",
      "fall_max",   "stun",         "facing",   "lock",        "anim",       "anim_count",
      "anim_index", "sprite_frame", "camera_x", "energy_ramp", "damage",     "damage_show",
      "dying",      "death_timer",  "lives",    "inv_timers",  "pause_delay"},
     0,
     {},
     false},
    {4,
     {"0104C0"},
     "minecart",
     {"sub_ram", "rng", "x", "y", "camera_x", "actors", "inv_timers", "score", "stars_left",
      "flags", "energy_ramp", "damage_show", "effects", "pause_delay"},
     0,
     {},
     false},
}};

// The pointer is into the static table, so it stays valid for the whole run. For example, 7
// becomes 5 and finds archery, while 3 matches no entry and gives null.
const SubgameSpec* findSubgameSpec(int64_t number) {
  // Archery runs under four numbers, one for each of its matches.
  if (number >= 6 && number <= 8) number = 5;
  for (const SubgameSpec& spec : subgameSpecs) {
    if (spec.number == number) return &spec;
  }
  return nullptr;
}

}  // namespace app
