/*
 * Tests render::placePadHints, which on modern art adds the pad picture to the sprite bank as a
 * new last frame, copies its patterns into the scene, points the last pad call at that frame and
 * moves the hand calls toward the anchors of the bound buttons. The helpers build a 12 x 8 picture
 * whose every pixel is 9, a bank whose frame kN + 4 alone carries attributes 3, and the starting
 * area's calls. Calls are compared as tuples of their five fields. The last tests check that each
 * case it cannot handle leaves the bank, the calls and the patterns as they were.
 */
#include "render/pad_hints.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using render::Scene;
using render::SpriteBank;
using Call = sim::Simulation::SpriteCall;

// bankOf sets this as firstBankFrames, and every call frame below is counted from it: kN + 4 and
// kN + 5 are the area's pad and hand, kN and kN + 1 the help screen's.
constexpr int kN = 2;  // the first bank's frames

using Key = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;
// A tuple lets gtest both compare and print a call field by field.
Key key(const Call& c) {
  return {c.x, c.y, c.frame, c.flags, c.tag};
}
std::vector<Key> keys(const std::vector<Call>& calls) {
  std::vector<Key> out;
  for (const Call& c : calls) out.push_back(key(c));
  return out;
}

app::PadHints modernArt() {
  app::PadHints hints;
  hints.modern = true;
  Picture picture;
  picture.width = 12;
  picture.height = 8;
  // One name per cell, 96 for 12 x 8, over 96 patterns of colour 9, so the first and last copied
  // patterns (1824 and 1824 + 95 = 1919) can be checked.
  for (int i = 0; i < 96; ++i) picture.names.push_back(uint16_t(i));
  picture.patterns = PatternSheet(96 * 64, 9);
  hints.picture[app::kPadPictureBlock] = picture;
  // The third value decides the side: 1 puts the hand flipped above the anchor, -1 below it, and 0
  // keeps the record's side.
  hints.anchors["a"] = {72, 42, -1};
  hints.anchors["y"] = {72, 26, 1};
  hints.anchors["back"] = {43, 31, 0};
  // The bound buttons are anchor names; buttonA = "back" in the help test picks the anchor with
  // side 0.
  hints.buttonA = std::string(1, 'a');
  hints.buttonB = std::string(1, 'y');
  return hints;
}

// Frame i starts at pattern 10 * i, 2 x 2 cells. A nextPattern of 1000 leaves room under 1824,
// where the picture goes; 1825 is the "no room" case.
SpriteBank bankOf(int frames, int nextPattern = 1000) {
  SpriteBank bank;
  for (int i = 0; i < frames; ++i)
    bank.frames.push_back({10 * i, 2, 2, int16_t(i == kN + 4 ? 3 : 0)});
  bank.firstBankFrames = kN;
  bank.nextPattern = nextPattern;
  return bank;
}

// The starting area's drawing: the pad at (200, 150) and its two hands.
std::vector<Call> areaCalls() {
  return {Call{200, 150, kN + 4, 0, 0x83B4}, Call{231, 120, kN + 5, 0, 0x83EA},
          Call{221, 125, kN + 5, 0, 0x83EA}, Call{50, 50, 0, 0, 0}};
}

TEST(PadHints, TheControllerReplacesThePadAndTheHandsPointAtTheBoundButtons) {
  const app::PadHints hints = modernArt();
  Scene scene;
  SpriteBank bank = bankOf(kN + 6);
  std::vector<Call> calls = areaCalls();
  render::placePadHints(hints, scene, bank, calls);

  // The 12 x 8 picture is the bank's new last frame, from pattern 1824, with the pad's attributes.
  ASSERT_EQ(bank.frames.size(), size_t(kN + 7));
  // The picture is placed at 1824 whatever nextPattern is, and nextPattern is not advanced by it.
  EXPECT_EQ(bank.frames.back().first, 1824);
  EXPECT_EQ(bank.frames.back().width, 12);
  EXPECT_EQ(bank.frames.back().height, 8);
  EXPECT_EQ(bank.frames.back().attributes, 3);
  EXPECT_EQ(bank.nextPattern, 1000);
  EXPECT_EQ(scene.patterns[64 * 1824], 9);
  EXPECT_EQ(scene.patterns[64 * 1919], 9);
  // Only the pad's frame changes; its position and tag stay.
  EXPECT_EQ(key(calls[0]), key(Call{200, 150, kN + 6, 0, 0x83B4}));

  // B's hand (x 231) goes to "y", whose anchor has "above": flipped, above the anchor. reach =
  // 120 - 150 - 38 = -68; y = 150 + 26 + 68 - 26.
  EXPECT_EQ(key(calls[1]), key(Call{72 + 200 - 11, 150 + 26 + 68 - 26, kN + 5, 2, 0x83EA}));
  // A's hand (x 221) goes to "a", from below. reach = 125 - 150 - 42 = -67; y = 150 + 42 - 67 + 3.
  EXPECT_EQ(key(calls[2]), key(Call{72 + 200 - 11, 150 + 42 - 67 + 3, kN + 5, 0, 0x83EA}));
  // A call that is neither pad nor hand is left alone.
  EXPECT_EQ(key(calls[3]), key(Call{50, 50, 0, 0, 0}));
}

TEST(PadHints, TheHelpScreensDrawingMovesThePadUpAndKeepsTheRecordsSide) {
  app::PadHints hints = modernArt();
  hints.buttonA = "back";  // no third element: the record's side
  Scene scene;
  SpriteBank bank = bankOf(kN + 2);
  std::vector<Call> calls{Call{100, 100, kN, 0, 0x5928}, Call{293, 140, kN + 1, 0, 0x5AB4},
                          Call{303, 80, kN + 1, 2, 0x5AB4}, Call{303, 80, kN + 1, 0, 0x5AB4}};
  render::placePadHints(hints, scene, bank, calls);
  // The help screen's pad (frame kN, tag 5928h) is moved up by 8, from y 100 to 92, and the hands
  // are measured from that new y.
  EXPECT_EQ(key(calls[0]), key(Call{100, 92, kN + 2, 0, 0x5928}));
  // Record 1 (x 293, side 0, A, 44) to "back", from below: reach = 140 - 92 - 44 = 4.
  EXPECT_EQ(key(calls[1]), key(Call{43 + 100 - 11, 92 + 31 + 4 + 3, kN + 1, 0, 0x5AB4}));
  // Record 2 (x 303, side 1, B, 31) to "y" (above): reach = 92 - 80 + 31 - 23 = 20.
  EXPECT_EQ(key(calls[2]), key(Call{72 + 100 - 11, 92 + 26 - 20 - 26, kN + 1, 2, 0x5AB4}));
  // x 303 without the flip matches neither record.
  EXPECT_EQ(key(calls[3]), key(Call{303, 80, kN + 1, 0, 0x5AB4}));
}

TEST(PadHints, WhatItCannotDoLeavesTheConsolesDrawing) {
  struct Case {
    const char* what;
    bool modern;
    int frames;
    int nextPattern;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"classic art", false, kN + 6, 1000, areaCalls()},
      {"no room below 1824", true, kN + 6, 1825, areaCalls()},
      {"too few frames", true, kN + 4, 1000, areaCalls()},
      {"no pad call", true, kN + 6, 1000, {Call{231, 120, kN + 5, 0, 0x83EA}}},
      {"no calls", true, kN + 6, 1000, {}},
  };
  for (const Case& c : cases) {
    app::PadHints hints = modernArt();
    hints.modern = c.modern;
    Scene scene;
    SpriteBank bank = bankOf(c.frames, c.nextPattern);
    // Taken before the call, so a frame added and dropped again would still be seen.
    const size_t frames = bank.frames.size();
    std::vector<Call> calls = c.calls;
    render::placePadHints(hints, scene, bank, calls);
    EXPECT_EQ(bank.frames.size(), frames) << c.what;
    EXPECT_EQ(keys(calls), keys(c.calls)) << c.what;
    // Pattern 1824 staying 0 shows the picture was never copied into the scene.
    EXPECT_EQ(scene.patterns[64 * 1824], 0) << c.what;
  }
}

// One help-screen pad call and two area pad calls; the area's layout is used and only its last pad
// call changes frame.
TEST(PadHints, TheStartingAreasLayoutWinsAndOnlyTheLastPadCallIsReplaced) {
  const app::PadHints hints = modernArt();
  Scene scene;
  SpriteBank bank = bankOf(kN + 6);
  std::vector<Call> calls{Call{10, 10, kN, 0, 0x5928}, Call{200, 150, kN + 4, 0, 0x83B4},
                          Call{210, 150, kN + 4, 0, 0x83B4}};
  render::placePadHints(hints, scene, bank, calls);
  EXPECT_EQ(calls[0].frame, kN);
  EXPECT_EQ(calls[1].frame, kN + 4);
  EXPECT_EQ(key(calls[2]), key(Call{210, 150, kN + 6, 0, 0x83B4}));
}

}  // namespace
