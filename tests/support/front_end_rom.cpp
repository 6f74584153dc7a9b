#include "support/front_end_rom.h"

#include <vector>

namespace testsupport {

void addFrontEndRom(RomBuilder& builder) {
  builder.words(0x12C2A,
                std::vector<int64_t>(std::begin(kLanguageBarWidths), std::end(kLanguageBarWidths)));
  std::vector<uint8_t> pieces;
  for (int language = 0; language < 5; ++language) {
    for (int place = 0; place < 48; ++place) {
      pieces.push_back(static_cast<uint8_t>(pieceFrameAt(language, place)));
    }
  }
  builder.bytes(0x12E1E, pieces);
  builder.words(0x14820, std::vector<int64_t>(320, 0));
  builder.words(0x15822, std::vector<int64_t>(512, 0));
  builder.words(0x15C22, std::vector<int64_t>(160, 0));
  builder.bytes(0x151C0,
                std::vector<uint8_t>(std::begin(kTestCodeSequence), std::end(kTestCodeSequence)));

  // The code menu's bar widths and rows and its arrow frames, for the code sequence's end.
  builder.words(0x131EE, {16, 16, 10, 15, 10, 12, 17});
  builder.words(0x131FC, {15, 31, 47, 63, 79, 95, 111});
  builder.words(0x132CE, std::vector<int64_t>(16, 26));

  // The screens' record table; the pages' records share one bank list.
  constexpr uint32_t kTable = 0x3E470;
  constexpr uint32_t kRecords = 0x60000;
  constexpr uint32_t kBankList = 0x61000;
  constexpr uint32_t kFrameList = 0x61100;
  std::vector<int64_t> table(40, 0);
  for (int page = 0; page < 8; ++page) {
    const uint32_t record = kRecords + 0x200 * static_cast<uint32_t>(page);
    table[static_cast<size_t>(22 + page)] = record;
    builder.longs(record, {0x70000, kBankList});
    builder.words(record + 8, {0, 100, 50, page, 200, 60, page + 1, 0xFFFF});
  }
  builder.longs(kTable, table);
  builder.longs(kBankList, {0x70000, kFrameList});
  std::vector<int64_t> frames(5 * kPageFrameBase, 0);
  frames.push_back(0xFFFF);
  builder.words(kFrameList, frames);
}

}  // namespace testsupport
