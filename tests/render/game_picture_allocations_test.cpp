// A steady stream of game pictures allocates nothing: every buffer of the composition and of the
// rasteriser is kept from one picture to the next. Counts the program's heap allocations while a
// picture is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/data.h"
#include "render/sprites.h"
#include "support/allocation_counter.h"

namespace {

TEST(GamePictureAllocations, ASteadyStreamOfPicturesAllocatesNothing) {
  const std::filesystem::path source = OVORO_SOURCE_DIR;
  std::optional<world::World> world = loadWorld(source);
  ASSERT_TRUE(world);
  Data data(source.string(), std::move(*world));
  data.romView = sim::loadRomView(source, data.world);
  ASSERT_TRUE(data.romView);

  // A busy tick of the start area: the hero, objects lying and a full sprite table.
  sim::GameState state;
  state.area = 20;
  state.lives = 3;
  state.score = 77;
  state.sprite_frame = 0x85;
  state.objects_here_count = 4;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t address = 0xFFFFAC62 + 16 * i;
    for (uint32_t b = 0; b < 4; ++b)
      state.objects_here[4 * i + b] = uint8_t(address >> (24 - 8 * b));
  }
  std::vector<sim::Simulation::SpriteCall> calls;
  for (int i = 0; i < 100; ++i)
    calls.push_back({128 + (i * 37) % 320, 128 + (i * 53) % 200, i % 40, i & 3, 0});

  // The first picture makes the buffers (which shows the counter counts), the second settles them.
  render::Frame frame;
  testsupport::startCountingAllocations();
  ASSERT_TRUE(render::renderGameFrame(data, state, calls, frame));
  EXPECT_GT(testsupport::stopCountingAllocations(), 0);
  ASSERT_TRUE(render::renderGameFrame(data, state, calls, frame));
  testsupport::startCountingAllocations();
  const bool made = render::renderGameFrame(data, state, calls, frame);
  const long allocations = testsupport::stopCountingAllocations();
  EXPECT_TRUE(made);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(frame.pixels.size(), size_t(320 * 224));
}

}  // namespace
