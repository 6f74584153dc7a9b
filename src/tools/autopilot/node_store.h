// Compact storage of the searches' unexpanded nodes. A node's game state is kept as its
// difference from the search's start state: the state laid out flat (every scalar as 8 bytes,
// then every byte array, in the state-field table's order) and stored as runs of changed bytes
// in one buffer. Restoring gives back exactly the state that was stored, so a search over stored
// states expands the same nodes in the same order as one over whole copies. A simulation is kept
// the same way: its game state as a difference, its solidity map shared between nodes whose maps
// are equal, its sprite lists as plain bytes, and the rest as a copy with those parts emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/game_state.h"
#include "sim/simulation.h"

namespace app {

// The flat layout of a game state and its stored differences from one base state.
class StateDiffer {
 public:
  explicit StateDiffer(const sim::GameState& base);

  // The state's difference from the base, compact; a state whose byte arrays differ in size
  // from the base's is stored whole.
  std::vector<uint8_t> encode(const sim::GameState& state) const;
  // Only the byte arrays' difference (the scalars are kept elsewhere).
  std::vector<uint8_t> encodeArrays(const sim::GameState& state) const;
  // Rebuilds the stored state into `out`, which is overwritten entirely.
  void decode(const std::vector<uint8_t>& stored, sim::GameState& out) const;
  // Puts the stored byte arrays back into `out`, leaving its scalars as they are.
  void decodeArrays(const std::vector<uint8_t>& stored, sim::GameState& out) const;

  const sim::GameState& base() const { return base_; }

 private:
  std::vector<uint8_t> encodeFlat(const sim::GameState& state, bool scalars) const;
  void decodeFlat(const std::vector<uint8_t>& stored, sim::GameState& out, bool scalars) const;

  sim::GameState base_;
  std::vector<uint8_t> baseFlat_;  // the base laid out flat, scalars first
  size_t scalarBytes_ = 0;
};

// A simulation kept by a search node: restored, it equals the simulation that was stored.
class StoredSimulation {
 public:
  StoredSimulation() = default;
  // Stores the simulation (taken apart). `shareWith`, when given, is a map stored earlier: when
  // the simulation's solidity map equals it, the two nodes share it.
  StoredSimulation(sim::Simulation&& simulation, const StateDiffer& differ,
                   const std::shared_ptr<const sim::Bytes>& shareWith);
  // Gives the simulation back whole; the stored one is left empty.
  sim::Simulation restore(const StateDiffer& differ);
  const std::shared_ptr<const sim::Bytes>& map() const { return map_; }
  bool empty() const { return shell_ == nullptr; }

 private:
  std::unique_ptr<sim::Simulation> shell_;  // byte arrays, map and sprite lists moved out
  std::vector<uint8_t> arrays_;             // the byte arrays' difference from the base
  std::shared_ptr<const sim::Bytes> map_;
  std::vector<uint8_t> sprites_;  // the three sprite lists, each a count then its calls
};

// Whether the searches keep whole copies in their nodes instead of stored differences (the
// tests compare the two; everything else leaves it off).
extern bool gWholeNodeCopies;

}  // namespace app
