// What the autopilot's searches share: the tick kinds they test, the stop that ends a search, the
// open list's order, the tree of nodes a search grows, and the compact storage of unexpanded
// nodes.
//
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
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "sim/game_state.h"
#include "sim/simulation.h"

namespace app {

// The tick kinds (as recordings letter them) of the game proper and of a sub-game.
inline constexpr char kGameStepTick = 'S';
inline constexpr char kSubgameTick = 'G';

// Whether a stop names ROM data that was not exported: a defect of the data that ends a search
// (every later copy would stop the same way) and fails the command with that reason.
inline bool isUnexportedRomStop(const std::string& reason) {
  return reason.compare(0, sim::kUnexportedRomStop.size(), sim::kUnexportedRomStop) == 0;
}

// An entry of a search's open list: the smallest priority first and, between equal priorities,
// the node made first (the smaller index), so a search runs the same on every machine.
struct OpenEntry {
  double priority = 0;
  int32_t node = 0;
  bool operator>(const OpenEntry& other) const {
    if (priority != other.priority) return priority > other.priority;
    return node > other.node;
  }
};
using OpenList = std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<OpenEntry>>;

// The tree a best-first search grows: every node made, in the order made (a node has `parent`,
// -1 for the root, and `pads`, those of the move that led to it), the number of pads from the
// root down to each, and the open list of the nodes not yet expanded.
template <typename Node>
class SearchTree {
 public:
  // Adds the node (the root first) and opens it with the priority; its index.
  int32_t add(Node&& node, double priority) {
    const auto index = static_cast<int32_t>(nodes_.size());
    pathLengths_.push_back(node.parent < 0 ? 0
                                           : pathLengths_[static_cast<size_t>(node.parent)] +
                                                 static_cast<int64_t>(node.pads.size()));
    nodes_.push_back(std::move(node));
    open_.push({priority, index});
    return index;
  }
  // Whether every node made has been taken from the open list.
  bool exhausted() const { return open_.empty(); }
  // Takes the open node to expand next: the index of the smallest entry of the open list.
  int32_t pop() {
    const int32_t index = open_.top().node;
    open_.pop();
    return index;
  }

  size_t size() const { return nodes_.size(); }
  Node& operator[](int32_t index) { return nodes_[static_cast<size_t>(index)]; }
  // The pads from the root down to the node.
  int64_t pathLength(int32_t index) const { return pathLengths_[static_cast<size_t>(index)]; }
  // The pads from the root's first child down to the node, then `more`.
  std::vector<uint8_t> pathThrough(int32_t index, const std::vector<uint8_t>& more) const {
    std::vector<const std::vector<uint8_t>*> parts;
    for (int32_t i = index; i > 0; i = nodes_[static_cast<size_t>(i)].parent) {
      parts.push_back(&nodes_[static_cast<size_t>(i)].pads);
    }
    std::vector<uint8_t> path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
      path.insert(path.end(), (*it)->begin(), (*it)->end());
    }
    path.insert(path.end(), more.begin(), more.end());
    return path;
  }

 private:
  std::vector<Node> nodes_;
  std::vector<int64_t> pathLengths_;
  OpenList open_;
};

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
