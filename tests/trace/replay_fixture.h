// Small hand-made traces for the replay tests: a game on the demo data stepped the way the
// main-game replay steps it, each row written from the state, with its calls and sprite logs, and
// stdout of a call captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/files.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"
#include "sim/state_fields.h"
#include "support/checked_output.h"
#include "support/demo_data.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace replaytest {

using testsupport::stdoutOf;

// The demo data, loaded once per test program.
inline std::optional<Data>& demo() {
  static std::optional<Data> loaded = testsupport::demoData();
  return loaded;
}

// A "step" row of every state field.
inline nlohmann::json stateRow(const sim::GameState& state, int64_t frame, int pad) {
  nlohmann::json row = nlohmann::json::object();
  row["kind"] = "step";
  row["frame"] = frame;
  row["pad1"] = pad;
  for (const sim::StateField& field : sim::stateFieldTable()) {
    if (field.isScalar()) {
      row[field.name] = field.scalarIn(state);
    } else {
      row[field.name] = sim::bytesToHex(field.bytesIn(state));
    }
  }
  return row;
}

// A hand-made main-game trace: `steps` game frames from a new game, rows from frame 100.
struct HandTrace {
  std::vector<nlohmann::json> rows;
  std::vector<std::string> calls;    // calls.jsonl lines
  std::vector<std::string> sprites;  // sprite log lines
  nlohmann::json gameOver;           // gameover.json of the first game over; null when none

  void write(const std::filesystem::path& folder) const {
    std::filesystem::create_directories(folder);
    std::string text;
    for (const nlohmann::json& row : rows) text += row.dump() + "\n";
    ::writeFile(testsupport::checkedOutput(folder / "state.jsonl"), text);
    std::string callText;
    for (const std::string& line : calls) callText += line + "\n";
    ::writeFile(testsupport::checkedOutput(folder / "calls.jsonl"), callText);
    std::string spriteText;
    for (const std::string& line : sprites) spriteText += line + "\n";
    ::writeFile(testsupport::checkedOutput(folder / "sprites.jsonl"), spriteText);
    if (!gameOver.is_null())
      ::writeFile(testsupport::checkedOutput(folder / "goldens" / "gameover.json"),
                  gameOver.dump());
  }
};

inline std::string callLine(int64_t frame, const char* address, unsigned d0) {
  char text[96];
  std::snprintf(text, sizeof text, R"({"frame":%ld,"addr":"%s","D0":"%X"})", frame, address, d0);
  return text;
}

// `steps` game frames from a new game, rows from frame 100, with the pokes applied where the
// replay applies them. A sub-game is settled from the state before its step (an outcome row).
// A game over is answered from a copy of the game with Start after a second
// (its pads kept as gameover.json) and the next row is the first one again, as a new game begins.
inline HandTrace handTrace(const Data& data, int steps, const std::function<int(int)>& pad,
                           const std::string& poke = "") {
  HandTrace trace;
  sim::Simulation game(data.world, *data.romView);
  game.refresh_hz = 50;
  game.language = 0;
  EXPECT_TRUE(game.newGame(0)) << game.stopReason;
  game.sounds.clear();
  int64_t frame = 100;
  std::vector<app::Fixture> pokes;
  EXPECT_TRUE(app::pendingPokes(poke, frame, pokes));
  nlohmann::json first;
  for (int i = 0; i < steps; ++i) {
    const int p = pad(i);
    trace.rows.push_back(stateRow(game, frame, p));
    if (i == 0) first = trace.rows.back();
    // A sub-game begun is settled at once from the state before the step, kept as an outcome row.
    const sim::GameState before = game.state();
    bool settled = false;
    game.gameFrame(static_cast<uint8_t>(p), 0, 0, [&] {
      settled = true;
      return &before;
    });
    EXPECT_TRUE(game.stopReason.empty()) << game.stopReason;
    if (settled) {
      trace.rows.push_back(stateRow(before, frame, p));
      trace.rows.back()["pc"] = "0121A0";
    }
    EXPECT_TRUE(app::applyDuePokes(pokes, frame + 1, game));
    std::vector<SoundCommand> sounds = std::move(game.sounds);
    game.sounds.clear();
    const bool ended = !game.endText.empty();
    if (ended) sounds.insert(sounds.end(), {{0, 11}, {0, 13}, {1, 23}});
    trace.calls.push_back(callLine(frame, "506", 0));
    for (const SoundCommand& sound : sounds) {
      static const char* const kAddress[] = {"739A4", "739A8", "739B0", "739B4"};
      trace.calls.push_back(callLine(frame, kAddress[sound.kind & 3], sound.number));
    }
    nlohmann::json calls = nlohmann::json::array();
    for (const sim::Simulation::SpriteCall& call : game.tickSpriteCalls) {
      char tag[16];
      std::snprintf(tag, sizeof tag, "%X", static_cast<unsigned>(call.tag));
      calls.push_back({call.x, call.y, call.frame, call.flags, tag});
    }
    trace.sprites.push_back(nlohmann::json{{"frame", frame}, {"calls", calls}}.dump());
    frame += 1;
    if (ended) {
      if (trace.gameOver.is_null()) {
        std::vector<uint8_t> pads(2000, 0);
        for (size_t k = 50; k < pads.size(); k += 2) pads[k] = 0x80;
        sim::Simulation copy = game;
        size_t used = 0;
        EXPECT_TRUE(copy.replayGameOver(pads, [&](unsigned long) { ++used; }));
        pads.resize(used);
        trace.gameOver = {{"pads", pads}};
      }
      nlohmann::json again = first;
      again["frame"] = frame;
      std::string rowError;
      std::optional<app::TraceRow> row = app::parseTraceRow(again.dump(), "hand", 1, rowError);
      EXPECT_TRUE(row) << rowError;
      if (row) app::loadTraceState(*row, game);
      game.lookUpArea();
      game.endText.clear();
    }
  }
  trace.rows.push_back(stateRow(game, frame, 0));
  // The console's log goes on: the last row starts a step too.
  trace.calls.push_back(callLine(frame, "506", 0));
  return trace;
}

}  // namespace replaytest
