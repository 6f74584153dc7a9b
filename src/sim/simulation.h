// The running console game: one GameState (the base, so every routine reads and writes the
// console's variables by name) plus the links to the world and ROM view it reads, the bound
// area, and the outputs of the last tick. step() runs one PAL V-blank. The simulation draws
// nothing, plays nothing, opens no file and measures no time; it is a plain value that the
// searches copy member by member.
//
// A routine that cannot follow the game stops it with a reason (stopWith, which throws Stop);
// beginning a Screen or a sub-game while `suspending` is set ends the tick with Suspend. Both are
// caught at every public entry and never leave this class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/world.h"
#include "sim/game_state.h"
#include "sim/rom_view.h"
#include "sim/state_ram.h"
#include "sim/vblank_list.h"

// One sound request of the game: kind 0 music, 1 effect, 2 silence, 3 resume; the number is the
// low 16 bits of the request (0 for silence and resume).
struct SoundCommand {
  uint8_t kind = 0;
  uint32_t number = 0;
};

namespace sim {

// The bits of Simulation::cheats, set only from outside the simulation.
enum Cheat : uint32_t {
  kCheatInfiniteLives = 1,
  kCheatInfiniteEnergy = 2,
  kCheatFreezeTimers = 4,
};

// The pad byte, in the console pad's order.
using Pad = uint8_t;
inline constexpr Pad kPadUp = 0x01;
inline constexpr Pad kPadDown = 0x02;
inline constexpr Pad kPadLeft = 0x04;
inline constexpr Pad kPadRight = 0x08;
inline constexpr Pad kPadB = 0x10;
inline constexpr Pad kPadC = 0x20;
inline constexpr Pad kPadA = 0x40;
inline constexpr Pad kPadStart = 0x80;

// The title's bonus combination: START, C, RIGHT and UP together.
inline constexpr Pad kTitleBonusPad = kPadStart | kPadC | kPadRight | kPadUp;

// Whether the pad byte is the title's bonus combination (START on it gives extra lives).
bool isTitleBonusPad(int pad);

// How the stop reason of a step that read ROM the data does not export begins (the address
// follows in brackets): a defect of the data, not of the game.
inline constexpr std::string_view kUnexportedRomStop = "a ROM table that was not exported";

// The stage the tick stage machine resumes at after a Screen ended: 7 gives 99, 10 gives 3, any
// other stage the next one.
int64_t nextStage(int64_t stage);

// The byte offset of a field of the `area9` record by name; a name not in the list gives 0.
size_t area9FieldOffset(std::string_view name);

// Resets a 6-byte sequence state record {frame, countdown, index} at a byte position: countdown
// 0 and index FFFFh, so that its next step starts at the first frame.
void resetSequence(Bytes& array, size_t offset);

class Simulation : public GameState {
 public:
  // One sprite draw request: x, y (screen position plus 128), frame, flags, and the console
  // address of the place that draws it.
  struct SpriteCall {
    int32_t x = 0;
    int32_t y = 0;
    int32_t frame = 0;
    int32_t flags = 0;
    int32_t tag = 0;
  };

  struct Stop {};
  struct Suspend {};

  // What the lives screen shows on one V-blank.
  struct LivesFrame {
    int64_t lives = 0;
    int64_t heroFrame = 0;
    int64_t expression = 0;
  };

  // A recorded full-screen interlude: one sprite-call list per V-blank and the few values the
  // renderers need. Its fields tell its kind (front end, game over, lives, event, inventory).
  struct Screen {
    // The V-blanks a screen that waits on the player keeps (`keepNewestVblanks`): the game draws
    // the newest, the trace recorder's golden the one before it, the attract page the sprites
    // of the one before; the rest is room to spare.
    static constexpr size_t kHeldVblanks = 16;
    // The game-over screen draws nothing in its last V-blanks (its count to the end) and shows the
    // last V-blank it drew through them: it keeps those V-blanks besides.
    static constexpr size_t kGameOverHeldVblanks = 48;

    int64_t number = 0;
    int64_t area = 0;
    int64_t language = 0;
    std::array<int64_t, 3> carried{};
    VblankList<std::vector<SpriteCall>> frames;
    uint8_t livesScreen = 0;
    int64_t starsLeft = 0;
    VblankList<LivesFrame> livesFrames;
    std::shared_ptr<const GameState> snapshot;
    uint8_t gameOverScreen = 0;
    VblankList<int64_t> gameOverCounts;
    int64_t frontMode = 0;
    VblankList<int64_t> scrollList;
    VblankList<int64_t> fadeList;
    int64_t colourLine0 = 0;
    int64_t colourLine2 = 0;

    // Lets every per-V-blank list go but for its newest kHeldVblanks (kGameOverHeldVblanks on the
    // game-over screen), so that a screen left open holds the same whatever its length; the
    // V-blanks are still counted.
    void keepNewestVblanks() {
      const size_t held = gameOverScreen != 0 ? kGameOverHeldVblanks : kHeldVblanks;
      frames.keepNewest(held);
      livesFrames.keepNewest(held);
      gameOverCounts.keepNewest(held);
      scrollList.keepNewest(held);
      fadeList.keepNewest(held);
    }
  };

  // Supplies a sub-game's outcome instead of playing it (the trace replays).
  using OutcomeHook = std::function<const GameState*()>;

  // A default game state, no cheats, every run-time member zero or empty. The creator then sets
  // refresh_hz (50) and language and calls goToTitle or newGame.
  Simulation(const world::World& world, const RomView& rom);

  GameState& state() { return *this; }
  const GameState& state() const { return *this; }

  // ---- Entries called from outside the simulation --------------------------------------------

  // One V-blank: the front end, a Screen inside a sub-game, a sub-game, a gameplay frame, or a
  // Screen of the main game, whichever applies.
  void step(uint8_t pad, int64_t tick);
  // One gameplay V-blank; -1 lengths mean interactive screens.
  void gameFrame(uint8_t pad, int32_t eventLength, int32_t livesLength, OutcomeHook hook);
  // True only in the game proper with nothing pending, no end text and no stop reason.
  bool canSave() const;
  // Replaces the state (keeping the current tower_edge when the loaded one has another length)
  // and binds its area. A state whose area is not in the world, or whose byte arrays are not at
  // their sizes, is refused: false, and nothing at all changes.
  bool loadState(const GameState& loaded);
  // Puts the hero at a place of an area and makes it the restart point; true when no stop came.
  // An area that does not exist changes nothing and gives false.
  bool teleport(int64_t toArea, int64_t toX, int64_t toY);
  void startDying();
  void loseLife();
  // Whether a death now ends the game rather than taking a life: no life left and the
  // infinite-lives cheat off. Under the cheat a death on the last life goes on as any other (the
  // lives screen, the restart point, the count kept). The code menu's sub-games count no lives:
  // there a death always ends the sub-game. Every death path (the gameplay frame, a lost sub-game,
  // the villain's tower) asks this.
  bool deathEndsGame() const;
  // One V-blank of the language menu's cursor as the menu check drives it; true once the choice
  // is taken (START, or the menu's time-out), `language` then set from the cursor.
  bool stepLanguageChoice(uint8_t pad);
  // The address as six (or more) upper-case hexadecimal digits.
  static std::string hexAddress(int32_t address);
  // The kind of the next tick as recordings and tools tag it: 0 at the front end, 'W' while a
  // Screen waits, 'G' in a sub-game, else 'S'.
  char tickKind() const;

  bool newGame(int64_t extraLives);
  void grantCheatLife();
  void goToTitle(bool languageMenuFirst);
  bool openCodeMenu();
  bool replayGameOver(const std::vector<uint8_t>& pads,
                      const std::function<void(unsigned long)>& perFrame);
  std::string stepSubgame(uint8_t pad, int64_t tick, int32_t livesLength);
  void resumeAfterSubgame(uint8_t pad);

  // Binds the state's area from the world's areas with a map; false (nothing changed) when there
  // is none.
  bool lookUpArea();
  // The records of a console item list: the long at address + 4 names the list of 10-byte
  // records; counted up to the first FFFFh word, at most 256.
  int countAreaItems(uint32_t address);

  // ---- Shared by the routines ----------------------------------------------------------------

  // Stores the reason and throws Stop; never returns.
  [[noreturn]] void stopWith(std::string text);

  // Console RAM inside a byte array of the state, by console address, big-endian. An access that
  // does not lie wholly inside the array stops the game naming the address.
  uint32_t readRamByte(const RamStretch& at, uint32_t address) { return readRam(at, address, 1); }
  uint32_t readRamWord(const RamStretch& at, uint32_t address) { return readRam(at, address, 2); }
  uint32_t readRamLong(const RamStretch& at, uint32_t address) { return readRam(at, address, 4); }
  int64_t readRamSignedByte(const RamStretch& at, uint32_t address) {
    return signExtend(readRam(at, address, 1), 1);
  }
  int64_t readRamSignedWord(const RamStretch& at, uint32_t address) {
    return signExtend(readRam(at, address, 2), 2);
  }
  int64_t readRamSignedLong(const RamStretch& at, uint32_t address) {
    return signExtend(readRam(at, address, 4), 4);
  }
  void writeRamByte(const RamStretch& at, uint32_t address, int64_t value) {
    writeRam(at, address, 1, value);
  }
  void writeRamWord(const RamStretch& at, uint32_t address, int64_t value) {
    writeRam(at, address, 2, value);
  }
  void writeRamLong(const RamStretch& at, uint32_t address, int64_t value) {
    writeRam(at, address, 4, value);
  }

  // The same by byte position inside a byte array (records of actors, objects, lifts, ...).
  uint32_t readByteAt(const Bytes& array, size_t offset) { return readAt(array, offset, 1); }
  uint32_t readWordAt(const Bytes& array, size_t offset) { return readAt(array, offset, 2); }
  uint32_t readLongAt(const Bytes& array, size_t offset) { return readAt(array, offset, 4); }
  int64_t readSignedByteAt(const Bytes& array, size_t offset) {
    return signExtend(readAt(array, offset, 1), 1);
  }
  int64_t readSignedWordAt(const Bytes& array, size_t offset) {
    return signExtend(readAt(array, offset, 2), 2);
  }
  int64_t readSignedLongAt(const Bytes& array, size_t offset) {
    return signExtend(readAt(array, offset, 4), 4);
  }
  void writeByteAt(Bytes& array, size_t offset, int64_t value) { writeAt(array, offset, 1, value); }
  void writeWordAt(Bytes& array, size_t offset, int64_t value) { writeAt(array, offset, 2, value); }
  void writeLongAt(Bytes& array, size_t offset, int64_t value) { writeAt(array, offset, 4, value); }

  // The sub-game RAM FF90BAh..FF9E6Bh by the low 16 bits of its console address; words and longs
  // read signed. Outside, the game stops naming the address.
  int64_t readSubByte(uint32_t address) { return readRamByte(ram::sub_ram, subAddress(address)); }
  int64_t readSubWord(uint32_t address) {
    return readRamSignedWord(ram::sub_ram, subAddress(address));
  }
  int64_t readSubLong(uint32_t address) {
    return readRamSignedLong(ram::sub_ram, subAddress(address));
  }
  void writeSubByte(uint32_t address, int64_t value) {
    writeRamByte(ram::sub_ram, subAddress(address), value);
  }
  void writeSubWord(uint32_t address, int64_t value) {
    writeRamWord(ram::sub_ram, subAddress(address), value);
  }
  void writeSubLong(uint32_t address, int64_t value) {
    writeRamLong(ram::sub_ram, subAddress(address), value);
  }

  // The front end's RAM FF83E0h..FF900Fh by the low 16 bits of its console address: a word or
  // long outside reads 0; a write outside stops the game.
  int64_t readTitleWord(uint32_t address) const;
  int64_t readTitleLong(uint32_t address) const;
  void writeTitleWord(uint32_t address, int64_t value);
  void writeTitleLong(uint32_t address, int64_t value);

  // ---- Routines of the game that step() and the entries above run -----------------------------

  void stepFrontEnd(uint8_t pad);
  void stepLanguageCursor(uint8_t pad);
  void drawScreenFrame();
  bool screenOver(uint8_t pad);
  void endScreen();
  void resumeTower();
  void startWait(uint8_t pad);
  void runStages(int64_t stage, uint8_t pad);
  void resetHero();
  void loadArea(int64_t toArea);
  void centreCamera();
  void enterArea();
  // The current area's own routine for one V-blank.
  void runAreaHandler();
  // The pending sub-game: set up, settled from the outcome hook, a loss's consequences, and the
  // way back into the area.
  void setUpSubgame();
  void resolveSubgame();
  void applySubgameLoss();
  void returnFromSubgame();

  // ---- New game, simulation core (areas, random numbers, sequences), tick stages, gameplay
  // frame and sound requests, palette changes

  // The counters and area-routine start values of a new game, and two lives.
  void initGameCounters();
  // The full hero reset, then the hero at his start place in area 21.
  void placeHeroAtStart();

  // The hero's whole-pixel position: bits 16..31 of x and y as signed 16-bit values.
  int64_t heroX() const;
  int64_t heroY() const;
  // The flags of the hero's sprite calls: bit 7 of the frame word, which marks the left-facing
  // frames, as the horizontal flip (flag bit 0); the left-facing frames are the right-facing
  // ones mirrored.
  int64_t heroSpriteFlags() const { return (sprite_frame >> 7) & 1; }
  // The collision bit of an area point; everything below row 191, right of the area or past the
  // bitmap is open.
  bool isSolid(uint16_t px, uint16_t py) const;
  // One step of the random generator.
  void stepRandom();
  // One draw of the random generator: 0..n-1, or the raw low 16 bits for n = 0.
  int64_t random(int64_t n);
  // objects_here for the current area; a 32nd object stops the game.
  void listAreaObjects();
  // The bound area's actor records into `actors`, then the end marker.
  void loadAreaActors();
  // An area routine's request for music n, taken when the countdown runs out.
  void switchMusic(int64_t n);
  // The hero's sprite call (and, in area 6, the passage's).
  void drawHero();
  // The ROM word at address + 2 x index.
  int64_t readRomTableWord(uint32_t address, int64_t index);
  // Starts the hero's animation sequence at a ROM address.
  void setHeroAnimation(uint32_t sequence);
  // One V-blank of the hero's animation sequence.
  void stepHeroAnimation();
  // One V-blank of a sequence state record {frame, countdown, index} at a byte position.
  void stepSequence(Bytes& array, uint32_t sequence, size_t offset);
  // Overlap tests with the hero's 18 x 20 box and his 20 x 20 box, strictly on every side.
  bool heroInBox(int64_t left, int64_t right, int64_t top, int64_t bottom);
  bool heroTouches(int64_t left, int64_t top, int64_t width, int64_t height);
  bool heroTouchesRomRect(uint32_t address);
  // Changes `damage` by the amount (nothing while dying when onlyWhileAlive is set).
  void addDamage(int64_t amount, bool onlyWhileAlive);

  // The hero back at the restart point after a lost life.
  void respawnHero();
  // The hero resets: everything, all but the energy, all but the energy and the position.
  void resetHeroKeepEnergy();
  void resetHeroKeepPosition();
  // The action button, once per gameplay V-blank.
  void heroAction(uint8_t pad);
  // Goes through the unlocked door the hero stands in; false when there is none.
  bool enterDoor();
  // The first of doors 0..31 in the current area that is not locked and overlaps the hero's
  // 20 x 20 box, or -1.
  int64_t openDoorAtHero();
  // The area exits at the top, the bottom and, in some areas, the sides.
  void takeExits();
  void takeSideExits();
  // One V-blank of a locked door that opens by animation (record of door_states, door 0..31).
  void stepLockedDoor(int64_t record, int64_t door, int64_t doorX, int64_t doorY);
  // The rain's timing, and the rain drops or area 43's sparkles.
  void scheduleRain();
  void drawRainAndSparkles();
  // Stage 3's all-stars test; true when flag_82fa or stars_left was non-zero.
  bool checkAllStars();
  // Requests sub-game n unless one is pending.
  void setMode(int64_t n);
  // Plays the pending event screen now.
  void playPendingEvent();
  // The timed event screens (stage 6).
  void timedScreens();
  // item_flags from the carried objects.
  void updateItemFlags();

  // Sound requests: effect n, music n, silence, resume.
  void playEffect(int64_t n);
  void playMusic(int64_t n);
  void pauseSound();
  void resumeSound();
  // One V-blank of the pending energy change.
  void stepEnergyRamp();
  // The gameplay frame's air under water, and its death step (a full damage bar starts dying;
  // the end of the death countdown takes a life or ends the game).
  void stepAir();
  void stepDeath();
  // The pad as the gameplay frame passes it on: B added to UP (without LEFT or RIGHT) while the
  // hero stands in an open door of doors 0..31.
  uint8_t doorRulePad(uint8_t pad);

  // The area's palette-variant cycle (only in areas with variants, or always), and the end of a
  // running palette change.
  void cyclePalette();
  void cyclePaletteAlways();
  void stopPaletteChange();

  // ---- Hero movement, sprite calls and animation, platforms, lifts and hero support

  // The hero's movement V-blank of the gameplay frame.
  void heroVblank(uint8_t pad);
  // Whether the hero stands on a lift that moves; the action button on a lift.
  bool heroRidingLift();
  bool startLift();
  // The animated blocks: reset when an area is loaded, stepped once a V-blank.
  void resetBlockAnimations();
  void stepAreaBlockAnimations();
  // The objects lying in the current area, and the star count display.
  void drawObjects();
  void drawStarRing();

  // Appends a sprite call to spriteCalls and tickSpriteCalls.
  void drawSprite(int64_t x, int64_t y, int64_t frame, int64_t flags, int64_t tag);
  // Begins a new V-blank's sprite list: this V-blank's calls become the previous V-blank's and
  // an empty list begins.
  void startSpriteList();

  // Turns the hazard and star phase words every 6 V-blanks.
  void rotatePhases();

  // The water variant's V-blank (used instead of heroVblank while it applies).
  void moveHero(uint8_t pad);
  // The walk step, one step of the walk speed table each way, and the probes against the
  // collision bitmap at the fixed points of the hero's box.
  void walkHero(uint8_t pad);
  void walkLeft();
  void walkRight();
  void probeWall();
  void probeHead();
  void probeFeet();
  // The V-blank of a dying hero (dying 2 or more).
  void dieHero();
  // Single steps of the movement, shared with the sea and the tower.
  void startJump(uint8_t pad);
  void applyGravity();
  void landHero();
  void endJump();

  // The panel's four boxes, and the inventory panel.
  void drawPanelBoxes(int64_t tag);
  void drawInventoryPanel();
  // Takes a star and builds the cloud of points showing how many are left.
  void buildStarCount();

  // Platforms registered for this V-blank, and whether the hero's feet are on one.
  void addPlatform(uint32_t address);
  void checkPlatforms();
  // One V-blank of lift 0..8: draw, land, call, move, carry.
  void updateLift(int lift);
  // Whether the hero stands on the lift named by lift_near.
  bool heroOnLift();
  // A deadly rectangle with its restart point, read at a ROM address.
  void checkHazardRect(uint32_t address);
  // Throws the hero up with a jump kind and a sequence.
  void bounceHero(int64_t kind, uint32_t sequence);

  // ---- Screens and game over

  // Begins a Screen of kind 1 (event), 2 (inventory), 3 (lives) or 4 (game over) and draws its
  // first V-blank; leaves the tick by Suspend when `suspending` is set.
  void beginScreen(int kind, uint64_t value);
  // The lives screen after a lost life, whole when its length is known.
  void lifeLost();
  // The end of the game: the game-over screen when interactive, else the end text at once.
  void gameOver();
  void beginGameOverScreen();
  void drawGameOverFrame(uint8_t pad, bool first);
  void moveGameOver(uint8_t pad);
  void drawGameOverWords();
  // Rows + 1 rows of 32-bit bitmap longs ending at `end`, bottom row first, as scaled blocks.
  void drawScaledBitmap(int64_t x, int64_t y, int64_t sx, int64_t sy, uint32_t end, int64_t rows);

  // ---- Objects and inventory, items and small effects, object use routines and place actions

  // Whether the object's 16 x 16 box overlaps the rectangle {x, y, width, height} at a ROM
  // address.
  bool objectInRect(int64_t record, uint32_t rect);
  // The object the hero stands at (-1 none), taking it, putting the front one down, and an
  // object the game hands to the hero.
  int64_t objectAtHero();
  void pickUpObject(int64_t record);
  void dropObject();
  void giveObject(int64_t record);
  // An object used up (with points added to the score), or put aside out of sight.
  void retireObject(int64_t record, int64_t points);
  void parkObject(int64_t record);
  // Two entry steps and two shift steps of the carried queue's animation.
  void stepInventory();
  // The bottom panel of one V-blank, and the damage bar whatever `damage_show` holds.
  void drawPanel();
  void drawDamagePanel();
  // The inventory screen on button A.
  void openInventory(uint8_t pad);
  // Bit n of `flags`.
  bool testFlag(int64_t n);
  void setFlag(int64_t n);

  // The items, effects and sparkles of one V-blank.
  void updateItems();
  void updateEffects();
  void updateSparkles();
  // A rising effect, and a burst of sparkles around a point; one sparkle's new place.
  void startEffect(int64_t x, int64_t y, int64_t kind, int64_t life);
  void burstSparkles(int64_t x, int64_t y);
  void jitterSparkle(size_t offset);
  // A flight along an arc to a target and one V-blank of it; area 26's thrown objects.
  void launchArc(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t speed, int64_t gravity);
  void stepArc();
  void stepThrownObjects();
  // The swinging rope: put out from its ROM record, its points, and one V-blank of it.
  void loadRope(uint32_t address);
  void computeRopePoints();
  void updateRope();

  // The use routine of the object let go in this tick; the routines the dispatch table holds
  // (false for an address it does not); the area's place actions (true when the press is taken).
  void useObject();
  bool runUseRoutine(int64_t record, uint32_t routine);
  bool placeAction();
  // Area 1's walker jumps; a field of the `area9` record by name (a word for width 2, else a
  // long). Both belong to the area routines, which the use routines call.
  void makeWalkerJump();
  void setArea9Field(std::string_view name, int64_t value, int width);

  // ---- Actors

  // One V-blank of every creature of `actors`, each by its type 0..14, up to the end marker.
  void updateActors();
  // Steps shared by the creature types; `at` is the byte position of the 58-byte record.
  void stepActorSequence(size_t at, uint32_t sequence);
  void bobActorTowardsTarget(size_t at);
  void swingActor(size_t at, size_t limitAt);
  void resetActorSequence(size_t at);
  void randomActorStep(size_t at);
  void randomActorSpeed(size_t at);
  void toggleActorDrop(size_t at);
  void randomActorTimer(size_t at);
  // The routines of the fifteen types.
  void stepDanglingActor(size_t at);
  void stepBobbingActor(size_t at);
  void stepRestingBobberActor(size_t at);
  void stepDroppingActor(size_t at);
  void stepFlyingActor(size_t at);
  void stepDriftingActor(size_t at);
  void stepCrawlingActor(size_t at);
  void stepPacingActor(size_t at, uint32_t table, int64_t top, int64_t height);
  void stepBuzzingActor(size_t at);
  void stepChargingActor(size_t at);
  void stepHoppingActor(size_t at);
  void stepDrippingActor(size_t at);
  void stepFlaringActor(size_t at);
  void stepLeapingActor(size_t at);

  // ---- Area handlers and area routines

  // The music step after every area's routine: areaMusicTable's request, music 17 at once in
  // the tunnels 34 to 40, none in area 44 nor in area 31 while its own music plays.
  void requestAreaMusic();
  // A sprite of the area's routine at a world x: drawn at x - camera_x + 128 while that screen
  // offset (a signed word) lies in least..most; the second form draws it whatever the offset.
  void drawAreaSprite(int64_t worldX, int64_t y, int64_t frame, int64_t flags, int64_t tag,
                      int64_t least, int64_t most);
  void drawAreaSpriteAt(int64_t worldX, int64_t y, int64_t frame, int64_t flags, int64_t tag);
  // A fixed byte of the area's collision bitmap ANDed and ORed, where the bitmap has it.
  void changeCollisionByte(size_t at, uint8_t keep, uint8_t set);
  // A sprite at a world x with flags 0 when its screen offset lies in least..320.
  void drawIfVisible(int64_t worldX, int64_t least, int64_t y, int64_t frame, int64_t tag);
  // Twelve bubbles rising under water, with new ones from the hero's air supply.
  void stepBubbles();
  // The four points of a swinging rope of a length from its pivot, at an angle.
  void placeRopePoints(int64_t angle, int64_t length, int64_t pivotX, int64_t pivotY);
  // One V-blank of a ROM sequence kept in the `area9` fields "count", "index" and "frame".
  void stepArea9Sequence(uint32_t sequence);

  // Areas 0 to 9.
  void updateArea0();
  void updateArea1();
  void stepLamp();
  void stepWalker();
  void updateDoorArea();
  void updateArea8();
  void swingChain();
  void updateArea9();
  void stepFaller();
  void drawFaller();
  void stepPatroller();
  void drawPatroller();
  // Areas 10 to 25.
  void updateArea10();
  void stepKnockedGuard();
  void updateArea11();
  void updateFloodedCave();
  void stepRisingPlatform();
  void updateArea15();
  void updateArea16();
  void stepExitCart();
  void stepSwinger();
  void spawnSwingerShot(int64_t targetX, int64_t targetY);
  void drawSwinger();
  void stepSwingerShots();
  void updateArea17();
  void updateArea18();
  void updateArea19();
  void updateArea20();
  void updateArea21();
  void updateHints();
  void updateArea22();
  void updateQuietBurrow();
  // Areas 26 to 49, one routine each.
  void updateArea26();
  void updateArea27();
  void updateArea28();
  void updateArea29();
  void updateArea30();
  void updateArea31();
  void updateArea32();
  void updateArea33();
  void updateArea34();
  void updateTunnel();
  void updateArea41();
  void updateArea42();
  void updateArea43();
  void updateArea44();
  void updateArea45();
  void updateArea46();
  void updateArea47();
  void updateArea48();
  void updateArea49();
  // The routines areas 26 to 49 share or call: area 27's six rising particles; area 28's timed
  // sprite described at a ROM address (record at a byte of `a28_timers`); the tunnels' light
  // that follows the hero; the figure of areas 46, 48 and 49; one piece of area 47's machine.
  void stepParticles();
  void stepTimedSprite(uint32_t description, size_t offset);
  void drawTunnelLight(int64_t spriteX, int64_t spriteY, bool steep);
  void drawAnim837e(int64_t worldX, int64_t spriteY);
  void drawArea47Piece(int64_t spriteX, int64_t spriteY, int64_t k);

  // ---- Front end, title and attract

  // Appends a copy of spriteCalls to the newest Screen's frames (nothing without a Screen).
  void endFrontEndFrame();
  // Binds `area` like lookUpArea, or else, without its map, from the world's map-less areas;
  // false (nothing changed) when the world has no such area.
  bool lookUpAnyArea();
  // The Screen's two colour words from the state's cram_line0 and cram_line2.
  void copyScreenColours(Screen& screen);
  // The language menu: its set-up, one V-blank of it, and the shuffle of the picture's 48 pieces
  // when the cursor moves. It takes the language by itself after this many idle V-blanks.
  void setUpLanguageMenu();
  void stepLanguageMenu(uint8_t pad);
  void shuffleLanguagePieces();
  static int64_t languageMenuLimit(int64_t refreshHz);
  // The highlight bar of a menu, sliding and stretching with the move step FF9E6Ah.
  void drawCursorBar(int64_t centreX, int64_t widthFrom, int64_t widthTo, int64_t y, int64_t tag);
  // The story screen, which leads into a new game.
  void setUpStory();
  // The title: its set-up (a fresh state), one V-blank of it, and its cloud of dots.
  void setUpTitle();
  void stepTitle(uint8_t pad);
  void drawTitleCloud();
  // The attract sequence: its first page, a page's set-up, the page's picture at its position,
  // the end of a recorded V-blank with its scroll and fade values, and one V-blank of it.
  void beginAttract();
  void setUpAttractPage();
  void drawAttractPicture();
  void endAttractFrame(int64_t scroll);
  void stepAttract(uint8_t pad);
  // The title wave at an angle, scaled: (scale x (wave - 128)) as a word, shifted right by 8.
  int64_t titleWave(int64_t angle, int64_t scale);

  // ---- Sub-game framework and code menu

  // The hero saved before a sub-game and brought back after it (`music` is saved, never
  // restored here); the sub-game words every set-up clears first.
  void pushHero();
  void popHero();
  void clearSubgameState();
  // The code menu: opened from the title's code sequence, one V-blank of it, its resting V-blank
  // and its set-up, and the way back into it after a sub-game it started.
  void openCodeMenuFromTitle();
  void setUpCodeMenu();
  void stepCodeMenu(uint8_t pad);
  void stepCodeMenuIdle(uint8_t pad);
  void returnToCodeMenu();

  // ---- Sub-games

  // Reads a sub-game's item list from ROM at `at` (10-byte records up to a flag word FFFFh) into
  // `items`, once: a list already read is kept. A failed read ends the list where it failed.
  void readSubgameItems(uint32_t at, std::vector<world::Item>& items);

  // Each sub-game's set-up and one V-blank of it ("won", "lost" or an empty text).
  void setUpSwapPuzzle();
  std::string stepSwapPuzzle(uint8_t pad);
  // The swap puzzle's inner routines: one shuffle step, a swap started (with or without the pair
  // memory), advanced (true when it finished) and finished, the pieces, the hero's pacing, the
  // hourglass, the cursor's picture, box easing (true when all four corners arrived) and state
  // machine, and after the win the bird, its throw, the thrown prizes and the hero.
  void shuffleSwapStep();
  void startPuzzleSwap(bool remember, int64_t speed, int64_t sideLength, int64_t upLength);
  bool advancePuzzleSwap();
  void finishPuzzleSwap();
  void drawPuzzlePieces(int64_t tag);
  void paceSwapHero(int64_t tag);
  void stepHourglass();
  void drawPuzzleCursor();
  bool easePuzzleBox();
  void stepPuzzleCursor(uint8_t pad);
  void stepPuzzleBird();
  void throwPuzzlePrizes();
  void stepThrownPrizes();
  void stepHeroAfterWin();
  void setUpSea();
  std::string stepSea(uint8_t pad, int64_t tick);
  // The sea's inner routines: its data image and rock map, the camera, the oxygen and panel, the
  // float, the plank, its script and sequence, the splash, the tile animations, the hero's sweeps,
  // feet test and jump against the rock, and the bubbles (a bubble by its sub-game address).
  void makeSeaScreen();
  bool seaRock(int64_t px, int64_t py) const;
  void seaCamera();
  void seaOxygen();
  void seaFloat();
  void seaPlank();
  void seaPlankScript();
  void seaPlankSequence();
  void seaSplash();
  void seaTileAnimations();
  void seaHorizontalSweep();
  void seaVerticalSweep();
  void seaFeetTest();
  void seaJump(uint8_t pad);
  void seaBubbles();
  void burstBubble(uint32_t bubble);
  void bubbleRise(uint32_t bubble);
  void bubbleLook(uint32_t bubble);
  void bubbleRock(uint32_t bubble);
  void heroOnBubbles();
  void setUpMinecart();
  std::string stepMinecart(uint8_t pad, int64_t tick);
  // The minecart's inner routines: the track grid's tile at an index (0 outside the grid), the
  // cart's cell index and its row within the tile, the scroll, the cell lookup, the junction, the
  // track following, the exit search (the height class 1..4, 0 for none), the cart's picture, the
  // hero climbing out, a spark, the creatures (a record by its byte position in `actors`) and
  // the wreck they cause.
  int64_t minecartTile(int64_t index);
  int64_t minecartCellIndex();
  int64_t minecartRow();
  void scrollMinecart();
  void minecartCellLookup();
  void minecartJunction();
  void followMinecartTrack();
  int64_t findMinecartExit();
  void drawMinecart(int64_t tick);
  void drawMinecartClimber();
  void drawMinecartSpark();
  void stepMinecartActors();
  void stepMinecartFaller(size_t at);
  void stepMinecartDropper(size_t at);
  void wreckMinecart();
  void setUpArchery();
  std::string stepArchery(uint8_t pad, int64_t tick);
  // Archery's inner routines: the crosshair and its axes, the arrow and its hit, the creatures
  // and their shots (records by their sub-game address), the walkers and their scripts, the
  // figures of a layer, the ornaments, the gauge, the archer, the timer and the closing walk.
  void moveArcheryAxis(uint32_t position, uint32_t speed, uint8_t negativeBit, uint8_t positiveBit,
                       int64_t maximum, uint8_t pad);
  void stepCrosshair(uint8_t pad);
  void fireArrow(uint8_t pad);
  void stepArrow();
  void arrowHitsTarget(uint32_t creature);
  void stepTargets();
  void stepTarget(uint32_t creature);
  void shootFromTarget(int64_t tx, int64_t ty);
  void stepShots();
  bool shotHitsArcher(int64_t sx, int64_t sy);
  void stepWalkers();
  bool stepWalkerScript(uint32_t walker, uint32_t script);
  void stepFigures(int64_t layer);
  void stepOrnaments();
  void drawArcheryGauge(int64_t tick);
  void drawArcher();
  void drawArcheryTimer();
  void stepArcheryWalk();
  void setUpTower();
  std::string stepTower(uint8_t pad, int64_t tick);
  // The tower's inner routines: its collision bitmap, scroll and band ring, the hero's climb and
  // probes, the victory, the falling objects (a record by its sub-game address), the villain, its
  // sparks and debris, the figure at the top, a lost life, the ending and its credits.
  bool towerBit(int64_t px, int64_t py);
  void setTowerScroll();
  void fillTowerRing();
  void moveTowerHero(uint8_t pad);
  void towerHeadProbe();
  void towerFeetProbe();
  void drawTowerHero();
  void stepTowerVictory();
  void stepFallingObject(uint32_t record, int64_t tick);
  void dropFallingObject();
  void stepTowerVillain();
  void stepVillainWindUp();
  void drawTowerVillain();
  void drawTowerSparks(int64_t n, int64_t spread);
  void drawTowerDebris();
  void stepTowerTopFigure(int64_t tick);
  std::string checkTowerDeath();
  void beginTowerEnding();
  void stepTowerCredits();
  void repeatPreviousSprites();

  // The item list the item routine walks: the override's when set, else the bound area's.
  const std::vector<world::Item>* overrideItems() const {
    return itemListOverride == nullptr ? nullptr : &(this->*itemListOverride);
  }

  // ---- Run-time members, after the game state ------------------------------------------------

  uint32_t cheats = 0;
  const world::Area* currentArea = nullptr;
  Bytes collision;
  int64_t areaColumns = 0;
  int64_t areaPixelWidth = 0;
  int64_t cameraLimit = 0;
  int64_t areaOriginX = 0;
  int64_t areaMinY = 0;
  int64_t areaItemCount = 0;
  const world::World* world = nullptr;
  const RomView* rom = nullptr;
  std::string stopReason;
  std::string endText;
  std::vector<SpriteCall> spriteCalls;
  std::vector<SpriteCall> tickSpriteCalls;
  std::vector<SoundCommand> sounds;
  int64_t resolvedSubgames = 0;
  std::vector<Screen> screens;
  uint8_t pad = 0;
  uint8_t paused = 0;
  int32_t eventScreenLength = 0;
  int32_t livesScreenLength = 0;
  OutcomeHook outcomeHook;
  bool suspending = false;
  int64_t seaFrameOffset = 0;
  std::vector<SpriteCall> previousSpriteCalls;
  int32_t fadeVblanks = 0;
  int64_t tickNumber = 0;
  // Which of this simulation's own lists (seaItems or minecartItems) the item routine walks
  // instead of the bound area's; a member pointer, so a copy of the simulation walks its own.
  std::vector<world::Item> Simulation::*itemListOverride = nullptr;
  std::vector<world::Item> seaItems;
  std::vector<world::Item> minecartItems;
  std::shared_ptr<const Bytes> seaScreen;

  // ---- Run-time members of the simulation core, tick stages and gameplay frame

  // ---- Run-time members of hero movement, sprite calls, platforms and lifts

  // ---- Run-time members of screens and game over

  // ---- Run-time members of objects, items and use routines

  // ---- Run-time members of actors

 private:
  uint32_t readRam(const RamStretch& at, uint32_t address, unsigned width) {
    const Bytes& array = this->*at.bytes;
    const auto offset = ramOffset(at.first, array.size(), address, width);
    if (!offset) stopOutsideRam(at, address);
    return loadBigEndian(array.data() + *offset, width);
  }
  void writeRam(const RamStretch& at, uint32_t address, unsigned width, int64_t value) {
    Bytes& array = this->*at.bytes;
    const auto offset = ramOffset(at.first, array.size(), address, width);
    if (!offset) stopOutsideRam(at, address);
    storeBigEndian(array.data() + *offset, width, static_cast<uint64_t>(value));
  }
  uint32_t readAt(const Bytes& array, size_t offset, unsigned width) {
    if (!fitsAt(array.size(), offset, width)) stopOutsideArray(array, offset);
    return loadBigEndian(array.data() + offset, width);
  }
  void writeAt(Bytes& array, size_t offset, unsigned width, int64_t value) {
    if (!fitsAt(array.size(), offset, width)) stopOutsideArray(array, offset);
    storeBigEndian(array.data() + offset, width, static_cast<uint64_t>(value));
  }
  static uint32_t subAddress(uint32_t address) { return 0xFF0000u | (address & 0xFFFFu); }

  [[noreturn]] void stopOutsideRam(const RamStretch& at, uint32_t address);
  [[noreturn]] void stopOutsideArray(const Bytes& array, size_t offset);
  // Stops the game because a routine the game reached does not exist in this program yet.
  [[noreturn]] void notBuilt(const char* routine);
  // The same for an entry called from outside, which reports the stop instead of throwing it.
  void entryNotBuilt(const char* routine);
  // The unexported-ROM check that ends a tick.
  void checkUnexportedRom();
  // Whether the world has an area with a map of that number.
  bool areaExists(int64_t number) const;
};

}  // namespace sim
