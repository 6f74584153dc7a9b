// The pause menu's screens drawn with the demo data's art: the panel's geometry, the more-marks of
// a scrolled list, place labels of a language the places do not have, a message's empty second
// line, a slot saved at time 0; and the goldens of the main, save, settings, keys, confirm and
// message screens in each language over a picture of a demo area (tests/goldens/menu).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/data.h"
#include "core/argb.h"
#include "render/area_scene.h"
#include "sim/rom_view.h"
#include "support/checked_output.h"
#include "ui/menu_art.h"
#include "ui/pause_menu.h"
#include "ui/pause_screens.h"
#include "ui/texts.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = OVORO_SOURCE_DIR;
const fs::path kGoldens = kSource / "tests/goldens/menu";

constexpr int U = app::kMenuUp;
constexpr int D = app::kMenuDown;
constexpr int R = app::kMenuRight;
constexpr int A = app::kMenuAccept;

// The demo data with what the menu art needs, its art, and a picture of a demo area.
struct Demo {
  std::optional<Data> data;
  std::optional<ui::MenuArt> art;
  ArgbImage area;

  Demo() {
    std::optional<world::World> world = loadWorld(kSource);
    if (!world) return;
    data.emplace(kSource.string(), std::move(*world));
    data->romView = sim::loadRomView(kSource, data->world);
    if (!data->romView || !data->loadSpriteGraphics() || !data->loadPortraitPatterns()) return;
    art = ui::loadMenuArt(*data->romView, data->pictures, data->portraitPatterns);
    std::optional<render::Frame> frame = app::renderArea(*data, 2, 600, {});
    if (frame) area = frameToArgb(*frame);
  }
};

const Demo& demo() {
  static const Demo loaded;
  return loaded;
}

std::vector<ui::Place> placeList(int n) {
  std::vector<ui::Place> places(n);
  const char* const names[] = {"Meadow", "Forest", "Cave", "Lake", "Castle", "Burrow"};
  for (int i = 0; i < n; ++i) {
    const std::string name = std::string(names[i % 6]) + " " + std::to_string(i);
    places[i].labels[0] = name;
    for (int language = 1; language < 5; ++language) {
      places[i].labels[language] = name + "-" + std::to_string(language);
    }
  }
  return places;
}

bool hasColour(const ArgbImage& image, ui::Rect box, uint32_t colour) {
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) {
      if (image.pixels[static_cast<size_t>(y) * image.width + x] == colour) return true;
    }
  }
  return false;
}

ArgbImage black() {
  return {320, 224, std::vector<uint32_t>(320 * 224, 0xFF000000u)};
}

class PauseScreens : public testing::Test {
 protected:
  void SetUp() override {
    if (!demo().art) GTEST_FAIL() << "the demo data's menu art did not load";
    setenv("TZ", "UTC", 1);
    tzset();
  }
  const ui::MenuArt& art() const { return *demo().art; }
};

TEST_F(PauseScreens, MainPanelGeometry) {
  ui::PauseMenu menu(art(), nullptr, {});
  ArgbImage image = black();
  const ui::Rect content = menu.drawPanel(image, 30, 7 * 16, "Paused", "ENTER: OK  ESC: RESUME");
  EXPECT_EQ(content, (ui::Rect{56, 56, 208, 112}));
  // The footer's small text stands at y 176, inside the inner rectangle's last 8 rows.
  EXPECT_TRUE(hasColour(image, {56, 176, 208, 8}, art().dimColour));
  EXPECT_FALSE(hasColour(image, {56, 184, 208, 8}, art().dimColour));
}

TEST_F(PauseScreens, ScrolledTeleportListShowsItsMoreMarks) {
  ui::PauseMenu menu(art(), nullptr, placeList(12));
  menu.open(app::Settings(), true, true, true, 0);
  for (int action : {U, U, U, A, U, A}) menu.handleAction(action);
  ArgbImage scratch = black();
  const ui::Rect content = menu.drawPanel(scratch, 32, 9 * 16, "", "");
  const ui::Rect above{content.x + content.width - 8, content.y - 9, 8, 8};
  const ui::Rect below{content.x + content.width - 8, content.y + 9 * 16, 8, 8};
  auto marks = [&] {
    ArgbImage image = black();
    menu.draw(image);
    return std::pair(hasColour(image, above, art().dimColour),
                     hasColour(image, below, art().dimColour));
  };
  // At the top: only the lower mark.
  EXPECT_EQ(marks(), std::pair(false, true));
  // Place 10 scrolls the list by 2: places 2 to 10 show, with more above and below.
  for (int i = 0; i < 10; ++i) menu.handleAction(D);
  ASSERT_EQ(menu.stack().back().scroll, 2);
  EXPECT_EQ(marks(), std::pair(true, true));
  // Scrolled by 3 the last place shows: only the upper mark.
  menu.handleAction(D);
  ASSERT_EQ(menu.stack().back().scroll, 3);
  EXPECT_EQ(marks(), std::pair(true, false));
}

TEST_F(PauseScreens, PlacesOfALanguageBeyondTheFiveShowTheirFirstLabel) {
  // A loaded save may set any language number; the teleport screen then reads label 0, as the
  // program's texts read English.
  auto teleportScreen = [&](int language) {
    ui::PauseMenu menu(art(), nullptr, placeList(4));
    menu.open(app::Settings(), true, true, true, language);
    for (int action : {U, U, U, A, U, A}) menu.handleAction(action);
    EXPECT_EQ(menu.screenName(), "teleport");
    ArgbImage image = black();
    menu.draw(image);
    return image;
  };
  const ArgbImage english = teleportScreen(0);
  EXPECT_EQ(teleportScreen(9), english);
  EXPECT_EQ(teleportScreen(-1), english);
  EXPECT_NE(teleportScreen(1), english);
}

TEST_F(PauseScreens, AMessageWithoutASecondLineDrawsOnlyTheFirst) {
  ui::PauseMenu menu(art(), nullptr, {});
  ArgbImage scratch = black();
  const ui::Rect content = menu.drawPanel(scratch, 34, 48, "", "");
  menu.openMessage(app::Settings(), 0, "Game Stopped", "BACK TO THE TITLE.", "");
  ArgbImage image = black();
  menu.draw(image);
  EXPECT_TRUE(hasColour(image, {content.x, content.y, content.width, 8}, art().textColour));
  EXPECT_FALSE(hasColour(image, {content.x, content.y + 10, content.width, 8}, art().textColour));
}

TEST_F(PauseScreens, ASlotSavedAtTimeZeroShowsNoDate) {
  auto loadScreen = [&](int64_t savedAt) {
    std::vector<ui::SlotInfo> slots(9);
    slots[0] = {true, true, savedAt, std::nullopt};
    ui::PauseMenu menu(art(), [slots] { return slots; }, {});
    menu.open(app::Settings(), true, true, true, 0);
    for (int action : {D, D, A}) menu.handleAction(action);
    EXPECT_EQ(menu.screenName(), "load");
    ArgbImage image = black();
    menu.draw(image);
    return image;
  };
  ui::PauseMenu menu(art(), nullptr, {});
  ArgbImage scratch = black();
  const ui::Rect content = menu.drawPanel(scratch, 38, 9 * 16, "", "");
  // The right half of slot 0's row, where the date stands.
  const ui::Rect date{content.x + content.width / 2, content.y + 1, content.width / 2, 8};
  EXPECT_FALSE(hasColour(loadScreen(0), date, art().textColour));
  EXPECT_TRUE(hasColour(loadScreen(1741165620), date, art().textColour));
}

// The goldens: each screen in each language over the demo area, dimmed.

// The slots of the save and load goldens: a quick save, slots 1 and 2 with pictures, an
// unreadable slot 4, the others empty.
std::vector<ui::SlotInfo> goldenSlots(const ArgbImage& area) {
  std::vector<ui::SlotInfo> slots(9);
  const ArgbImage thumbnail = ui::scaleBoxFilter(area, 17, 10);
  slots[0] = {true, true, 1741165620, thumbnail};  // 5 March 2025 09:07 UTC
  slots[1] = {true, true, 1741000000, thumbnail};
  slots[2] = {true, true, 1700000000, std::nullopt};
  slots[4] = {true, false, 0, std::nullopt};
  return slots;
}

struct GoldenScreen {
  const char* name;
  // Brings the menu to the screen.
  void (*open)(ui::PauseMenu& menu, int language);
};

void run(ui::PauseMenu& menu, std::initializer_list<int> actions) {
  for (int action : actions) menu.handleAction(action);
}

const GoldenScreen kGoldenScreens[] = {
    {"main",
     [](ui::PauseMenu& m, int l) {
       m.open(app::Settings(), true, true, true, l);
       run(m, {D, D});
     }},
    {"save",
     [](ui::PauseMenu& m, int l) {
       m.open(app::Settings(), true, true, true, l);
       run(m, {D, A, D});
     }},
    {"settings",
     [](ui::PauseMenu& m, int l) {
       app::Settings settings;
       settings.soundVolume = 6;
       settings.musicVolume = 0;
       settings.crt = false;
       m.open(settings, true, true, true, l);
       run(m, {D, D, D, A, D});
     }},
    {"keys",
     [](ui::PauseMenu& m, int l) {
       m.open(app::Settings(), true, true, true, l);
       run(m, {D, D, D, A, U, U, A, D, D, D, D, A});  // capturing the jump key
     }},
    {"confirm",
     [](ui::PauseMenu& m, int l) {
       m.openQuickLoad(app::Settings(), l);
       run(m, {R});
     }},
    {"message",
     [](ui::PauseMenu& m, int l) {
       m.openMessage(app::Settings(), l, ui::uiText(18, l), ui::uiText(88, l), ui::uiText(90, l));
     }},
};

TEST_F(PauseScreens, Goldens) {
  const ArgbImage& area = demo().area;
  ASSERT_EQ(area.width, 320);
  const char* update = std::getenv("OVORO_UPDATE_MENU_GOLDENS");
  const std::vector<ui::SlotInfo> slots = goldenSlots(area);
  for (const GoldenScreen& screen : kGoldenScreens) {
    for (int language = 0; language < ui::kLanguageCount; ++language) {
      const std::string name = std::string(screen.name) + "_" + std::to_string(language) + ".png";
      SCOPED_TRACE(name);
      ui::PauseMenu menu(
          art(), [&slots] { return slots; }, placeList(6));
      screen.open(menu, language);
      ArgbImage picture = area;
      menu.draw(picture);
      if (update != nullptr) {
        ASSERT_TRUE(saveArgbPng(testsupport::checkedOutput(kGoldens / name), picture));
        continue;
      }
      const std::optional<ArgbImage> golden = loadArgbPng(kGoldens / name, 320, 224);
      ASSERT_TRUE(golden) << "set OVORO_UPDATE_MENU_GOLDENS=1 to write it, then look at it";
      if (*golden != picture) {
        const fs::path port = fs::path(OVORO_BINARY_DIR) / "menu_goldens" / name;
        saveArgbPng(testsupport::checkedOutput(port), picture);
        ADD_FAILURE() << "differs from its golden; the picture drawn is " << port;
      }
    }
  }
}

}  // namespace
