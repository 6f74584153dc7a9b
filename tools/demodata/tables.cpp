// Small ROM tables the game reads while it plays: the hero's animation sequences, the weather,
// the gates that open, the hint pointer's bounce, the star count's digits, the sine tables, the
// platform records and the bubbles' speeds.
#include <cmath>
#include <cstring>
#include <vector>

#include "art.h"
#include "glyphs.h"
#include "rom.h"

namespace demodata {

namespace {

constexpr int64_t kEnd = 0xFFFF;
constexpr int64_t kMirror = 0x80;  // a frame word with bit 7 set is drawn mirrored

// One sequence: delay, loop index, frame words, end mark.
std::vector<int64_t> sequence(int delay, int loop, std::vector<int64_t> frames, bool mirrored) {
  std::vector<int64_t> words = {delay, loop};
  for (int64_t f : frames) words.push_back(mirrored && f != 0 ? (f | kMirror) : f);
  words.push_back(kEnd);
  return words;
}

void addHeroSequences() {
  // The hero's sequences lie one after the other from 17E0h; the movement code knows each
  // sequence by its address, so their lengths fix the layout:
  //   17E0h walk left, 17F6h walk right, 180Ch stand, 1816h / 182Ah the action (right, left),
  //   183Eh / 1852h jump left / right, 1866h jump up, 187Ah jump up in the water,
  //   188Eh / 189Ch strokes right / left, 18AAh stunned, 18B8h dying, 18CAh drowning,
  //   18DCh struck by a hazard.
  // Frames: 0 and 1 standing, 2-9 walking, 10-15 the action, 16 landing from a side jump, 17-22
  // the side jump, 23 landing from a jump up, 24-27 dying (27 lying still), 30-33 the jump up,
  // 34-37 strokes, 40-42 stunned, 43-45 drowning. The action closes on frame 0 and the jumps on
  // 16 and 23: the movement code waits for those frames.
  std::vector<int64_t> all;
  auto add = [&](const std::vector<int64_t>& s) { all.insert(all.end(), s.begin(), s.end()); };
  add(sequence(4, 0, {2, 3, 4, 5, 6, 7, 8, 9}, true));
  add(sequence(4, 0, {2, 3, 4, 5, 6, 7, 8, 9}, false));
  add(sequence(40, 0, {0, 1}, false));
  add(sequence(3, 6, {10, 11, 12, 13, 14, 15, 0}, false));
  add(sequence(3, 6, {10, 11, 12, 13, 14, 15, 0}, true));
  // A side jump walks on until its sequence shows frame 16, also after he has landed: its
  // frames run quickly enough to show 16 by the time a jump onto a step 24 pixels up lands, so
  // that he stops on a 32-pixel board instead of walking off its far end.
  add(sequence(2, 6, {17, 18, 19, 20, 21, 22, 16}, true));
  add(sequence(2, 6, {17, 18, 19, 20, 21, 22, 16}, false));
  add(sequence(4, 6, {30, 31, 32, 33, 32, 31, 23}, false));
  add(sequence(6, 6, {30, 31, 32, 33, 32, 31, 23}, false));
  add(sequence(5, 0, {34, 35, 36, 37}, false));
  add(sequence(5, 0, {34, 35, 36, 37}, true));
  add(sequence(8, 0, {40, 41, 42, 41}, false));
  add(sequence(6, 5, {24, 25, 26, 25, 26, 27}, false));
  add(sequence(8, 0, {43, 44, 45, 44, 43, 44}, false));
  add(sequence(8, 1, {26, 27}, false));
  Bytes run;
  run.words(all);
  Rom::get().addRun("ovoro_sequences", 0x17E0, "the hero's animation (stepHeroAnimation)", run);
}

void addWeather() {
  Bytes lengths, waits;
  lengths.words({420, 640, 300, 900});    // V-blanks of rain
  waits.words({1800, 2600, 3400, 2200});  // V-blanks between showers
  Rom::get().addRun("rain_lengths", 0x4A22, "scheduleRain", lengths);
  Rom::get().addRun("rain_waits", 0x4A2A, "scheduleRain, newGame", waits);
}

void addGateSequence() {
  Bytes run;
  run.words(sequence(6, 4, {0, 1, 2, 3, 4}, false));
  Rom::get().addRun("gate_sequence", 0x99A2, "stepLockedDoor", run);
}

void addBounceTables() {
  // 32 words each: a pointer's gentle bounce (the start's hints) and a floating platform's bob.
  Bytes hint, bob;
  for (int i = 0; i < 32; ++i) {
    double s = sine(i / 32.0);
    hint.word(static_cast<int64_t>(s * 4.0 + (s < 0 ? -0.5 : 0.5)) & 0xFFFF);
    bob.word(static_cast<int64_t>(s * 3.0 + (s < 0 ? -0.5 : 0.5)) & 0xFFFF);
  }
  Rom::get().addRun("hint_bounce", 0xC674, "updateHints", hint);
  Rom::get().addRun("platform_bob", 0xC634, "area 10's floating platform", bob);
}

void addStarDigits() {
  // The count of stars left is shown as a cloud of points: digits of 3 x 5 points.
  static const char* digits[10] = {
      "###"
      "#.#"
      "#.#"
      "#.#"
      "###",
      ".#."
      "##."
      ".#."
      ".#."
      "###",
      "###"
      "..#"
      "###"
      "#.."
      "###",
      "###"
      "..#"
      ".##"
      "..#"
      "###",
      "#.#"
      "#.#"
      "###"
      "..#"
      "..#",
      "###"
      "#.."
      "###"
      "..#"
      "###",
      "###"
      "#.."
      "###"
      "#.#"
      "###",
      "###"
      "..#"
      ".#."
      ".#."
      ".#.",
      "###"
      "#.#"
      "###"
      "#.#"
      "###",
      "###"
      "#.#"
      "###"
      "..#"
      "###"};
  std::vector<uint8_t> font;
  for (const char* d : digits) {
    for (int k = 0; k < 15; ++k) font.push_back(d[k] == '#' ? 1 : 0);
  }
  Rom::get().addBlock(0x3E4E, font);
  // Point places: row r, column k = 4 x digit slot + 2 x dropped digits + point column, so
  // one, two or three digits come out centred (each point is a star sprite, placed by its top
  // left corner). The count bursts out at full size, then shrinks to 9/32 of it and rests there
  // for a while: 32 and 36 pixels apart, the stars stand 9 and 10 pixels apart at rest, so that
  // the digits can be read.
  constexpr int kColumnPitch = 32;
  constexpr int kRowPitch = 36;
  constexpr int kHalfStar = 8;
  Bytes places;
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < 12; ++k) {
      places.word(((k - 5) * kColumnPitch - kHalfStar) & 0xFFFF)
          .word(((r - 2) * kRowPitch - kHalfStar) & 0xFFFF);
    }
  }
  Rom::get().addRun("star_count_places", 0x3D5E, "buildStarCount", places);
}

void addSineTables() {
  // 256 steps to a turn with 32767 at the peak, plus a quarter turn more for the cosine.
  Bytes small;
  for (int i = 0; i < 320; ++i) {
    double v = sine(i / 256.0) * 32767.0;
    small.word(static_cast<int64_t>(v + (v < 0 ? -0.5 : 0.5)) & 0xFFFF);
  }
  Rom::get().addRun("sine_tables", 0x14820, "the star ring, the title", small);
  // 512 steps to a turn with 4096 at the peak: ropes and chains.
  Bytes rope;
  for (int i = 0; i < 512; ++i) {
    double v = sine(i / 512.0) * 4096.0;
    rope.word(static_cast<int64_t>(v + (v < 0 ? -0.5 : 0.5)) & 0xFFFF);
  }
  Rom::get().addRun("rope_sine", 0x14C20, "ropes, chains and swingers", rope);
}

void addPlatforms() {
  // Platform records: id, x, top, width, height, x offset. The ids are what `on_object` holds
  // while the hero stands on one.
  Bytes run;
  run.words({1, 840, 140, 40, 8, 0});   // A9C0h: area 10's floating platform
  run.words({2, 1520, 184, 40, 8, 0});  // A9CCh: area 13's rising platform
  run.words({3, 430, 67, 32, 8, 0});    // A9D8h: area 9's falling block
  run.words({4, 1440, 60, 40, 8, 0});   // A9E4h: the top of area 10's shaft
  run.words({5, 600, 150, 40, 8, 0});   // A9F0h: area 43's plank
  Rom::get().addRun("platform_records", 0xA9C0, "newGame, area routines", run);
}

void addBubbleSpeeds() {
  // 16 pairs of longs: the rising speed and its change per V-blank (16.16, upwards negative).
  Bytes run;
  for (int i = 0; i < 16; ++i) {
    run.longWord(-(0x6000 + 0x800 * (i % 8)) & 0xFFFFFFFF);
    run.longWord(-(0x100 + 0x40 * (i % 4)) & 0xFFFFFFFF);
  }
  Rom::get().addRun("bubble_speeds", 0x1BD2, "stepBubbles", run);
}

void addGameOverWords() {
  // Two words of 8 rows, 32 pixels a row (one long, bit 0 the rightmost pixel), centred, in rows 1
  // to 5. The screen draws each run of set bits as one sprite, at most 32 pixels wide, and the
  // console's sprite table holds 80: the letters are kept narrow (no run over four bits) and low,
  // so both words fit in it whole once they have landed.
  struct Letter {
    char name;
    const char* rows[5];
  };
  static const Letter kLetters[] = {
      {'G', {".###", "#...", "#.##", "#..#", ".###"}},
      {'A', {".##.", "#..#", "####", "#..#", "#..#"}},
      {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
      {'E', {"####", "#...", "###.", "#...", "####"}},
      {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
      {'V', {"#..#", "#..#", "#..#", ".##.", ".##."}},
      {'R', {"###.", "#..#", "###.", "#.#.", "#..#"}},
  };
  auto letter = [](char c) -> const Letter& {
    for (const Letter& l : kLetters)
      if (l.name == c) return l;
    return kLetters[0];
  };
  Bytes run;
  for (const char* word : {"GAME", "OVER"}) {
    int width = -1;
    for (int k = 0; k < 4; ++k) width += static_cast<int>(std::strlen(letter(word[k]).rows[0])) + 1;
    for (int r = 0; r < 8; ++r) {
      uint32_t bits = 0;
      int column = (32 - width) / 2;
      for (int k = 0; k < 4; ++k) {
        const Letter& l = letter(word[k]);
        const int w = static_cast<int>(std::strlen(l.rows[0]));
        for (int c = 0; c < w; ++c) {
          if (r >= 1 && r <= 5 && l.rows[r - 1][c] == '#') bits |= 1u << (31 - (column + c));
        }
        column += w + 1;
      }
      run.longWord(bits);
    }
  }
  Rom::get().addRun("game_over_words", 0x44EE, "the game-over screen", run);
}

bool writeTables(Output&) {
  addHeroSequences();
  addWeather();
  addGateSequence();
  addBounceTables();
  addStarDigits();
  addSineTables();
  addPlatforms();
  addBubbleSpeeds();
  addGameOverWords();
  return true;
}

Registration reg("tables", 40, writeTables);

}  // namespace

}  // namespace demodata
