// A steady stream of game pictures allocates nothing: every buffer of the composition and of the
// rasteriser is kept from one picture to the next. Counts the program's heap allocations while a
// picture is made.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>

#include "app/data.h"
#include "render/sprites.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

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

  render::Frame frame;
  for (int warmUp = 0; warmUp < 2; ++warmUp)
    ASSERT_TRUE(render::renderGameFrame(data, state, calls, frame));
  allocations = 0;
  counting = true;
  const bool made = render::renderGameFrame(data, state, calls, frame);
  counting = false;
  EXPECT_TRUE(made);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(frame.pixels.size(), size_t(320 * 224));
}

}  // namespace
