// The short text: pieces and numbers appended up to its 159 bytes and cut there, and a cut.
#include "core/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortText, PiecesAndNumbersAreAppendedUpToTheLimitAndCutThere) {
  ShortText text("Slot");
  text.append(' ').appendNumber(8).append(" / ").appendNumber(-12);
  EXPECT_EQ(text, "Slot 8 / -12");
  EXPECT_EQ(text.size(), 12u);

  ShortText full(std::string(150, 'x'));
  full.append("0123456789").append('!').appendNumber(42);
  EXPECT_EQ(full.size(), ShortText::kMax);
  EXPECT_EQ(full, std::string(150, 'x') + "012345678");

  full.cut(3);
  EXPECT_EQ(full, "xxx");
  full.cut(10);  // past the end: nothing changes
  EXPECT_EQ(full, "xxx");
  EXPECT_TRUE(ShortText().empty());
}

}  // namespace
