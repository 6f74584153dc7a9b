// The opening sequence: loading assets/intro into one scene and a V-blank list, stepping through
// it with Start and the menu key, the picture of each V-blank, and the texts drawn over it with
// their fade, reveal, gradient, outline, shadow, shine and wave.
#include "ui/intro.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "core/log.h"
#include "ui/menu_art.h"

namespace ui {

namespace {

// The picture size given to the scene in loadIntro.
constexpr int kIntroWidth = 320;
constexpr int kIntroHeight = 224;
constexpr int kMaxSpriteCells = 4;
// The milliseconds that alone would fill the V-blank list: kIntroMaxVblanks V-blanks at
// kIntroVblanksPerSecond.
constexpr double kHoldMsLimit =
    static_cast<double>(kIntroMaxVblanks) * 1000.0 / kIntroVblanksPerSecond;

// Rows of cell words of one plane.
bool readPlane(const JsonRef& rows, CellGrid& plane) {
  // A row that fails stops the read at once; the rows before it stay decoded into the plane.
  if (!rows.requireArray(render::kPlaneRows)) return false;
  for (int r = 0; r < render::kPlaneRows; ++r) {
    const JsonRef row = rows[size_t(r)];
    if (!row.requireArray(render::kPlaneColumns)) return false;
    for (int c = 0; c < render::kPlaneColumns; ++c) {
      plane.at(c, r) = decodeCell(static_cast<uint16_t>(row[size_t(c)].toInt(0, 0xFFFF)));
    }
  }
  return true;
}

// Seven numbers: x, y, width and height in cells, pattern, palette and flags. Each position is
// bounded to half the int32 range, so adding two such values stays within int32.
bool readSprite(const JsonRef& value, render::Sprite& sprite) {
  if (!value.requireArray(7)) return false;
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min() / 2;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max() / 2;
  sprite.x = static_cast<int32_t>(value[0].toInt(kMin, kMax));
  sprite.y = static_cast<int32_t>(value[1].toInt(kMin, kMax));
  sprite.width = static_cast<int32_t>(value[2].toInt(1, kMaxSpriteCells));
  sprite.height = static_cast<int32_t>(value[3].toInt(1, kMaxSpriteCells));
  sprite.pattern = static_cast<uint16_t>(value[4].toInt(0, 0xFFFF));
  sprite.palette = static_cast<uint8_t>(value[5].toInt(0, 3));
  // Bit 0 is hflip, bit 1 vflip and bit 2 priority; higher bits are ignored. Flags 5 gives hflip
  // and priority.
  const auto flags = static_cast<unsigned>(value[6].toInt(0, 0xFF));
  sprite.hflip = flags & 1u;
  sprite.vflip = (flags >> 1) & 1u;
  sprite.priority = (flags >> 2) & 1u;
  return true;
}

// Everything of intro.json but the pattern sheet; false when the document recorded a failure.
bool readSequence(JsonDoc& doc, Intro& intro) {
  JsonRef root = doc.root();
  if (!root.requireObject()) return false;
  if (!root["planes"].requireObject()) return false;
  if (!readPlane(root["planes"]["a"], intro.scene.planeA) ||
      !readPlane(root["planes"]["b"], intro.scene.planeB)) {
    return false;
  }
  constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
  // The three numbers are read before one failed() test. exit_at is at least 0 because it indexes
  // the V-blank list; skip_from may be negative.
  intro.soundCommand = static_cast<int>(root["sound_command"].toInt(kIntMin, kIntMax));
  intro.skipFrom = static_cast<int>(root["skip_from"].toInt(kIntMin, kIntMax));
  intro.exitAt = static_cast<int>(root["exit_at"].toInt(0, kIntMax));
  if (doc.failed()) return false;

  // Palettes are read before frames, because a frame names its palette by index into this list.
  const JsonRef palettes = root["palettes"];
  if (!palettes.requireArray()) return false;
  for (const JsonRef& palette : palettes.elements()) {
    if (!palette.requireArray(kCramWords)) return false;
    std::array<uint16_t, 64> words{};
    for (size_t i = 0; i < kCramWords; ++i) {
      words[i] = static_cast<uint16_t>(palette[i].toInt(0, 0xFFFF));
    }
    intro.palettes.push_back(words);
  }
  if (doc.failed()) return false;

  const JsonRef frames = root["frames"];
  if (!frames.requireArray()) return false;
  for (const JsonRef& value : frames.elements()) {
    Intro::Frame frame;
    const int64_t palette = value["palette"].toInt();
    if (doc.failed()) return false;
    // The index is checked against the palettes already read; a failure is recorded on the
    // document with this key.
    if (palette < 0 || palette >= static_cast<int64_t>(intro.palettes.size())) {
      doc.fail("a frame's palette");
      return false;
    }
    frame.palette = static_cast<int>(palette);
    const JsonRef sprites = value["sprites"];
    if (!sprites.requireArray()) return false;
    for (const JsonRef& s : sprites.elements()) {
      render::Sprite sprite;
      if (!readSprite(s, sprite)) return false;
      frame.sprites.push_back(sprite);
    }
    // The list never passes its limit, so a huge repeat cannot ask for gigabytes.
    const int64_t repeat = value["repeat"].toInt(0, kIntMax);
    if (doc.failed()) return false;
    // The limit is tested before inserting, so the list is never grown past kIntroMaxVblanks.
    if (static_cast<int64_t>(intro.vblanks.size()) + repeat > kIntroMaxVblanks) {
      doc.fail("the V-blank list passes " + std::to_string(kIntroMaxVblanks) + " V-blanks");
      return false;
    }
    // The V-blank list maps each V-blank to a frame index. Frames with repeats 3 and 2 give [0, 0,
    // 0, 1, 1]. A repeat of 0 keeps the frame but never shows it.
    intro.vblanks.insert(intro.vblanks.end(), static_cast<size_t>(repeat),
                         static_cast<int>(intro.frames.size()));
    intro.frames.push_back(std::move(frame));
  }
  return !doc.failed();
}

// One of the texts' numbers used in pixel arithmetic, within the limit.
int textNumber(const JsonRef& value, int64_t fallback) {
  // A null value takes the fallback unchecked (for example -1 for x or to); any other value must
  // lie within ±kIntroTextNumberLimit.
  if (value.isNull()) return static_cast<int>(fallback);
  return static_cast<int>(value.toInt(-kIntroTextNumberLimit, kIntroTextNumberLimit));
}

// A number that is not finite, or too large, records a failure on the value and returns the
// fallback; readTexts then sees the document failed.
double waveNumber(const JsonRef& value, double fallback) {
  const double number = value.numberOr(fallback);
  if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(kIntroTextNumberLimit)) {
    value.fail("out of range");
    return fallback;
  }
  return number;
}

bool readTexts(JsonDoc& doc, std::vector<IntroText>& texts) {
  const JsonRef list = doc.root()["texts"];
  if (!list.requireArray()) return false;
  for (const JsonRef& value : list.elements()) {
    if (!value.requireObject()) return false;
    IntroText text;
    text.text = value["text"].toString();
    // Only "small" picks the small font; an absent font counts as "screens".
    text.small = value["font"].stringOr("screens") == "small";
    // An x of -1 asks drawIntroText to centre the text, and a to of -1 leaves the text shown to
    // the end.
    text.x = textNumber(value["x"], -1);
    text.y = textNumber(value["y"], 0);
    text.from = textNumber(value["from"], 0);
    text.to = textNumber(value["to"], -1);
    text.fadeIn = textNumber(value["fade_in"], 0);
    text.reveal = textNumber(value["reveal"], 0);
    const JsonRef colours = value["colours"];
    // An absent, null or empty colours array keeps IntroText's own default colours.
    if (colours.exists() && !colours.isNull()) {
      if (!colours.requireArray()) return false;
      if (colours.size() > 0) {
        text.colours.clear();
        for (const JsonRef& c : colours.elements()) text.colours.push_back(parseColour(c));
      }
    }
    if (value.has("outline")) text.outline = parseColour(value["outline"]);
    if (value.has("shadow")) text.shadow = parseColour(value["shadow"]);
    if (value.has("shine")) {
      const JsonRef shine = value["shine"];
      if (!shine.requireObject()) return false;
      text.shineWidth = textNumber(shine["width"], 0);
      // Kept at least 1, because drawIntroText divides by it and takes t % period.
      text.shinePeriod = std::max(1, textNumber(shine["period"], 60));
      if (shine.has("colour")) text.shineColour = parseColour(shine["colour"]);
    }
    if (value.has("wave")) {
      const JsonRef wave = value["wave"];
      if (!wave.requireObject()) return false;
      text.waveAmplitude = waveNumber(wave["amplitude"], 0);
      text.waveSpeed = waveNumber(wave["speed"], 0.1);
      text.wavePhase = waveNumber(wave["phase"], 0.5);
    }
    // A failure in any field of this text drops it and ends the read.
    if (doc.failed()) return false;
    texts.push_back(std::move(text));
  }
  return !doc.failed();
}

// The hold and the texts of overlays.json; a failure drops the texts (a hold already inserted
// stays).
void readOverlays(const std::filesystem::path& path, Intro& intro) {
  std::optional<JsonDoc> doc = readJsonFile(path);
  // A file that cannot be read gives no hold and no texts, and nothing is logged here.
  if (!doc) return;
  const auto refuse = [&] {
    intro.texts.clear();
    logMessage(kLogError, "%s: %s (no overlays)", path.string().c_str(),
               doc->firstFailure().c_str());
  };
  JsonRef root = doc->root();
  if (!root.requireObject()) return refuse();
  // A negative hold_ms counts as 0.
  const double holdMs = std::max(root["hold_ms"].numberOr(0), 0.0);
  if (doc->failed()) return refuse();
  // A hold that would take the list past its limit (or past any count) is refused whole.
  const double held = holdMs * kIntroVblanksPerSecond / 1000.0;
  // The negated test also refuses NaN and infinity, which pass through std::max, and it keeps
  // lround's argument bounded. A hold_ms of 1000 gives kIntroVblanksPerSecond V-blanks.
  if (!(holdMs <= kHoldMsLimit) ||
      intro.length() + std::lround(held) > static_cast<long>(kIntroMaxVblanks)) {
    doc->fail("the hold passes " + std::to_string(kIntroMaxVblanks) + " V-blanks");
    return refuse();
  }
  const long hold = std::lround(held);
  const int exitFrame = intro.vblanks[size_t(intro.exitAt)];
  // The hold repeats the exit frame right after exitAt and moves exitAt to its last copy, so the
  // picture freezes there and a skip lands at the end of the hold. [0, 0, 1, 1, 2] with exitAt 3
  // and a hold of 2 becomes [0, 0, 1, 1, 1, 1, 2] with exitAt 5.
  intro.vblanks.insert(intro.vblanks.begin() + intro.exitAt + 1, size_t(hold), exitFrame);
  intro.exitAt += static_cast<int>(hold);
  if (!readTexts(*doc, intro.texts)) return refuse();
}

// Channel by channel old + (new - old) x fraction, rounded, opaque.
uint32_t mixColour(uint32_t from, uint32_t to, double fraction) {
  // The shifts 0, 8 and 16 cover blue, green and red; alpha comes from neither input. The clamp
  // covers fractions outside 0 to 1. Mixing blue 0 towards 255 at 0.5 gives lround(127.5) = 128.
  uint32_t result = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = static_cast<double>((from >> shift) & 0xFFu);
    const double b = static_cast<double>((to >> shift) & 0xFFu);
    const long channel = std::lround(a + (b - a) * fraction);
    result |= static_cast<uint32_t>(std::clamp(channel, 0L, 255L)) << shift;
  }
  return result;
}

// Which pixels of one glyph drawn alone in its font are set: 8 x height, row by row.
// The glyphs are at most 8 x 16 pixels.
constexpr int kGlyphHeightMax = 16;
using GlyphMask = std::array<uint8_t, 8 * kGlyphHeightMax>;

// Which pixels of an 8 x height cell the art's glyph for the byte sets (row by row), drawn into a
// picture kept for it from one glyph to the next.
GlyphMask glyphMask(const MenuArt& art, char byte, bool small, int height) {
  // A scratch picture kept per thread and cleared on each call, so one glyph's pixels never reach
  // the next mask.
  thread_local ArgbImage glyph;
  glyph.width = 8;
  glyph.height = height;
  glyph.pixels.assign(size_t(8 * height), 0u);
  const std::string_view text(&byte, 1);
  if (small) {
    art.drawSmallText(glyph, 0, 0, text, false);
  } else {
    art.drawText(glyph, 0, 0, text, false);
  }
  GlyphMask mask{};
  for (size_t i = 0; i < glyph.pixels.size() && i < mask.size(); ++i)
    mask[i] = (glyph.pixels[i] >> 24) != 0 ? 1 : 0;
  return mask;
}

// Positions are int64_t because x0 + 8 x i and the wave can leave int range; they are clamped only
// when a pixel is blended.
struct PlacedGlyph {
  int64_t x = 0;
  int64_t y = 0;
  double weight = 0;
  GlyphMask mask{};
};

int clampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

std::optional<JsonDoc> readJsonFile(const std::filesystem::path& path) {
  return JsonDoc::read(path);
}

// Only "#RRGGBB" is accepted, and the result is opaque. Any other value records a failure and
// gives 0, which drawIntroText also reads as "no outline" or "no shadow".
uint32_t parseColour(const JsonRef& value) {
  if (value.isString()) {
    const std::string text = value.toString();
    if (text.size() == 7 && text[0] == '#') {
      uint32_t rgb = 0;
      for (size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
          digit = uint32_t(c - '0');
        } else if (c >= 'a' && c <= 'f') {
          digit = uint32_t(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
          digit = uint32_t(c - 'A' + 10);
        } else {
          break;
        }
        rgb = rgb * 16 + digit;
      }
      return 0xFF000000u | rgb;
    }
    value.fail("a colour is \"#RRGGBB\": " + text);
    return 0;
  }
  value.fail("a colour is \"#RRGGBB\": " + (value.exists() ? value.raw()->dump() : std::string()));
  return 0;
}

std::optional<Intro> loadIntro(const std::filesystem::path& dataRoot) {
  const std::filesystem::path folder = dataRoot / "assets" / "intro";
  const std::filesystem::path jsonPath = folder / "intro.json";
  std::optional<JsonDoc> doc = readJsonFile(jsonPath);
  if (!doc) return std::nullopt;
  // Hands the document's recorded failures to check() and gives no intro.
  const auto refuse = [&]() -> std::optional<Intro> {
    doc->check();
    return std::nullopt;
  };

  Intro intro;
  JsonRef root = doc->root();
  if (!root.requireObject() || !root["patterns"].requireObject()) return refuse();
  // A negative first slot lies outside the format: refused with its key.
  const int64_t first = root["patterns"]["first"].toInt(0, render::kPatternCount);
  const int64_t count = root["patterns"]["count"].toInt(0, render::kPatternCount);
  if (doc->failed()) return refuse();
  // Keeps the copy below, which starts at slot first, 64 entries a pattern, within the pattern
  // count.
  if (first + count > render::kPatternCount) return std::nullopt;
  std::optional<PatternSheet> sheet = loadPatternSheet(folder / "patterns.png", int(count));
  if (!sheet) return std::nullopt;
  std::copy(sheet->begin(), sheet->end(),
            intro.scene.patterns.begin() + static_cast<ptrdiff_t>(first * 64));
  intro.scene.width = kIntroWidth;
  intro.scene.height = kIntroHeight;

  if (!readSequence(*doc, intro)) return refuse();
  // nextFrame and readOverlays index vblanks[exitAt], so the list needs at least one V-blank and
  // exitAt inside it.
  if (intro.vblanks.empty() || intro.exitAt >= intro.length()) {
    logMessage(kLogError, "%s: no frames, or exit_at past them", jsonPath.string().c_str());
    return std::nullopt;
  }
  // Overlays come last and are optional: their failure leaves the loaded intro as it is.
  readOverlays(folder / "overlays.json", intro);
  return intro;
}

// With skipFrom 100, exitAt 300 and length 400: leave at 50 gives 400 (the end), leave at 150
// gives 300, leave at 350 gives 351; skip at 150 gives 300, skip at 50 gives 51.
int Intro::nextFrame(int index, bool skipPressed, bool leave) const {
  if (leave) return index < skipFrom ? length() : std::max(exitAt, index + 1);
  if (skipPressed && skipFrom <= index && index < exitAt) return exitAt;
  return index + 1;
}

render::Frame Intro::frame(int index) {
  render::Frame picture;
  frame(index, picture);
  return picture;
}

void Intro::frame(int index, render::Frame& picture) {
  const int n = length();
  // Any index is clamped into the list, so an index past the end keeps showing the last V-blank.
  // With an empty list, the scene is rasterised as it stands.
  const int clamped = n == 0 ? 0 : std::clamp(index, 0, n - 1);
  if (n > 0) {
    const Frame& shown = frames[size_t(vblanks[size_t(clamped)])];
    const std::array<uint16_t, 64>& palette = palettes[size_t(shown.palette)];
    // Each V-blank rewrites the shared scene's colour words (masked with 0x0EEE) and sprites; the
    // planes and patterns stay as loaded. This is why frame is not const.
    for (size_t i = 0; i < kCramWords; ++i) scene.cram[i] = palette[i] & 0x0EEE;
    scene.sprites = shown.sprites;
  }
  rasteriseScene(scene, picture);
}

void Intro::drawOverlays(ArgbImage& picture, int index, const MenuArt& art) const {
  int level = 16;
  // The level stays 16 up to exitAt, then falls linearly to 0 at the last V-blank. With length 400
  // and exitAt 300, span is 99; index 350 gives 16 x 49 / 99 = 7.
  if (index > exitAt) {
    const int64_t span = int64_t{length()} - 1 - exitAt;
    if (span > 0) {
      const int64_t above = 16 * (int64_t{length()} - 1 - index);
      // Floor division; past the end the level is 0.
      level = static_cast<int>(std::max<int64_t>(0, above < 0 ? -1 : above / span));
    }
  }
  for (const IntroText& text : texts) {
    // A text shows from `from` to `to` inclusive; a negative `to` leaves it open.
    if (text.from <= index && (text.to < 0 || text.to >= index)) {
      drawIntroText(picture, text, index, level, art);
    }
  }
}

void drawIntroText(ArgbImage& picture, const IntroText& text, int index, int level,
                   const MenuArt& art) {
  const int64_t n = static_cast<int64_t>(text.text.size());
  const int h = text.small ? 8 : 16;
  const int64_t t = int64_t{index} - text.from;
  // Each byte is one glyph 8 pixels wide; 10 bytes centred in 320 pixels start at x 120.
  const int64_t x0 = text.x >= 0 ? int64_t{text.x} : (int64_t{picture.width} - 8 * n) / 2;
  double a = level / 16.0;
  // The fade ramps over fadeIn V-blanks from `from`; with fadeIn 8, t = 3 gives half the level.
  if (text.fadeIn > 0) a *= std::min(double(t + 1) / double(text.fadeIn), 1.0);

  // Glyph i as it stands at this index, or nothing for a space or a letter not shown yet. The
  // glyphs are placed again for each layer rather than kept.
  const auto placed = [&](int64_t i) -> std::optional<PlacedGlyph> {
    const char byte = text.text[size_t(i)];
    double weight = a;
    if (text.reveal > 0) {
      // Glyph i starts at t = reveal x i - 1 and ramps over 4 V-blanks; with reveal 2, glyph 3 at
      // t = 7 has weight (8 - 6) / 4 = 0.5.
      weight = a * std::clamp(double(t + 1 - int64_t{text.reveal} * i) / 4.0, 0.0, 1.0);
    }
    if (byte == ' ' || weight <= 0) return std::nullopt;
    PlacedGlyph glyph;
    glyph.x = x0 + 8 * i;
    glyph.y = text.y;
    if (text.waveAmplitude != 0) {
      // The wave's phase shifts with each glyph's index, so the glyphs bob out of step.
      glyph.y += std::lround(std::sin(text.waveSpeed * double(t) + text.wavePhase * double(i)) *
                             text.waveAmplitude);
    }
    glyph.weight = weight;
    glyph.mask = glyphMask(art, byte, text.small, h);
    return glyph;
  };
  const auto forEachGlyph = [&](auto&& each) {
    for (int64_t i = 0; i < n; ++i) {
      if (const std::optional<PlacedGlyph> glyph = placed(i)) each(*glyph);
    }
  };
  // Pixels outside the cell count as unset, so the outline can test neighbours past the edge.
  const auto set = [h](const PlacedGlyph& g, int px, int py) {
    return px >= 0 && px < 8 && py >= 0 && py < h && g.mask[size_t(py * 8 + px)] != 0;
  };
  const auto blend = [&](int64_t x, int64_t y, uint32_t colour, double weight) {
    blendPixel(picture, clampToInt(x), clampToInt(y), colour, weight);
  };

  // Layers are drawn as shadow, then outline, then body, each blended over the one before. The
  // shadow sits one pixel right and down. A colour of 0 turns a layer off.
  if (text.shadow != 0) {
    forEachGlyph([&](const PlacedGlyph& g) {
      for (int py = 0; py < h; ++py) {
        for (int px = 0; px < 8; ++px) {
          if (set(g, px, py)) blend(g.x + px + 1, g.y + py + 1, text.shadow, g.weight);
        }
      }
    });
  }
  if (text.outline != 0) {
    forEachGlyph([&](const PlacedGlyph& g) {
      // Scans a one-pixel ring beyond the cell and marks each unset pixel that has any of its
      // eight neighbours set.
      for (int py = -1; py <= h; ++py) {
        for (int px = -1; px <= 8; ++px) {
          if (set(g, px, py)) continue;
          bool edge = false;
          for (int dy = -1; dy <= 1 && !edge; ++dy) {
            for (int dx = -1; dx <= 1 && !edge; ++dx) {
              edge = (dx != 0 || dy != 0) && set(g, px + dx, py + dy);
            }
          }
          if (edge) blend(g.x + px, g.y + py, text.outline, g.weight);
        }
      }
    });
  }

  const double w = text.shineWidth;
  const int64_t period = std::max(1, text.shinePeriod);
  // Over one period the shine's centre s runs from -w to w + 8n + h. With period 60, w 10, n 4 and
  // h 16, the run is 68, and t = 30 gives s = 30 x 68 / 60 - 10 = 24.
  const double s = double(t % period) * (2 * w + 8 * double(n) + h) / double(period) - w;
  const size_t c = text.colours.size();
  std::array<uint32_t, kGlyphHeightMax> rowColours;
  rowColours.fill(0xFFFFFFFFu);
  for (int r = 0; r < h && c > 0; ++r) {
    // Row r maps to g between 0 and c - 1, mixing the two nearest colours; h - 1 is never 0. With
    // two colours and h 16, row 15 gets colours[1] opaque. With no colours, every row stays white.
    const double g = double(c - 1) * r / double(h - 1);
    const size_t j = std::min(c - 1, static_cast<size_t>(std::floor(g)));
    rowColours[size_t(r)] = j + 1 < c
                                ? mixColour(text.colours[j], text.colours[j + 1], g - double(j))
                                : (text.colours[j] | 0xFF000000u);
  }
  forEachGlyph([&](const PlacedGlyph& g) {
    for (int r = 0; r < h; ++r) {
      for (int px = 0; px < 8; ++px) {
        if (!set(g, px, r)) continue;
        uint32_t colour = rowColours[size_t(r)];
        if (w > 0) {
          // d adds the rows counted from the bottom to the column, so the shine band slants. f
          // peaks at 1 where d = s and reaches 0 where |d - s| = w / 2.
          const double d = double(g.x + px - x0) + double(h - 1 - r);
          const double f = 1 - 2 * std::fabs(d - s) / w;
          if (f > 0) colour = mixColour(colour, text.shineColour, f);
        }
        blend(g.x + px, g.y + r, colour, g.weight);
      }
    }
  });
}

void blendPixel(ArgbImage& image, int x, int y, uint32_t colour, double weight) {
  // The negated test rejects a weight of 0, a negative weight and NaN; above 1 it is capped.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || !(weight > 0)) return;
  uint32_t& pixel = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
  pixel = mixColour(pixel, colour, std::min(weight, 1.0));
}

}  // namespace ui
