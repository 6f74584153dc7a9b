// The sub-games' pictures: the full-screen arrangements the console program built in video memory
// itself (the swap puzzle before a sunset, the sea and its seabed, the minecart's track, the
// archery before the castle, the villain's tower and the ending's scrolling text), composed for
// one tick from the game state, the tick's sprite calls, the ROM view and the exported art.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/pictures.h"
#include "core/scene.h"
#include "core/world.h"
#include "render/sprites.h"
#include "sim/game_state.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

struct Data;

namespace render {

// What the sub-game composer reads besides the state.
struct SubgameArt {
  const sim::RomView* rom = nullptr;
  const world::World* world = nullptr;
  const std::map<uint32_t, Picture>* pictures = nullptr;
  const PatternSheet* panelPatterns = nullptr;
  const PatternSheet* commonPatterns = nullptr;
  const std::vector<uint16_t>* statusNames = nullptr;
  const PatternSheet* sub4Patterns = nullptr;
  const PatternSheet* heroFrames = nullptr;  // null: the hero's frame is not streamed
  const PatternSheet* area47Patterns = nullptr;
};

// Bank entries (8 bytes: picture block, selection list) the sub-games load.
inline constexpr uint32_t kCommonBankEntry = 0x3EC7C;
inline constexpr uint32_t kSwapPuzzleBankEntry = 0x68080;
inline constexpr uint32_t kSeaBankEntry = 0x6808C;
inline constexpr uint32_t kOxygenBankEntry = 0x68098;
inline constexpr uint32_t kSeaSecondBankEntry = 0x680A4;
inline constexpr uint32_t kSeaThirdBankEntry = 0x680B0;
inline constexpr uint32_t kMinecartBankEntry = 0x680BC;
inline constexpr uint32_t kArcheryPanelBankEntry = 0x680C8;
inline constexpr uint32_t kArcheryBankEntry = 0x680D4;
inline constexpr uint32_t kTowerBankEntry = 0x680E0;
inline constexpr uint32_t kEndingBankEntry = 0x680F8;
inline constexpr uint32_t kEndingLabelBankEntry = 0x68104;
// Pictures by block address.
inline constexpr uint32_t kSunsetPicture = 0x07276E;
inline constexpr uint32_t kSeaSkyPicture = 0x062DCA;
inline constexpr uint32_t kSeaDeepPicture = 0x062ED8;
inline constexpr uint32_t kArcheryCastlePicture = 0x063014;
inline constexpr uint32_t kEndingFont = 0x0671C4;
inline constexpr uint32_t kEndingHeart = 0x066ED6;
inline constexpr uint32_t kCodeMenuColours = 0x071804;

// Whether the sub-game has a picture: every number below 3 (signed) and 4 to 9.
bool subgameHasFrame(int64_t subgame);

// The picture of one sub-game tick; nothing without a ROM view, graphics or a picture for the
// sub-game, or when the composition fails (after its error line).
std::optional<Frame> renderSubgameFrame(Data& data, const sim::GameState& state,
                                        const std::vector<sim::Simulation::SpriteCall>& calls);
// The same picture made into `frame`, keeping its buffers (and the scene's, kept in Data) from
// one tick to the next; false (the frame as it was) where the other form gives nothing.
bool renderSubgameFrame(Data& data, const sim::GameState& state,
                        const std::vector<sim::Simulation::SpriteCall>& calls, Frame& frame);

// Composes the sub-game's picture into a default-made scene; false after one error line.
bool composeSubgameScene(Scene& scene, const sim::GameState& state,
                         const std::vector<sim::Simulation::SpriteCall>& calls,
                         const SubgameArt& art);

}  // namespace render
