// The pictures of the full-screen interludes: the front end's pages (language menu, title, story,
// attract pages, code menu) on a fresh scene, and the game's own screens (event screens, the
// inventory, the lives screen and the game-over screen) over the area scene of the game, with the
// front end's palettes and its slide and fade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/scene.h"
#include "render/sprites.h"
#include "render/text_screens.h"
#include "sim/game_state.h"
#include "sim/simulation.h"

struct Data;

namespace render {

// Pictures by block address.
inline constexpr uint32_t kTitlePicture = 0x01665A;
inline constexpr uint32_t kMenuPicture = 0x06633E;  // the language menu's and the code menu's
inline constexpr uint32_t kCastlePicture = 0x063014;
inline constexpr uint32_t kGameOverPicture = 0x07276E;
// Sprite bank lists.
inline constexpr uint32_t kTitleBankList = 0x15D62;
inline constexpr uint32_t kLanguageMenuBankList = 0x680EC;
inline constexpr uint32_t kCodeMenuSecondBankList = 0x6811C;
// Colour lines of 16 words in ROM.
inline constexpr uint32_t kFrontLine0 = 0x13872;     // colour sources 1 and 2
inline constexpr uint32_t kStoryLine0 = 0x138D2;     // colour source 3
inline constexpr uint32_t kCodeMenuLine0 = 0x13892;  // colour source 5
inline constexpr uint32_t kLanguageMenuLine3 = 0x139D2;
inline constexpr uint32_t kCodeMenuLine3 = 0x13A12;
inline constexpr uint32_t kFrontLine2 = 0x139F2;
// The tower's area, whose line 0 colours source 10.
inline constexpr int kTowerArea = 47;
// The vertical scroll that shows the front end's pages 16 lines lower.
inline constexpr uint16_t kPageDown = 0x07F0;

// One displayed V-blank of a recorded Screen: front-end pages on a fresh scene, the game's screens
// over the area scene of the Screen's snapshot (or of the state). Nothing when a piece is missing
// (after the loaders' or composers' error lines).
std::optional<Frame> renderScreenFrame(Data& data, const sim::GameState& state,
                                       const sim::Simulation::Screen& screen, size_t frame);
// The same made into `picture`, reusing its storage as the scene's banks and the rasteriser keep
// theirs: a stream of screen pictures allocates nothing. False (the picture as it was) where the
// other form gives nothing.
bool renderScreenFrame(Data& data, const sim::GameState& state,
                       const sim::Simulation::Screen& screen, size_t frame, Frame& picture);

// A front-end page by the Screen's front mode (1 language menu, 2 title, 3 story page, 4 attract
// page, 5 code menu). False after one error line.
bool composeFrontEndScreen(Scene& scene, const sim::Simulation::Screen& screen, size_t frame,
                           const ScreenContext& context);
bool composeTitleScreen(Scene& scene, const sim::Simulation::Screen& screen, size_t frame,
                        const ScreenContext& context);
// The game-over screen over the area scene: its sky in three bands, the white bars as sprites.
bool composeGameOverScreen(Scene& scene, const SpriteBank& areaBank,
                           const sim::Simulation::Screen& screen, size_t frame,
                           const ScreenContext& context);
// Words 0-15 and 32-47 of the buffer from the Screen's colour sources; false after one error line.
bool frontEndPalettes(uint16_t palette[64], const sim::Simulation::Screen& screen,
                      const ScreenContext& context);

}  // namespace render
