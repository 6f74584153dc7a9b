// The game picture on the committed demo data: every area composes with its sprite bank, and a
// picture's failed read fails that picture only.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/data.h"
#include "render/sprites.h"
#include "support/log_capture.h"

namespace {

const std::filesystem::path kDemoSource = OVORO_SOURCE_DIR;

std::optional<Data> demoData() {
  std::optional<world::World> world = loadWorld(kDemoSource);
  if (!world) return std::nullopt;
  Data data(kDemoSource.string(), std::move(*world));
  data.romView = sim::loadRomView(kDemoSource, data.world);
  if (!data.romView) return std::nullopt;
  return data;
}

TEST(GamePicture, EveryDemoAreaComposesWithItsBank) {
  std::optional<Data> data = demoData();
  ASSERT_TRUE(data);
  for (const world::Area& area : data->world.areas) {
    sim::GameState state;
    state.area = area.id;
    state.lives = 3;
    state.score = 123;
    state.sprite_frame = 1;
    // The hero (frame 0 of the bank) at the middle of the screen.
    const std::vector<sim::Simulation::SpriteCall> calls{{128 + 150, 128 + 100, 0, 0, 0}};
    std::optional<render::Frame> frame = render::renderGameFrame(*data, state, calls);
    ASSERT_TRUE(frame) << "area " << area.id;
    EXPECT_EQ(frame->width, 320);
    EXPECT_EQ(frame->height, 224);
    // The hero's frame is drawn on palette line 2 over the area.
    bool hero = false;
    for (int y = 100; y < 124 && !hero; ++y)
      for (int x = 150; x < 174 && !hero; ++x)
        hero = frame->pixels[size_t(320 * y + x)] / 16 == 2 &&
               frame->pixels[size_t(320 * y + x)] != 32;
    EXPECT_TRUE(hero) << "area " << area.id;
    EXPECT_FALSE(data->romView->readFailed()) << "area " << area.id;
  }
}

TEST(GamePicture, AFailedReadFailsThePictureAndKeepsTheGamesRecord) {
  std::optional<Data> data = demoData();
  ASSERT_TRUE(data);
  ASSERT_FALSE(data->world.areas.empty());
  const world::Area& area = data->world.areas.front();
  sim::RomView& rom = *data->romView;
  const uint32_t entry = render::kSpriteBankTable + 4 * uint32_t(area.id);
  const auto list = uint32_t(rom.readLong(entry));
  sim::GameState state;
  state.area = area.id;

  // The game's own failed read does not fail the picture, and stays recorded.
  rom.readByte(0x7FFFFF);
  ASSERT_TRUE(rom.readFailed());
  EXPECT_TRUE(render::renderGameFrame(*data, state, {}));
  EXPECT_TRUE(rom.readFailed());
  EXPECT_EQ(rom.firstMissing, 0x7FFFFFu);

  // A bank list in missing ROM fails the picture, whether or not the game's record was set, and
  // leaves that record as it was.
  for (bool gameFailed : {false, true}) {
    rom.clearMissing();
    if (gameFailed) rom.readByte(0x7FFFFF);
    rom.exported[list] = 0;
    std::string log =
        testsupport::stderrOf([&] { EXPECT_FALSE(render::renderGameFrame(*data, state, {})); });
    rom.exported[list] = 1;
    EXPECT_NE(log.find("reads a ROM table that was not exported"), std::string::npos) << log;
    EXPECT_EQ(rom.readFailed(), gameFailed);
    EXPECT_EQ(rom.firstMissing, gameFailed ? 0x7FFFFFu : 0u);
  }
}

}  // namespace
