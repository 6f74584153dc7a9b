// The menu art's loader and its drawing: tall and small text, the 9-slice parchment box, the
// selection bar, rules, the speaker icon, the volume gauge and framed thumbnails.
#include "ui/menu_art.h"

#include <algorithm>
#include <vector>

#include "core/cells.h"
#include "core/log.h"
#include "core/scene.h"
#include "render/sprites.h"
#include "render/text_screens.h"

namespace ui {

namespace {

// The exported pictures the art is taken from.
constexpr uint32_t kParchmentBlock = 0x071804;
constexpr uint32_t kCreditsFontBlock = 0x0671C4;
// The credits' character table: the small font's pattern of each character from 20h on.
constexpr uint32_t kCreditsGlyphCodes = 0x013620;
// The code menu's sprite bank list, whose frames 17h to 19h are its box's left end, middle and
// right end, and the two colour lines its sprites are drawn with.
constexpr uint32_t kMenuBankList = 0x0680EC;
constexpr int kFirstBarFrame = 0x17;
constexpr uint32_t kFrontEndLine2 = 0x0139F2;
constexpr uint32_t kCodeMenuSpriteLine = 0x013A12;

// The screens' font must hold every glyph the glyph table names (144 patterns at least).
constexpr size_t kScreensFontPatterns = 144;
// The glyphs whose pixels give the text colour (a to z), and the parchment's middle cells whose
// pixels give its background colour.
constexpr size_t kTextColourPatterns = 26;
constexpr int kMiddleFirstRow = 8;
constexpr int kMiddleLastRow = 15;
constexpr int kMiddleFirstColumn = 12;
constexpr int kMiddleLastColumn = 27;
// Boxes keep three cells of the parchment's edge on each side and repeat its middle.
constexpr int kBoxEdgeCells = 3;
// The credits' font's patterns of the digits 0 to 9.
constexpr int kCreditsDigit0 = 27;
// A glyph the glyph table gives for characters the screens' font does not show.
constexpr int kNoGlyph = 30;
constexpr int kGlyphBottom = 40;

constexpr const char* kMissingArt =
    "the pause menu's art: the parchment 071804, the credits' font 0671C4 or the screens' font "
    "is missing";

// The accented letters the screens' font shows, by Unicode code point.
struct AccentedCode {
  unsigned codePoint;
  unsigned code;
};
constexpr AccentedCode kAccentedCodes[] = {
    {0xE9, 130}, {0xE8, 138}, {0xEA, 136}, {0xE0, 133}, {0xE2, 131}, {0xD1, 165}, {0xA1, 173},
    {0xE7, 135}, {0xF4, 147}, {0xF9, 151}, {0xFC, 129}, {0xE4, 132}, {0xF6, 148}, {0xE1, 160},
    {0xED, 161}, {0xF3, 162}, {0xFA, 163}, {0xF1, 165}, {0xBF, 168},
};

constexpr std::array<uint8_t, 8> kSoundIcon = {0x10, 0x32, 0xF1, 0xF2, 0xF1, 0xF2, 0x30, 0x10};
constexpr std::array<uint8_t, 8> kMutedIcon = {0x10, 0x30, 0xF5, 0xF2, 0xF5, 0xF0, 0x30, 0x10};

uint32_t channel(uint32_t colour, int shift) {
  return (colour >> shift) & 0xFF;
}

// Per channel (a x first + b x second) >> 8, opaque.
uint32_t mix(uint32_t first, int a, uint32_t second, int b) {
  uint32_t result = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const uint32_t value =
        (uint32_t(a) * channel(first, shift) + uint32_t(b) * channel(second, shift)) >> 8;
    result |= (value & 0xFF) << shift;
  }
  return result;
}

size_t patternCount(const PatternSheet& sheet) {
  return sheet.size() / kPatternBytes;
}

const uint8_t* patternOf(const PatternSheet& sheet, size_t index) {
  return index < patternCount(sheet) ? sheet.data() + index * kPatternBytes : nullptr;
}

// The most frequent value among the counts from `first` on; the lowest on a tie, 0 when none.
size_t mostFrequent(const std::array<uint64_t, 16>& counts, size_t first) {
  size_t best = 0;
  uint64_t bestCount = 0;
  for (size_t value = first; value < counts.size(); ++value) {
    if (counts[value] > bestCount) {
      best = value;
      bestCount = counts[value];
    }
  }
  return best;
}

void fill(ArgbImage& image, int x, int y, int width, int height, uint32_t colour) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min<int64_t>(int64_t(x) + width, image.width);
  const int bottom = std::min<int64_t>(int64_t(y) + height, image.height);
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) {
      const size_t index = size_t(row) * size_t(image.width) + size_t(column);
      if (index < image.pixels.size()) image.pixels[index] = colour;
    }
  }
}

// Hands each code of the UTF-8 text in the screens' font to `each`: ASCII as it is, the accented
// letters the font shows as their codes, other Latin-1 letters as plain capitals; anything else
// is skipped.
template <typename Each>
void forEachScreenCode(std::string_view text, Each&& each) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      each(unsigned{byte});
      ++i;
      continue;
    }
    const auto next = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (byte >= 0xC0 && byte < 0xE0 && (next & 0xC0) == 0x80) {
      const unsigned codePoint = (byte & 0x1Fu) << 6 | (next & 0x3Fu);
      const AccentedCode* accented =
          std::find_if(std::begin(kAccentedCodes), std::end(kAccentedCodes),
                       [codePoint](const AccentedCode& a) { return a.codePoint == codePoint; });
      if (accented != std::end(kAccentedCodes)) {
        each(accented->code);
      } else {
        forEachFolded(text.substr(i, 2), [&each](char c) { each(unsigned{uint8_t(c)}); });
      }
      i += 2;
      continue;
    }
    ++i;
    while (i < n && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
}

// The frame's patterns of the scene drawn into a transparent image, column by column.
ArgbImage framePicture(const render::Scene& scene, const render::SpriteFrame& frame,
                       const std::array<uint32_t, 64>& palette) {
  ArgbImage image;
  image.width = std::max(frame.width, 0) * 8;
  image.height = std::max(frame.height, 0) * 8;
  image.pixels.assign(size_t(image.width) * size_t(image.height), 0u);
  const uint32_t* line = palette.data() + 16 * (frame.attributes & 3);
  for (int c = 0; c < frame.width; ++c) {
    for (int r = 0; r < frame.height; ++r) {
      const int64_t pattern = int64_t(frame.first) + int64_t(c) * frame.height + r;
      if (pattern < 0 || pattern >= render::kPatternCount) continue;
      blitPattern(image, 8 * c, 8 * r, scene.patterns.data() + size_t(pattern) * kPatternBytes,
                  line, false, false, nullptr);
    }
  }
  return image;
}

}  // namespace

std::optional<MenuArt> loadMenuArt(const sim::RomView& rom,
                                   const std::map<uint32_t, Picture>& pictures,
                                   const PatternSheet& portraitPatterns) {
  const auto parchment = pictures.find(kParchmentBlock);
  const auto creditsFont = pictures.find(kCreditsFontBlock);
  if (parchment == pictures.end() || creditsFont == pictures.end() ||
      patternCount(portraitPatterns) < kScreensFontPatterns) {
    logMessage(kLogError, "%s", kMissingArt);
    return std::nullopt;
  }
  // The background colour is read from the parchment's middle cells and boxes repeat the cells
  // between its edges, so a parchment smaller than that middle, or one whose cell words stop
  // before its end, cannot make boxes.
  const Picture& sheet = parchment->second;
  if (sheet.width <= kMiddleLastColumn || sheet.height <= kMiddleLastRow ||
      sheet.names.size() < size_t(sheet.width) * size_t(sheet.height)) {
    logMessage(kLogError, "%s", kMissingArt);
    return std::nullopt;
  }

  MenuArt art;
  art.parchment = &sheet;
  art.creditsFont = &creditsFont->second;
  art.screensFont = portraitPatterns;
  for (size_t i = 0; i < art.colours.size(); ++i)
    art.colours[i] = cramToArgb(sheet.palette[i] & 0x0EEE);
  for (size_t i = 0; i < art.glyphCodes.size(); ++i)
    art.glyphCodes[i] = uint8_t(rom.readByte(kCreditsGlyphCodes + uint32_t(i)));

  std::array<uint64_t, 16> counts{};
  for (size_t i = 0; i < kTextColourPatterns * kPatternBytes; ++i)
    ++counts[art.screensFont[i] & 0x0F];
  art.textColour = art.colours[mostFrequent(counts, 1)];

  counts.fill(0);
  for (int row = kMiddleFirstRow; row <= kMiddleLastRow; ++row) {
    for (int column = kMiddleFirstColumn; column <= kMiddleLastColumn; ++column) {
      const std::optional<uint16_t> word = pictureName(sheet, column, row);
      if (!word) continue;
      const uint8_t* pattern = patternOf(sheet.patterns, decodeCell(*word).pattern);
      if (pattern == nullptr) continue;
      for (size_t p = 0; p < kPatternBytes; ++p) ++counts[pattern[p] & 0x0F];
    }
  }
  const uint32_t background = art.colours[mostFrequent(counts, 0)];
  art.dimColour = mix(art.textColour, 110, background, 146);

  render::Scene scene;
  std::optional<render::SpriteBank> bank;
  {
    sim::RomReadScope scope(rom);
    bank = render::loadSpriteBankList(scene, rom, pictures, kMenuBankList, 0);
    if (!bank || bank->frames.size() < size_t(kFirstBarFrame + 3) || rom.readFailed()) {
      logMessage(
          kLogError,
          "the pause menu's art: the code menu's box (0680EC frames 17h - 19h) did not load");
      return std::nullopt;
    }
  }
  std::array<uint32_t, 64> palette{};
  std::copy(art.colours.begin(), art.colours.end(), palette.begin());
  std::copy(art.colours.begin(), art.colours.end(), palette.begin() + 16);
  for (uint32_t i = 0; i < 16; ++i) {
    palette[32 + i] = cramToArgb(uint16_t(rom.readWord(kFrontEndLine2 + 2 * i) & 0x0EEE));
    palette[48 + i] = cramToArgb(uint16_t(rom.readWord(kCodeMenuSpriteLine + 2 * i) & 0x0EEE));
  }
  for (size_t piece = 0; piece < art.bars.size(); ++piece)
    art.bars[piece] = framePicture(scene, bank->frames[kFirstBarFrame + piece], palette);
  art.barLift = 3;
  return art;
}

int MenuArt::drawText(ArgbImage& image, int x, int y, std::string_view text, bool dimmed) const {
  std::array<uint32_t, 16> palette = colours;
  uint32_t one = textColour;
  if (dimmed) {
    for (uint32_t& colour : palette) colour = mix(colour, 90, dimColour, 166);
    one = dimColour;
  }
  int penX = x;
  forEachScreenCode(text, [&](unsigned code) {
    const int glyph = render::glyphIndex(code);
    const auto extra = code < 0x80 ? kExtraGlyphs.find(char(code)) : kExtraGlyphs.end();
    if (code >= '0' && code <= '9') {
      if (creditsFont != nullptr) {
        blitPattern(image, penX, y + 1,
                    patternOf(creditsFont->patterns, size_t(kCreditsDigit0) + (code - '0')),
                    nullptr, false, false, &one);
      }
    } else if (code == ' ') {
    } else if (extra != kExtraGlyphs.end() && (glyph < 0 || glyph == kNoGlyph)) {
      blitGlyphRows(image, penX, y + 1, extra->second, one);
    } else if (glyph >= 0 && glyph != kNoGlyph) {
      const uint8_t* top = patternOf(screensFont, size_t(glyph));
      const uint8_t* bottom = patternOf(screensFont, size_t(glyph) + kGlyphBottom);
      if (bottom != nullptr) {
        blitPattern(image, penX, y, top, palette.data(), false, false, nullptr);
        blitPattern(image, penX, y + 8, bottom, palette.data(), false, false, nullptr);
      }
    }
    penX += 8;
  });
  return penX - x;
}

int MenuArt::drawSmallText(ArgbImage& image, int x, int y, std::string_view text,
                           bool dimmed) const {
  const uint32_t one = dimmed ? dimColour : textColour;
  int penX = x;
  forEachFolded(text, [&](char c) {
    const auto extra = kExtraGlyphs.find(c);
    const auto byte = static_cast<unsigned char>(c);
    if (extra != kExtraGlyphs.end()) {
      blitGlyphRows(image, penX, y, extra->second, one);
    } else if (byte >= 0x21 && byte <= 0x5F && creditsFont != nullptr) {
      size_t pattern = 0;
      if (byte >= '0' && byte <= '9') {
        pattern = size_t(kCreditsDigit0) + (byte - '0');
      } else {
        pattern = glyphCodes[byte - 0x20];
      }
      if (pattern != 0)
        blitPattern(image, penX, y, patternOf(creditsFont->patterns, pattern), nullptr, false,
                    false, &one);
    }
    penX += 8;
  });
  return penX - x;
}

Rect MenuArt::drawBox(ArgbImage& image, int x, int y, int widthCells, int heightCells) const {
  const Rect inner{x + 16, y + 16, 8 * widthCells - 32, 8 * heightCells - 40};
  if (parchment == nullptr) return inner;
  const int w = parchment->width;
  const int h = parchment->height;
  // The parchment's cell for the box's cell: the three edge cells whole, the middle repeated.
  const auto source = [](int index, int boxCells, int parchmentCells) -> int {
    if (index < kBoxEdgeCells) return index;
    if (index < boxCells - kBoxEdgeCells) {
      const int middle = parchmentCells - 2 * kBoxEdgeCells;
      if (middle <= 0) return -1;
      return (index - kBoxEdgeCells) % middle + kBoxEdgeCells;
    }
    return index + parchmentCells - boxCells;
  };
  for (int i = 0; i < heightCells; ++i) {
    const int row = source(i, heightCells, h);
    for (int j = 0; j < widthCells; ++j) {
      const int column = source(j, widthCells, w);
      if (row < 0 || column < 0) continue;
      const std::optional<uint16_t> word = pictureName(*parchment, column, row);
      if (!word) continue;
      const Cell cell = decodeCell(*word);
      blitPattern(image, x + 8 * j, y + 8 * i, patternOf(parchment->patterns, cell.pattern),
                  colours.data(), cell.hflip != 0, cell.vflip != 0, nullptr);
    }
  }
  return inner;
}

void MenuArt::drawBar(ArgbImage& image, int centreX, int y, int width) const {
  const auto copy = [&image, y](const ArgbImage& piece, int x) {
    for (int r = 0; r < piece.height; ++r) {
      for (int c = 0; c < piece.width; ++c) {
        const size_t index = size_t(r) * size_t(piece.width) + size_t(c);
        if (index >= piece.pixels.size() || (piece.pixels[index] >> 24) == 0) continue;
        const int px = x + c;
        const int py = y + r;
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        const size_t target = size_t(py) * size_t(image.width) + size_t(px);
        if (target < image.pixels.size()) image.pixels[target] = piece.pixels[index];
      }
    }
  };
  const int left = centreX - width / 2;
  copy(bars[0], left);
  if (width >= 24) {
    for (int k = 0; k < width / 8 - 2; ++k) copy(bars[1], left + 8 + 8 * k);
  }
  copy(bars[1], centreX + width / 2 - 16);
  copy(bars[2], centreX + width / 2 - 8);
}

void MenuArt::drawRule(ArgbImage& image, int x, int y, int length) const {
  fill(image, x, y, length, 1, dimColour);
}

void MenuArt::drawSpeaker(ArgbImage& image, int x, int y, bool muted, bool dimmed) const {
  blitGlyphRows(image, x, y, muted ? kMutedIcon : kSoundIcon, dimmed ? dimColour : textColour);
}

void MenuArt::drawVolume(ArgbImage& image, int x, int y, int level, int bars, bool dimmed) const {
  const uint32_t lit = dimmed ? dimColour : textColour;
  const uint32_t faint = mix(dimColour, 70, colours[1], 186);
  const int divisor = bars < 3 ? 1 : bars - 1;
  for (int i = 0; i < bars; ++i) {
    const int e = 6 * i / divisor;
    fill(image, x + 4 * i, y + 6 - e, 2, e + 2, i < level ? lit : faint);
  }
}

void MenuArt::drawThumbnail(ArgbImage& image, int x, int y,
                            const std::optional<ArgbImage>& thumbnail, int width,
                            int height) const {
  fill(image, x - 1, y - 1, width + 2, 1, textColour);
  fill(image, x - 1, y + height, width + 2, 1, textColour);
  fill(image, x - 1, y, 1, height, textColour);
  fill(image, x + width, y, 1, height, textColour);
  if (thumbnail && thumbnail->width == width && thumbnail->height == height &&
      thumbnail->pixels.size() >= size_t(width) * size_t(height)) {
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c)
        fill(image, x + c, y + r, 1, 1, thumbnail->pixels[size_t(r) * size_t(width) + size_t(c)]);
    }
  } else {
    fill(image, x, y, width, height, mix(dimColour, 60, 0, 0));
  }
}

}  // namespace ui
