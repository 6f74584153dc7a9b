// Sprite banks, art streaming, the sprite attribute table and the game picture. A bank is cut out
// of exported pictures by the ROM's selection lists into the pattern table; the sprite calls of a
// tick become attribute table entries (frames over 4 x 4 cells in pieces) and then the scene's
// sprites, as the console's video chip read them.
#include "render/sprites.h"

#include <algorithm>
#include <cstring>

#include "app/data.h"
#include "core/log.h"
#include "core/world.h"
#include "render/area_scene.h"
#include "render/pad_hints.h"
#include "sim/animation.h"

namespace render {

namespace {

// The hero's frames are 3 x 3 cells; the two expressions have their own first two frames.
constexpr int kHeroFramePatterns = 9;
constexpr int kExpressionOneFrames = 28;
constexpr int kExpressionTwoFrames = 38;
// The objects: frame 2 of the area's bank starts the 2 x 2 object slots; at most 31 are streamed.
constexpr size_t kFirstObjectSlot = 2;
constexpr int64_t kLastObjectSlot = 30;
constexpr int kObjectPatterns = 4;
// The object records lie in console RAM from FFAC62h, 16 bytes each; an address in the list
// counts when it lies inside the block.
constexpr uint32_t kObjectRecords = 0xFFFFAC62;
constexpr uint32_t kObjectsLow = 0xFFFFAC53;
constexpr uint32_t kObjectsHigh = 0xFFFFB041;
constexpr int64_t kObjectRecordBytes = 16;
constexpr size_t kObjectGraphicOffset = 6;
// The starting area, where the pad hints are drawn.
constexpr int64_t kPadHintArea = 21;
// Sprite coordinates are screen positions plus 128.
constexpr int kSpriteOrigin = 128;

constexpr size_t kBankEntryBytes = 8;

// The frame lists of the banks whose pictures were made, handed to the next pictures' banks, so
// that a steady stream of pictures allocates nothing for its banks. A picture holds a few banks
// at once; more lists than that are not kept.
thread_local std::vector<std::vector<SpriteFrame>> spareFrameLists;
constexpr size_t kSpareFrameListsMax = 8;
constexpr size_t kSelectionBytes = 10;

uint16_t rotateLeft16(uint32_t value, unsigned by) {
  const uint16_t v = uint16_t(value);
  return uint16_t(uint16_t(v << by) | uint16_t(v >> (16 - by)));
}

size_t patternCount(const PatternSheet& sheet) {
  return sheet.size() / kPatternBytes;
}

size_t tablePatterns(const Scene& scene) {
  return scene.patterns.size() / kPatternBytes;
}

// Copies pattern `source` of the sheet into entry `target`, mirrored as asked.
void copyPattern(Scene& scene, size_t target, const uint8_t* source, bool hflip, bool vflip) {
  uint8_t* out = scene.patterns.data() + target * kPatternBytes;
  if (!hflip && !vflip) {
    std::memcpy(out, source, kPatternBytes);
    return;
  }
  for (int y = 0; y < 8; ++y) {
    const int sy = vflip ? 7 - y : y;
    for (int x = 0; x < 8; ++x) out[8 * y + x] = source[8 * sy + (hflip ? 7 - x : x)];
  }
}

// One bank list entry {picture block, selection list} added to the bank.
bool addBankEntry(Scene& scene, const sim::RomView& rom,
                  const std::map<uint32_t, Picture>& pictures, uint32_t block, uint32_t list,
                  SpriteBank& spriteBank, bool& readFailed) {
  // Kept from call to call: a picture reads a few lists every frame.
  thread_local std::vector<SpriteSelection> selections;
  readSelections(rom, list, selections);
  if (rom.readFailed()) {
    readFailed = true;
    return false;
  }
  return scene.selectSprites(pictures, block, selections, spriteBank);
}

// Sprite attribute table entries of the calls, at most the table's 80: a frame over 4 x 4 cells
// in pieces.
template <typename SpriteCall>
void addCallEntries(std::vector<SpriteEntry>& entries, const SpriteBank& bank,
                    const SpriteCall* calls, size_t count) {
  for (size_t c = 0; c < count && entries.size() < kSpriteTableEntries; ++c) {
    const SpriteCall& call = calls[c];
    if (call.frame < 0 || size_t(call.frame) >= bank.frames.size()) continue;
    const SpriteFrame& f = bank.frames[size_t(call.frame)];
    if (f.width <= 4 && f.height <= 4) {
      addSpriteEntry(entries, call.x, call.y, f.width, f.height, f.first, f.attributes, call.flags);
      continue;
    }
    if (f.width <= 0) continue;
    const bool h = (call.flags & 1) != 0;
    const bool v = (call.flags & 2) != 0;
    const int pieceFlags = call.flags & 0x13;
    const int64_t w = f.width;
    const int64_t ht = f.height;
    int64_t x = int64_t{call.x} + (h ? 8 * w - 32 : 0);
    const int64_t y0 = int64_t{call.y} + (v ? 8 * ht - 32 : 0);
    int64_t pattern = f.first;
    for (int64_t cols = w;; cols -= 4) {
      const int64_t pw = std::min<int64_t>(cols, 4);
      const int64_t px = h && cols <= 4 ? x - 8 * cols + 32 : x;
      int64_t y = y0;
      int64_t back = 32 - 8 * ht;
      for (int64_t rows = ht; rows > 0; rows -= 4) {
        if (entries.size() >= kSpriteTableEntries) return;
        const int64_t ph = std::min<int64_t>(rows, 4);
        const int64_t py = v && rows <= 4 ? y + back : y;
        addSpriteEntry(entries, int(px), int(py), int(pw), int(ph), int(pattern), f.attributes,
                       pieceFlags);
        y = v ? py - 8 * ph : py + 8 * ph;
        pattern += pw * ph;
        back += 32;
      }
      x = h ? px - 8 * pw : px + 8 * pw;
      if (cols <= 4 || entries.size() >= kSpriteTableEntries) break;
    }
  }
}

Sprite spriteOf(const SpriteEntry& entry) {
  const auto& w = entry.words;
  Sprite sprite;
  sprite.x = int(w[3] & 0x1FF) - kSpriteOrigin;
  sprite.y = int(w[0] & 0x3FF) - kSpriteOrigin;
  sprite.width = ((w[1] >> 10) & 3) + 1;
  sprite.height = ((w[1] >> 8) & 3) + 1;
  sprite.pattern = uint16_t(w[2] & 0x7FF);
  sprite.palette = uint8_t((w[2] >> 13) & 3);
  sprite.priority = uint8_t(w[2] >> 15);
  sprite.hflip = uint8_t((w[2] >> 11) & 1);
  sprite.vflip = uint8_t((w[2] >> 12) & 1);
  return sprite;
}

}  // namespace

void readSelections(const sim::RomView& rom, uint32_t address,
                    std::vector<SpriteSelection>& selections) {
  selections.clear();
  for (uint32_t at = address;; at += kSelectionBytes) {
    const int64_t first = rom.readWord(at);
    if (rom.readFailed() || first == kSelectionListEnd) break;
    SpriteSelection selection;
    selection.attributes = uint16_t(first);
    selection.column = int16_t(rom.readSignedWord(at + 2));
    selection.row = int16_t(rom.readSignedWord(at + 4));
    selection.width = uint16_t(rom.readWord(at + 6));
    selection.height = uint16_t(rom.readWord(at + 8));
    if (rom.readFailed()) break;
    selections.push_back(selection);
  }
}

void addSpriteEntry(std::vector<SpriteEntry>& entries, int x, int y, int width, int height,
                    int pattern, int attributes, int flags) {
  const uint32_t link = uint32_t(entries.size() + 1) & 0xFF;
  SpriteEntry entry;
  entry.words[0] = uint16_t(y);
  entry.words[1] = uint16_t(rotateLeft16(uint32_t(width - 1), 10) |
                            uint16_t((uint32_t(height - 1) & 0xFF) << 8) | link);
  entry.words[2] = uint16_t(rotateLeft16(uint32_t(attributes), 13) | uint16_t(pattern) |
                            rotateLeft16(uint32_t(flags), 11));
  entry.words[3] = uint16_t(x);
  entries.push_back(entry);
}

bool Scene::selectSprites(const std::map<uint32_t, Picture>& pictures, uint32_t bank,
                          const std::vector<SpriteSelection>& selections, SpriteBank& spriteBank) {
  auto found = pictures.find(bank);
  if (found == pictures.end()) {
    logMessage(kLogError, "sprite bank %06X is not an exported picture", bank);
    return false;
  }
  const Picture& picture = found->second;
  spriteBank.palette = picture.palette;
  const size_t pictureCount = patternCount(picture.patterns);
  const size_t tableCount = tablePatterns(*this);
  for (const SpriteSelection& selection : selections) {
    if (selection.column < 0) {
      const size_t k = size_t(-int32_t{selection.column});
      SpriteFrame frame;
      frame.attributes = int16_t(selection.attributes);
      if (k < spriteBank.frames.size()) {
        frame.first = spriteBank.frames[k].first;
        frame.width = spriteBank.frames[k].width;
        frame.height = spriteBank.frames[k].height;
      } else if (spriteBank.frames.empty()) {
        frame.width = selection.width;
        frame.height = selection.height;
      } else {
        logMessage(kLogError, "a sprite selection of bank %06X reuses frame %zu before it exists",
                   bank, k);
        return false;
      }
      spriteBank.frames.push_back(frame);
      continue;
    }
    spriteBank.frames.push_back(
        {spriteBank.nextPattern, selection.width, selection.height, int16_t(selection.attributes)});
    const int64_t left = selection.column;
    const int64_t top = selection.row;
    const int64_t right = left + selection.width;
    const int64_t bottom = top + selection.height;
    for (int64_t pieceColumn = left; pieceColumn < right; pieceColumn += 4) {
      for (int64_t pieceRow = top; pieceRow < bottom; pieceRow += 4) {
        for (int64_t c = pieceColumn; c < std::min(pieceColumn + 4, right); ++c) {
          for (int64_t r = pieceRow; r < std::min(pieceRow + 4, bottom); ++r) {
            // A cell without a name word (past the picture's edges, above its first row or past
            // the end of a short name table) lies outside the picture.
            const std::optional<uint16_t> name = pictureName(picture, c, r);
            if (!name) {
              logMessage(kLogError, "a sprite selection of bank %06X is outside it", bank);
              return false;
            }
            const size_t source = *name & 0x7FFu;
            const int next = spriteBank.nextPattern;
            if (source < pictureCount && next >= 0 && next <= kPatternCount - 1 &&
                size_t(next) < tableCount) {
              copyPattern(*this, size_t(next), picture.patterns.data() + source * kPatternBytes,
                          (*name & 0x0800) != 0, (*name & 0x1000) != 0);
            }
            spriteBank.nextPattern = next + 1;
          }
        }
      }
    }
  }
  return true;
}

SpriteBank bankWithRoom() {
  SpriteBank bank;
  if (!spareFrameLists.empty()) {
    bank.frames = std::move(spareFrameLists.back());
    spareFrameLists.pop_back();
    bank.frames.clear();
  }
  return bank;
}

void keepBankRoom(SpriteBank& bank) {
  if (bank.frames.capacity() != 0 && spareFrameLists.size() < kSpareFrameListsMax)
    spareFrameLists.push_back(std::move(bank.frames));
  bank.frames = {};
}

std::optional<SpriteBank> loadSpriteBankList(Scene& scene, const sim::RomView& rom,
                                             const std::map<uint32_t, Picture>& pictures,
                                             uint32_t list, int firstPattern) {
  SpriteBank bank = bankWithRoom();
  bank.nextPattern = firstPattern;
  bool readFailed = false;
  for (uint32_t at = list;; at += kBankEntryBytes) {
    const auto block = uint32_t(rom.readLong(at));
    if (rom.readFailed()) {
      readFailed = true;
      break;
    }
    if (block == kBankListEnd) break;
    const auto selections = uint32_t(rom.readLong(at + 4));
    if (rom.readFailed()) {
      readFailed = true;
      break;
    }
    if (!addBankEntry(scene, rom, pictures, block, selections, bank, readFailed)) {
      if (readFailed) break;
      return std::nullopt;
    }
    if (bank.firstBankFrames == 0) bank.firstBankFrames = int(bank.frames.size());
  }
  if (readFailed || rom.readFailed()) {
    logMessage(kLogError, "the sprite bank list %06X reads a ROM table that was not exported",
               list);
    return std::nullopt;
  }
  return bank;
}

bool loadSpriteBankEntry(Scene& scene, const sim::RomView& rom,
                         const std::map<uint32_t, Picture>& pictures, uint32_t entry,
                         SpriteBank& spriteBank) {
  const auto block = uint32_t(rom.readLong(entry));
  const auto list = uint32_t(rom.readLong(entry + 4));
  bool readFailed = rom.readFailed();
  bool selected = false;
  if (!readFailed)
    selected = addBankEntry(scene, rom, pictures, block, list, spriteBank, readFailed);
  if (readFailed || rom.readFailed()) {
    logMessage(kLogError, "the sprite bank entry %06X reads a ROM table that was not exported",
               entry);
    return false;
  }
  return selected;
}

void Scene::streamHeroFrame(const world::Area& area, const sim::GameState& state,
                            const PatternSheet& heroFrames) {
  const int64_t first = int64_t{area.area_patterns} + int64_t{area.backdrop_patterns};
  streamHeroFrameAt(int(std::clamp<int64_t>(first, -1, kPatternCount)),
                    int(int16_t(uint16_t(state.sprite_frame))), int(state.expression), heroFrames);
}

void Scene::streamHeroFrameAt(int firstPattern, int frame, int expression,
                              const PatternSheet& heroFrames) {
  int64_t n = frame;
  if (expression == 1 && frame <= 1)
    n = int64_t{frame} + kExpressionOneFrames;
  else if (expression == 2 && frame <= 1)
    n = int64_t{frame} + kExpressionTwoFrames;
  const size_t s = size_t((uint64_t(n) & 0xFF) & 0x7F) * kHeroFramePatterns;
  const size_t heroCount = patternCount(heroFrames);
  const int64_t tableCount = int64_t(tablePatterns(*this));
  for (int i = 0; i < kHeroFramePatterns; ++i) {
    const int64_t target = int64_t{firstPattern} + i;
    if (s + size_t(i) >= heroCount || target < 0 || target >= tableCount) continue;
    copyPattern(*this, size_t(target), heroFrames.data() + (s + size_t(i)) * kPatternBytes, false,
                false);
  }
}

void Scene::streamObjectGraphics(const SpriteBank& spriteBank, const sim::GameState& state,
                                 const PatternSheet& objectPatterns) {
  if (spriteBank.frames.size() <= kFirstObjectSlot || state.objects_here_count < 1) return;
  const int64_t base = spriteBank.frames[kFirstObjectSlot].first;
  const size_t objectCount = patternCount(objectPatterns);
  const int64_t tableCount = std::min<int64_t>(int64_t(tablePatterns(*this)), kPatternCount);
  const std::vector<uint8_t>& list = state.objects_here;
  const std::vector<uint8_t>& records = state.objects;
  for (int64_t i = 0; i < state.objects_here_count && i <= kLastObjectSlot; ++i) {
    const size_t at = size_t(4 * i);
    if (at + 4 > list.size()) break;
    const uint32_t address = uint32_t(list[at]) << 24 | uint32_t(list[at + 1]) << 16 |
                             uint32_t(list[at + 2]) << 8 | uint32_t(list[at + 3]);
    if (address < kObjectsLow || address > kObjectsHigh) continue;
    // Toward zero: the addresses just below the first record count as record 0.
    const int64_t record = (int64_t{address} - int64_t{kObjectRecords}) / kObjectRecordBytes;
    const size_t graphicAt = size_t(record * kObjectRecordBytes) + kObjectGraphicOffset;
    if (graphicAt + 2 > records.size()) continue;
    const int64_t g = int16_t(uint16_t(records[graphicAt] << 8 | records[graphicAt + 1]));
    if (g < 0) continue;
    for (int k = 0; k < kObjectPatterns; ++k) {
      const size_t source = size_t(kObjectPatterns * g + k);
      const int64_t target = base + kObjectPatterns * i + k;
      if (source >= objectCount || target < 0 || target >= tableCount) continue;
      copyPattern(*this, size_t(target), objectPatterns.data() + source * kPatternBytes, false,
                  false);
    }
  }
}

template <typename SpriteCall>
void Scene::buildSpriteList(const SpriteBank& spriteBank, const std::vector<SpriteCall>& calls) {
  // Each marker starts a list that shows through behind the calls before it, as the console's
  // sprite table keeps the entries a frame does not overwrite: position p of the table shows the
  // entry p of the first stretch of calls (between markers) that reaches that far.
  thread_local std::vector<SpriteEntry> entries;
  sprites.clear();
  // Room for a whole table from the first picture on, so that the list (and the rasteriser's
  // bands, which take the same room) never grows while pictures stream.
  sprites.reserve(kSpriteTableEntries);
  size_t from = 0;
  while (sprites.size() < kSpriteTableEntries) {
    size_t to = from;
    while (to < calls.size() && calls[to].frame != kSpriteListMarker) ++to;
    entries.clear();
    addCallEntries(entries, spriteBank, calls.data() + from, to - from);
    for (size_t p = sprites.size(); p < entries.size(); ++p)
      sprites.push_back(spriteOf(entries[p]));
    if (to >= calls.size()) break;
    from = to + 1;
  }
}

template void Scene::buildSpriteList<sim::Simulation::SpriteCall>(
    const SpriteBank&, const std::vector<sim::Simulation::SpriteCall>&);

std::optional<SpriteBank> composeAreaScene(Data& data, const sim::GameState& state, Scene& scene,
                                           const world::Area*& area) {
  area = data.world.area(int(std::clamp<int64_t>(state.area, INT32_MIN, INT32_MAX)));
  if (area == nullptr || !data.romView) return std::nullopt;
  const PatternSheet* sheet = data.areaPatterns(*area);
  if (sheet == nullptr || !data.loadSpriteGraphics()) return std::nullopt;

  scene.setupArea(data.world, *area, *sheet, int(state.palette_variant));
  if (state.palette_fading != 0)
    scene.fadePaletteVariant(*area, int(state.palette_variant), int(state.palette_fade_step));
  scene.drawStatusBar(data.panelPatterns, data.commonPatterns, data.statusNames);
  scene.drawHud(unsigned(uint64_t(state.score)), state.lives);

  // The blocks one V-blank ahead of the state, as the console's V-blank update drew them.
  thread_local std::vector<int> frames;
  thread_local sim::Bytes anims;
  frames.clear();
  anims = state.block_anims;
  if (sim::stepBlockAnimations(anims, *area) && !area->animations.empty()) {
    for (size_t i = 0; i < area->animations.size(); ++i) {
      const size_t at = 8 * i;
      frames.push_back(
          at + 2 <= anims.size() ? int(int16_t(uint16_t(anims[at] << 8 | anims[at + 1]))) : 0);
    }
  }
  scene.drawAreaBlocks(*area, int(state.camera_x), frames);
  scene.setScroll(*area, unsigned(uint64_t(state.camera_x)));

  const sim::RomView& rom = *data.romView;
  const auto list = uint32_t(rom.readLong(kSpriteBankTable + 4 * uint32_t(area->id)));
  const int firstPattern = int(int64_t{area->area_patterns} + int64_t{area->backdrop_patterns});
  std::optional<SpriteBank> bank =
      loadSpriteBankList(scene, rom, data.pictures, list, firstPattern);
  if (!bank) return std::nullopt;
  scene.streamObjectGraphics(*bank, state, data.objectPatterns);
  scene.streamHeroFrame(*area, state, data.heroFrames);
  return bank;
}

bool renderGameFrame(Data& data, const sim::GameState& state,
                     const std::vector<sim::Simulation::SpriteCall>& calls, Frame& frame) {
  // The picture's reads fail the picture only: the game's own record is put aside meanwhile.
  std::optional<sim::RomReadScope> scope;
  if (data.romView) scope.emplace(*data.romView);
  Scene& scene = data.pictureScene;
  // A fresh scene; setupArea writes every pattern and both planes, so the reset leaves them to it.
  scene.reset(true);
  const world::Area* area = nullptr;
  std::optional<SpriteBank> bank = composeAreaScene(data, state, scene, area);
  if (!bank) return false;
  if (data.padHints && state.area == kPadHintArea) {
    buildSpriteListWithPadHints(*data.padHints, scene, *bank, calls);
  } else {
    scene.buildSpriteList(*bank, calls);
  }
  keepBankRoom(*bank);
  rasteriseScene(scene, frame);
  return true;
}

std::optional<Frame> renderGameFrame(Data& data, const sim::GameState& state,
                                     const std::vector<sim::Simulation::SpriteCall>& calls) {
  Frame frame;
  if (!renderGameFrame(data, state, calls, frame)) return std::nullopt;
  return frame;
}

}  // namespace render
