// The routines of areas 34 to 41, the tunnels: area 34's troll, who blocks the way until
// something is thrown to him, the lights whose height follows the hero in areas 34 to 40, and
// area 41, where the hero sinks. The state they own: `troll_x`, `troll_state`, `troll_anim` and
// `tunnel_light`; they also write `indoors`, `sinking` and `frame_bases` word 11.
#include <array>
#include <cstdint>
#include <iterator>

#include "sim/animation.h"
#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace sim {
namespace {

constexpr int64_t kIndoors = 0xFF;

// The light: its height falls as the hero walks right, steeply in some tunnels.
constexpr int64_t kLightScript[] = {3, 0, 0, 1, 2, 2, 1, -1};
constexpr uint64_t kSteepDivisor = 17;
constexpr uint64_t kGentleDivisor = 36;
constexpr int64_t kLightFlags = 16;
constexpr int64_t kLightTag = 0x00932A;

// ---- Area 34
constexpr int64_t kTrollGone = 107;  // beyond this troll_x the troll has gone
constexpr uint32_t kTrollWalks = 0x90F8;
constexpr uint32_t kTrollWaits = 0x910A;
constexpr int64_t kTrollStep = 2;
constexpr int64_t kTrollTag = 0x0090F6;
constexpr int64_t kThrownTag = 0x0091E8;

// ---- Areas 35 to 40: the light's sprite x, y and steepness.
struct TunnelLight {
  int64_t x;
  int64_t y;
  bool steep;
};
constexpr int64_t kFirstTunnel = 35;
constexpr std::array<TunnelLight, 6> kTunnelLights = {{{206, 43, true},
                                                       {150, 43, true},
                                                       {138, 24, false},
                                                       {112, 24, false},
                                                       {92, 43, true},
                                                       {174, 43, false}}};
constexpr int64_t kTunnelBase = 19;  // frame_bases word 11 = b + 19

}  // namespace

void Simulation::drawTunnelLight(int64_t spriteX, int64_t spriteY, bool steep) {
  stepScript(tunnel_light, 0, kLightScript, std::size(kLightScript));
  // An unsigned 16-bit division: left of x 4 the light is drawn high above.
  const uint64_t q =
      (static_cast<uint64_t>(heroX() - 4) & 0xFFFFu) / (steep ? kSteepDivisor : kGentleDivisor);
  drawSprite(spriteX + 128, spriteY - static_cast<int64_t>(q) + 128,
             areaItemCount + readWordAt(tunnel_light, 0), kLightFlags, kLightTag);
}

// ---- Area 34 ----------------------------------------------------------------------------------

void Simulation::updateArea34() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  drawTunnelLight(220, 24, false);
  if (asWord(troll_x) > kTrollGone) return;

  if (troll_state == 1) {
    // Walking off: a step of 2 pixels at each change of frame (but onto frame 1).
    const int64_t before = readWordAt(troll_anim, 0);
    stepSequence(troll_anim, kTrollWalks, 0);
    const int64_t now = readWordAt(troll_anim, 0);
    if (now != before && now != 1) troll_x = asWord(troll_x + kTrollStep);
  } else if (troll_state == 0) {
    stepSequence(troll_anim, kTrollWaits, 0);
  }

  const bool right = side_82c9 != 0;
  const int64_t trollX = asWord(troll_x);
  drawAreaSprite(right ? trollX + 180 : 88 - trollX, 208, b + readWordAt(troll_anim, 0),
                 right ? 1 : 0, kTrollTag, -48, 319);

  // The troll keeps the hero on his side of the tunnel.
  const int64_t hx = heroX();
  if (right && hx > trollX + 172) {
    x = withWholePart(x, trollX + 172);
    bounceHero(2, kSeqJumpLeft);
  } else if (!right && hx < 113 - trollX) {
    x = withWholePart(x, 113 - trollX);
    bounceHero(3, kSeqJumpRight);
  }

  if (flag_82ba != 0) {
    // Something thrown to the troll; the area is one screen wide.
    stepArc();
    drawSprite(readSignedWordAt(arc, arc::kX) + 128, readSignedWordAt(arc, arc::kY) + 128,
               readWordAt(arc, arc::kSlot), 16, kThrownTag);
    if (readWordAt(arc, arc::kX) == readWordAt(arc, arc::kTargetX)) {
      flag_82bf = 0;
      flag_82ba = 0;
      troll_state = 1;
      resetSequence(troll_anim, 0);
    }
  }
}

// ---- Areas 35 to 41 ---------------------------------------------------------------------------

void Simulation::updateTunnel() {
  // Only areas 35 to 40 are sent here.
  const auto index = static_cast<uint64_t>(area - kFirstTunnel);
  if (index >= kTunnelLights.size()) return;
  const TunnelLight& light = kTunnelLights[index];
  drawTunnelLight(light.x, light.y, light.steep);
  writeWordAt(frame_bases, 2 * 11, areaItemCount + kTunnelBase);
  indoors = kIndoors;
}

void Simulation::updateArea41() {
  indoors = kIndoors;
  sinking = 0xFF;
}

}  // namespace sim
