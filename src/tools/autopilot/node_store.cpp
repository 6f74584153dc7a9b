// The searches' compact node storage: a state as runs of changed bytes against the start state,
// and a simulation taken apart into a shell, that difference, a shared solidity map and its
// sprite lists as bytes.
#include "tools/autopilot/node_store.h"

#include <cstring>
#include <utility>

namespace app {

bool gWholeNodeCopies = false;

namespace {

// The stored forms: a difference from the base, or every byte with each array's length.
constexpr uint8_t kStoredDiff = 0;
constexpr uint8_t kStoredWhole = 1;

// Equal stretches shorter than this stay inside a run: a run's header costs about as much.
constexpr size_t kJoinGap = 4;

// Writes the value seven bits to a byte, lowest bits first, with the high bit set on every byte
// but the last; 300 becomes 0xAC then 0x02, and any value below 128 takes one byte.
void putCount(std::vector<uint8_t>& out, size_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

// Reads back what putCount wrote and moves `at` past it; a buffer that ends before a byte with a
// clear high bit yields the bits gathered so far.
size_t takeCount(const std::vector<uint8_t>& in, size_t& at) {
  size_t value = 0;
  int shift = 0;
  while (at < in.size()) {
    const uint8_t byte = in[at++];
    value |= static_cast<size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
    shift += 7;
  }
  return value;
}

// Lays the state out flat: the scalars (8 bytes each, in declaration order) when asked, then
// every byte array in declaration order.
void flatten(const sim::GameState& state, bool scalars, std::vector<uint8_t>& out) {
  // The buffer is cleared first because encodeFlat passes in one thread-local vector that it
  // reuses on every call.
  out.clear();
  if (scalars) {
// Each scalar goes in as its 8 raw bytes in the machine's own byte order, so the layout is
// compared only against a base flattened the same way in the same process.
#define OVORO_FLAT_SCALAR(name, ...)         \
  {                                          \
    uint8_t bytes[8];                        \
    std::memcpy(bytes, &state.name, 8);      \
    out.insert(out.end(), bytes, bytes + 8); \
  }
    OVORO_STATE_SCALARS(OVORO_FLAT_SCALAR)
#undef OVORO_FLAT_SCALAR
  }
// Arrays go in at their current lengths, so the flat layout lines up with the base's byte for byte
// only when sizesMatch holds.
#define OVORO_FLAT_BYTES(name, ...) out.insert(out.end(), state.name.begin(), state.name.end());
  OVORO_STATE_BYTE_ARRAYS(OVORO_FLAT_BYTES)
#undef OVORO_FLAT_BYTES
}

// True only when every byte array has the base's length; the scalar part always has the same
// length, so a match means offset i means the same field in both layouts.
bool sizesMatch(const sim::GameState& a, const sim::GameState& b) {
  bool same = true;
#define OVORO_SAME_SIZE(name, ...) same = same && a.name.size() == b.name.size();
  OVORO_STATE_BYTE_ARRAYS(OVORO_SAME_SIZE)
#undef OVORO_SAME_SIZE
  return same;
}

// Copies flat bytes back into the state, from the same layout.
void unflatten(const uint8_t* flat, bool scalars, sim::GameState& out) {
  // Nothing is resized here: every array of `out` must already have the stored length, which
  // decodeFlat sets before it calls this.
  size_t at = 0;
  if (scalars) {
#define OVORO_UNFLAT_SCALAR(name, ...)  \
  std::memcpy(&out.name, flat + at, 8); \
  at += 8;
    OVORO_STATE_SCALARS(OVORO_UNFLAT_SCALAR)
#undef OVORO_UNFLAT_SCALAR
  }
// The empty check keeps memcpy from being handed the data pointer of an empty vector.
#define OVORO_UNFLAT_BYTES(name, ...)                                              \
  if (!out.name.empty()) std::memcpy(out.name.data(), flat + at, out.name.size()); \
  at += out.name.size();
  OVORO_STATE_BYTE_ARRAYS(OVORO_UNFLAT_BYTES)
#undef OVORO_UNFLAT_BYTES
}

}  // namespace

// scalarBytes_ is the length of the scalar prefix of baseFlat_, which the arrays-only forms skip.
StateDiffer::StateDiffer(const sim::GameState& base) : base_(base) {
  flatten(base_, true, baseFlat_);
  scalarBytes_ = sim::kScalarFieldCount * 8;
}

std::vector<uint8_t> StateDiffer::encode(const sim::GameState& state) const {
  return encodeFlat(state, true);
}

std::vector<uint8_t> StateDiffer::encodeArrays(const sim::GameState& state) const {
  return encodeFlat(state, false);
}

// The stored form is a tag byte and then, when stored whole, each array's size as a count followed
// by the flat bytes; when stored as a difference, it is pairs of counts (the gap since the
// previous run ended, the run's length) each followed by the run's bytes.
std::vector<uint8_t> StateDiffer::encodeFlat(const sim::GameState& state, bool scalars) const {
  thread_local std::vector<uint8_t> flat;
  flatten(state, scalars, flat);
  std::vector<uint8_t> out;
  if (!sizesMatch(state, base_)) {
    out.push_back(kStoredWhole);
#define OVORO_PUT_SIZE(name, ...) putCount(out, state.name.size());
    OVORO_STATE_BYTE_ARRAYS(OVORO_PUT_SIZE)
#undef OVORO_PUT_SIZE
    out.insert(out.end(), flat.begin(), flat.end());
    return out;
  }
  out.push_back(kStoredDiff);
  // When only arrays are encoded, the base pointer skips the scalar prefix so flat[i] and base[i]
  // are the same byte of the same array.
  const uint8_t* base = baseFlat_.data() + (scalars ? 0 : scalarBytes_);
  const size_t n = flat.size();
  size_t last = 0;  // the end of the previous run
  size_t i = 0;
  // Suppose bytes 10, 12 and 20 differ. The run at 10 takes 11, meets 12 (end 13), then stops
  // after four equal bytes, so it writes gap 10, length 3. The next run writes gap 7 (20 minus 13)
  // and length 1. A state equal to the base stores the tag alone.
  while (i < n) {
    if (flat[i] == base[i]) {
      ++i;
      continue;
    }
    // A run from i: it goes on over equal stretches shorter than the join gap.
    size_t end = i + 1;
    size_t equal = 0;
    for (size_t k = end; k < n; ++k) {
      if (flat[k] == base[k]) {
        if (++equal >= kJoinGap) break;
      } else {
        equal = 0;
        end = k + 1;
      }
    }
    putCount(out, i - last);
    putCount(out, end - i);
    out.insert(out.end(), flat.begin() + static_cast<std::ptrdiff_t>(i),
               flat.begin() + static_cast<std::ptrdiff_t>(end));
    last = end;
    i = end;
  }
  // Stored buffers sit in many unexpanded nodes at once, so their spare capacity is given back.
  out.shrink_to_fit();
  return out;
}

void StateDiffer::decode(const std::vector<uint8_t>& stored, sim::GameState& out) const {
  decodeFlat(stored, out, true);
}

void StateDiffer::decodeArrays(const std::vector<uint8_t>& stored, sim::GameState& out) const {
  decodeFlat(stored, out, false);
}

void StateDiffer::decodeFlat(const std::vector<uint8_t>& stored, sim::GameState& out,
                             bool scalars) const {
  // An empty buffer leaves `out` exactly as it was.
  if (stored.empty()) return;
  size_t at = 1;
  // In the whole form the arrays are resized to the stored sizes before unflatten, which copies as
  // many bytes as each array holds.
  if (stored[0] == kStoredWhole) {
#define OVORO_TAKE_SIZE(name, ...) out.name.resize(takeCount(stored, at));
    OVORO_STATE_BYTE_ARRAYS(OVORO_TAKE_SIZE)
#undef OVORO_TAKE_SIZE
    unflatten(stored.data() + at, scalars, out);
    return;
  }
  // Start from the base, then lay the runs over it.
  thread_local std::vector<uint8_t> flat;
  const size_t offset = scalars ? 0 : scalarBytes_;
  flat.assign(baseFlat_.begin() + static_cast<std::ptrdiff_t>(offset), baseFlat_.end());
  // Gaps only move the position forward and runs overwrite the base copy, so bytes that no run
  // covers keep the base's values.
  size_t position = 0;
  while (at < stored.size()) {
    position += takeCount(stored, at);
    const size_t length = takeCount(stored, at);
    std::memcpy(flat.data() + position, stored.data() + at, length);
    at += length;
    position += length;
  }
// The difference form is only written when every size matched the base, so the base's sizes are
// the stored ones.
#define OVORO_BASE_SIZE(name, ...) out.name.resize(base_.name.size());
  OVORO_STATE_BYTE_ARRAYS(OVORO_BASE_SIZE)
#undef OVORO_BASE_SIZE
  unflatten(flat.data(), scalars, out);
}

namespace {

// Writes the count and then the calls' raw bytes; swapping with an empty vector frees the list's
// storage, not only its elements.
void putSprites(std::vector<uint8_t>& out, std::vector<sim::Simulation::SpriteCall>& calls) {
  putCount(out, calls.size());
  const size_t bytes = calls.size() * sizeof(sim::Simulation::SpriteCall);
  const size_t at = out.size();
  out.resize(at + bytes);
  if (bytes > 0) std::memcpy(out.data() + at, calls.data(), bytes);
  std::vector<sim::Simulation::SpriteCall>().swap(calls);
}

// Reads one list in the layout putSprites wrote and moves `at` past it.
void takeSprites(const std::vector<uint8_t>& in, size_t& at,
                 std::vector<sim::Simulation::SpriteCall>& calls) {
  calls.resize(takeCount(in, at));
  const size_t bytes = calls.size() * sizeof(sim::Simulation::SpriteCall);
  if (bytes > 0) std::memcpy(calls.data(), in.data() + at, bytes);
  at += bytes;
}

}  // namespace

StoredSimulation::StoredSimulation(sim::Simulation&& simulation, const StateDiffer& differ,
                                   const std::shared_ptr<const sim::Bytes>& shareWith) {
  // The arrays are encoded before they are dropped; dropping them by swapping in empty ones frees
  // their memory in the shell.
  arrays_ = differ.encodeArrays(simulation.state());
#define OVORO_DROP_BYTES(name, ...) sim::Bytes().swap(simulation.name);
  OVORO_STATE_BYTE_ARRAYS(OVORO_DROP_BYTES)
#undef OVORO_DROP_BYTES
  if (shareWith && *shareWith == simulation.collision) {
    map_ = shareWith;
    sim::Bytes().swap(simulation.collision);
  } else {
    map_ = std::make_shared<const sim::Bytes>(std::move(simulation.collision));
    simulation.collision = sim::Bytes();
  }
  // The three lists go in this order, and restore must read them back in the same order.
  putSprites(sprites_, simulation.spriteCalls);
  putSprites(sprites_, simulation.tickSpriteCalls);
  putSprites(sprites_, simulation.previousSpriteCalls);
  sprites_.shrink_to_fit();
  shell_ = std::make_unique<sim::Simulation>(std::move(simulation));
}

// The shell is moved out, so a stored simulation can be restored only once; afterwards empty() is
// true and every buffer is freed.
sim::Simulation StoredSimulation::restore(const StateDiffer& differ) {
  sim::Simulation simulation = std::move(*shell_);
  shell_.reset();
  // Only the arrays are decoded here, because the scalars stayed in the shell.
  differ.decodeArrays(arrays_, simulation.state());
  // The map is copied rather than moved, because other nodes may still share it.
  simulation.collision = *map_;
  size_t at = 0;
  takeSprites(sprites_, at, simulation.spriteCalls);
  takeSprites(sprites_, at, simulation.tickSpriteCalls);
  takeSprites(sprites_, at, simulation.previousSpriteCalls);
  std::vector<uint8_t>().swap(arrays_);
  std::vector<uint8_t>().swap(sprites_);
  map_.reset();
  return simulation;
}

}  // namespace app
