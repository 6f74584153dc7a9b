// The pictures and ROM tables of the full-screen interludes: the numbered screens (events and
// the front end's pages), the lives screen, the bag (inventory) with its item graphics and item
// table.
#include "parchment.h"
#include "picture.h"
#include "rom.h"
#include "sprites.h"
#include "texts.h"
#include "world_content.h"

namespace demodata {

namespace {

constexpr uint32_t kEventTable = 0x3E470;     // a long per screen number: its record
constexpr uint32_t kItemTable = 0x3E6D4;      // per object: graphic, text entry
constexpr uint32_t kEmptySlotText = 0x3E816;  // the text entry of an empty slot
constexpr uint32_t kLivesBankList = 0x3ED28;
constexpr uint32_t kBagPicture = 0x0705BC;  // the inventory screen's picture
constexpr uint32_t kScrollPicture = 0x05D000;
// The front end's pages are drawn 16 lines lower than the event screens and show their picture
// down to line 224. The story and the two menus: a parchment of 24 rows, whose bottom edge stays
// on screen, black below it. The attract pages slide only the first 24 lines' rows of the screen,
// which show the picture's first 22 rows: their parchment has 22, so that nothing stands still
// below the sliding page.
constexpr uint32_t kPagePicture = 0x05D400;
constexpr uint32_t kAttractPicture = 0x05D600;
constexpr uint32_t kItemGraphicsPicture = 0x05D800;
constexpr uint32_t kScreenThingsPicture = 0x05DC00;
constexpr uint32_t kScreenListsBase = 0x51000;
constexpr int kScreenNumbers = 40;
// The help screen shows the pad with two pointing hands: its own frames, the pad at the list's
// base and a hand after it, cut from a picture of its own.
constexpr int kHelpScreen = 21;
constexpr uint32_t kHelpThingsPicture = 0x05F400;
// Where the pad stands (sprite coordinates): the hands the screen draws at x 293 and 303 then
// point at its A and B.
constexpr int kHelpPadX = 240;
constexpr int kHelpPadY = 188;

// A gold four-pointed star with a brown edge, so that it stands out on the parchment.
Bitmap star16() {
  Bitmap b(16, 16);
  auto inside = [](int dx, int dy) {
    int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    return ax * ay <= 2 && ax + ay <= 6;
  };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (inside(x - 8, y - 8)) {
        b.set(x, y, 12);
      } else if (inside(x - 7, y - 8) || inside(x - 9, y - 8) || inside(x - 8, y - 7) ||
                 inside(x - 8, y - 9)) {
        b.set(x, y, 7);
      }
    }
  }
  b.set(8, 8, 14);
  b.set(7, 7, 14);
  return b;
}

Bitmap arrow16() {
  return textSprite({"................", "......ffff......", "......fbbf......", "......fbbf......",
                     "......fbbf......", "..ffffbbbbffff..", "...fbbbbbbbbf...", "....fbbbbbbf....",
                     ".....fbbbbf.....", "......fbbf......", ".......ff.......", "................",
                     "................", "................", "................",
                     "................"});
}

// The lives screen's times sign: a small cross on the top rows of the sprite, level with the
// panel digit drawn in the cell right of it and one pixel clear of it.
Bitmap timesSign() {
  Bitmap b(16, 16);
  for (int k = 0; k < 6; ++k) {
    b.set(8 + k, 1 + k, 15);
    b.set(13 - k, 1 + k, 15);
  }
  return b;
}

Bitmap cross16() {
  Bitmap b(16, 16);
  for (int k = 3; k < 13; ++k) {
    b.set(k, k, 15);
    b.set(k + 1, k, 15);
    b.set(15 - k, k, 15);
    b.set(16 - k, k, 15);
  }
  return b;
}

Bitmap shadow32() {
  Bitmap b(32, 16);
  b.ellipse(16, 8, 14, 4, 5);
  return b;
}

// What each attract page shows under its caption, three things in a row: a frame of the pages'
// bank (the item graphics are 3 + their number; a negative frame reaches back into the common
// frames, which the bank's own follow) and its offset in its 32 x 32 slot.
struct PageThing {
  int slot, frame, dx, dy;
};
constexpr int kPageItem = 3;                 // the item graphics' first frame
constexpr int kPageCommon = -kCommonFrames;  // the common frames, seen from the pages
const PageThing kPageThings[4][3] = {
    // the stars of the valley: the screens' stars about a gold coin
    {{0, 0, 8, 8}, {1, kPageItem + 11, 0, 0}, {2, 0, 8, 8}},
    // keys open the gates: a key between a scroll and a boot
    {{0, kPageItem + 6, 0, 0}, {1, kPageItem + 0, 0, 0}, {2, kPageItem + 7, 0, 0}},
    // thorns and creatures: a crawler between two brambles
    {{0, kPageCommon + 40, 8, 8}, {1, kPageCommon + 64, 8, 16}, {2, kPageCommon + 40, 8, 8}},
    // the journey begins: an apple, a gem and a bell
    {{0, kPageItem + 2, 0, 0}, {1, kPageItem + 4, 0, 0}, {2, kPageItem + 3, 0, 0}},
};

bool writeScreens(Output& out) {
  // Pictures: the parchment of the numbered screens, the bag, the items' large graphics and the
  // screens' own sprites.
  PictureBuilder scrollPic("screen_scroll", kScrollPicture, 40);
  scrollPic.fill(parchment(320, 224, false));
  if (!scrollPic.write(out, parchmentLine())) return false;
  PictureBuilder pagePic("page_scroll", kPagePicture, 40);
  pagePic.fill(parchment(320, 192, false));
  if (!pagePic.write(out, parchmentLine())) return false;
  PictureBuilder attractPic("attract_scroll", kAttractPicture, 40);
  attractPic.fill(parchment(320, 176, false));
  if (!attractPic.write(out, parchmentLine())) return false;
  PictureBuilder bagPic("bag", kBagPicture, 40);
  bagPic.fill(parchment(320, 224, true));
  if (!bagPic.write(out, parchmentLine())) return false;

  // The items' graphics at twice their size, 4 x 4 cells each, ten to a row.
  Bitmap items(320, 160);
  Bitmap objects = objectGraphicsBitmap();
  for (int g = 0; g < 48; ++g) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        items.set((g % 10) * 32 + x, (g / 10) * 32 + y, objects.at(x / 2, g * 16 + y / 2));
      }
    }
  }
  PictureBuilder itemPic("item_graphics", kItemGraphicsPicture, 40);
  itemPic.fill(items);
  if (!itemPic.write(out, spriteLine())) return false;

  PictureBuilder things("screen_things", kScreenThingsPicture, 32);
  std::vector<Selection> thingList;
  thingList.push_back(things.place(1, 2, 2, star16()));   // 0 a star
  thingList.push_back(things.place(1, 2, 2, arrow16()));  // 1 a pointer
  thingList.push_back(things.place(1, 2, 2, cross16()));  // 2 a cross
  if (!things.write(out, parchmentLine())) return false;
  PictureBuilder livesThings("lives_things", kScreenThingsPicture + 0x100, 32);
  std::vector<Selection> livesList;
  livesList.push_back(livesThings.place(3, 4, 2, shadow32()));   // base: a shadow on the ground
  livesList.push_back(livesThings.place(3, 2, 2, timesSign()));  // base + 1: times
  if (!livesThings.write(out, spriteLine())) return false;
  PictureBuilder helpThings("help_things", kHelpThingsPicture, 32);
  std::vector<Selection> helpList;
  helpList.push_back(helpThings.place(3, 12, 6, threeButtonPad()));  // base: the pad
  helpList.push_back(helpThings.place(3, 3, 3, pointingHand()));     // base + 1: a hand
  if (!helpThings.write(out, spriteLine())) return false;

  // ROM: the screens' bank list (the common frames, then the screens' own) and its selections;
  // the records of the numbered screens.
  Bytes lists;
  uint32_t bankList = kScreenListsBase;
  uint32_t thingsSel = bankList + 24;
  lists.longWord(kCommonPicturePublic).longWord(commonSelectionList());
  lists.longWord(kScreenThingsPicture).longWord(thingsSel);
  lists.longWord(0xFFFFFFFF).longWord(0);
  appendSelections(lists, thingList);
  // The help screen's bank list: the common frames, then its pad and hand.
  uint32_t helpBankList = kScreenListsBase + static_cast<uint32_t>(lists.size());
  lists.longWord(kCommonPicturePublic).longWord(commonSelectionList());
  lists.longWord(kHelpThingsPicture).longWord(helpBankList + 24);
  lists.longWord(0xFFFFFFFF).longWord(0);
  appendSelections(lists, helpList);
  // The attract pages' bank list: the common frames, the screens' own, then twelve of the items'
  // large graphics, which the pages show as frames 3 to 14 after the common ones.
  uint32_t pageBankList = kScreenListsBase + static_cast<uint32_t>(lists.size());
  lists.longWord(kCommonPicturePublic).longWord(commonSelectionList());
  lists.longWord(kScreenThingsPicture).longWord(pageBankList + 32);
  std::vector<Selection> pageItems;
  for (int g = 0; g < 12; ++g) pageItems.push_back({3, 4 * (g % 10), 4 * (g / 10), 4, 4});
  Bytes thingSelections;
  appendSelections(thingSelections, thingList);
  lists.longWord(kItemGraphicsPicture)
      .longWord(pageBankList + 32 + static_cast<uint32_t>(thingSelections.size()));
  lists.longWord(0xFFFFFFFF).longWord(0);
  appendSelections(lists, thingList);
  appendSelections(lists, pageItems);
  std::vector<uint32_t> records(kScreenNumbers, 0);
  for (int n = 1; n < kScreenNumbers; ++n) {
    records[n] = kScreenListsBase + static_cast<uint32_t>(lists.size());
    uint32_t picture = kScrollPicture;
    if (n == 17 || n == 18 || n == 19) picture = kPagePicture;
    if (n >= 22 && n <= 29) picture = kAttractPicture;
    lists.longWord(picture)
        .longWord(n == kHelpScreen ? helpBankList : (n >= 22 && n <= 29 ? pageBankList : bankList))
        .word(textEntryOfScreen(n));
    // sprites {x, y, frame}: stars in the corners of the text; objects on the attract pages;
    // the help screen's pad
    if (n == kHelpScreen) {
      lists.words({kHelpPadX, kHelpPadY, 0});
    } else if (n >= 22 && n <= 29) {
      for (const PageThing& t : kPageThings[(n - 22) % 4]) {
        lists.words({128 + 96 + 48 * t.slot + t.dx, 128 + 72 + t.dy, t.frame});
      }
    } else if (n != 18 && n != 19) {
      lists.words({128 + 24, 128 + 24, 0}).words({128 + 280, 128 + 24, 0});
    }
    lists.word(0xFFFF);
    if (lists.size() % 2) lists.byte(0);
  }
  Bytes table;
  for (uint32_t r : records) table.longWord(r);
  Rom::get().addRun("screen_table", kEventTable, "drawScreenFrame, the front end", table);

  // The lives screen's bank list: the common frames, then a shadow and a cross.
  uint32_t livesSel = kScreenListsBase + static_cast<uint32_t>(lists.size());
  appendSelections(lists, livesList);
  Bytes lives;
  lives.longWord(kCommonPicturePublic).longWord(commonSelectionList());
  lives.longWord(livesThings.block()).longWord(livesSel);
  lives.longWord(0xFFFFFFFF);
  Rom::get().addRun("lives_bank", kLivesBankList, "the lives screen", lives);
  Rom::get().addRun("screen_lists", kScreenListsBase, "the numbered screens", lists);

  // The bag: each object's large graphic and name.
  Bytes itemTable;
  for (const ObjectDef& o : objectDefs()) {
    itemTable.word(o.kind % 48).word(textEntryOfObjectKind(o.kind));
  }
  Rom::get().addRun("item_table", kItemTable, "the inventory screen", itemTable);
  Bytes empty;
  empty.word(textEntryOfEmptySlot());
  Rom::get().addRun("empty_slot_text", kEmptySlotText, "the inventory screen", empty);
  Bytes itemPicture;
  itemPicture.longWord(kItemGraphicsPicture);
  Rom::get().addRun("item_graphics_block", 0x3EC84, "the inventory screen", itemPicture);
  return true;
}

Registration reg("screens", 25, writeScreens);

}  // namespace

}  // namespace demodata
