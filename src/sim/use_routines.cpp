// What an object does when the hero lets go of it (its use routine, dispatched on the console
// address its record holds), what the action button does at particular places of an area, and
// the two area-routine steps these share: area 1's walker jump and the `area9` record's named
// fields. The routines change the objects' records, the progress flags they name, `door_states`,
// `lifts`, `a1_walker`, `area9` and start arcs, ropes, sparkles and effects.
#include <array>
#include <string_view>

#include "sim/fixed_point.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// Use routines the dispatch handles itself.
constexpr uint32_t kLiesWhereItIs = 0x009C06;
// Besides being dispatched here, this address is also the first entry of kDoorKeys, which
// useObject hands to useDoorKey directly.
constexpr uint32_t kBurrowKey = 0x009C70;
constexpr uint32_t kDropsTheHero = 0x00A00C;
constexpr uint32_t kStartsLift4 = 0x00A1E2;
constexpr uint32_t kOpensPassage = 0x00A740;

// A door key: where it works, the rectangle the hero must touch, and the locked door it starts.
struct DoorKey {
  uint32_t routine;
  int64_t area;
  uint32_t rect;
  size_t door;
};
// The door index is the entry's position, so the burrow key must stay first: useObject reaches it
// as kDoorKeys[0]. For example, key 009CB8h in area 3 writes 1 at byte 8 x 2 = 16 of
// `door_states`.
constexpr std::array<DoorKey, 7> kDoorKeys = {{{kBurrowKey, 21, 0x2772, 0},
                                               {0x009C94, 2, 0x2782, 1},
                                               {0x009CB8, 3, 0x278A, 2},
                                               {0x009CDC, 4, 0x2792, 3},
                                               {0x009D00, 5, 0x279A, 4},
                                               {0x009D24, 6, 0x27A2, 5},
                                               {0x009D48, 7, 0x27AA, 6}}};
// Each door's record is 8 bytes; only its opening word, at offset 0, is written here.
constexpr size_t kDoorRecordBytes = 8;
constexpr int64_t kDoorOpening = 1;

// A lift handle starts its lift once the lift is centred.
struct LiftHandle {
  uint32_t routine;
  size_t lift;
};
constexpr std::array<LiftHandle, 5> kLiftHandles = {
    {{0x009C08, 0}, {0x009C14, 1}, {0x009C20, 2}, {0x009C2C, 3}, {0x009C38, 8}}};
// Written as a word, so its bits are all set and a signed read gives -1.
constexpr int64_t kLiftStartSpeed = 0xFFFF;
constexpr int64_t kLiftHandlePoints = 100;
constexpr int64_t kLiftHandleEffect = 14;

// The effects the routines play.
constexpr int64_t kDoneEffect = 2;
constexpr int64_t kHeavyEffect = 14;
constexpr int64_t kLift4Effect = 20;
constexpr int64_t kWalkerEffect = 18;

// A flight towards a target: thrown from the hero's hand.
constexpr int64_t kThrowSpeed = -0x30000;
constexpr int64_t kHighThrowSpeed = -0x40000;
constexpr int64_t kThrowGravity = 0x1800;
constexpr int64_t kFallGravity = 0x2000;

// Place actions: the rope places of the rope areas and their records.
struct RopePlace {
  int64_t area;
  uint32_t rect;
  uint32_t record;
};
// Area 30 has four places, areas 2 and 5 two each. placeAction takes the first match in this
// order.
constexpr std::array<RopePlace, 10> kRopePlaces = {{{2, 0x5106, 0x5248},
                                                    {2, 0x510E, 0x525C},
                                                    {3, 0x5116, 0x5270},
                                                    {5, 0x511E, 0x5284},
                                                    {5, 0x5126, 0x5298},
                                                    {30, 0x50E6, 0x51F8},
                                                    {30, 0x50EE, 0x520C},
                                                    {30, 0x50F6, 0x5220},
                                                    {30, 0x50FE, 0x5234},
                                                    {48, 0x512E, 0x52AC}}};
// While this byte is 0, placeAction returns before looking at any rope place.
constexpr size_t kRopeObjectFlag = 2;   // item_flags byte 2: object 8 is carried
// Area 18's place action picks subgame 6 from this byte when flag_82f9 is clear.
constexpr size_t kObject26Carried = 5;  // item_flags byte 5: object 26 is carried

// Area 1's walker: its jump, and the hero's trade of object 6 for object 53.
constexpr int64_t kWalkerJumpSpeed = 0xFFFC1000;
constexpr int64_t kWalkerLift = 0x10000;
constexpr int64_t kWalkerGift = 6;
constexpr int64_t kWalkerGiven = 53;
constexpr int64_t kWalkerPoints = 250;

// The `area9` record's fields by name, in the record's order.
struct Area9Field {
  std::string_view name;
  size_t offset;
};
constexpr std::array<Area9Field, 12> kArea9Fields = {{{"x", 0},
                                                      {"y", 4},
                                                      {"speed", 8},
                                                      {"state", 12},
                                                      {"timer", 14},
                                                      {"frame", 16},
                                                      {"count", 18},
                                                      {"index", 20},
                                                      {"cx", 22},
                                                      {"cy", 24},
                                                      {"c22", 26},
                                                      {"cstate", 28}}};

// A key opens its door when the hero, not the object, stands at the door.
void useDoorKey(Simulation& game, int64_t record, const DoorKey& key) {
  // Unless both the area and the touch match, nothing changes and the object stays where it was
  // let go.
  if (game.area != key.area || !game.heroTouchesRomRect(key.rect)) return;
  game.writeWordAt(game.objects, object::at(record, object::kArea), object::kUsedUp);
  game.writeWordAt(game.door_states, kDoorRecordBytes * key.door, kDoorOpening);
}

}  // namespace

// A linear search by exact name. An unknown name returns 0, the same offset as "x". Example:
// "cstate" gives 28.
size_t area9FieldOffset(std::string_view name) {
  for (const Area9Field& field : kArea9Fields) {
    if (field.name == name) return field.offset;
  }
  return 0;
}

// Width 2 writes a word. Any other width writes a long at the same offset.
void Simulation::setArea9Field(std::string_view name, int64_t value, int width) {
  if (width == 2) {
    writeWordAt(area9, area9FieldOffset(name), value);
  } else {
    writeLongAt(area9, area9FieldOffset(name), value);
  }
}

// placeAction ignores the walker while its jump word is nonzero, so a jumping walker cannot be
// triggered again.
void Simulation::makeWalkerJump() {
  writeLongAt(a1_walker, walker::kSpeed, kWalkerJumpSpeed);
  writeWordAt(a1_walker, walker::kJump, 1);
  writeWordAt(a1_walker, walker::kSettled, 0);
}

// Tries the addresses handled here in order: lies-where-it-is, the lift handles, the burrow key
// and three single-place routines. Everything else goes to runUseRoutine, and an address it does
// not know stops the game.
void Simulation::useObject() {
  const int64_t record = readSignedWordAt(inventory, inventory::kLetGo);
  // A negative record means nothing was let go.
  if (record < 0) return;
  const uint32_t routine = readLongAt(objects, object::at(record, object::kUseRoutine));

  if (routine == kLiesWhereItIs) return;
  for (const LiftHandle& handle : kLiftHandles) {
    if (routine != handle.routine) continue;
    const size_t at = lift::kRecordBytes * handle.lift;
    // An uncentred lift leaves the handle unused where it fell.
    if (readWordAt(lifts, at + lift::kCentred) == 0) return;
    writeWordAt(lifts, at + lift::kActive, 1);
    writeWordAt(lifts, at + lift::kSpeed, kLiftStartSpeed);
    retireObject(record, kLiftHandlePoints);
    playEffect(kLiftHandleEffect);
    return;
  }
  if (routine == kBurrowKey) {
    useDoorKey(*this, record, kDoorKeys[0]);
    return;
  }
  if (routine == kDropsTheHero) {
    // Area 8's place action tests the hero against the same rectangle, 0xA04C.
    if (area == 8 && objectInRect(record, 0xA04C)) {
      retireObject(record, 100);
      flag_82ce = 0xFF;
      // These four steps match routine 00A228h in area 32.
      settled = 0;
      y = withoutFraction(y);
      vy = 0;
      playEffect(kDoneEffect);
    }
    return;
  }
  if (routine == kStartsLift4) {
    if (area == 15 && objectInRect(record, 0xA220)) {
      retireObject(record, 100);
      flag_82cb = 0xFF;
      // Unlike the handles, lift 4 is activated without a speed being written.
      writeWordAt(lifts, lift::kRecordBytes * 4 + lift::kActive, 1);
      playEffect(kLift4Effect);
    }
    return;
  }
  if (routine == kOpensPassage) {
    if (area == 6 && objectInRect(record, 0x62F6)) {
      retireObject(record, 100);
      flag_82ef = 0xFF;
      playEffect(kDoneEffect);
    }
    return;
  }
  // Any other address is the console's error routine.
  if (!runUseRoutine(record, routine)) stopWith("an object use routine ($009BEE)");
}

// Returns true for every address it knows, whether or not that routine's conditions held; false
// only for an unknown address. An address given to it as kBurrowKey falls past the key loop and
// reaches the switch default, which returns false.
bool Simulation::runUseRoutine(int64_t record, uint32_t routine) {
  for (const DoorKey& key : kDoorKeys) {
    if (routine != key.routine || routine == kBurrowKey) continue;
    useDoorKey(*this, record, key);
    return true;
  }

  // Tests the let-go object's own position, unlike the door keys, which test the hero.
  auto in = [this, record](uint32_t rect) { return objectInRect(record, rect); };
  auto slot = [this, record] { return readWordAt(objects, object::at(record, object::kSlot)); };
  auto moveTo = [this](int64_t n, int64_t ox, int64_t oy) {
    writeWordAt(objects, object::at(n, object::kX), ox);
    writeWordAt(objects, object::at(n, object::kY), oy);
  };
  // Adds the points straight to score. Effect 0 means no sound. It is used where the object is
  // moved or parked rather than retired.
  auto done = [this](int64_t points, int64_t effectNumber) {
    score = addToScore(score, points);
    if (effectNumber != 0) playEffect(effectNumber);
  };
  // The arc starts 7 right and 10 below the hero's position and uses the throw gravity.
  auto throwFromHero = [this](int64_t toX, int64_t toY, int64_t speed) {
    launchArc(heroX() + 7, heroY() + 10, toX, toY, speed, kThrowGravity);
  };

  switch (routine) {
    case 0x009D6C:
      if (area == 11 && in(0x9DA8)) {
        moveTo(record, 4000, 192);
        flag_82b0 = 0xFF;
        done(100, kDoneEffect);
      }
      return true;
    case 0x009DEE:
      if (area == 0 && (in(0x9E2C) || in(0x9E34))) {
        retireObject(record, 50);
        flag_82b1 = 0xFF;
        flag_8309 = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x009E3C:
      if (area == 0 && in(0x9E82)) {
        retireObject(record, 100);
        flag_811a = 1;
        writeWordAt(objects, object::at(26, object::kY), 160);
        event = 16;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x009E8A:
      // flag_8307 lets this happen once. side_82c9 picks both the rectangle and the target x: if
      // it is nonzero, rectangle 9F38h and x 196; otherwise 9F30h and 104.
      if (flag_8307 == 0 && area == 34 && in(side_82c9 != 0 ? 0x9F38 : 0x9F30)) {
        moveTo(record, 1000, 0);
        writeWordAt(arc, arc::kSlot, slot());
        throwFromHero(side_82c9 != 0 ? 196 : 104, 100, kThrowSpeed);
        flag_82bf = 0xFF;
        flag_82ba = 0xFF;
        flag_8307 = 0xFF;
        done(100, kDoneEffect);
      }
      return true;
    case 0x009F40:
      if (area == 10 && (in(0x9FBA) || in(0x9FC2))) {
        parkObject(record);
        writeWordAt(a10_anim, 0, slot());
        throwFromHero(861, 176, kThrowSpeed);
        flag_82bb = 0xFF;
        flag_82bf = 0xFF;
        done(100, 0);
      }
      return true;
    case 0x009FCA:
      if (area == 13 && in(0x9FFE)) {
        retireObject(record, 100);
        flag_82bd = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A006:
      grace = 0;  // wherever it is let go; the object stays
      return true;
    case 0x00A054:
      if (area == 10 && (in(0xA0DA) || in(0xA0E2))) {
        parkObject(record);
        w81fc = slot();
        throwFromHero(1436, 53, kThrowSpeed);
        flag_82c3 = 0xFF;
        flag_82bf = 0xFF;
        done(100, kDoneEffect);
      }
      return true;
    case 0x00A0EA:
      if (area == 9 && in(0xA180)) {
        parkObject(record);
        w822c = slot();
        // The target is 280 to the left of the hero, thrown at the high speed.
        throwFromHero(heroX() - 280, 120, kHighThrowSpeed);
        flag_82bf = 0xFF;
        flag_82c5 = 0xFF;
        flag_82c4 = 0xFF;
        // These write words: 1 at offset 26 and 2 at offset 28.
        setArea9Field("c22", 1, 2);
        setArea9Field("cstate", 2, 2);
        flag_8309 = 0xFF;
        done(100, kDoneEffect);
      }
      return true;
    case 0x00A188: {
      // The sparkles burst wherever the object is let go.
      const int64_t ox = readSignedWordAt(objects, object::at(record, object::kX));
      const int64_t oy = readSignedWordAt(objects, object::at(record, object::kY));
      // The burst happens in any area, 8 right of and 20 above the object. Only area 1's rectangle
      // retires it.
      burstSparkles(ox + 8, oy - 20);
      if (area == 1 && in(0xA1DA)) {
        retireObject(record, 0);
        flag_82c8 = 0xFF;
        startEffect(1291, 164, 1, 64);
        playEffect(kDoneEffect);
      }
      return true;
    }
    case 0x00A228:
      if (area == 32 && in(0xA268)) {
        retireObject(record, 100);
        flag_82cc = 0xFF;
        settled = 0;
        y = withoutFraction(y);
        vy = 0;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A270:
      if (area == 29 && in(0xA2AC)) {
        retireObject(record, 100);
        flag_82d8 = 0xFF;
        resetSequence(a29_anim, 0);
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A2B4:
      if (area == 29 && in(0xA2E8)) {
        retireObject(record, 100);
        flag_82d7 = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A2F0:
      if (area == 28) {
        int64_t which = 0;
        if (in(0xA36E)) {
          which = 1;
        } else if (in(0xA376)) {
          which = 2;
        }
        if (which != 0) {
          retireObject(record, 0);
          // Records which rectangle was used, 1 or 2. Routine 00A32C then needs its object dropped
          // in that same rectangle. Example: 0xA376 gives 2, so the second object must land in
          // 0xA376.
          w825a = which;
          playEffect(kDoneEffect);
        }
      }
      return true;
    case 0x00A32C:
      if (w825a != 0 && area == 28 && in(w825a == 1 ? 0xA36E : 0xA376)) {
        retireObject(record, 100);
        flag_82cd = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A37E:
      if (area == 26 && in(0xA3BC)) {
        retireObject(record, 0);
        moveTo(48, 151, 160);
        event = 2;
        resetSequence(anim_818c, 0);
        flag_82d6 = 0xFF;
      }
      return true;
    case 0x00A3C4:
    case 0x00A42A:
    case 0x00A490:
      if (area == 26 && in(0xA4F6)) {
        parkObject(record);
        w8312 = slot();
        throwFromHero(364, 155, kThrowSpeed);
        // These three routines mark bytes 0, 2 and 3 of flags_82d1; none of them writes byte 1.
        const size_t thrown = routine == 0x00A3C4 ? 0 : routine == 0x00A42A ? 2 : 3;
        writeByteAt(flags_82d1, thrown, 0xFF);
        flag_82bf = 0xFF;
      }
      return true;
    case 0x00A4FE:
      if (area == 18 && in(0xA53A)) {
        moveTo(record, 1727, 112);
        flag_82db = 0xFF;
        done(100, kHeavyEffect);
      }
      return true;
    case 0x00A542:
      // The else branch runs whenever the area or the language is not 0. Example: area 0 with
      // language 1 goes to the else branch, where area 18 fails and nothing happens.
      if (area == 0 && language == 0) {
        if (readSignedWordAt(objects, object::at(record, object::kKind)) == 16 && flag_82dd != 0 &&
            in(0x9E82)) {
          retireObject(record, 0);
          writeWordAt(objects, object::at(60, object::kY), 160);
          event = 20;
        }
      } else if (flag_82dd == 0 && area == 18 && in(0xA5CA)) {
        retireObject(record, 100);
        // The reverse of throwFromHero: the arc runs from the fixed point (910, 89) towards the
        // hero, using the fall gravity.
        launchArc(910, 89, heroX() + 7, heroY() + 10, kHighThrowSpeed, kFallGravity);
        flag_82bf = 0xFF;
        flag_82dd = 0xFF;
        flag_82dc = 0xFF;
        // Takes object 49's slot, not this object's.
        w8134 = readWordAt(objects, object::at(49, object::kSlot));
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A610:
      if (area == 10 && in(0xA650) && guard10 >= 2) {
        retireObject(record, 50);
        flag_82bf = 0xFF;
        flag_82de = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A658:
      if (area == 17 && in(0xA68C)) {
        moveTo(record, 1465, 49);
        flag_82e0 = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    // There is no area or rectangle check: wherever the object falls, its x and its y plus 3 are
    // copied.
    case 0x00A694:
      // The object becomes platform record 3 (console FF9F30h), which area 43 offers.
      writeWordAt(platform_recs, 38, readWordAt(objects, object::at(record, object::kX)));
      writeWordAt(platform_recs, 40, readWordAt(objects, object::at(record, object::kY)) + 3);
      return true;
    // Only the area is checked, not the object's position.
    case 0x00A6AC:
      if (area == 27) {
        retireObject(record, 100);
        event = 8;
        flag_82e8 = 0xFF;
        resetSequence(anim_81aa, 0);
        moveTo(56, 263, 144);
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A6F4:
      if (area == 22 && in(0x844C)) {
        retireObject(record, 100);
        event = 5;
        flag_82e9 = 0xFF;
        moveTo(52, 267, 136);
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A774:
      if (area == 20 && in(0xA7EE)) {
        parkObject(record);
        throwFromHero(2847, 75, kThrowSpeed);
        w8242 = slot();
        flag_82bf = 0xFF;
        flag_82d5 = 0xFF;
        done(100, kDoneEffect);
      }
      return true;
    case 0x00A7F6:
      if (area == 42 && in(0xA82A)) {
        retireObject(record, 100);
        flag_82f7 = 0xFF;
        playEffect(kHeavyEffect);
      }
      return true;
    case 0x00A832:
      // The hero's position is tested, not the object's, and the object is neither retired nor
      // moved.
      if (heroX() >= 1435 && area == 16 && heroY() >= 117) {
        flag_8301 = 0xFF;
        writeWordAt(a16, 4, 0);
        writeWordAt(a16, 6, 50);
      }
      return true;
    case 0x00A85A:
      if (area == 47 && in(0xA886)) {
        retireObject(record, 0);
        flag_82f8 = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A88E:
      if (area == 48 && in(0xA8C2)) {
        retireObject(record, 100);
        flag_82fb = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    case 0x00A8CA:
      if (area == 43 && (in(0x951C) || in(0x9524))) {
        retireObject(record, 25000);
        flag_8305 = 0xFF;
        playEffect(kDoneEffect);
      }
      return true;
    default:
      return false;
  }
}

// Returns true when a place uses the button press, false to let the caller go on. `taken` holds
// the answer of areas that fall through. The area cases run first; the rope places are checked
// only if the area case did not return.
bool Simulation::placeAction() {
  const int64_t held = readSignedWordAt(inventory, inventory::kFront);
  bool taken = false;
  switch (area) {
    case 17:
      // flag_82e0 is set when routine 00A658h puts its object in place in this area.
      if (heroTouchesRomRect(0x4F88) && flag_82e0 != 0) {
        flag_82e2 = 0xFF;
        score = addToScore(score, 100);
        return true;
      }
      break;
    case 22:
      if (heroTouchesRomRect(0x844C)) {
        if (flag_82e9 != 0) {
          event = 6;
          return true;
        }
        // flag_82e9 comes from routine 00A6F4h at this same rectangle, 844Ch.
        if (held == 53) return false;  // the hero goes on to drop it
        event = 4;
        return true;
      }
      break;
    case 26:
      // Example: with flag_82d6 clear, holding 47 and touching both 0xA3BC and 0x4F78 gives event
      // 3. Holding anything else at 0xA3BC gives event 1.
      if (flag_82d6 != 0 || (held == 47 && heroTouchesRomRect(0xA3BC))) {
        if (heroTouchesRomRect(0x4F78)) {
          event = 3;
          return true;
        }
      } else if (heroTouchesRomRect(0xA3BC)) {
        event = 1;
        return true;
      } else {
        taken = heroTouchesRomRect(0x4F78);
      }
      break;
    case 27:
      // flag_82e8 comes from routine 00A6ACh. Holding object 34 returns false instead.
      if (heroTouchesRomRect(0x8830)) {
        if (flag_82e8 != 0) {
          event = 9;
          return true;
        }
        if (held == 34) return false;
        event = 7;
        return true;
      }
      break;
    case 28:
      if (heroTouchesRomRect(0x4F80)) {
        event = flag_82da != 0 ? 12 : 10;
        return true;
      }
      break;
    case 1:
      // The box is read from the walker's record. flag_82eb, set by the trade, stops further
      // actions here.
      if (flag_82eb == 0 && readWordAt(a1_walker, walker::kJump) == 0 &&
          heroTouches(readSignedWordAt(a1_walker, walker::kBoxX),
                      readSignedWordAt(a1_walker, walker::kBoxY),
                      readSignedWordAt(a1_walker, walker::kBoxWidth),
                      readSignedWordAt(a1_walker, walker::kBoxHeight))) {
        if (held == kWalkerGift) {
          // The walker takes object 6 and gives object 53 in its place.
          writeWordAt(objects, object::at(kWalkerGift, object::kArea), object::kUsedUp);
          writeWordAt(objects, object::at(kWalkerGiven, object::kArea), object::kCarried);
          writeWordAt(inventory, inventory::kFront, kWalkerGiven);
          flag_82eb = 0xFF;
          score = addToScore(score, kWalkerPoints);
          playEffect(kDoneEffect);
          return true;
        }
        // Without object 6, the walker jumps with speed FFFD1000h and flag_82ea is set.
        makeWalkerJump();
        writeLongAt(a1_walker, walker::kSpeed, readLongAt(a1_walker, walker::kSpeed) + kWalkerLift);
        flag_82ea = 0xFF;
        playEffect(kWalkerEffect);
        return true;
      }
      break;
    case 8:
      // Same rectangle as kDropsTheHero. Object 35 is left to the drop.
      taken = heroTouchesRomRect(0xA04C) && held != 35;
      break;
    case 13:
      // Uses routine 009FCAh's rectangle. Areas 8, 13 and 42 each exempt one held object.
      taken = heroTouchesRomRect(0x9FFE) && held != 19;
      break;
    case 18:
      // Touching here always uses the press. The subgame starts only with flag_82db set (by
      // routine 00A4FEh) and w825e at 0: 7 if flag_82f9 is set, else 6 if object 26 is carried,
      // else 5.
      if (heroTouchesRomRect(0x7F46)) {
        if (flag_82db != 0 && w825e == 0) {
          int64_t subgame = 5;
          if (flag_82f9 != 0) {
            subgame = 7;
          } else if (readByteAt(item_flags, kObject26Carried) != 0) {
            subgame = 6;
          }
          setMode(subgame);
        }
        return true;
      }
      break;
    case 42:
      taken = heroTouchesRomRect(0xA82A) && held != 40;
      break;
    default:
      break;
  }

  // With the rope's object carried, the rope places put the rope out.
  if (readByteAt(item_flags, kRopeObjectFlag) == 0) return taken;
  // The first matching place in table order loads its rope.
  for (const RopePlace& place : kRopePlaces) {
    if (place.area != area || !heroTouchesRomRect(place.rect)) continue;
    loadRope(place.record);
    return true;
  }
  return taken;
}

}  // namespace sim
