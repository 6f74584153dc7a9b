// The event, inventory and lives screens: what each records per V-blank, their fades, their ends
// by the pad, their known lengths, the stage machine around them, and the demo data's screens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"
#include "support/rom_builder.h"
#include "support/small_world.h"

namespace sim {
namespace {

constexpr uint32_t kEventSpriteTag = 0x5928;
constexpr uint32_t kBounceTag = 0x5AB4;
constexpr uint32_t kSlotTag = 0x57B6;

// A console list of `records` 10-byte records ended by FFFFh.
void writeList(testsupport::RomBuilder& rom, uint32_t list, int records) {
  for (int i = 0; i < records; ++i) rom.words(list + 10 * static_cast<uint32_t>(i), {i + 1});
  rom.words(list + 10 * static_cast<uint32_t>(records), {0xFFFF});
}

// Event records: 3 with two sprites, 5 and 21 with none; all share a bank list of 3 records.
// The lives screen's list has 2 records, the inventory's 4. Area 1 holds one 58-byte actor.
struct ScreenFixture {
  ScreenFixture() : rom(buildRom()), sim(world, rom) {
    sim.refresh_hz = 50;
    sim.area = 1;
    sim.lookUpArea();
  }

  static world::World buildWorld() {
    world::World w = testsupport::smallWorld();
    w.areas[0].actors.push_back(world::Actor(58, 0x11));
    return w;
  }

  static RomView buildRom() {
    testsupport::RomBuilder b;
    b.areaItemList(1, 0x50000, 0x50100, 0)
        .areaItemList(2, 0x50010, 0x50200, 0)
        .areaItemList(21, 0x50020, 0x50300, 0);
    b.longs(0x3E470 + 4 * 3, {0x60000}).longs(0x3E470 + 4 * 5, {0x60040});
    b.longs(0x3E470 + 4 * 21, {0x60080});
    b.longs(0x60000, {0, 0x60100}).words(0x60008, {0});
    b.words(0x6000A, {200, 150, 1, 210, -5, 2, 0xFFFF});
    b.longs(0x60040, {0, 0x60100}).words(0x60048, {0, 0xFFFF});
    b.longs(0x60080, {0, 0x60100}).words(0x60088, {0, 0xFFFF});
    b.longs(0x60100, {0, 0x60200});
    writeList(b, 0x60200, 3);
    std::vector<int64_t> bounce;
    for (int i = 0; i < 32; ++i) bounce.push_back(3 * i - 10);
    b.words(0xC674, bounce);
    b.longs(0x3ED2C, {0x60300});
    writeList(b, 0x60300, 2);
    b.longs(0x3EC80, {0x60400});
    writeList(b, 0x60400, 4);
    b.sequence(0x180C, 3, 0, {1, 2});
    return b.take();
  }

  // Runs a routine as the tick entries do: a Stop or Suspend ends it.
  void run(const std::function<void()>& routine) {
    try {
      routine();
    } catch (const Simulation::Stop&) {
    } catch (const Simulation::Suspend&) {
    }
  }

  world::World world = buildWorld();
  RomView rom;
  Simulation sim;
};

std::vector<Simulation::SpriteCall> tagged(const std::vector<Simulation::SpriteCall>& calls,
                                           uint32_t tag) {
  std::vector<Simulation::SpriteCall> out;
  for (const auto& c : calls) {
    if (static_cast<uint32_t>(c.tag) == tag) out.push_back(c);
  }
  return out;
}

TEST(Screens, FadesByKind) {
  struct Case {
    int kind;
    int32_t beginFade;
    int32_t endFade;
  };
  for (const Case c : {Case{1, 20, 20}, Case{2, 20, 20}, Case{3, 0, 0}}) {
    ScreenFixture f;
    f.sim.beginScreen(c.kind, c.kind == 1 ? 3 : 0);
    EXPECT_EQ(f.sim.stopReason, "") << c.kind;
    EXPECT_EQ(f.sim.fadeVblanks, c.beginFade) << c.kind;
    EXPECT_EQ(f.sim.screen_kind, c.kind);
    f.sim.fadeVblanks = 0;
    // The area is entered again after an event or inventory screen: a later routine may stop.
    f.run([&] { f.sim.endScreen(); });
    EXPECT_EQ(f.sim.fadeVblanks, c.endFade) << c.kind;
    EXPECT_EQ(f.sim.screen_kind, 0);
  }
  // Game over: 10 at each end, and the end text.
  ScreenFixture f;
  f.sim.beginGameOverScreen();
  EXPECT_EQ(f.sim.fadeVblanks, 10);
  f.sim.fadeVblanks = 0;
  f.sim.endScreen();
  EXPECT_EQ(f.sim.fadeVblanks, 10);
  EXPECT_EQ(f.sim.endText, "game over");
}

TEST(Screens, BeginRecordsTheScreenAndItsSounds) {
  ScreenFixture f;
  f.sim.language = 2;
  f.sim.writeWordAt(f.sim.inventory, 4, 7);
  f.sim.writeWordAt(f.sim.inventory, 6, 0xFFFF);
  f.sim.writeWordAt(f.sim.inventory, 8, 12);
  f.sim.beginScreen(2, 0);
  ASSERT_EQ(f.sim.screens.size(), 1u);
  const Simulation::Screen& bag = f.sim.screens[0];
  EXPECT_EQ(bag.number, 0);
  EXPECT_EQ(bag.area, 1);
  EXPECT_EQ(bag.language, 2);
  EXPECT_EQ(bag.carried, (std::array<int64_t, 3>{7, -1, 12}));
  EXPECT_EQ(bag.livesScreen, 0);
  ASSERT_EQ(f.sim.sounds.size(), 1u);
  EXPECT_EQ(f.sim.sounds[0].kind, 2);

  // The lives screen: music 7, the old music kept, the hero reset before the snapshot.
  ScreenFixture g;
  g.sim.music = 12;
  g.sim.stars_left = 33;
  g.sim.x = 0x500000;
  g.sim.beginScreen(3, 0);
  ASSERT_EQ(g.sim.screens.size(), 1u);
  const Simulation::Screen& lives = g.sim.screens[0];
  EXPECT_EQ(lives.livesScreen, 1);
  EXPECT_EQ(lives.starsLeft, 33);
  ASSERT_NE(lives.snapshot, nullptr);
  EXPECT_EQ(lives.snapshot->music, 7);
  EXPECT_EQ(lives.snapshot->x, 0);
  EXPECT_EQ(g.sim.lives_music, 12);
  ASSERT_FALSE(g.sim.sounds.empty());
  EXPECT_EQ(g.sim.sounds.back().kind, 0);
  EXPECT_EQ(g.sim.sounds.back().number, 7u);
  g.sim.endScreen();
  EXPECT_EQ(g.sim.music, 12);
  EXPECT_EQ(g.sim.sounds.back().number, 12u);
}

TEST(Screens, EventSpritesOneFramePerVblank) {
  ScreenFixture f;
  f.sim.beginScreen(1, 3);
  for (int i = 0; i < 3; ++i) f.sim.drawScreenFrame();
  ASSERT_EQ(f.sim.screens.size(), 1u);
  EXPECT_EQ(f.sim.screens[0].number, 3);
  ASSERT_EQ(f.sim.screens[0].frames.size(), 4u);
  EXPECT_EQ(f.sim.screen_frame, 4);
  for (const auto& frame : f.sim.screens[0].frames) {
    const auto sprites = tagged(frame, kEventSpriteTag);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].x, 200);
    EXPECT_EQ(sprites[0].y, 150);
    EXPECT_EQ(sprites[0].frame, 4);  // the bank list's 3 records first
    EXPECT_EQ(sprites[1].y, 0xFFFB);
    EXPECT_EQ(sprites[1].frame, 5);
  }
  // An empty list still records a frame per V-blank.
  ScreenFixture g;
  g.sim.beginScreen(1, 5);
  g.sim.drawScreenFrame();
  ASSERT_EQ(g.sim.screens[0].frames.size(), 2u);
  for (const auto& frame : g.sim.screens[0].frames) {
    EXPECT_TRUE(tagged(frame, kEventSpriteTag).empty());
  }
}

TEST(Screens, Event21BouncesFromTheSecondVblank) {
  for (int64_t language : {0, 1}) {
    ScreenFixture f;
    f.sim.language = language;
    f.sim.hint_phase = 0x3E;
    f.sim.beginScreen(1, 21);
    EXPECT_TRUE(tagged(f.sim.screens[0].frames[0], kBounceTag).empty());
    EXPECT_EQ(f.sim.hint_phase, 0x3E);
    f.sim.drawScreenFrame();
    f.sim.drawScreenFrame();
    // Phases 0 and 2: the words -10 and -7.
    EXPECT_EQ(f.sim.hint_phase, 2);
    for (int frame = 1; frame <= 2; ++frame) {
      const int64_t w = frame == 1 ? -10 : -7;
      const auto bounce = tagged(f.sim.screens[0].frames[static_cast<size_t>(frame)], kBounceTag);
      ASSERT_EQ(bounce.size(), 2u);
      EXPECT_EQ(bounce[0].x, 293);
      EXPECT_EQ(bounce[0].y, w + 229 + (language == 0 ? 3 : 0));
      EXPECT_EQ(bounce[0].frame, 4);
      EXPECT_EQ(bounce[0].flags, 0);
      EXPECT_EQ(bounce[1].x, 303);
      EXPECT_EQ(bounce[1].y, 196 - w + (language == 0 ? 0 : 3));
      EXPECT_EQ(bounce[1].flags, 2);
    }
  }
}

TEST(Screens, InventorySlotsKeepTheirPlaces) {
  ScreenFixture f;
  f.sim.writeWordAt(f.sim.inventory, 4, 0xFFFF);
  f.sim.writeWordAt(f.sim.inventory, 6, 9);
  f.sim.writeWordAt(f.sim.inventory, 8, 0x8000);
  f.sim.beginScreen(2, 0);
  auto slots = tagged(f.sim.screens[0].frames[0], kSlotTag);
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0].x, 176);
  EXPECT_EQ(slots[0].y, 232);
  EXPECT_EQ(slots[0].frame, 5);  // the list's 4 records, slot 1

  f.sim.writeWordAt(f.sim.inventory, 4, 0);
  f.sim.writeWordAt(f.sim.inventory, 8, 3);
  f.sim.drawScreenFrame();
  slots = tagged(f.sim.screens[0].frames[1], kSlotTag);
  ASSERT_EQ(slots.size(), 3u);
  for (int64_t slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(slots[static_cast<size_t>(slot)].y, 192 + 40 * slot);
    EXPECT_EQ(slots[static_cast<size_t>(slot)].frame, 4 + slot);
  }
}

TEST(Screens, ScreenOverByThePad) {
  struct Case {
    int kind;
    uint8_t pad;
    bool over;
  };
  const Case cases[] = {
      {1, 0x80, false}, {1, 0x10, true},  {1, 0x20, true}, {1, 0x40, true},
      {1, 0x0F, false}, {2, 0x80, false}, {2, 0xC0, true}, {2, 0x00, false},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    f.sim.screen_kind = c.kind;
    EXPECT_EQ(f.sim.screenOver(c.pad), c.over) << c.kind << " " << int{c.pad};
  }
  // Game over: phase 2 with the timer run down, whatever the pad.
  ScreenFixture f;
  f.sim.screen_kind = 4;
  f.sim.go_phase = 2;
  f.sim.go_timer = 1;
  EXPECT_FALSE(f.sim.screenOver(0xF0));
  f.sim.go_timer = 0;
  EXPECT_TRUE(f.sim.screenOver(0));
  f.sim.go_phase = 1;
  EXPECT_FALSE(f.sim.screenOver(0x70));
}

TEST(Screens, LivesScreenWaitsThenEnds70AfterOnePress) {
  ScreenFixture f;
  f.sim.screen_kind = 3;
  // Buttons during the first 50 V-blanks are ignored.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(f.sim.screenOver(0xF0)) << i;
  EXPECT_EQ(f.sim.lives_after, 0);
  // Without a button it waits on.
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(f.sim.screenOver(0x0F));
  EXPECT_EQ(f.sim.lives_after, 0);
  EXPECT_FALSE(f.sim.screenOver(0x80));
  EXPECT_EQ(f.sim.lives_after, 1);
  for (int i = 0; i < 69; ++i) EXPECT_FALSE(f.sim.screenOver(0)) << i;
  EXPECT_EQ(f.sim.lives_after, 70);
  EXPECT_TRUE(f.sim.screenOver(0));
}

TEST(Screens, KnownLivesLengthRecordsOneFrameMore) {
  for (int32_t n : {0, 1, 69, 70, 71, 130}) {
    ScreenFixture f;
    f.sim.lives = 3;
    f.sim.music = 9;
    f.sim.livesScreenLength = n;
    f.sim.lifeLost();
    EXPECT_EQ(f.sim.stopReason, "") << n;
    ASSERT_EQ(f.sim.screens.size(), 1u);
    const Simulation::Screen& s = f.sim.screens[0];
    ASSERT_EQ(s.frames.size(), static_cast<size_t>(n) + 1) << n;
    ASSERT_EQ(s.livesFrames.size(), static_cast<size_t>(n) + 1);
    // The life just lost is shown until the press; the last V-blank has lives_after 70.
    EXPECT_EQ(s.livesFrames.front().lives, 4);
    if (n > 0) {
      EXPECT_EQ(f.sim.lives_after, 70) << n;
      EXPECT_EQ(s.livesFrames.back().lives, 3) << n;
      EXPECT_EQ(f.sim.lives_wait, std::min(n - 1, 50));
    }
    if (n >= 70) {
      EXPECT_EQ(s.livesFrames[static_cast<size_t>(n) - 70].lives, 4) << n;
      EXPECT_EQ(s.livesFrames[static_cast<size_t>(n) - 69].lives, 3) << n;
    }
    EXPECT_EQ(f.sim.screen_kind, 0);
    EXPECT_EQ(f.sim.music, 9);
    EXPECT_EQ(f.sim.fadeVblanks, 0);
  }
}

TEST(Screens, LivesScreenSprites) {
  ScreenFixture f;
  f.sim.writeWordAt(f.sim.star_phases, 0, 0xFFF0);
  f.sim.livesScreenLength = 2;
  f.sim.lifeLost();
  const auto& frame = f.sim.screens[0].frames[0];
  ASSERT_EQ(frame.size(), 5u);
  const int32_t expected[5][4] = {{264, 204, 0, 0x4098},
                                  {290, 216, 3, 0x40AC},
                                  {256, 234, 0xFFF0, 0x40DA},
                                  {279, 240, 3, 0x40EE},
                                  {273, 252, 2, 0x4100}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(frame[i].x, expected[i][0]) << i;
    EXPECT_EQ(frame[i].y, expected[i][1]) << i;
    EXPECT_EQ(frame[i].frame, expected[i][2]) << i;
    EXPECT_EQ(frame[i].tag, expected[i][3]) << i;
  }
  // The hero's animation runs from the second V-blank on.
  EXPECT_EQ(f.sim.screens[0].livesFrames[0].heroFrame, 0);
  EXPECT_EQ(f.sim.screens[0].livesFrames[1].heroFrame, 2);
}

TEST(Screens, ActorsKeptAfterTheInventoryFreshAfterAnEvent) {
  for (int kind : {1, 2}) {
    ScreenFixture f;
    f.sim.beginScreen(kind, kind == 1 ? 3 : 0);
    std::fill(f.sim.actors.begin(), f.sim.actors.end(), 0x22);
    const Bytes before = f.sim.actors;
    // Entering the area again may stop at a later routine; the actors are set before it.
    f.run([&] { f.sim.endScreen(); });
    ASSERT_EQ(f.sim.stopReason.find("loadArea"), std::string::npos) << f.sim.stopReason;
    if (kind == 2) {
      EXPECT_EQ(f.sim.actors, before);
    } else {
      EXPECT_EQ(f.sim.actors[0], 0x11);
      EXPECT_EQ(f.sim.actors[57], 0x11);
      EXPECT_EQ(f.sim.readLongAt(f.sim.actors, 58), 0xFFFFFFFFu);
    }
  }
}

TEST(Screens, KnownEventLengthIsTheCallersCount) {
  // A caller with a known length n draws n - 1 more V-blanks after the first.
  for (int n : {1, 2, 40}) {
    ScreenFixture f;
    f.sim.beginScreen(1, 3);
    for (int i = 1; i < n; ++i) f.sim.drawScreenFrame();
    EXPECT_EQ(f.sim.screens[0].frames.size(), static_cast<size_t>(n));
  }
}

TEST(Screens, SuspendsWhenInteractive) {
  ScreenFixture f;
  f.sim.suspending = true;
  EXPECT_THROW(f.sim.beginScreen(1, 3), Simulation::Suspend);
  EXPECT_EQ(f.sim.screen_kind, 1);
  EXPECT_EQ(f.sim.screens[0].frames.size(), 1u);
}

// A screen that waits on the player holds its newest V-blanks only, however long it stays open,
// and they are those of the same screen run with a known length (so its pictures are the same);
// every V-blank is still counted.
TEST(Screens, OneThatWaitsOnThePlayerHoldsItsNewestVblanksOnly) {
  constexpr size_t kVblanks = 300;
  struct Kind {
    int kind;
    uint64_t value;
  };
  // The bouncing hint changes its sprites every V-blank; the lives screen its hero.
  for (const Kind& k : {Kind{1, 21}, Kind{2, 0}, Kind{3, 0}}) {
    SCOPED_TRACE(k.kind);
    ScreenFixture whole;
    whole.sim.beginScreen(k.kind, k.value);
    ScreenFixture waiting;
    waiting.sim.suspending = true;
    EXPECT_THROW(waiting.sim.beginScreen(k.kind, k.value), Simulation::Suspend);
    for (size_t i = 1; i < kVblanks; ++i) {
      whole.sim.drawScreenFrame();
      waiting.sim.drawScreenFrame();
    }
    const Simulation::Screen& all = whole.sim.screens.at(0);
    const Simulation::Screen& held = waiting.sim.screens.at(0);
    ASSERT_EQ(all.frames.size(), kVblanks);
    ASSERT_EQ(held.frames.size(), kVblanks);
    EXPECT_EQ(all.frames.dropped(), 0u);
    EXPECT_EQ(held.frames.dropped(), kVblanks - Simulation::Screen::kHeldVblanks);
    EXPECT_EQ(held.livesFrames.size(), all.livesFrames.size());
    for (size_t v = held.frames.dropped(); v < kVblanks; ++v) {
      ASSERT_EQ(held.frames[v].size(), all.frames[v].size()) << v;
      for (size_t c = 0; c < all.frames[v].size(); ++c) {
        EXPECT_EQ(held.frames[v][c].x, all.frames[v][c].x) << v;
        EXPECT_EQ(held.frames[v][c].y, all.frames[v][c].y) << v;
        EXPECT_EQ(held.frames[v][c].frame, all.frames[v][c].frame) << v;
      }
      if (k.kind == 3) {
        EXPECT_EQ(held.livesFrames[v].heroFrame, all.livesFrames[v].heroFrame) << v;
        EXPECT_EQ(held.livesFrames[v].lives, all.livesFrames[v].lives) << v;
      }
    }
    // A V-blank let go reads as nothing drawn.
    EXPECT_TRUE(held.frames[0].empty());
  }
}

// ---- The stage machine around the screens

TEST(ScreenStages, AStageThatBeginsAnEventSuspendsThere) {
  ScreenFixture f;
  f.sim.suspending = true;
  f.sim.event = 3;
  EXPECT_THROW(f.sim.runStages(5, 0), Simulation::Suspend);
  EXPECT_EQ(f.sim.step_stage, 5);
  EXPECT_EQ(f.sim.screen_kind, 1);
  EXPECT_EQ(f.sim.event, 0);
  EXPECT_EQ(f.sim.fadeVblanks, 20);
}

TEST(ScreenStages, AfterTheLivesScreenStepResumesAtTheNextStage) {
  ScreenFixture f;
  f.sim.screen_kind = 3;
  f.sim.lives_wait = 50;
  f.sim.lives_after = 70;
  // Resumed at stage 5, the pending event begins its screen (stage 4 would open the inventory).
  f.sim.step_stage = 4;
  f.sim.event = 3;
  f.sim.step(0, 1);
  EXPECT_EQ(f.sim.stopReason, "");
  EXPECT_EQ(f.sim.step_stage, 5);
  EXPECT_EQ(f.sim.screen_kind, 1);
  ASSERT_EQ(f.sim.screens.size(), 1u);
  EXPECT_EQ(f.sim.screens[0].number, 3);
}

TEST(ScreenStages, AnEndedGameOverRunsNoStage) {
  ScreenFixture f;
  f.sim.screen_kind = 4;
  f.sim.go_phase = 2;
  f.sim.go_timer = 0;
  f.sim.step_stage = 4;
  f.sim.event = 3;
  f.sim.step(0, 1);
  EXPECT_EQ(f.sim.endText, "game over");
  EXPECT_EQ(f.sim.screen_kind, 0);
  EXPECT_EQ(f.sim.step_stage, 4);
  EXPECT_EQ(f.sim.event, 3);
}

// ---- The demo data's screens

class DemoScreens : public DemoRomTest {
 protected:
  Simulation loaded() {
    Simulation sim(*world, *rom);
    GameState state;
    state.refresh_hz = 50;
    state.area = 21;
    state.lives = 2;
    EXPECT_TRUE(sim.loadState(state));
    return sim;
  }
};

TEST_F(DemoScreens, ScreensDrawFromTheData) {
  for (uint64_t event = 1; event < 40; ++event) {
    Simulation sim = loaded();
    sim.beginScreen(1, event);
    for (int i = 0; i < 3; ++i) sim.drawScreenFrame();
    EXPECT_EQ(sim.stopReason, "") << event;
    EXPECT_EQ(sim.screens[0].frames.size(), 4u);
  }
  Simulation bag = loaded();
  bag.writeWordAt(bag.inventory, 4, 3);
  bag.writeWordAt(bag.inventory, 6, 0xFFFF);
  bag.writeWordAt(bag.inventory, 8, 7);
  bag.beginScreen(2, 0);
  bag.drawScreenFrame();
  EXPECT_EQ(bag.stopReason, "");
  EXPECT_EQ(tagged(bag.screens[0].frames[1], kSlotTag).size(), 2u);

  Simulation lives = loaded();
  lives.livesScreenLength = 150;
  lives.lifeLost();
  EXPECT_EQ(lives.stopReason, "");
  EXPECT_EQ(lives.screens[0].frames.size(), 151u);
  EXPECT_FALSE(rom->readFailed()) << Simulation::hexAddress(
      static_cast<int32_t>(rom->firstMissing));
}

}  // namespace
}  // namespace sim
