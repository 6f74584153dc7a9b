// The bank selections reader the demo data's frame tests stand on, on a small ROM: a list read
// whole whatever failed before it, and a list that runs into bytes that are not exported failing
// the test that reads it, naming the area and the address.
#include "demodata/bank_selections.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/rom_builder.h"

namespace {

// Area 2's list has two entries, of one selection each; area 3's second entry points at 5000h,
// which holds nothing.
testsupport::RomBuilder twoAreas() {
  testsupport::RomBuilder rom;
  rom.longs(render::kSpriteBankTable + 4 * 2, {0x1000})
      .longs(render::kSpriteBankTable + 4 * 3, {0x1100})
      .longs(0x1000, {0, 0x2000, 0, 0x2100, render::kBankListEnd})
      .longs(0x1100, {0, 0x2000, 0, 0x5000, render::kBankListEnd})
      .words(0x2000, {0x8000, 0, 0, 2, 3, 0xFFFF})
      .words(0x2100, {0x8001, -1, 0, 2, 2, 0xFFFF});
  return rom;
}

TEST(BankSelections, AnEarlierFailedReadNeitherStopsTheListNorIsForgotten) {
  const testsupport::RomBuilder rom = twoAreas();
  rom.view().readByte(0x70000);
  const std::vector<render::SpriteSelection> all = bankSelections(rom.view(), 2);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].height, 3);
  EXPECT_EQ(all[1].column, -1);
  EXPECT_TRUE(rom.view().readFailed());
  EXPECT_EQ(rom.view().firstMissing, 0x70000u);
}

TEST(BankSelections, AReadOfBytesNotExportedFailsTheTestNamingTheArea) {
  const testsupport::RomBuilder rom = twoAreas();
  std::vector<render::SpriteSelection> all;
  EXPECT_NONFATAL_FAILURE(all = bankSelections(rom.view(), 3),
                          "area 3: its sprite bank list reads 5000h, which is not exported");
  EXPECT_EQ(all.size(), 1u);
  EXPECT_FALSE(rom.view().readFailed());
}

}  // namespace
