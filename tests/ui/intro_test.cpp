// The opening sequence on a small fixture (loading, refusals, stepping, the texts' fade, reveal,
// gradient and blending, drawn with art whose every glyph is a solid block), and on the committed
// demo data: a whole run, the skips, and the goldens of tests/goldens/intro.
#include "ui/intro.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/data.h"
#include "core/argb.h"
#include "core/world.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"
#include "ui/menu_art.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSource = OVORO_SOURCE_DIR;
const fs::path kGoldens = kSource / "tests/goldens/intro";

// A sequence of two palettes and three frames: frame 0 for 10 V-blanks, frame 1 for 10, frame 2
// for 5; exit at 19 (the last V-blank of frame 1), skip from 4.
json fixtureIntro() {
  json planes = json::array();
  for (int r = 0; r < 32; ++r) planes.push_back(std::vector<int>(64, 1));
  std::vector<int> p0(64, 0), p1(64, 0);
  p0[1] = 0x0E;   // red
  p1[1] = 0xE00;  // blue
  json sprite = json::array({8, 8, 1, 1, 1, 1, 0});
  return {{"patterns", {{"first", 0}, {"count", 2}}},
          {"planes", {{"a", planes}, {"b", planes}}},
          {"sound_command", 11},
          {"skip_from", 4},
          {"exit_at", 19},
          {"palettes", {p0, p1}},
          {"frames",
           {{{"palette", 0}, {"sprites", json::array()}, {"repeat", 10}},
            {{"palette", 1}, {"sprites", json::array({sprite})}, {"repeat", 10}},
            {{"palette", 0}, {"sprites", json::array()}, {"repeat", 5}}}}};
}

json fixtureOverlays() {
  return {{"hold_ms", 0}, {"texts", json::array({{{"text", "AB"}, {"y", 4}}})}};
}

// Writes the fixture's data root: pattern 1 all colour 1; no overlays.json when overlays is null.
struct Fixture {
  testsupport::TempDir dir;
  Fixture(const json& intro, const json& overlays) {
    std::vector<uint8_t> patterns(2 * 64, 0);
    std::fill(patterns.begin() + 64, patterns.end(), uint8_t{1});
    testsupport::writePatternSheet(dir / "assets/intro/patterns.png", patterns);
    dir.write("assets/intro/intro.json", intro.dump());
    if (!overlays.is_null()) dir.write("assets/intro/overlays.json", overlays.dump());
  }
  std::optional<ui::Intro> load(std::string* log = nullptr) {
    std::optional<ui::Intro> intro;
    std::string lines = testsupport::stderrOf([&] { intro = ui::loadIntro(dir.path()); });
    if (log) *log = lines;
    return intro;
  }
};

// Art whose small and tall glyphs are solid 8 x 8 and 8 x 16 blocks in one colour.
struct BlockArt {
  Picture creditsFont;
  ui::MenuArt art;
  BlockArt() {
    creditsFont.width = 40;
    creditsFont.height = 1;
    creditsFont.patterns.assign(40 * 64, 1);
    art.creditsFont = &creditsFont;
    art.screensFont.assign(160 * 64, 1);
    for (uint32_t k = 0; k < 16; ++k) art.colours[k] = 0xFFFFFFFFu;
    art.glyphCodes.fill(1);
    art.textColour = 0xFFFFFFFFu;
    art.dimColour = 0xFF808080u;
  }
};

ArgbImage black(int width, int height) {
  ArgbImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
  return image;
}

uint32_t pixel(const ArgbImage& image, int x, int y) {
  return image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
}

TEST(Intro, LoadsTheFixtureAndInsertsTheHold) {
  json overlays = fixtureOverlays();
  overlays["hold_ms"] = 900;  // lround(44.73)
  Fixture fixture(fixtureIntro(), overlays);
  std::optional<ui::Intro> intro = fixture.load();
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->soundCommand, 11);
  EXPECT_EQ(intro->skipFrom, 4);
  EXPECT_EQ(intro->exitAt, 19 + 45);
  ASSERT_EQ(intro->length(), 25 + 45);
  for (int i = 10; i <= 19 + 45; ++i) EXPECT_EQ(intro->vblanks[size_t(i)], 1) << i;
  EXPECT_EQ(intro->vblanks[size_t(19 + 46)], 2);
  ASSERT_EQ(intro->texts.size(), 1u);
  EXPECT_EQ(intro->texts[0].text, "AB");
  EXPECT_EQ(intro->texts[0].colours, std::vector<uint32_t>{0xFFFFFFFFu});

  // Each picture sets its palette and sprites in the one scene; indices are clamped.
  render::Frame first = intro->frame(-3);
  EXPECT_EQ(first.cram[1], 0x0E);
  EXPECT_TRUE(intro->scene.sprites.empty());
  render::Frame held = intro->frame(40);
  EXPECT_EQ(held.cram[1], 0xE00);
  ASSERT_EQ(intro->scene.sprites.size(), 1u);
  EXPECT_EQ(intro->scene.sprites[0].palette, 1);
  EXPECT_EQ(intro->frame(1000).cram[1], 0x0E);

  // Without overlays.json: no hold and no texts.
  Fixture bare(fixtureIntro(), nullptr);
  intro = bare.load();
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->length(), 25);
  EXPECT_EQ(intro->exitAt, 19);
  EXPECT_TRUE(intro->texts.empty());
}

TEST(Intro, RefusesSequencesOutsideTheFormat) {
  struct Case {
    const char* what;
    void (*change)(json&);
    const char* line;
  };
  const Case cases[] = {
      {"exit at the length", [](json& j) { j["exit_at"] = 25; },
       "intro.json: no frames, or exit_at past them"},
      {"no frames", [](json& j) { j["frames"] = json::array(); },
       "intro.json: no frames, or exit_at past them"},
      {"palette = count", [](json& j) { j["frames"][1]["palette"] = 2; }, "a frame's palette"},
      {"negative exit", [](json& j) { j["exit_at"] = -1; }, "exit_at"},
      {"negative first", [](json& j) { j["patterns"]["first"] = -1; }, "patterns.first"},
      {"short plane row",
       [](json& j) {
         j["planes"]["b"][3] = json::array({1, 2});
       },
       "planes.b"},
      {"short palette", [](json& j) { j["palettes"][0] = json::array({0}); }, "palettes"},
      {"short sprite",
       [](json& j) {
         j["frames"][1]["sprites"][0] = json::array({8, 8});
       },
       "sprites"},
      {"string repeat", [](json& j) { j["frames"][0]["repeat"] = "10"; }, "repeat"},
      {"billions of repeats", [](json& j) { j["frames"][0]["repeat"] = 2000000000; },
       "the V-blank list passes 1048576 V-blanks"},
  };
  for (const Case& c : cases) {
    json intro = fixtureIntro();
    c.change(intro);
    Fixture fixture(intro, fixtureOverlays());
    std::string log;
    EXPECT_FALSE(fixture.load(&log)) << c.what;
    EXPECT_NE(log.find(c.line), std::string::npos) << c.what << ": " << log;
    EXPECT_NE(log.find("intro.json: "), std::string::npos) << c.what << ": " << log;
  }
  // Patterns past the table: refused without a line of its own.
  json intro = fixtureIntro();
  intro["patterns"]["first"] = 2047;
  Fixture fixture(intro, fixtureOverlays());
  EXPECT_FALSE(fixture.load());
}

TEST(Intro, BadOverlaysDropTheTexts) {
  struct Case {
    const char* what;
    void (*change)(json&);
    int length;  // the V-blank list after loading
    const char* line;
  };
  const Case cases[] = {
      {"colour without #", [](json& j) { j["texts"][0]["colours"] = {"FFFFFF"}; }, 25,
       "a colour is \"#RRGGBB\": FFFFFF (no overlays)"},
      {"hold kept on a bad text",
       [](json& j) {
         j["hold_ms"] = 900;
         j["texts"][0]["shadow"] = 5;
       },
       70, "a colour is \"#RRGGBB\": 5 (no overlays)"},
      {"hold in the billions", [](json& j) { j["hold_ms"] = 1e12; }, 25,
       "the hold passes 1048576 V-blanks (no overlays)"},
      {"hold past any count", [](json& j) { j["hold_ms"] = 1e300; }, 25, "(no overlays)"},
      {"x out of range", [](json& j) { j["texts"][0]["x"] = 2000000000; }, 25, "x: out of range"},
      {"shine width out of range",
       [](json& j) {
         j["texts"][0]["shine"] = {{"width", -3000000}};
       },
       25, "width: out of range"},
      {"text missing", [](json& j) { j["texts"][0].erase("text"); }, 25, "text: missing"},
  };
  for (const Case& c : cases) {
    json overlays = fixtureOverlays();
    c.change(overlays);
    Fixture fixture(fixtureIntro(), overlays);
    std::string log;
    std::optional<ui::Intro> intro = fixture.load(&log);
    ASSERT_TRUE(intro) << c.what;
    EXPECT_TRUE(intro->texts.empty()) << c.what;
    EXPECT_EQ(intro->length(), c.length) << c.what;
    EXPECT_NE(log.find("overlays.json: "), std::string::npos) << c.what << ": " << log;
    EXPECT_NE(log.find(c.line), std::string::npos) << c.what << ": " << log;
  }
}

TEST(Intro, ColoursReadTheirHexDigits) {
  JsonDoc doc(json::array({"#12aBcD", "#12G456", "#FFFFFF0", "", 7}), "colours.json");
  JsonRef root = doc.root();
  EXPECT_EQ(ui::parseColour(root[0]), 0xFF12ABCDu);
  EXPECT_EQ(ui::parseColour(root[1]), 0xFF000012u);  // as far as they are hex digits
  EXPECT_FALSE(doc.failed());
  EXPECT_EQ(ui::parseColour(root[2]), 0u);
  EXPECT_NE(doc.firstFailure().find("a colour is \"#RRGGBB\": #FFFFFF0"), std::string::npos);
  EXPECT_EQ(ui::parseColour(root[3]), 0u);
  EXPECT_EQ(ui::parseColour(root[4]), 0u);
}

TEST(Intro, StartSkipsAndTheMenuKeyLeaves) {
  ui::Intro intro;
  intro.vblanks.assign(30, 0);
  intro.skipFrom = 4;
  intro.exitAt = 20;
  struct Case {
    int index;
    bool start, leave;
    int next;
  };
  const Case cases[] = {
      {0, false, false, 1},  {3, true, false, 4},   {4, true, false, 20},  {19, true, false, 20},
      {20, true, false, 21}, {25, true, false, 26}, {3, false, true, 30},  {0, true, true, 30},
      {4, false, true, 20},  {20, false, true, 21}, {27, false, true, 28}, {29, false, false, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intro.nextFrame(c.index, c.start, c.leave), c.next)
        << c.index << " start " << c.start << " leave " << c.leave;
  }
}

TEST(Intro, TextsFadeAfterTheExitIndex) {
  BlockArt block;
  ui::Intro intro;
  intro.vblanks.assign(30, 0);
  intro.exitAt = 13;  // span 16: the level drops by one each V-blank
  ui::IntroText text;
  text.text = "A";
  text.small = true;
  text.x = 0;
  intro.texts.push_back(text);
  const auto level = [&](int index) {
    ArgbImage picture = black(8, 8);
    intro.drawOverlays(picture, index, block.art);
    return pixel(picture, 0, 0) & 0xFFu;
  };
  EXPECT_EQ(level(0), 255u);
  EXPECT_EQ(level(13), 255u);
  EXPECT_EQ(level(14), 239u);  // 15/16
  EXPECT_EQ(level(21), 128u);  // 8/16
  EXPECT_EQ(level(29), 0u);
  EXPECT_EQ(level(40), 0u);
  // The time window, and no fade when nothing follows the exit index.
  intro.texts[0].from = 5;
  intro.texts[0].to = 6;
  EXPECT_EQ(level(4), 0u);
  EXPECT_EQ(level(6), 255u);
  EXPECT_EQ(level(7), 0u);
  intro.texts[0].from = 0;
  intro.texts[0].to = -1;
  intro.exitAt = 29;
  EXPECT_EQ(level(29), 255u);
}

TEST(Intro, LettersRevealOneAfterAnother) {
  BlockArt block;
  ui::IntroText text;
  text.text = "ABCDEFGHIJ";
  text.small = true;
  text.x = 0;
  text.from = 84;
  text.reveal = 1;
  const auto letter = [&](int index, int i) {
    ArgbImage picture = black(80, 8);
    ui::drawIntroText(picture, text, index, 16, block.art);
    return pixel(picture, 8 * i + 3, 3) & 0xFFu;
  };
  EXPECT_EQ(letter(84, 0), 64u);
  EXPECT_EQ(letter(86, 0), 191u);
  EXPECT_EQ(letter(87, 0), 255u);
  EXPECT_EQ(letter(92, 9), 0u);
  EXPECT_EQ(letter(95, 9), 191u);
  EXPECT_EQ(letter(96, 9), 255u);
  // The fade-in weighs every letter; a space draws nothing; centred with a negative x.
  text.text = "A B";
  text.reveal = 0;
  text.fadeIn = 4;
  text.x = -1;
  ArgbImage picture = black(40, 8);
  ui::drawIntroText(picture, text, 85, 16, block.art);  // t = 1: weight 2/4
  EXPECT_EQ(pixel(picture, 8, 0), 0xFF808080u);         // x0 = (40 - 24) / 2
  EXPECT_EQ(pixel(picture, 7, 0), 0xFF000000u);
  EXPECT_EQ(pixel(picture, 16, 0), 0xFF000000u);
  EXPECT_EQ(pixel(picture, 24, 0), 0xFF808080u);
}

TEST(Intro, GradientRowsShadowAndOutline) {
  BlockArt block;
  ui::IntroText text;
  text.text = "A";
  text.x = 2;
  text.y = 2;
  text.colours = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  ArgbImage picture = black(12, 20);
  ui::drawIntroText(picture, text, 0, 16, block.art);
  EXPECT_EQ(pixel(picture, 2, 2), 0xFFFF0000u);   // row 0: the first colour
  EXPECT_EQ(pixel(picture, 5, 17), 0xFF0000FFu);  // row 15: the last
  // Row 7: the first mixed 14/15 toward the second; row 8: the second 1/15 toward the third.
  EXPECT_EQ(pixel(picture, 3, 9), 0xFF11EE00u);
  EXPECT_EQ(pixel(picture, 3, 10), 0xFF00EE11u);

  text.colours = {0xFFFFFFFFu};
  text.shadow = 0xFF0000FFu;
  text.outline = 0xFFFF0000u;
  picture = black(12, 20);
  ui::drawIntroText(picture, text, 0, 16, block.art);
  EXPECT_EQ(pixel(picture, 1, 1), 0xFFFF0000u);    // outline corner
  EXPECT_EQ(pixel(picture, 10, 10), 0xFFFF0000u);  // outline over the shadow
  EXPECT_EQ(pixel(picture, 9, 18), 0xFFFF0000u);
  EXPECT_EQ(pixel(picture, 9, 9), 0xFFFFFFFFu);  // fill over both
  EXPECT_EQ(pixel(picture, 11, 19), 0xFF000000u);
  // Wholly outside the picture: clipped pixel by pixel.
  text.x = 1000000;
  text.y = -1000000;
  ui::drawIntroText(picture, text, 0, 16, block.art);
}

TEST(Intro, BlendingClipsAndCapsItsWeight) {
  ArgbImage picture = black(2, 2);
  picture.pixels[0] = 0x00102030u;
  ui::blendPixel(picture, 0, 0, 0xFF3050F0u, 0.5);
  EXPECT_EQ(picture.pixels[0], 0xFF203890u);
  ui::blendPixel(picture, 1, 0, 0xFF123456u, 7.0);  // capped at 1
  EXPECT_EQ(picture.pixels[1], 0xFF123456u);
  const ArgbImage before = picture;
  for (int x : {-1, 2}) ui::blendPixel(picture, x, 0, 0xFFFFFFFFu, 1);
  for (int y : {-1, 2}) ui::blendPixel(picture, 0, y, 0xFFFFFFFFu, 1);
  ui::blendPixel(picture, 1, 1, 0xFFFFFFFFu, 0);
  ui::blendPixel(picture, 1, 1, 0xFFFFFFFFu, -2);
  EXPECT_EQ(picture, before);
}

// The committed demo data: the sequence, the art for its texts and a composer of its pictures.
struct Demo {
  std::optional<Data> data;
  std::optional<ui::MenuArt> art;
  std::optional<ui::Intro> intro;

  Demo() {
    std::optional<world::World> world = loadWorld(kSource);
    if (!world) return;
    data.emplace(kSource.string(), std::move(*world));
    data->romView = sim::loadRomView(kSource, data->world);
    if (!data->romView || !data->loadSpriteGraphics() || !data->loadPortraitPatterns()) return;
    art = ui::loadMenuArt(*data->romView, data->pictures, data->portraitPatterns);
    intro = ui::loadIntro(kSource);
  }
  ArgbImage picture(int index) {
    ArgbImage image = frameToArgb(intro->frame(index));
    intro->drawOverlays(image, index, *art);
    return image;
  }
};

Demo& demo() {
  static Demo loaded;
  return loaded;
}

// Indices shown from 0 until the sequence ends, with Start or the menu key at one V-blank.
std::vector<int> play(const ui::Intro& intro, int at, bool start, bool leave) {
  std::vector<int> shown;
  for (int index = 0; index < intro.length();) {
    shown.push_back(index);
    const bool now = int(shown.size()) - 1 == at;
    index = intro.nextFrame(index, now && start, now && leave);
  }
  return shown;
}

constexpr int kDemoHold = 75;  // lround(1500 x 49.7 / 1000)
constexpr int kDemoExit = 356 + kDemoHold;
constexpr int kDemoLength = 406 + kDemoHold;

TEST(IntroDemo, PlaysToTheEndAndEndsOnBlack) {
  Demo& d = demo();
  ASSERT_TRUE(d.art);
  ASSERT_TRUE(d.intro);
  const ui::Intro& intro = *d.intro;
  EXPECT_EQ(intro.soundCommand, 11);
  EXPECT_EQ(intro.skipFrom, 10);
  EXPECT_EQ(intro.exitAt, kDemoExit);
  EXPECT_EQ(intro.length(), kDemoLength);
  EXPECT_EQ(intro.texts.size(), 2u);

  const std::vector<int> shown = play(intro, -1, false, false);
  ASSERT_EQ(int(shown.size()), kDemoLength);
  const char* watch = std::getenv("OVORO_INTRO_WATCH");  // a folder to write every frame to
  for (int index : shown) {
    const ArgbImage picture = d.picture(index);
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 224);
    if (watch) {
      char name[32];
      std::snprintf(name, sizeof name, "intro_%03d.png", index);
      ASSERT_TRUE(saveArgbPng(testsupport::checkedOutput(fs::path(watch) / name), picture));
    }
  }
  // The hero stands through the hold; after it the picture and the texts fade to black.
  const ui::Intro::Frame& held = intro.frames[size_t(intro.vblanks[size_t(kDemoExit)])];
  ASSERT_EQ(held.sprites.size(), 1u);
  for (int i = kDemoExit - kDemoHold; i <= kDemoExit; ++i) {
    EXPECT_EQ(intro.vblanks[size_t(i)], intro.vblanks[size_t(kDemoExit)]);
  }
  const ArgbImage last = d.picture(kDemoLength - 1);
  for (uint32_t p : last.pixels) ASSERT_EQ(p, 0xFF000000u);
  EXPECT_NE(d.picture(kDemoExit), d.picture(kDemoExit + 25));
}

// Up to the held frame night falls: every colour word of the picture moves each of its components
// one way only, and its red and green keep their order once they change it, so no colour swings
// back and forth between grey, teal and purple on its way to the dark.
TEST(IntroDemo, NightFallsWithoutSwingingBetweenHues) {
  Demo& d = demo();
  ASSERT_TRUE(d.intro);
  const ui::Intro& intro = *d.intro;
  for (size_t word = 0; word < 64; ++word) {
    std::array<int, 4> direction{};  // red, green, blue, red - green: -1, 0 or 1 once moved
    std::optional<std::array<int, 4>> last;
    for (int index = 0; index <= intro.exitAt; ++index) {
      const ui::Intro::Frame& frame = intro.frames[size_t(intro.vblanks[size_t(index)])];
      const uint16_t w = intro.palettes[size_t(frame.palette)][word];
      const int r = (w >> 1) & 7, g = (w >> 5) & 7, b = (w >> 9) & 7;
      const std::array<int, 4> now{r, g, b, r - g};
      for (size_t k = 0; last && k < now.size(); ++k) {
        const int step = now[k] > (*last)[k] ? 1 : now[k] < (*last)[k] ? -1 : 0;
        if (step == 0) continue;
        EXPECT_NE(step, -direction[k])
            << "colour word " << word << ", measure " << k << ", V-blank " << index;
        direction[k] = step;
      }
      last = now;
    }
  }
}

TEST(IntroDemo, StartAndEscapeSkip) {
  Demo& d = demo();
  ASSERT_TRUE(d.intro);
  const ui::Intro& intro = *d.intro;
  // Start at V-blank 10 lands on the end of the hold and still sees the fade.
  std::vector<int> shown = play(intro, 10, true, false);
  ASSERT_EQ(shown.size(), size_t(11 + kDemoLength - kDemoExit));
  EXPECT_EQ(shown[11], kDemoExit);
  EXPECT_EQ(shown.back(), kDemoLength - 1);
  // Start before then does nothing.
  EXPECT_EQ(play(intro, 9, true, false).size(), size_t(kDemoLength));
  // Escape at 5 ends the sequence at once; at 200 it jumps to the end of the hold.
  shown = play(intro, 5, false, true);
  EXPECT_EQ(shown.size(), 6u);
  shown = play(intro, 200, false, true);
  ASSERT_EQ(shown.size(), size_t(201 + kDemoLength - kDemoExit));
  EXPECT_EQ(shown[201], kDemoExit);
}

// The first frame, the tagline mid-reveal, the name with its shine and wave, the held frame and
// the middle of the fade, compared exactly; OVORO_UPDATE_INTRO_GOLDENS=1 writes them.
TEST(IntroDemo, Goldens) {
  Demo& d = demo();
  ASSERT_TRUE(d.intro);
  ASSERT_TRUE(d.art);
  struct Golden {
    const char* name;
    int index;
  };
  const Golden goldens[] = {
      {"first.png", 0},
      {"tagline_reveal.png", 72},
      {"name_shine_wave.png", 220},
      {"held.png", kDemoExit - 30},
      {"fade_middle.png", kDemoExit + 25},
  };
  const bool update = std::getenv("OVORO_UPDATE_INTRO_GOLDENS") != nullptr;
  for (const Golden& g : goldens) {
    const ArgbImage picture = d.picture(g.index);
    if (update) {
      ASSERT_TRUE(saveArgbPng(testsupport::checkedOutput(kGoldens / g.name), picture));
      continue;
    }
    const std::optional<ArgbImage> golden = loadArgbPng(kGoldens / g.name, 320, 224);
    ASSERT_TRUE(golden) << "set OVORO_UPDATE_INTRO_GOLDENS=1 to write it, then look at it";
    if (*golden != picture) {
      const fs::path drawn = fs::path(OVORO_BINARY_DIR) / "intro_goldens" / g.name;
      saveArgbPng(testsupport::checkedOutput(drawn), picture);
      ADD_FAILURE() << g.name << " differs from its golden; the picture drawn is " << drawn;
    }
  }
}

}  // namespace
