// The scripted key map of "--keys": key-down events per V-blank in the option's order, and the
// texts it refuses.
#include "app/scripted_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"

namespace {

using app::KeyMap;
using testsupport::stderrOf;

TEST(KeyMap, KeysOfOneVBlankKeepTheOptionsOrder) {
  // V-blank 10 is named on both sides of a 5. The events at 10 must therefore come out in text
  // order, Return before A, and the 5 must not disturb them.
  auto map = KeyMap::read("10:Return,5:F12,10:A");
  ASSERT_TRUE(map);
  auto at10 = map->eventsAt(10);
  ASSERT_EQ(at10.size(), 2u);
  EXPECT_EQ(at10[0].key.keysym.scancode, SDL_SCANCODE_RETURN);
  EXPECT_EQ(at10[1].key.keysym.scancode, SDL_SCANCODE_A);
  // Every event is a plain first press: key-down, no repeat, no modifiers, and a key code that SDL
  // derives from the scancode.
  for (const SDL_Event& event : at10) {
    EXPECT_EQ(event.type, SDL_KEYDOWN);
    EXPECT_EQ(event.key.repeat, 0);
    EXPECT_EQ(event.key.keysym.mod, 0);
    EXPECT_EQ(event.key.keysym.sym, SDL_GetKeyFromScancode(event.key.keysym.scancode));
  }
  ASSERT_EQ(map->eventsAt(5).size(), 1u);
  EXPECT_EQ(map->eventsAt(5)[0].key.keysym.scancode, SDL_SCANCODE_F12);
  // A V-blank that no entry names gives an empty list.
  EXPECT_TRUE(map->eventsAt(11).empty());
  // An empty option text is a valid map with no events, not a refusal.
  EXPECT_TRUE(KeyMap::read("")->empty());
}

TEST(KeyMap, RefusesUnknownKeysAndVBlanksBelow1) {
  // The texts cover an unknown key name, V-blanks 0 and below, a missing or non-numeric V-blank,
  // and empty entries at the end, alone and in the middle.
  for (const char* text : {"10:NoSuchKey", "0:A", "-3:A", "A", "x:A", "10:A,", ",", "10:A,,5:B"}) {
    SCOPED_TRACE(text);
    std::optional<KeyMap> map;
    std::string log = stderrOf([&] { map = KeyMap::read(text); });
    EXPECT_FALSE(map);
    // Every refusal prints the same message with the whole option text inside the parentheses.
    EXPECT_NE(log.find(std::string("--keys: expected V:KEY,... with SDL key names (") + text + ")"),
              std::string::npos)
        << log;
  }
}

}  // namespace
