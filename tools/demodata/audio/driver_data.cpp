// assets/audio/driver.bin: the sound driver's image (console ROM 739A0h..79693h) with our own
// tables, instruments, drum samples, effects and the sixteen songs of songs.cpp.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/fm_chip.h"
#include "audio/song_compiler.h"
#include "audio/sound_driver.h"
#include "audio/z80_memory.h"
#include "core/log.h"
#include "generator.h"

namespace demodata::audio {

extern const char* const kSongSource;

namespace {

using ::audio::SoundDriver;
namespace z80 = ::audio::z80;

constexpr uint32_t kImageBase = SoundDriver::kImageBase;
constexpr size_t kImageSize = SoundDriver::kImageSize;
constexpr uint32_t kInstrumentBytes = SoundDriver::kInstrumentBytes;

// The DAC's byte rate at delay 5: one byte per 248 + 16 * 5 T-states of the PAL Z80 clock.
constexpr double kDrumRate = 53203424.0 / 15.0 / (248 + 16 * 5);
constexpr double kChipRate = ::audio::FmChip::kClock / 144.0;

class Image {
 public:
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kImageSize, 0);
  bool ok = true;

  void put(uint32_t address, uint8_t value) {
    if (address < kImageBase || address - kImageBase >= kImageSize) {
      ok = false;
      return;
    }
    bytes[address - kImageBase] = value;
  }
  void putWord(uint32_t address, uint16_t value) {
    put(address, static_cast<uint8_t>(value >> 8));
    put(address + 1, static_cast<uint8_t>(value));
  }
  void putBytes(uint32_t address, const std::vector<uint8_t>& values) {
    for (uint8_t v : values) put(address++, v);
  }
};

// ---- instruments ----

// One operator: frequency multiple, detune, total level, attack, first and second decay, sustain
// level, release, rate scaling.
struct Op {
  int mul, dt, tl, ar, d1r, d2r, sl, rr, rs;
};
// Operators in register order (operator 1, 3, 2, 4).
struct Patch {
  const char* name;
  int algorithm, feedback;
  Op op[4];
};

// clang-format off
const Patch kPatches[] = {
    // Record 0 is the effects' first instrument.
    {"blip",     4, 0, {{2,0,36,31,14,8,6,14,1}, {4,0,40,31,16,8,7,14,1}, {2,0,0,31,10,6,4,12,1}, {4,0,0,31,12,8,5,12,1}}},
    // Music instruments.
    {"bass",     4, 5, {{1,0,28,31,12,5,6,12,1}, {1,3,34,31,14,6,7,12,1}, {1,0,14,31,7,3,3,10,1}, {1,7,20,31,7,3,3,10,1}}},
    {"lead",     4, 6, {{2,0,24,28,6,2,4,8,1}, {2,3,32,26,5,2,5,8,1}, {2,0,9,26,3,1,2,7,1}, {2,7,13,26,3,1,2,7,1}}},
    {"piano",    4, 3, {{2,0,30,31,14,6,8,10,2}, {14,0,46,31,18,10,15,12,2}, {2,0,12,31,8,4,5,8,2}, {2,3,22,31,9,4,6,8,2}}},
    {"bell",     4, 0, {{7,0,34,31,8,4,6,6,1}, {3,0,38,31,8,4,6,6,1}, {2,0,14,31,6,3,5,5,1}, {4,3,24,31,6,3,5,5,1}}},
    {"strings",  5, 4, {{1,0,30,16,4,1,3,6,0}, {2,3,23,14,3,1,2,6,0}, {2,7,16,14,3,1,2,6,0}, {1,0,20,14,3,1,2,6,0}}},
    {"organ",    7, 0, {{1,0,18,31,0,0,0,8,0}, {2,0,22,31,0,0,0,8,0}, {4,0,30,31,0,0,0,8,0}, {3,0,32,31,0,0,0,8,0}}},
    {"pluck",    4, 4, {{2,0,26,31,16,8,8,12,2}, {6,0,40,31,18,10,10,12,2}, {2,0,14,31,12,6,7,10,2}, {2,3,22,31,13,6,8,10,2}}},
    {"flute",    4, 2, {{2,0,44,20,4,1,3,8,0}, {4,0,60,20,4,1,3,8,0}, {2,0,12,20,2,0,2,7,0}, {2,2,18,20,2,0,2,7,0}}},
    {"brass",    4, 5, {{2,0,26,18,6,2,4,8,1}, {2,0,30,18,6,2,4,8,1}, {2,0,9,20,3,1,2,7,1}, {2,4,13,20,3,1,2,7,1}}},
    {"marimba",  4, 0, {{8,0,40,31,20,12,15,14,2}, {2,0,36,31,16,10,12,12,2}, {2,0,6,31,12,8,8,10,2}, {4,0,22,31,13,8,9,10,2}}},
    {"pad",      7, 0, {{1,0,22,12,2,0,2,5,0}, {1,5,26,12,2,0,2,5,0}, {2,0,32,10,2,0,2,5,0}, {2,3,34,10,2,0,2,5,0}}},
    {"hardbass", 0, 6, {{1,0,24,31,10,6,6,12,1}, {1,0,30,31,12,6,6,12,1}, {2,0,30,31,12,8,8,12,1}, {1,0,14,31,6,3,3,10,1}}},
    {"ep",       4, 2, {{1,0,32,31,12,6,8,10,1}, {7,0,50,31,20,10,14,12,1}, {1,0,8,31,8,4,5,8,1}, {2,0,18,31,9,4,6,8,1}}},
    // Effect instruments. The rumble (effect 20, stone shifting) is a chain of gentle modulators
    // on a low note: a growl below 1 kHz (strong feedback down a chain of loud modulators would
    // make a broad hiss of it).
    {"chime",    4, 0, {{4,0,30,31,10,6,6,8,2}, {7,0,36,31,10,6,6,8,2}, {4,0,0,31,8,5,5,7,2}, {8,0,0,31,8,5,5,7,2}}},
    {"thud",     4, 5, {{1,0,20,31,20,16,12,15,0}, {1,0,24,31,20,16,12,15,0}, {1,0,0,31,18,14,10,14,0}, {1,0,0,31,18,14,10,14,0}}},
    {"zap",      0, 7, {{3,0,16,31,10,6,6,14,0}, {5,0,20,31,10,6,6,14,0}, {7,0,24,31,10,6,6,14,0}, {1,0,0,31,12,8,6,12,0}}},
    {"knock",    4, 6, {{1,0,18,31,22,18,14,15,0}, {3,0,24,31,22,18,14,15,0}, {1,0,0,31,20,16,12,15,0}, {2,0,0,31,20,16,12,15,0}}},
    {"glide",    4, 3, {{2,0,32,31,4,2,4,10,0}, {4,0,38,31,4,2,4,10,0}, {2,0,0,31,3,1,3,9,0}, {4,0,0,31,3,1,3,9,0}}},
    {"noise",    0, 7, {{15,7,8,31,12,8,8,12,0}, {13,3,12,31,12,8,8,12,0}, {11,5,14,31,12,8,8,12,0}, {1,0,0,31,14,10,8,12,0}}},
    {"whoosh",   0, 7, {{9,3,14,24,14,10,8,12,0}, {11,6,16,24,14,10,8,12,0}, {5,2,18,24,14,10,8,12,0}, {1,0,0,26,16,12,10,12,0}}},
    {"boom",     0, 7, {{1,3,10,31,8,6,6,10,0}, {3,5,12,31,8,6,6,10,0}, {1,7,16,31,8,6,6,10,0}, {1,0,0,31,7,5,5,9,0}}},
    {"buzz",     4, 7, {{1,0,12,31,4,2,2,12,0}, {1,3,16,31,4,2,2,12,0}, {1,0,0,31,4,2,2,12,0}, {1,7,0,31,4,2,2,12,0}}},
    {"rumble",   0, 5, {{1,3,28,28,0,0,0,10,0}, {1,7,30,28,0,0,0,10,0}, {0,3,24,28,0,0,0,10,0}, {1,0,4,28,0,0,0,10,0}}},
    {"bubble",   4, 0, {{3,0,28,31,14,10,10,14,0}, {5,0,34,31,14,10,10,14,0}, {2,0,0,31,12,8,8,12,0}, {3,0,0,31,12,8,8,12,0}}},
    {"tick",     4, 0, {{6,0,30,31,24,20,15,15,2}, {9,0,34,31,24,20,15,15,2}, {4,0,0,31,22,18,15,15,2}, {6,0,0,31,22,18,15,15,2}}},
};
// clang-format on

std::vector<uint8_t> patchBytes(const Patch& p) {
  std::vector<uint8_t> r(kInstrumentBytes, 0);
  for (int k = 0; k < 4; ++k) {
    const Op& o = p.op[k];
    r[k] = static_cast<uint8_t>((o.dt & 7) << 4 | (o.mul & 15));
    r[4 + k] = static_cast<uint8_t>(o.tl & 0x7F);
    r[8 + k] = static_cast<uint8_t>((o.rs & 3) << 6 | (o.ar & 31));
    r[12 + k] = static_cast<uint8_t>(o.d1r & 31);
    r[16 + k] = static_cast<uint8_t>(o.d2r & 31);
    r[20 + k] = static_cast<uint8_t>((o.sl & 15) << 4 | (o.rr & 15));
    r[24 + k] = 0;  // no SSG-EG
  }
  r[28] = static_cast<uint8_t>((p.feedback & 7) << 3 | (p.algorithm & 7));
  return r;
}

int patchRecord(const std::string& name) {
  for (size_t r = 0; r < std::size(kPatches); ++r)
    if (name == kPatches[r].name) return static_cast<int>(r);
  return -1;
}

// ---- pitches ----

// Note n (1..36) is C2..B4; the word is block << 11 | F-number.
uint16_t frequencyWord(int note) {
  double hz = 440.0 * std::pow(2.0, (note + 35 - 69) / 12.0);
  for (int block = 0; block < 8; ++block) {
    double fnum = hz * 1048576.0 / kChipRate / std::pow(2.0, block - 1);
    if (fnum < 2047.5)
      return static_cast<uint16_t>(block << 11 | static_cast<int>(std::lround(fnum)));
  }
  return 0x3FFF;
}

// ---- effects ----

struct Effect {
  int id;
  int slot;
  const char* patch;
  const char* note;
  // In effect steps (one a tempo period); 255 holds the effect until it is replaced. The step
  // that keys an effect on also counts its duration down, so a duration of 1 keys it off again
  // in the same write list: 2 is the shortest that sounds.
  int duration;
};
// Effect 7 is the tick of picking an object up and of the code menu's bar moving to a new row:
// short, but held for one whole step. Effect 21 is requested by nothing in the game: the driver
// asks for it itself, 32 frames into sound 18, and it runs its 128-step sweep in slot 0 (the only
// slot that sweeps) round and round until another slot-0 effect replaces it or the next sound
// starts and clears the slots. It is held on purpose: effect 23, which area loads and lifts use to
// stop the rumble of effect 20, ends only slot 1.
// clang-format off
const Effect kEffects[] = {
    {1, 0, "blip", "g3", 2},     {2, 0, "thud", "c2", 2},      {3, 1, "chime", "e4", 3},
    {4, 1, "chime", "b4", 4},    {5, 0, "zap", "c3", 3},       {6, 1, "knock", "g2", 2},
    {7, 1, "tick", "c4", 2},     {8, 0, "glide", "c3", 8},     {9, 1, "noise", "d3", 3},
    {10, 1, "glide", "g4", 8},   {11, 1, "chime", "c4", 2},    {12, 0, "knock", "a2", 2},
    {13, 0, "whoosh", "d4", 2},  {14, 1, "bell", "a4", 5},     {15, 1, "bubble", "e3", 2},
    {16, 1, "chime", "g4", 3},   {17, 0, "boom", "c2", 6},     {18, 0, "whoosh", "a3", 2},
    {19, 1, "buzz", "c#2", 3},   {20, 1, "rumble", "d2", 255}, {21, 0, "glide", "c3", 255},
    {22, 1, "bell", "c4", 8},
};
// clang-format on
constexpr int kEndEffect = 23;
constexpr int kEndEffectSlot = 1;
const char* const kSweep8[] = {"c3", "e3", "g3", "c4", "e4", "g4", "c4", "g4"};
const char* const kSweep10[] = {"g4", "e4", "c4", "a3", "f3", "d3", "b2", "g2"};

// Effect 21's 128 steps: a rising, shimmering line that turns back down.
std::vector<int> sweep21() {
  std::vector<int> notes;
  const int shape[] = {0, 4, 7, 12, 7, 4};
  for (int i = 0; i < 128; ++i) {
    int base = i < 64 ? 1 + i / 4 : 1 + (127 - i) / 4;
    notes.push_back(std::min(36, base + shape[i % 6] / 2));
  }
  return notes;
}

// ---- drum samples ----

// Signed 8-bit samples at the DAC rate of delay 5 (about 10.8 kHz).
struct Noise {
  uint32_t state = 0x2468ACE1;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

std::vector<uint8_t> toBytes(const std::vector<double>& wave, double gain) {
  std::vector<uint8_t> out;
  for (double v : wave) {
    long s = std::lround(std::max(-1.0, std::min(1.0, v * gain)) * 127.0);
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(s)));
  }
  return out;
}

std::vector<std::vector<uint8_t>> drumSamples() {
  const double rate = kDrumRate;
  const double pi = 3.14159265358979;
  std::vector<std::vector<uint8_t>> samples;
  Noise noise;
  {  // kick: a falling sine with a click
    std::vector<double> w;
    double phase = 0;
    for (int i = 0; i < 1300; ++i) {
      double t = i / rate;
      double hz = 48 + 110 * std::exp(-t * 28);
      phase += 2 * pi * hz / rate;
      double env = std::exp(-t * 14);
      w.push_back(std::sin(phase) * env + (i < 40 ? noise.next() * 0.3 * (1 - i / 40.0) : 0));
    }
    samples.push_back(toBytes(w, 1.0));
  }
  {  // snare: a short tone under band-limited noise
    std::vector<double> w;
    double phase = 0, last = 0;
    for (int i = 0; i < 1600; ++i) {
      double t = i / rate;
      phase += 2 * pi * 185 / rate;
      double n = noise.next();
      double bright = n - 0.5 * last;
      last = n;
      w.push_back(std::sin(phase) * 0.55 * std::exp(-t * 30) + bright * 0.7 * std::exp(-t * 16));
    }
    samples.push_back(toBytes(w, 1.0));
  }
  {  // closed hat: high-passed noise, very short
    std::vector<double> w;
    double last = 0;
    for (int i = 0; i < 420; ++i) {
      double t = i / rate;
      double n = noise.next();
      w.push_back((n - last) * 0.5 * std::exp(-t * 70));
      last = n;
    }
    samples.push_back(toBytes(w, 1.0));
  }
  {  // open hat: high-passed noise ringing longer, with a metallic pair of tones
    std::vector<double> w;
    double last = 0, p1 = 0, p2 = 0;
    for (int i = 0; i < 1500; ++i) {
      double t = i / rate;
      double n = noise.next();
      p1 += 2 * pi * 3150 / rate;
      p2 += 2 * pi * 4410 / rate;
      double metal = 0.12 * (std::sin(p1) + std::sin(p2));
      w.push_back(((n - last) * 0.4 + metal) * std::exp(-t * 9));
      last = n;
    }
    samples.push_back(toBytes(w, 1.0));
  }
  {  // tom: a round falling tone
    std::vector<double> w;
    double phase = 0;
    for (int i = 0; i < 1300; ++i) {
      double t = i / rate;
      double hz = 120 + 60 * std::exp(-t * 12);
      phase += 2 * pi * hz / rate;
      w.push_back(std::sin(phase) * std::exp(-t * 9) + (i < 30 ? noise.next() * 0.2 : 0));
    }
    samples.push_back(toBytes(w, 0.95));
  }
  return samples;
}

// ---- the Z80 image ----

std::vector<uint8_t> z80Image() {
  std::vector<uint8_t> program(z80::kImageBytes, 0);
  // The initial write list: the LFO at about 5.8 Hz, timers off, DAC on, every channel keyed off
  // and silent, both sides of every channel on, and a light vibrato (10 cents) on FM 1, which
  // carries the songs' melodies.
  std::vector<uint8_t> list = {0x00, 0x22, 0x0A, 0x00, 0x27, 0x00, 0x00, 0x2B, 0x80};
  for (uint8_t ch : {0, 1, 2, 4, 5, 6}) list.insert(list.end(), {0x00, 0x28, ch});
  for (uint8_t part : {0x00, 0x02}) {
    for (uint8_t reg = 0x40; reg < 0x50; ++reg) {
      if ((reg & 3) != 3) list.insert(list.end(), {part, reg, 0x7F});
    }
    for (uint8_t reg = 0x80; reg < 0x90; ++reg) {
      if ((reg & 3) != 3) list.insert(list.end(), {part, reg, 0x0F});
    }
    for (uint8_t reg = 0xB4; reg < 0xB7; ++reg) {
      bool melody = part == 0x00 && reg == 0xB4;
      list.insert(list.end(), {part, reg, static_cast<uint8_t>(melody ? 0xC3 : 0xC0)});
    }
  }
  list.push_back(0xFF);
  std::memcpy(&program[z80::kInitialList], list.data(), list.size());
  return program;
}

bool buildImage(Image& image) {
  // Effects.
  for (const Effect& e : kEffects) {
    int record = patchRecord(e.patch);
    int note = noteNumber(e.note);
    if (record < 0 || note == 0) {
      logMessage(kLogError, "demo data: effect %d names an unknown patch or note", e.id);
      return false;
    }
    image.put(SoundDriver::kEffectSlotTable + e.id, static_cast<uint8_t>(e.slot));
    image.put(SoundDriver::kEffectInstrumentTable + e.id, static_cast<uint8_t>(record + 1));
    image.put(SoundDriver::kEffectDurationTable + e.id, static_cast<uint8_t>(e.duration));
    image.put(SoundDriver::kEffectNoteTable + e.id, static_cast<uint8_t>(note));
  }
  image.put(SoundDriver::kEffectSlotTable + kEndEffect, kEndEffectSlot);
  for (int i = 0; i < 8; ++i) {
    image.put(SoundDriver::kSweepTable8 + i, static_cast<uint8_t>(noteNumber(kSweep8[i])));
    image.put(SoundDriver::kSweepTable10 + i, static_cast<uint8_t>(noteNumber(kSweep10[i])));
  }
  std::vector<int> long_sweep = sweep21();
  for (int i = 0; i < 128; ++i)
    image.put(SoundDriver::kSweepTable21 + i, static_cast<uint8_t>(long_sweep[i]));

  // Note lengths 1, 2 and 4 steps; carriers by algorithm; DAC rates by note.
  image.putBytes(SoundDriver::kNoteDurationTable, {0, 1, 3});
  image.putBytes(SoundDriver::kCarrierMaskTable, {0x01, 0x01, 0x01, 0x01, 0x03, 0x07, 0x07, 0x0F});
  for (int n = 0; n <= 36; ++n)
    image.put(SoundDriver::kDacDelayTable + n, static_cast<uint8_t>(n == 0 ? 5 : 13 - (n - 1) / 3));
  // Amplitude (0..63) of each 0.75 dB attenuation step, reaching 0 at step 96.
  for (int j = 0; j < 96; ++j) {
    long a = std::lround(63.0 * std::pow(10.0, -0.75 * j / 20.0));
    image.put(SoundDriver::kAttenuationCurve + j, static_cast<uint8_t>(std::max(1L, a)));
  }
  for (int n = 1; n <= 36; ++n)
    image.putWord(SoundDriver::kFrequencyTable + 2 * n, frequencyWord(n));

  // The Z80 program's data: initial list, sample table and samples.
  std::vector<uint8_t> program = z80Image();
  std::vector<std::vector<uint8_t>> samples = drumSamples();
  uint16_t at = z80::kSamplesFirst;
  for (size_t s = 0; s < samples.size() && s < z80::kMaxSamples; ++s) {
    if (at + samples[s].size() > z80::kImageBytes) {
      logMessage(kLogError, "demo data: the drum samples do not fit the Z80 image");
      return false;
    }
    uint16_t entry = static_cast<uint16_t>(z80::kSampleTable + 4 * s);
    program[entry] = static_cast<uint8_t>(at);
    program[entry + 1] = static_cast<uint8_t>(at >> 8);
    program[entry + 2] = static_cast<uint8_t>(samples[s].size());
    program[entry + 3] = static_cast<uint8_t>(samples[s].size() >> 8);
    std::memcpy(&program[at], samples[s].data(), samples[s].size());
    at = static_cast<uint16_t>(at + samples[s].size());
  }
  image.putBytes(SoundDriver::kZ80Image, program);

  // Instruments.
  for (size_t r = 0; r < std::size(kPatches); ++r)
    image.putBytes(SoundDriver::kInstrumentRecords + kInstrumentBytes * static_cast<uint32_t>(r),
                   patchBytes(kPatches[r]));

  // Songs: the music table, then each song's header, pattern table and compressed sequences.
  PatchTable patches;
  for (size_t r = 0; r < std::size(kPatches); ++r) patches[kPatches[r].name] = static_cast<int>(r);
  auto songs = compileSongs(kSongSource, patches);
  if (!songs) return false;
  std::vector<uint8_t> blob;
  std::vector<bool> plain;
  const uint32_t blobBase = SoundDriver::kMusicTable + 4 * 16;
  bool seen[16] = {};
  for (const CompiledSong& song : *songs) {
    int s = song.number - 1;
    if (seen[s]) {
      logMessage(kLogError, "demo data: song %d is written twice", song.number);
      return false;
    }
    seen[s] = true;
    uint32_t header = blobBase + static_cast<uint32_t>(blob.size());
    blob.push_back(static_cast<uint8_t>(song.order.size()));
    blob.insert(blob.end(), song.order.begin(), song.order.end());
    uint32_t table = blobBase + static_cast<uint32_t>(blob.size());
    size_t tableAt = blob.size();
    blob.resize(blob.size() + 8 * song.patterns.size(), 0);
    plain.resize(blob.size(), true);
    for (size_t p = 0; p < song.patterns.size(); ++p) {
      for (size_t c = 0; c < 4; ++c) {
        uint32_t start = blobBase + static_cast<uint32_t>(blob.size());
        uint16_t offset = static_cast<uint16_t>(start - table);
        blob[tableAt + 8 * p + 2 * c] = static_cast<uint8_t>(offset >> 8);
        blob[tableAt + 8 * p + 2 * c + 1] = static_cast<uint8_t>(offset);
        if (!appendCompressed(blob, plain, song.patterns[p][c])) return false;
      }
    }
    image.putWord(SoundDriver::kMusicTable + 4 * s,
                  static_cast<uint16_t>(header - SoundDriver::kMusicTable));
    image.putWord(SoundDriver::kMusicTable + 4 * s + 2,
                  static_cast<uint16_t>(table - SoundDriver::kMusicTable));
    for (int w = 0; w < 16; ++w) {
      image.put(SoundDriver::kInstrumentMap + 16 * s + w, song.instrumentMap[w]);
      image.put(SoundDriver::kLevelMap + 16 * s + w, song.levelMap[w]);
    }
  }
  for (int s = 0; s < 16; ++s) {
    if (!seen[s]) {
      logMessage(kLogError, "demo data: song %d is missing", s + 1);
      return false;
    }
  }
  if (blobBase + blob.size() > SoundDriver::kInstrumentRecords) {
    logMessage(kLogError, "demo data: the songs take %zu bytes, %u more than there is room for",
               blob.size(),
               static_cast<unsigned>(blobBase + blob.size() - SoundDriver::kInstrumentRecords));
    return false;
  }
  image.putBytes(blobBase, blob);
  logMessage(kLogInfo, "demo data: songs take %zu of %u bytes", blob.size(),
             static_cast<unsigned>(SoundDriver::kInstrumentRecords - blobBase));
  return image.ok;
}

bool writeDriver(Output& out) {
  Image image;
  if (!buildImage(image)) return false;
  return out.write("assets/audio/driver.bin", image.bytes);
}

Registration reg("audio", 50, writeDriver);

}  // namespace

}  // namespace demodata::audio
