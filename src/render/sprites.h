// Sprites of the game picture as the console made them: sprite banks cut out of exported pictures
// by ROM selection lists, the hero's and the objects' art streamed into the bank every frame, the
// sprite attribute table built from the tick's sprite calls, and the game picture itself. The
// Scene steps are declared in core/scene.h; this header holds the types, the free routines and
// the ROM places they read.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/pictures.h"
#include "core/scene.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

struct Data;

namespace render {

// The ROM's table of the areas' sprite bank lists: one long per area number.
inline constexpr uint32_t kSpriteBankTable = 0x3E844;
// Bank lists end with this block address, selection lists with this first word.
inline constexpr uint32_t kBankListEnd = 0xFFFFFFFF;
inline constexpr uint16_t kSelectionListEnd = 0xFFFF;
// A sprite call with this frame marks where the kept list of the other V-blank begins.
inline constexpr int32_t kSpriteListMarker = -2;
// The console's sprite attribute table has 80 entries.
inline constexpr size_t kSpriteTableEntries = 80;

// One 10-byte entry of a ROM selection list: a rectangle of cells of a picture, or (negative
// column -k) frame k of the bank again with other attributes.
struct SpriteSelection {
  uint16_t attributes = 0;  // bits 0-1 palette line, bit 2 priority
  int16_t column = 0;
  int16_t row = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

// A frame of a bank: its patterns lie from `first` on in the video chip's order, pieces of at most
// 4 x 4 cells column piece by column piece, each piece's cells column by column.
struct SpriteFrame {
  int first = 0;
  int width = 0;   // cells
  int height = 0;  // cells
  int16_t attributes = 0;
};

struct SpriteBank {
  std::vector<SpriteFrame> frames;
  // The frames made by the first list entry that made any (where an area's own frames begin).
  int firstBankFrames = 0;
  int nextPattern = 0;
  // The palette of the last picture a selection was taken from.
  std::array<uint16_t, 16> palette{};
};

// One entry of the sprite attribute table: y, size and link, tile word, x.
struct SpriteEntry {
  std::array<uint16_t, 4> words{};
};

// Appends one attribute table entry, its link the entry's number counted from 1.
void addSpriteEntry(std::vector<SpriteEntry>& entries, int x, int y, int width, int height,
                    int pattern, int attributes, int flags);

// The selection list at the address, up to its end mark, into `selections` (emptied first). The
// reads stop at the first one that fails (the caller sees the recorded failure): a list in
// missing ROM reads zeros for ever.
void readSelections(const sim::RomView& rom, uint32_t address,
                    std::vector<SpriteSelection>& selections);

// The bank made by a ROM bank list from the given first pattern on (in a list from bankWithRoom);
// nothing after one error line.
// The caller puts the ROM view's failed-read record aside around it (sim::RomReadScope): a failed
// read recorded after the list's reads refuses the list.
std::optional<SpriteBank> loadSpriteBankList(Scene& scene, const sim::RomView& rom,
                                             const std::map<uint32_t, Picture>& pictures,
                                             uint32_t list, int firstPattern);
// A bank without frames whose frame list is one a made picture gave back (keepBankRoom), so that
// pictures made one after the other make no new lists; an empty bank when none was given back.
SpriteBank bankWithRoom();
// Gives the bank's frame list back for the banks of the pictures to come (a bank from
// bankWithRoom or loadSpriteBankList, whose picture is made); the bank is left without frames.
void keepBankRoom(SpriteBank& bank);

// One 8-byte bank list entry added to a bank; false after one error line.
bool loadSpriteBankEntry(Scene& scene, const sim::RomView& rom,
                         const std::map<uint32_t, Picture>& pictures, uint32_t entry,
                         SpriteBank& spriteBank);

// The area scene of the game: the area, status bar, HUD, palette fade, block animations one
// V-blank ahead, the area's sprite bank and the streamed hero and object art. `area` always
// receives the looked-up area (or null). Nothing when a piece is missing (after its error line).
std::optional<SpriteBank> composeAreaScene(Data& data, const sim::GameState& state, Scene& scene,
                                           const world::Area*& area);

// The game picture of a tick. Composes in a scene kept in Data (reset to the fresh state) and
// rasterises into `frame`, reusing their storage; false when there is no picture.
bool renderGameFrame(Data& data, const sim::GameState& state,
                     const std::vector<sim::Simulation::SpriteCall>& calls, Frame& frame);
std::optional<Frame> renderGameFrame(Data& data, const sim::GameState& state,
                                     const std::vector<sim::Simulation::SpriteCall>& calls);

}  // namespace render
