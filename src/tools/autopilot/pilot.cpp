// The autopilot's live player and its readings of the game state: the tick with its records, the
// state text, the fingerprint, and the queries on fruit, stars, doors, objects, solid ground and
// rest. The player owns the live simulation, the tick list and the open states table.
#include "tools/autopilot/pilot.h"

#include <algorithm>
#include <unordered_map>

#include "app/recording.h"
#include "sim/core_values.h"
#include "sim/fixed_point.h"
#include "sim/object_records.h"
#include "sim/state_fields.h"
#include "sim/state_ram.h"

namespace app {
namespace {

// Records of the state's byte arrays.
// `lift_near` holds the console address of a lift record; its low 16 bits less A278h are the
// record's offset in `lifts`.
constexpr int64_t kLiftNearToOffset = 0x5D88;
// The lift record's word 8: set while the hero stands on the lift.
constexpr size_t kLiftStanding = 16;
// The solidity map: three bytes an 8-pixel column, a bit an 8-pixel line, rows 0 to 191.
constexpr int64_t kSolidRows = 192;
// The inventory timers that keep the hero busy: an object entering the queue, the queue moving.
constexpr size_t kBusyTimers[] = {sim::invtimer::kEntryCount, sim::invtimer::kShiftCount,
                                  sim::invtimer::kEntering};

// The columns must stay in the order that step prints them in: one tab-separated row per tick.
constexpr const char* kStatesHeader =
    "tick\tkind\tpad\tarea\tx\ty\tstars\tscore\tlives\tdamage\tinv2\tinv3\tinv4\tscreen\tmode\tcame"
    "ra"
    "\n";

}  // namespace

// ---- Readings -----------------------------------------------------------------------------------

int64_t heroX(const sim::GameState& state) {
  return sim::wholePart(state.x);
}
int64_t heroY(const sim::GameState& state) {
  return sim::wholePart(state.y);
}
int64_t damageValue(const sim::GameState& state) {
  return sim::wholePart(state.damage);
}

// Two bytes read big-endian at the offset; a read past the end gives 0.
int64_t wordAt(const sim::Bytes& bytes, size_t offset) {
  return sim::peekBigEndian(bytes, offset, 2).value_or(0);
}

int64_t signedWordAt(const sim::Bytes& bytes, size_t offset) {
  return sim::asWord(wordAt(bytes, offset));
}

// `word` counts two-byte words, so word 3 is read from byte offset 6; a negative word gives 0.
int64_t inventoryWord(const sim::GameState& state, int word) {
  if (word < 0) return 0;
  return signedWordAt(state.inventory, static_cast<size_t>(word) * 2);
}

// There is no value for an object outside the table, a word outside 0 to 7, or a record that runs
// past the end of `objects`.
std::optional<int64_t> objectWord(const sim::GameState& state, int64_t object, int word) {
  if (object < 0 || object >= sim::object::kCount || word < 0 || word > 7) {
    return std::nullopt;
  }
  const size_t offset = sim::object::at(object, static_cast<size_t>(word) * 2);
  if (offset + 2 > state.objects.size()) return std::nullopt;
  return signedWordAt(state.objects, offset);
}

bool objectCarried(const sim::GameState& state, int64_t object) {
  // Word 0 holds an area number; -1 there counts as carried, and objectInReach compares it with
  // the current area.
  std::optional<int64_t> area = objectWord(state, object, 0);
  return area && *area == -1;
}

// Bit n lies in byte n/8, counting from the low bit, so bit 19 is bit 3 of byte 2; negative bits
// and bits past the end read as false.
bool takenBit(const sim::GameState& state, int64_t bit) {
  if (bit < 0 || static_cast<uint64_t>(bit) / 8 >= state.flags.size()) return false;
  return (state.flags[static_cast<size_t>(bit / 8)] >> (bit & 7) & 1) != 0;
}

std::optional<size_t> standingLiftOffset(const sim::GameState& state) {
  if (state.lift_near == 0) return std::nullopt;
  // Worked through the existing rule: a lift_near whose low bits are A290h gives (A290h + 5D88h) &
  // FFFFh = 18h.
  const auto offset = static_cast<size_t>((state.lift_near + kLiftNearToOffset) & 0xFFFF);
  if (offset + sim::lift::kRecordBytes > state.lifts.size()) return std::nullopt;
  if (wordAt(state.lifts, offset + kLiftStanding) == 0) return std::nullopt;
  return offset;
}

// ---- The live player ----------------------------------------------------------------------------

namespace autopilot_detail {

Pilot::Pilot(const world::World& world, const sim::RomView& rom)
    : world_(&world), rom_(&rom), simulation_(world, rom) {
  simulation_.refresh_hz = 50;
  simulation_.language = 0;
}

Pilot::~Pilot() = default;

bool Pilot::step(uint8_t pad) {
  if (ticks_.size() >= tickLimit_) {
    setError("the recording would be too long");
    return false;
  }
  // The kind is read before the step because the recorded kind must be the one the tick was played
  // as, even when the step changes it.
  const char kind = tickKind(simulation_);
  simulation_.step(pad, nextTickNumber());
  // The tick is recorded even when the simulation then stops, so both the list and the table hold
  // the stopping tick while the caller gets false.
  ticks_.push_back(InputRecording::makeTick(kind, pad));
  if (states_) {
    const sim::Simulation& s = simulation_;
    char row[512];
    // The row numbers ticks from 1, since the tick was already pushed. A screen prints as kind
    // times 100 plus event (kind 3 with event 7 prints 307), and no screen prints 0.
    const int length = std::snprintf(
        row, sizeof row,
        "%zu\t%c\t%02X\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\t"
        "%lld\t%lld\n",
        ticks_.size(), kind, static_cast<unsigned>(pad), static_cast<long long>(s.area),
        static_cast<long long>(heroX(s)), static_cast<long long>(heroY(s)),
        static_cast<long long>(s.stars_left), static_cast<long long>(s.score),
        static_cast<long long>(s.lives), static_cast<long long>(damageValue(s)),
        static_cast<long long>(inventoryWord(s, 2)), static_cast<long long>(inventoryWord(s, 3)),
        static_cast<long long>(inventoryWord(s, 4)),
        static_cast<long long>(s.screen_kind != 0 ? s.screen_kind * 100 + s.screen_event : 0),
        static_cast<long long>(s.mode), static_cast<long long>(s.camera_x));
    // A negative snprintf result writes nothing, and a row cut off by the buffer writes only what
    // fits.
    states_->write(row, static_cast<size_t>(std::clamp(length, 0, int{sizeof row} - 1)));
  }
  if (!simulation_.stopReason.empty()) {
    setError("the simulation stopped: " + simulation_.stopReason);
    return false;
  }
  return true;
}

// Stops at the first step that fails; a count of zero or less plays nothing and succeeds.
bool Pilot::play(uint8_t pad, int64_t ticks) {
  for (int64_t i = 0; i < ticks; ++i) {
    if (!step(pad)) return false;
  }
  return true;
}

bool Pilot::replay(const std::vector<uint8_t>& pads) {
  for (const uint8_t pad : pads) {
    if (!step(pad)) return false;
  }
  return true;
}

// Only the first error text is kept, and the result is always false so callers can return it
// directly.
bool Pilot::fail(const std::string& text) {
  if (error_.empty()) error_ = text;
  return false;
}

bool Pilot::openStatesTable(const OutputPath& path) {
  // Opening again replaces any earlier table; when opening fails, no table is left and no header
  // is written.
  states_.reset();
  states_.emplace(path);
  if (!states_->opened()) {
    states_.reset();
    return false;
  }
  states_->write(kStatesHeader);
  return true;
}

bool Pilot::closeStatesTable() {
  // Having no table counts as written.
  if (!states_) return true;
  const bool written = states_->finish();
  states_.reset();
  return written;
}

Pilot::Checkpoint Pilot::checkpoint() {
  // An offset of -1 records that no table was open, so restore then cuts nothing.
  const int64_t offset = states_ ? states_->size() : -1;
  return Checkpoint{simulation_, ticks_.size(), offset,
                    sim::RomView::MissingRecord{rom_->readFailed(), rom_->firstMissing}};
}

// The ROM's read-failure record is put back along with the simulation, so any ROM data first found
// missing after the checkpoint is forgotten too.
void Pilot::restore(const Checkpoint& checkpoint) {
  simulation_ = checkpoint.simulation;
  rom_->putMissingBack(checkpoint.romRecord);
  // The tick list only ever shrinks here, so restoring a checkpoint with more ticks than are now
  // recorded leaves the list as it is.
  ticks_.resize(std::min(ticks_.size(), checkpoint.ticks));
  // The rows written since are cut off, so the table holds the ticks of the tick list only.
  if (states_ && checkpoint.statesOffset >= 0) states_->cutBack(checkpoint.statesOffset);
}

}  // namespace autopilot_detail

// ---- State texts --------------------------------------------------------------------------------

std::string describeState(const sim::Simulation& s) {
  // The text is cut off at 255 characters if it grows longer; the bracketed marks are added only
  // when their fields are nonzero.
  char text[256];
  std::snprintf(text, sizeof text,
                "area %lld x %lld y %lld stars %lld score %lld lives %lld dmg %lld inv %lld %lld "
                "%lld%s%s%s",
                static_cast<long long>(s.area), static_cast<long long>(heroX(s)),
                static_cast<long long>(heroY(s)), static_cast<long long>(s.stars_left),
                static_cast<long long>(s.score), static_cast<long long>(s.lives),
                static_cast<long long>(damageValue(s)), static_cast<long long>(inventoryWord(s, 2)),
                static_cast<long long>(inventoryWord(s, 3)),
                static_cast<long long>(inventoryWord(s, 4)), s.screen_kind != 0 ? " [screen]" : "",
                s.in_subgame != 0 ? " [subgame]" : "", s.dying != 0 ? " [dying]" : "");
  return text;
}

uint64_t stateFingerprint(const sim::GameState& state) {
  // Fields are hashed in the table's order, scalars by value and arrays by their bytes, so states
  // that are equal in every field give the same fingerprint.
  StateHash hash;
  for (const sim::StateField& row : sim::stateFieldTable()) {
    if (row.isScalar()) {
      hash.addValue(row.scalarIn(state));
    } else {
      const sim::Bytes& bytes = row.bytesIn(state);
      hash.addBytes(bytes.data(), bytes.size());
    }
  }
  return hash.value;
}

int64_t sim::GameState::*scalarFieldNamed(std::string_view name) {
  // The name map is built once, on the first call; a name that is not a scalar field gives
  // nullptr.
  static const auto fields = [] {
    std::unordered_map<std::string_view, int64_t sim::GameState::*> map;
    for (const sim::StateField& row : sim::stateFieldTable()) {
      if (row.isScalar()) map.emplace(row.name, row.scalar);
    }
    return map;
  }();
  const auto field = fields.find(name);
  return field == fields.end() ? nullptr : field->second;
}

// ---- Queries ------------------------------------------------------------------------------------

int64_t countEaten(const sim::Simulation& simulation) {
  // Without a world nothing counts; otherwise every fruit item in every area whose flag bit is set
  // counts.
  if (simulation.world == nullptr) return 0;
  int64_t eaten = 0;
  for (const world::Area& area : simulation.world->areas) {
    for (const world::Item& item : area.items) {
      if (isFruit(item) && takenBit(simulation, item.flag)) {
        ++eaten;
      }
    }
  }
  return eaten;
}

Baseline baselineOf(const sim::Simulation& simulation) {
  return Baseline{simulation.stars_left, countEaten(simulation)};
}

// Counts the area's stars whose flags are neither set nor listed in `skip`.
int itemsLeftHere(const world::Area& area, const Pilot& pilot, const std::vector<int64_t>& skip) {
  int left = 0;
  for (const world::Item& item : area.items) {
    if (item.type != kItemStar || takenBit(pilot.simulation(), item.flag)) continue;
    if (std::find(skip.begin(), skip.end(), int64_t{item.flag}) != skip.end()) continue;
    ++left;
  }
  return left;
}

bool heroBoxMeets(int64_t hx, int64_t hy, int64_t x, int64_t y, int64_t width, int64_t height) {
  // The hero is a 20-by-20 box at (hx, hy). The tests are strict, so boxes that only touch do not
  // meet: with hx 0 and a box starting at x 20, 20 < 20 fails.
  return x < hx + 20 && hx < x + width && y < hy + 20 && hy < y + height;
}

std::array<int64_t, 4> romRectangle(const sim::RomView& rom, int64_t address) {
  // The scope spans the four reads of the signed words at the address and at the next 2, 4 and 6
  // bytes.
  sim::RomReadScope scope(rom);
  const auto at = static_cast<uint32_t>(address);
  return {rom.readSignedWord(at), rom.readSignedWord(at + 2), rom.readSignedWord(at + 4),
          rom.readSignedWord(at + 6)};
}

bool inDoorway(const world::World& world, const sim::Simulation& simulation) {
  const int64_t hx = heroX(simulation), hy = heroY(simulation);
  // Only the first kLockableDoors doors have a bit in door_locks: door i uses bit 31 - i, so door
  // 0 uses bit 31, and a door whose bit is set is skipped.
  const size_t doors = std::min(world.doors.size(), sim::kLockableDoors);
  for (size_t i = 0; i < doors; ++i) {
    const world::Door& door = world.doors[i];
    if (door.area != simulation.area) continue;
    if ((static_cast<uint64_t>(simulation.door_locks) >> (31 - i) & 1) != 0) continue;
    if (heroBoxMeets(hx, hy, door.rect[0], door.rect[1], door.rect[2], door.rect[3])) return true;
  }
  return false;
}

bool objectInReach(const sim::Simulation& simulation, int64_t object) {
  std::optional<int64_t> area = objectWord(simulation, object, 0);
  if (!area || *area != simulation.area) return false;
  const int64_t x = *objectWord(simulation, object, 1), y = *objectWord(simulation, object, 2);
  const int64_t hx = heroX(simulation), hy = heroY(simulation);
  // The reach box is lopsided. With the hero at x 100, an object at x 89 to 115 meets it;
  // vertically the object's y must lie from hy - 9 to hy + 22.
  return x < hx + 16 && hx < x + 12 && hy < y + 10 && y - 3 < hy + 20;
}

bool solidAt(const sim::Simulation& simulation, int64_t x, int64_t y) {
  // Coordinates wrap to 16 bits, so a negative x reads a far column. x 17, y 100 gives column 2,
  // byte 2 * 3 + 100 / 64 = 7, bit 12 & 7 = 4. Rows from 192 and bytes past the map are never
  // solid.
  const auto px = static_cast<uint64_t>(x) & 0xFFFF, py = static_cast<uint64_t>(y) & 0xFFFF;
  if (py >= static_cast<uint64_t>(kSolidRows)) return false;
  const size_t index = static_cast<size_t>(px / 8 * 3 + py / 64);
  if (index >= simulation.collision.size()) return false;
  return (simulation.collision[index] >> (py / 8 & 7) & 1) != 0;
}

bool heroUnsettled(const sim::Simulation& s) {
  // Only game-proper ticks can be unsettled, so a sub-game tick never is. Otherwise the hero is
  // unsettled while lock, air or jump is nonzero or any of the busy timers runs.
  if (tickKind(s) != 'S') return false;
  bool busy = s.lock != 0 || s.air != 0 || s.jump != 0;
  for (size_t timer : kBusyTimers) busy = busy || wordAt(s.inv_timers, timer) != 0;
  return busy;
}

bool idleUntilSettled(Pilot& pilot, int count) {
  return pilot.idleWhile(count, heroUnsettled);
}

}  // namespace app
