// The program's texts: the language fallback, slot dates in a time zone the test sets, the
// translations' printf conversions, and every character of every text drawn by its font on the
// demo art.
#include "ui/texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/data.h"
#include "support/checked_output.h"
#include "ui/draw.h"
#include "ui/menu_art.h"
#include "ui/pause_screens.h"

namespace {

const std::filesystem::path kDemoSource = OVORO_SOURCE_DIR;

TEST(Texts, LanguagesOutsideTheFiveReadEnglish) {
  EXPECT_EQ(ui::uiText(12, 0), "Overwrite Slot %d?");
  EXPECT_EQ(ui::uiText(47, 0), "ENTER: OK  ESC: RESUME");
  EXPECT_EQ(ui::uiText(94, 0), "THE DEMO PLAYS IN ENGLISH.");
  for (int id = 0; id < ui::kUiTextCount; ++id) {
    EXPECT_FALSE(ui::uiText(id, 0).empty()) << id;
    EXPECT_EQ(ui::uiText(id, 7), ui::uiText(id, 0)) << id;
    EXPECT_EQ(ui::uiText(id, -1), ui::uiText(id, 0)) << id;
    for (int language = 1; language < ui::kLanguageCount; ++language)
      EXPECT_FALSE(ui::uiText(id, language).empty()) << id << " in " << language;
  }
  EXPECT_EQ(ui::uiText(95, 0), "");
  EXPECT_EQ(ui::uiText(-1, 0), "");
  EXPECT_EQ(ui::actionName(6, 0), "Use / Drop");
  EXPECT_EQ(ui::actionName(10, 9), "Screenshot");
  EXPECT_EQ(ui::actionName(11, 0), "");
  EXPECT_EQ(ui::actionName(-1, 0), "");
  EXPECT_EQ(ui::monthName(2, 2), "MRZ");
  EXPECT_EQ(ui::monthName(13, 4), "FEB");  // taken modulo 12
  EXPECT_EQ(ui::monthName(11, 5), "DEC");
}

// Sets TZ for the test's lifetime and puts the previous value back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

TEST(Texts, SlotDatesInLocalTime) {
  // One hour east of UTC, no summer time: 08:07 UTC on the 5th of March 2025 is 09:07 local.
  const TimeZone zone("XYZ-1");
  std::tm utc{};
  utc.tm_year = 2025 - 1900;
  utc.tm_mon = 2;
  utc.tm_mday = 5;
  utc.tm_hour = 8;
  utc.tm_min = 7;
  const int64_t seconds = timegm(&utc);
  EXPECT_EQ(ui::formatSlotDate(seconds, 0), "05 MAR 2025 09:07");
  EXPECT_EQ(ui::formatSlotDate(seconds, 2), "05 MRZ 2025 09:07");
  EXPECT_EQ(ui::formatSlotDate(seconds, 4), "05 MAR 2025 09:07");
  EXPECT_EQ(ui::formatSlotDate(seconds + 300 * 86400, 1), "30 DEC 2025 09:07");

  // Nothing for 0 or less, and nothing for a saved time no calendar year can hold (a save file's
  // "saved_at" is any 64-bit number).
  for (int64_t empty : {int64_t{0}, int64_t{-5}, std::numeric_limits<int64_t>::max(),
                        int64_t{1} << 60, std::numeric_limits<int64_t>::min()}) {
    for (int language = 0; language < ui::kLanguageCount; ++language)
      EXPECT_EQ(ui::formatSlotDate(empty, language), "") << empty;
  }
}

TEST(Texts, FormatTextTakesTwoStrings) {
  EXPECT_EQ(ui::formatText(ui::uiText(74, 0), "F5", "QUICK SAVE"), "F5 IS ASSIGNED TO QUICK SAVE.");
  EXPECT_EQ(ui::formatText(ui::uiText(75, 0), "JUMP", ""), "SWAP IT WITH JUMP?");
  EXPECT_EQ(ui::formatText("100%% %s %s %s %d", "a", "b"), "100% a b  %d");
  EXPECT_EQ(ui::formatText("%s", std::string(300, 'x'), "").size(), 159u);
}

// The printf conversions of a text, in order: "%", flags, width and precision, then the letter
// (or a second "%").
std::vector<std::string> conversions(std::string_view text) {
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    size_t end = i + 1;
    while (end < text.size() && std::strchr("-+ #0123456789.", text[end]) != nullptr) ++end;
    if (end < text.size()) {
      found.emplace_back(text.substr(i, end - i + 1));
      i = end;
    }
  }
  return found;
}

TEST(Texts, TranslationsKeepTheEnglishConversionsInOrder) {
  int withConversions = 0;
  for (int id = 0; id < ui::kUiTextCount; ++id) {
    const std::vector<std::string> english = conversions(ui::uiText(id, 0));
    withConversions += !english.empty();
    for (int language = 1; language < ui::kLanguageCount; ++language)
      EXPECT_EQ(conversions(ui::uiText(id, language)), english) << id << " in " << language;
  }
  EXPECT_EQ(withConversions, 5);  // 12, 70, 74, 75 and 92
  for (int action = 0; action < ui::kActionNameCount; ++action) {
    for (int language = 0; language < ui::kLanguageCount; ++language)
      EXPECT_TRUE(conversions(ui::actionName(action, language)).empty()) << action;
  }
}

// The characters of a UTF-8 text, each as its bytes, the printf conversions left out.
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
      i += 2;
      continue;
    }
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    found.emplace_back(text.substr(i, length));
    i += length;
  }
  return found;
}

TEST(Texts, EveryCharacterIsDrawnByItsFontOnTheDemoArt) {
  std::optional<world::World> world = loadWorld(kDemoSource);
  ASSERT_TRUE(world);
  Data data(kDemoSource.string(), std::move(*world));
  data.romView = sim::loadRomView(kDemoSource, data.world);
  ASSERT_TRUE(data.romView && data.loadSpriteGraphics() && data.loadPortraitPatterns());
  const std::optional<ui::MenuArt> art =
      ui::loadMenuArt(*data.romView, data.pictures, data.portraitPatterns);
  ASSERT_TRUE(art);

  // Titles, entries, labels and choices (0 to 44) and the action names are tall text; footers,
  // lines and notices (45 to 94, and the folded "Save Failed" notice) are small text, as are the
  // folded action names inside lines 74 and 75.
  std::vector<std::pair<std::string, bool>> texts;  // text, tall
  for (int language = 0; language < ui::kLanguageCount; ++language) {
    for (int id = 0; id < ui::kUiTextCount; ++id)
      texts.emplace_back(ui::uiText(id, language), id < 45);
    texts.emplace_back(ui::uiText(9, language), false);
    for (int action = 0; action < ui::kActionNameCount; ++action) {
      texts.emplace_back(ui::actionName(action, language), true);
      texts.emplace_back(ui::actionName(action, language), false);
    }
    for (int month = 0; month < 12; ++month)
      texts.emplace_back(ui::monthName(month, language), false);
  }
  // Every text of each language on a sheet, written where OVORO_UI_LOOK points to look at it.
  if (const char* folder = std::getenv("OVORO_UI_LOOK")) {
    for (int language = 0; language < ui::kLanguageCount; ++language) {
      ArgbImage sheet;
      sheet.width = 640;
      sheet.height = 56 * 16 + 2;
      sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), 0xFFE8D8A8u);
      for (int id = 0; id < 45; ++id)
        art->drawText(sheet, 4, 2 + 16 * id, ui::uiText(id, language), false);
      for (int action = 0; action < ui::kActionNameCount; ++action)
        art->drawText(sheet, 4, 2 + 16 * (45 + action), ui::actionName(action, language), false);
      for (int id = 45; id < ui::kUiTextCount; ++id)
        art->drawSmallText(sheet, 330, 4 + 16 * (id - 45), ui::uiText(id, language), false);
      EXPECT_TRUE(
          saveArgbPng(testsupport::checkedOutput(std::filesystem::path(folder) /
                                                 ("texts_" + std::to_string(language) + ".png")),
                      sheet));
    }
  }
  std::set<std::pair<std::string, bool>> checked;
  for (const auto& [text, tall] : texts) {
    for (const std::string& character : characters(text)) {
      if (character == " " || !checked.insert({character, tall}).second) continue;
      ArgbImage image;
      image.width = 16;
      image.height = 16;
      image.pixels.assign(256, 0u);
      const int width = tall ? art->drawText(image, 0, 0, character, false)
                             : art->drawSmallText(image, 0, 0, character, false);
      int drawn = 0;
      for (uint32_t pixel : image.pixels) drawn += pixel != 0;
      EXPECT_EQ(width, 8) << character << (tall ? " in tall text of " : " in small text of ")
                          << text;
      EXPECT_GT(drawn, 0) << character << (tall ? " in tall text of " : " in small text of ")
                          << text;
    }
  }
}

TEST(Texts, EveryTextFitsTheWidthItsScreenGivesIt) {
  for (int language = 0; language < ui::kLanguageCount; ++language) {
    const std::vector<ui::TextFit> fits = ui::screenTextFits(language);
    EXPECT_FALSE(fits.empty());
    for (const ui::TextFit& fit : fits)
      EXPECT_LE(fit.width, fit.space)
          << fit.what << " in language " << language << ": \"" << fit.text << "\"";
  }
}

}  // namespace
