// The pad hints laid over the game's own drawing of its pad, on a copy of the sprite calls kept
// from picture to picture.
#include "render/pad_hints.h"

#include <algorithm>
#include <array>
#include <optional>

namespace render {

namespace {

// The hand's reach is measured from these points of the console's hand frame.
constexpr int32_t kHandReachAbove = 23;
constexpr int32_t kHandTipAbove = 26;
constexpr int32_t kHandTipBelow = 3;
// Where the controller picture's x 0 lies relative to the pad call's x.
constexpr int32_t kPictureLeft = 11;
constexpr int32_t kPadPictureColumns = 12;
constexpr int32_t kPadPictureRows = 8;
constexpr int32_t kVerticalFlip = 2;

// The last call with the mapping address and frame, or none.
std::optional<size_t> lastCall(const std::vector<sim::Simulation::SpriteCall>& calls, int32_t tag,
                               int64_t frame) {
  std::optional<size_t> found;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].tag == tag && calls[i].frame == frame) found = i;
  return found;
}

}  // namespace

void placePadHints(const app::PadHints& padHints, Scene& scene, SpriteBank& spriteBank,
                   std::vector<sim::Simulation::SpriteCall>& calls) {
  if (!padHints.modern || calls.empty()) return;
  const int64_t n = spriteBank.firstBankFrames;
  const int64_t frameCount = int64_t(spriteBank.frames.size());
  const PadHintLayout* layout = &kAreaPadLayout;
  std::optional<size_t> pad = lastCall(calls, layout->padTag, n + layout->padFrame);
  if (!pad || frameCount <= n + layout->padFrame) {
    layout = &kHelpPadLayout;
    pad = lastCall(calls, layout->padTag, n + layout->padFrame);
    if (!pad || frameCount <= n + layout->padFrame) return;
  }
  if (spriteBank.nextPattern > kPadPictureFirstPattern) return;

  // The picture's frame is added to the bank itself; its next pattern and palette stay as they
  // were, and a selection that fails takes its frames back off.
  thread_local std::vector<SpriteSelection> selection(1);
  SpriteSelection& picture = selection.front();
  picture = SpriteSelection{};
  picture.attributes = uint16_t(spriteBank.frames[size_t(n + layout->padFrame)].attributes);
  picture.width = kPadPictureColumns;
  picture.height = kPadPictureRows;
  const size_t frames = spriteBank.frames.size();
  const int nextPattern = spriteBank.nextPattern;
  const std::array<uint16_t, 16> palette = spriteBank.palette;
  spriteBank.nextPattern = kPadPictureFirstPattern;
  const bool selected =
      scene.selectSprites(padHints.picture, app::kPadPictureBlock, selection, spriteBank);
  spriteBank.nextPattern = nextPattern;
  spriteBank.palette = palette;
  if (!selected) {
    spriteBank.frames.resize(frames);
    return;
  }

  sim::Simulation::SpriteCall& p = calls[*pad];
  p.frame = int32_t(spriteBank.frames.size() - 1);
  p.y -= 8 * layout->moveUp;

  for (sim::Simulation::SpriteCall& h : calls) {
    if (h.tag != layout->handTag || h.frame != n + layout->handFrame) continue;
    const int32_t flip = (h.flags >> 1) & 1;
    const PadHintHand* hand = nullptr;
    for (const PadHintHand& candidate : layout->hands) {
      if (h.x == candidate.x && flip == candidate.side) {
        hand = &candidate;
        break;
      }
    }
    if (hand == nullptr) continue;
    const std::string& name = hand->button == 'A' ? padHints.buttonA : padHints.buttonB;
    auto anchor = padHints.anchors.find(name);
    if (anchor == padHints.anchors.end()) continue;
    const app::PadAnchor& a = anchor->second;
    const int64_t reach = hand->side == 1 ? int64_t{p.y} - h.y + hand->yOffset - kHandReachAbove
                                          : int64_t{h.y} - p.y - hand->yOffset;
    h.x = int32_t(int64_t{a.x} + p.x - kPictureLeft);
    const bool up = a.hand != 0 ? a.hand > 0 : hand->side == 1;
    if (up) {
      h.flags |= kVerticalFlip;
      h.y = int32_t(int64_t{p.y} + a.y - reach - kHandTipAbove);
    } else {
      h.flags &= ~kVerticalFlip;
      h.y = int32_t(int64_t{p.y} + a.y + reach + kHandTipBelow);
    }
  }
}

void buildSpriteListWithPadHints(const app::PadHints& padHints, Scene& scene,
                                 SpriteBank& spriteBank,
                                 const std::vector<sim::Simulation::SpriteCall>& calls) {
  thread_local std::vector<sim::Simulation::SpriteCall> hinted;
  // Room for a whole table's calls is made once; the copy then never grows.
  hinted.reserve(std::max(calls.size(), kSpriteTableEntries));
  hinted = calls;
  placePadHints(padHints, scene, spriteBank, hinted);
  scene.buildSpriteList(spriteBank, hinted);
}

}  // namespace render
