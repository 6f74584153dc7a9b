// Console values that several routines of the game's core use: damage, the sound commands and
// effects they queue, the hero's strained face, the palette cycle's wait, the rain's waits, the
// doors the lock bits can name, and the values of `front` and `screen_kind` (which the front-end
// automation and the trace tools read too).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// Damage is 16.16; a whole part of 64 is death, and a change of the whole part shows the panel.
inline constexpr uint32_t kDamageDeath = 0x400000u;
inline constexpr int64_t kDamageShown = 240;

// Sound effects: hurt, an extra life, an area loaded.
inline constexpr int64_t kEffectHurt = 4;
inline constexpr int64_t kEffectExtraLife = 10;
inline constexpr int64_t kEffectAreaLoaded = 23;

// The kinds of a sound command: music, an effect, silence and the resume after it.
enum SoundKind : uint8_t { kSoundMusic = 0, kSoundEffect = 1, kSoundSilence = 2, kSoundResume = 3 };

// The hero's strained face (in the rain, or short of air under water).
inline constexpr int64_t kExpressionStrained = 2;

// V-blanks between two palette variants of an area.
inline constexpr int64_t kPaletteWait = 3500;

// The waits between showers: four words, one drawn at random.
inline constexpr uint32_t kRainWaits = 0x4A2A;

// Doors 0..31 are the only ones the lock bits (bit 31 - i of door_locks) can name.
inline constexpr size_t kLockableDoors = 32;

// Values of `front`: 0 the game, else the front end's screen.
inline constexpr int64_t kFrontNone = 0;
inline constexpr int64_t kFrontLanguageMenu = 1;
inline constexpr int64_t kFrontTitle = 2;
inline constexpr int64_t kFrontStory = 3;
inline constexpr int64_t kFrontAttract = 4;
inline constexpr int64_t kFrontCodeMenu = 5;

// Values of `screen_kind`: 0 none, else the waiting screen shown.
inline constexpr int64_t kEventScreen = 1;
inline constexpr int64_t kInventoryScreen = 2;
inline constexpr int64_t kLivesScreen = 3;
inline constexpr int64_t kGameOverScreen = 4;

}  // namespace sim
