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
#include "sim/simulation.h"
#include "sim/state_fields.h"
#include "support/demo_data.h"
#include "support/temp_dir.h"

namespace replaytest {

// stdout of a call (where the replays print their findings).
template <typename Call>
std::string stdoutOf(Call&& call) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  call();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

inline std::string hexOf(const sim::Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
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
      row[field.name] = hexOf(field.bytesIn(state));
    }
  }
  return row;
}

// A hand-made main-game trace: `steps` game frames from a new game, rows from frame 100.
struct HandTrace {
  std::vector<nlohmann::json> rows;
  std::vector<std::string> calls;    // calls.jsonl lines
  std::vector<std::string> sprites;  // sprite log lines

  void write(const std::filesystem::path& folder) const {
    std::filesystem::create_directories(folder);
    std::string text;
    for (const nlohmann::json& row : rows) text += row.dump() + "\n";
    ::writeFile(folder / "state.jsonl", text);
    std::string callText;
    for (const std::string& line : calls) callText += line + "\n";
    ::writeFile(folder / "calls.jsonl", callText);
    std::string spriteText;
    for (const std::string& line : sprites) spriteText += line + "\n";
    ::writeFile(folder / "sprites.jsonl", spriteText);
  }
};

inline HandTrace handTrace(const Data& data, int steps, const std::function<int(int)>& pad) {
  HandTrace trace;
  sim::Simulation game(data.world, *data.romView);
  game.refresh_hz = 50;
  game.language = 0;
  EXPECT_TRUE(game.newGame(0)) << game.stopReason;
  game.sounds.clear();
  int64_t frame = 100;
  for (int i = 0; i < steps; ++i) {
    const int p = pad(i);
    trace.rows.push_back(stateRow(game, frame, p));
    game.gameFrame(static_cast<uint8_t>(p), 0, 0, nullptr);
    EXPECT_TRUE(game.stopReason.empty()) << game.stopReason;
    trace.calls.push_back(R"({"frame":)" + std::to_string(frame) + R"(,"addr":"506","D0":"0"})");
    for (const SoundCommand& sound : game.sounds) {
      static const char* const kAddress[] = {"739A4", "739A8", "739B0", "739B4"};
      char d0[16];
      std::snprintf(d0, sizeof d0, "%X", static_cast<unsigned>(sound.number));
      trace.calls.push_back(R"({"frame":)" + std::to_string(frame) + R"(,"addr":")" +
                            kAddress[sound.kind & 3] + R"(","D0":")" + d0 + R"("})");
    }
    game.sounds.clear();
    nlohmann::json calls = nlohmann::json::array();
    for (const sim::Simulation::SpriteCall& call : game.tickSpriteCalls) {
      char tag[16];
      std::snprintf(tag, sizeof tag, "%X", static_cast<unsigned>(call.tag));
      calls.push_back({call.x, call.y, call.frame, call.flags, tag});
    }
    trace.sprites.push_back(nlohmann::json{{"frame", frame}, {"calls", calls}}.dump());
    frame += 1;
  }
  trace.rows.push_back(stateRow(game, frame, 0));
  // The console's log goes on: the last row starts a step too.
  trace.calls.push_back(R"({"frame":)" + std::to_string(frame) + R"(,"addr":"506","D0":"0"})");
  return trace;
}

}  // namespace replaytest
