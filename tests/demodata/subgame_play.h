// Playing the sea and the villain's tower on the demo data: entering them the way the game does
// (area 31's lift, area 49's way to the tower once every star is home), playing scripted pad
// lists, and the one-off search that found those lists over copies of the simulation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/simulation.h"
#include "support/pad_letters.h"
#include "support/tick_pictures.h"

namespace subgameplay {

// A game and its tick counter, stepped through the tick entry as the program does.
struct Play {
  sim::Simulation game;
  int64_t tick = 1;

  // Whether every tick's picture is composed too (as the game runner would show it; a tick
  // without one fails the test). The searches leave it off.
  bool pictures = true;

  // One tick; false once the game stopped.
  bool vblank(uint8_t pad) {
    game.step(pad, tick++);
    if (pictures && game.stopReason.empty()) testsupport::expectTickPicture(game, tick - 1);
    return game.stopReason.empty();
  }

  // Ticks with one pad until `done` holds or `limit` ticks ran; false on a stop.
  bool until(uint8_t pad, int64_t limit, const std::function<bool()>& done) {
    for (int64_t k = 0; k < limit && !done(); ++k) {
      if (!vblank(pad)) return false;
    }
    return true;
  }

  // Plays a scripted list (support/pad_letters.h), each letter `hold` V-blanks; false on a stop.
  bool script(const std::string& letters, int hold) {
    for (char letter : letters) {
      for (int k = 0; k < hold; ++k) {
        if (!vblank(testsupport::padOfLetter(letter))) return false;
      }
    }
    return true;
  }
};

// Enters a sub-game from a new game: the hero put down at (x, y) in `area`, left to land, then
// walking with `pad` until the sub-game runs.
inline bool enterSubgame(Play& play, int64_t lives, int64_t area, int64_t x, int64_t y, uint8_t pad,
                         const std::function<void(sim::Simulation&)>& prepare) {
  sim::Simulation& game = play.game;
  game.refresh_hz = 50;
  if (!game.newGame(0)) return false;
  game.lives = lives;
  if (prepare) prepare(game);
  if (!game.teleport(area, x, y)) return false;
  if (!play.until(0, 10, [] { return false; })) return false;
  return play.until(pad, 3000, [&] { return game.in_subgame != 0; }) && game.in_subgame != 0;
}

// Opens the code menu from the title and chooses `row` with the pad; the choice's V-blank sets
// its sub-game up.
inline bool chooseCodeMenuRow(Play& play, int row) {
  sim::Simulation& game = play.game;
  game.refresh_hz = 50;
  game.goToTitle(false);
  if (!game.stopReason.empty() || !game.openCodeMenu()) return false;
  for (int k = 0; k < row; ++k) {
    if (!play.vblank(sim::kPadDown) || !play.until(0, 24, [] { return false; })) return false;
  }
  if (game.menu_cursor != row) return false;
  if (!play.vblank(sim::kPadStart) || !play.vblank(sim::kPadStart) || !play.vblank(0)) {
    return false;
  }
  return play.vblank(0) && game.in_subgame != 0 && game.code_menu != 0;
}

// Plays the sea's plank sequence with no input, up to the hero's first V-blank at the bottom of
// the trench; false on a stop or when he is not there within 2,000 V-blanks.
inline bool rideSeaPlank(Play& play) {
  return play.until(0, 2000, [&] { return play.game.sub_phase == 1; }) && play.game.sub_phase == 1;
}

// The search that found the scripted lists: a beam over copies of the simulation, each copy
// extended by every letter held for `hold` V-blanks, keeping the `width` best by `score` (one per
// place key), until `goal` holds for one of them. Returns its letters, or "" when none did
// within `steps` letters. With `allowed`, a copy is dropped at the first V-blank it fails.
struct Candidate {
  Play play;
  std::string letters;
  double score = 0;
};

inline std::string searchLetters(const Play& start, int hold, size_t width, int steps,
                                 const std::function<double(sim::Simulation&)>& score,
                                 const std::function<int64_t(sim::Simulation&)>& key,
                                 const std::function<bool(sim::Simulation&)>& goal,
                                 const std::function<bool(sim::Simulation&)>& allowed = nullptr) {
  std::vector<Candidate> beam{Candidate{start, "", 0}};
  beam.front().play.pictures = false;
  for (int s = 0; s < steps; ++s) {
    std::map<int64_t, Candidate> best;
    for (const Candidate& c : beam) {
      for (char letter : testsupport::kPadLetters) {
        Candidate next{c.play, c.letters + letter, 0};
        bool kept = true;
        for (int k = 0; k < hold && kept; ++k) {
          kept = next.play.vblank(testsupport::padOfLetter(letter)) &&
                 (!allowed || allowed(next.play.game));
        }
        if (!kept) continue;
        if (goal(next.play.game)) return next.letters;
        next.score = score(next.play.game);
        const int64_t k = key(next.play.game);
        auto it = best.find(k);
        if (it == best.end()) {
          best.emplace(k, std::move(next));
        } else if (it->second.score < next.score) {
          it->second = std::move(next);
        }
      }
    }
    beam.clear();
    for (auto& [k, c] : best) beam.push_back(std::move(c));
    std::sort(beam.begin(), beam.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    if (beam.size() > width)
      beam.erase(beam.begin() + static_cast<std::ptrdiff_t>(width), beam.end());
    if (beam.empty()) return "";
    if (s % 10 == 0) {
      const sim::Simulation& g = beam.front().play.game;
      std::printf("step %d: best %.1f at (%lld, %lld)\n", s, beam.front().score,
                  static_cast<long long>(g.heroX()), static_cast<long long>(g.heroY()));
      std::fflush(stdout);
    }
  }
  return "";
}

}  // namespace subgameplay
