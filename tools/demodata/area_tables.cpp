// The ROM tables of the areas' own routines: the sequences of their moving things, the deadly
// rectangles with their restart points, the places where objects are used or the action button
// acts, the ropes, a second pair of exits and the swinger's angles. Each sequence is: delay in
// V-blanks, loop entry, frame numbers (counted from the area's own first frame), end mark FFFFh.
#include <string>
#include <vector>

#include "rom.h"
#include "sprites.h"

namespace demodata {

namespace {

constexpr int64_t kEnd = 0xFFFF;

void sequence(const char* name, uint32_t address, std::vector<int64_t> words) {
  words.push_back(kEnd);
  Bytes run;
  run.words(words);
  Rom::get().addRun(name, address, "an area routine's animation", run);
}

// A rectangle {x, y, width, height} in an area.
void rect(const char* name, uint32_t address, int x, int y, int w, int h) {
  Bytes run;
  run.words({x, y, w, h});
  Rom::get().addRun(name, address, "a place in an area (hero or object inside)", run);
}

void addSequences() {
  sequence("lamp_swing", 0x5FD6, {8, 0, 0, 1, 2, 1});      // area 1's lamp
  sequence("walker_steps", 0x6064, {6, 0, 0, 1, 2, 3});    // area 1's walker
  sequence("faller_wobble", 0x6A74, {10, 2, 0, 1, 2});     // area 9: shakes, then falls
  sequence("faller_drop", 0x6A82, {6, 3, 5, 6, 7, 8});     // area 9: falls on frame 8
  sequence("guard_walk", 0x6ED8, {8, 0, 19, 20, 21, 20});  // area 10's guard
  sequence("guard_tumble", 0x6EE6, {4, 0, 22});
  sequence("guard_lying", 0x6EEE, {20, 0, 24, 25});
  sequence("platform_idle", 0x74B6, {8, 0, 15, 16});           // area 13's platform
  sequence("platform_sinks", 0x74C4, {6, 3, 15, 16, 17, 18});  // ends on 18: gone
  sequence("swinger_blink", 0x7878, {6, 0, 0, 1, 2, 1});       // area 16
  sequence("cart_rattle", 0x7C56, {4, 0, 0, 1});               // area 16's cart
  sequence("a17_drop", 0x7CF6, {6, 4, 1, 2, 3, 4, 5});         // area 17: b + 28..31, 5 hides it
  sequence("a17_bridge", 0x7D7E, {6, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8});  // frame 8 opens the way
  sequence("a17_lever", 0x7E04, {6, 6, 0, 1, 2, 3, 4, 5, 6});         // frame 6 sets it off
  sequence("a17_wheel", 0x7E78, {6, 6, 0, 1, 2, 3, 4, 5, 6});
  sequence("a22_flame", 0x843E, {6, 0, 11, 12, 13, 14});  // area 22's hearth
  sequence("a26_glow", 0x8564, {6, 0, 0, 1});
  sequence("a26_blink", 0x856E, {5, 6, 2, 3, 4, 5, 6, 7, 8});  // rests on 8
  sequence("a27_bubbling", 0x86FE, {6, 0, 0, 1, 2, 1});
  sequence("a27_steam", 0x874A, {6, 0, 3, 4});
  sequence("a28_spin", 0x88E0, {6, 0, 18, 19, 20, 19});
  sequence("a28_idle", 0x8A12, {8, 0, 0, 1, 2, 1});
  sequence("a28_open", 0x8A34, {6, 3, 3, 4, 5, 6});
  sequence("a29_wait", 0x8B04, {8, 0, 0});
  sequence("a29_done", 0x8B0C, {6, 2, 2, 3, 4});
  // Area 34's troll: his frames follow the light's 0..2, which the tunnels' routine draws too.
  sequence("troll_walk", 0x90F8, {6, 0, 3, 4, 5, 6});
  sequence("troll_stand", 0x910A, {8, 0, 7, 8});
}

void addHazards() {
  // Seven words each: the deadly rectangle, then the restart area and point (a negative area
  // keeps the restart point). Area 10's restart point doubles as the start of area 20's
  // rectangle: the two records share those two words (area 10's routine puts its own restart
  // point after a death there). Each rectangle covers the thorn bush drawn on it (a 16-pixel
  // sprite at the item's place, its branches from 2 to 14 across and from 4 down to the
  // ground), so the hero is hurt where he meets what is drawn and a jump that clears the bush
  // clears the rectangle. A bush kills at a touch, so each lies clear of where a step, a standing
  // jump or a running jump off a ledge near it comes down, and of the few steps a player walks on
  // after landing: area 20's on the long flat floor right of the steps down from the summit (x
  // 1824..2463). Area 18 has no such place: the hero sinking through area 41 comes down anywhere
  // left of its way down (x 960), and jumps over that way down, off its raised ground and off its
  // steps come down over all the floor between them, so its rectangle lies inside the solid floor
  // under the steps, where the hero never reaches, and no bush is drawn for it. Those of areas 10
  // and 9 are 16 wide and 20 high, which a running jump from the floor clears. Each restart point
  // lies more than two seconds' walk from its rectangle, and area 10's rectangle as far from the
  // points its routine restarts at (x 772, 940 and 1435) and from the place the teleport menu
  // puts the hero at (x 160).
  Bytes run;
  run.words({1400, 184, 16, 8, 18, 1250, 128});   // 3636h: area 18
  run.words({520, 160, 16, 20, 10});              // 3644h: area 10 ...
  run.words({2016, 164, 12, 16, 20, 1100, 152});  // ... restart (2016, 164); 364Eh: area 20
  run.words({600, 160, 16, 20, 9, 300, 152});     // 365Ch: area 9
  Rom::get().addRun("deadly_places", 0x3636, "checkHazardRect", run);
}

void addPlaces() {
  // The places where the action button reads a board (world_content.cpp stands the boards in
  // them): the old stones' (which lies on their altar, A3BCh) a few steps right of the puzzle
  // stone it tells of, clear of where the stone is picked up; the machine's clear of the objects
  // lying about.
  rect("a26_place", 0x4F78, 840, 120, 80, 70);
  rect("a28_place", 0x4F80, 580, 120, 64, 56);
  rect("a17_place", 0x4F88, 1400, 120, 64, 56);
  // The rope places and the ropes they put out (pivot x, pivot y, angle, release angle, last
  // point, length, bend, angle step, side, bend step).
  static const int ropePlaces[10][2] = {{30, 400}, {30, 700}, {30, 900}, {30, 1100}, {2, 600},
                                        {2, 1200}, {3, 800},  {5, 400},  {5, 700},   {48, 500}};
  Bytes places, ropes;
  for (int i = 0; i < 10; ++i) {
    int x = ropePlaces[i][1];
    places.words({x - 32, 100, 64, 76});
    int side = i % 2;
    ropes.words(
        {x + (side ? -40 : 40), 24, side ? 512 : 0, side ? 840 : 320, 24, 150, 900, 8, side, 8});
  }
  Rom::get().addRun("rope_places", 0x50E6, "placeAction's rope step", places);
  Rom::get().addRun("rope_records", 0x51F8, "loadRope", ropes);
  rect("a6_place", 0x62F6, 300, 120, 80, 70);
  rect("a18_place", 0x7F46, 1100, 120, 64, 56);
  rect("a22_place", 0x844C, 360, 120, 80, 70);  // the kitchen's board, clear of object 12
  rect("a27_place", 0x8830, 300, 120, 80, 70);
  rect("a42_firm_ground", 0x93A0, 0, 0, 640, 192);  // the whole hall: no way down under its right
  rect("a43_left", 0x951C, 200, 120, 64, 56);
  rect("a43_right", 0x9524, 700, 120, 64, 56);
  rect("a47_fire", 0x96D8, 813, 128, 13,
       24);  // the fire on the ground, left of where the machine holds him (826)
  rect("a48_fire", 0x97C8, 239, 162, 72, 14);  // the four flames as drawn, x 239..310, y 162..175
  rect("a11_place", 0x9DA8, 1500, 120, 80, 70);
  rect("a0_place_left", 0x9E2C, 300, 120, 80, 70);
  rect("a0_place_right", 0x9E34, 900, 120, 80, 70);
  rect("a0_altar", 0x9E82, 1200, 120, 80, 70);
  // Where area 34's troll takes what is thrown to him: in front of him on either side (the
  // hero kept at x 113 or more on the left, 172 or less on the right).
  rect("a34_left", 0x9F30, 40, 120, 80, 70);
  rect("a34_right", 0x9F38, 140, 120, 80, 70);
  rect("a10_place_a", 0x9FBA, 700, 120, 80, 70);
  rect("a10_place_b", 0x9FC2, 900, 120, 80, 70);
  rect("a13_place", 0x9FFE, 800, 120, 80, 70);
  rect("a8_place", 0xA04C, 600, 120, 80, 70);
  rect("a10_place_c", 0xA0DA, 1200, 120, 80, 70);
  rect("a10_place_d", 0xA0E2, 1300, 120, 80, 70);
  // Area 9's place, beyond the patroller's reach (it throws back a hero left of 38 pixels past it):
  // the hero stands there as it comes from its home (x 876) and throws it what it follows.
  rect("a9_place", 0xA180, 960, 120, 80, 70);
  // Area 1's torch place: from the sign that shows the torch set down before the dark gap (block
  // column 38) to the gap; the torch bursts into sparkles wherever it is let go, so it lights the
  // passage wherever a player standing by that sign lets it go.
  rect("a1_place", 0xA1DA, 1200, 120, 130, 70);
  rect("a15_place", 0xA220, 700, 120, 80, 70);
  rect("a32_place", 0xA268, 560, 120, 80, 70);  // clear of the way down at x 480..511
  rect("a29_place_a", 0xA2AC, 900, 120, 80, 70);
  rect("a29_place_b", 0xA2E8, 1400, 120, 80, 70);
  rect("a28_place_a", 0xA36E, 300, 120, 80, 70);
  rect("a28_place_b", 0xA376, 700, 120, 80, 70);
  // Area 26's altar: the old stones' board's place and the altar's step left of it (x 760..839),
  // where object 47, held out off the board's place, is let go and wakes the figure; anywhere else
  // on the altar B reads the board.
  rect("a26_altar", 0xA3BC, 760, 120, 160, 70);
  rect("a26_throw", 0xA4F6, 200, 120, 80, 70);
  rect("a18_place_a", 0xA53A, 1700, 100, 80, 90);
  rect("a18_place_b", 0xA5CA, 900, 120, 80, 70);
  rect("a10_guard_place", 0xA650, 1600, 120, 80, 70);
  rect("a17_place_b", 0xA68C, 1450, 100, 80, 90);
  rect("a20_place", 0xA7EE, 2600, 120, 80, 70);
  rect("a42_place", 0xA82A, 300, 120, 80, 70);
  rect("a47_place", 0xA886, 700, 120, 80, 70);
  rect("a48_place", 0xA8C2, 500, 120, 80, 70);
}

void addTimedSprites() {
  // Area 28's four timed sprites: {sequence (long), x, y, frame offset, pause mask, pause}, 14
  // bytes apart; each sequence ends on frame 6, which starts the pause.
  constexpr uint32_t kFlicker = 0x89A0;
  sequence("a28_flicker", kFlicker, {4, 6, 0, 1, 2, 3, 4, 5, 6});
  Bytes run;
  for (int k = 0; k < 4; ++k) {
    run.longWord(kFlicker).words({260 + 70 * k, 120 + 8 * (k % 2), 20, 0, 40 + 30 * k});
  }
  Rom::get().addRun("a28_timed_sprites", 0x895A, "area 28's timed sprites", run);
}

void addActorSequences() {
  // The creatures' sequences give absolute frames: the areas' own frames start after their first
  // list; on the title (area 50) they are the title's own frames.
  sequence("dangler_sway", 0xBDB6, {8, 0, kAreaFirstFrames + 19, kAreaFirstFrames + 20});
  sequence("bobber_flap", 0xBDC4, {6, 0, 0, 1, 2, 1});
  sequence("resting_bobber", 0xBDD2, {6, 0, 0, 1, 2, 3, 2, 1});
  sequence("flyer_wings", 0xBDE4, {5, 0, kAreaFirstFrames + 15, kAreaFirstFrames + 16});
  sequence("title_star", 0xBDEE, {6, 0, 5, 6});
  sequence("drifter_wings", 0xBDF8, {3, 0, kAreaFirstFrames + 21, kAreaFirstFrames + 22});
  Bytes speeds, steps;
  speeds.longWord(0x6000).longWord(0x9000).longWord(0x7000).longWord(0xB000);
  steps.words({1, 1, 2, 1});
  Rom::get().addRun("flyer_speeds", 0xAFB0, "flying creatures", speeds);
  Rom::get().addRun("drifter_steps", 0xB172, "drifting creatures", steps);
}

// A table of sequence addresses, one long per state, followed by the sequences themselves.
void stateSequences(const char* name, uint32_t address, const char* reader,
                    const std::vector<std::vector<int64_t>>& states) {
  Bytes run;
  uint32_t next = address + 4 * static_cast<uint32_t>(states.size());
  for (const std::vector<int64_t>& words : states) {
    run.longWord(next);
    next += 2 * static_cast<uint32_t>(words.size() + 1);
  }
  for (const std::vector<int64_t>& words : states) run.words(words).word(kEnd);
  Rom::get().addRun(name, address, reader, run);
}

void addCreatureTables() {
  // Type 6, the crawler: it moves as its frame goes 66 to 65 and 65 to 64 (common frames); state
  // 1 rests.
  stateSequences("crawler_states", 0xB266, "stepCrawlingActor", {{6, 0, 66, 65, 64}, {12, 0, 64}});
  // Types 7 and 14, the pacers: frames from the area's graphics set; state 1 walks in a hurry.
  stateSequences("pacer_states", 0xB39A, "stepPacingActor (type 7)",
                 {{8, 0, 0, 1, 2, 1}, {4, 0, 0, 1, 2, 1}});
  stateSequences("small_pacer_states", 0xBD28, "stepPacingActor (type 14)",
                 {{6, 0, 0, 1}, {10, 0, 1, 0, 1, 2}});
  // Type 8, the buzzer: headings 0..7 turn anticlockwise from "right", three quarters of a pixel
  // a V-blank on each axis that moves; for each combination of walls met (1 left, 2 right, 4
  // top, 8 floor) the headings that lead away from them, none where walls face each other.
  static const int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  static const int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  Bytes headings;
  for (int d = 0; d < 8; ++d) headings.longWord(kDx[d] * 0xC000).longWord(kDy[d] * 0xC000);
  Rom::get().addRun("buzzer_headings", 0xB662, "stepBuzzingActor", headings);
  constexpr uint32_t kWallTable = 0xB59C;
  Bytes walls, lists;
  uint32_t list = kWallTable + 64;
  for (int w = 0; w < 16; ++w) {
    bool left = w & 1, right = w & 2, top = w & 4, floor = w & 8;
    std::vector<int64_t> away;
    if (w != 0 && !(left && right) && !(top && floor)) {
      for (int d = 0; d < 8; ++d) {
        if ((left && kDx[d] < 0) || (right && kDx[d] > 0) || (top && kDy[d] < 0) ||
            (floor && kDy[d] > 0))
          continue;
        away.push_back(d);
      }
    }
    if (away.empty()) {
      walls.longWord(0);
      continue;
    }
    walls.longWord(list);
    lists.word(static_cast<int64_t>(away.size())).words(away);
    list += 2 * static_cast<uint32_t>(away.size() + 1);
  }
  walls.append(lists.data());
  Rom::get().addRun("buzzer_walls", kWallTable, "stepBuzzingActor", walls);
  // Type 9, the charger: running right, running left (bit 6 mirrors), turning towards the left
  // (done on frame 5) and towards the right (done on frame 3).
  stateSequences(
      "charger_states", 0xB740, "stepChargingActor",
      {{6, 0, 0, 1, 2, 1}, {6, 0, 0x40, 0x41, 0x42, 0x41}, {5, 2, 3, 4, 5}, {5, 2, 0x44, 0x43, 3}});
  // Type 10, the hopper: waiting, settling (done on frame 1), hopping left and right (done on
  // frame 10, which is never drawn), and the state after a hop. Its six frames 0..5 face the
  // viewer, so both hops show the same ones and the areas' lists hold six frames for it.
  stateSequences("hopper_states", 0xB898, "stepHoppingActor",
                 {{10, 0, 0}, {6, 1, 2, 1}, {4, 4, 3, 4, 5, 4, 10}, {4, 4, 3, 4, 5, 4, 10}});
  Bytes next;
  for (int state : {1, 0, 1, 0, 0, 1, 0, 0}) next.byte(static_cast<unsigned>(state));
  Rom::get().addRun("hopper_next", 0xB90E, "stepHoppingActor", next);
  // Type 11, the drip: forming and falling (frame 6), then the splash fading to frame 10 (unseen).
  sequence("drip_falls", 0xBEE6, {6, 4, 0, 1, 2, 3, 6});
  sequence("drip_splash", 0xBEFA, {4, 3, 7, 8, 9, 10});
  // Type 12, the flare's frames while it burns (a negative word ends it).
  Bytes flare;
  flare.words({0, 1, 2, 3, 2, 1, -1});
  Rom::get().addRun("flare_frames", 0xBB82, "stepFlaringActor", flare);
  // Type 13, the leaper's frame by vertical speed: rows {threshold, frame}, the first of four
  // whose threshold lies below the speed, else the fifth.
  Bytes leap;
  leap.longWord(0x20000).word(4).longWord(0x8000).word(3).longWord(-0x8000).word(2);
  leap.longWord(-0x20000).word(1).longWord(0).word(0);
  Rom::get().addRun("leaper_frames", 0xBC78, "stepLeapingActor", leap);
}

void addMisc() {
  // Area 29's second pair of bottom exits (threshold, area, x, y), taken for x 1169..1243: down
  // through the trap floor into area 30.
  Bytes exits;
  exits.words({1243, 30, 1200, 1}).words({1300, 30, 1200, 1});
  Rom::get().addRun("a29_lower_exits", 0x1E9C, "takeExits in area 29", exits);
  // The swinger's target angles (area 16).
  Bytes angles;
  angles.words({-96, -32, 32, 96});
  Rom::get().addRun("swinger_angles", 0x7956, "area 16's swinger", angles);
}

bool writeAreaTables(Output&) {
  addSequences();
  addHazards();
  addPlaces();
  addTimedSprites();
  addActorSequences();
  addCreatureTables();
  addMisc();
  return true;
}

Registration reg("area_tables", 45, writeAreaTables);

}  // namespace

}  // namespace demodata
