// One YM2612: six channels of four operators, the envelope generator on its own clock, the LFO,
// the DAC on channel 6 and the 9-bit output stage, all computed once per chip sample
// (clock / 144). Timers, the status register, the busy flag and timer-driven (CSM) key-on have
// no effect in this system and are not modelled; register writes take effect at once.

#include "audio/fm_chip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace audio {

namespace {

// The envelope generator advances once every three chip samples.
constexpr uint32_t kEgClockDivider = 3;
// Attenuation is 10 bits in 0.09375 dB steps; 0x3FF is silence.
constexpr uint32_t kMaxAttenuation = 0x3FF;
// SSG-EG envelopes run over the upper half of the range only.
constexpr uint32_t kSsgLimit = 0x200;
// Each carrier's signed 14-bit output enters the channel's sum at 9 bits (shifted, so rounded
// toward minus infinity), and the partial sum saturates after every addition. The accumulator
// takes operator 4 first, then the other carriers in the order 1, 2, 3.
constexpr int32_t kChannelShift = 5;
constexpr int32_t kChannelMin = -257;
constexpr int32_t kChannelMax = 256;
// The output DAC moves every channel's 9-bit value away from zero, by 4 steps for values >= 0
// and by 3 steps below: a silent channel, or a side its pan switches off, still adds 4.
constexpr int32_t kDacStepUp = 4;
constexpr int32_t kDacStepDown = -3;
// Scale of the summed 9-bit channels handed to the mixer.
constexpr int32_t kOutputNumerator = 128 * 64;
constexpr int32_t kOutputDenominator = 390;
// Samples per LFO step (the LFO has 128 steps) for each of the eight LFO rates, as the chip
// measures: one sample shorter than the rounded frequencies usually listed (3.98, 5.56, 6.02,
// 6.37, 6.88, 9.63, 48.1 and 72.2 Hz at a 7.9872 MHz clock) suggest.
constexpr std::array<int32_t, 8> kLfoPeriod = {108, 77, 71, 67, 62, 44, 8, 5};
// The first step after the LFO is enabled comes two samples later than the following ones.
constexpr int32_t kLfoStartDelay = 2;
// Frequency-number offset of the LFO's phase modulation in 1/512 of the frequency number, for
// each PMS value and each of the eight steps of a quarter of the LFO cycle. The last column is
// the peak deviation: 0, 3.4, 6.7, 10, 14, 20, 40 and 80 cents.
constexpr uint8_t kPmOffset[8][8] = {{0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 1, 1, 1, 1},
                                     {0, 0, 0, 1, 1, 1, 2, 2},   {0, 0, 1, 1, 2, 2, 3, 3},
                                     {0, 0, 1, 2, 2, 2, 3, 4},   {0, 0, 2, 3, 4, 4, 5, 6},
                                     {0, 0, 4, 6, 8, 8, 10, 12}, {0, 0, 8, 12, 16, 16, 20, 24}};
// AM depth as a right shift of the 0..126 LFO amplitude for AMS 0..3 (0, 1.4, 5.9, 11.8 dB).
constexpr std::array<uint32_t, 4> kAmShift = {8, 3, 1, 0};

// Detune in phase-increment units by key code (0..31) for DT 1..3 (DT 4..7 subtract).
constexpr uint8_t kDetune[32][4] = {
    {0, 0, 1, 2},   {0, 0, 1, 2},   {0, 0, 1, 2},   {0, 0, 1, 2},   {0, 1, 2, 2},   {0, 1, 2, 3},
    {0, 1, 2, 3},   {0, 1, 2, 3},   {0, 1, 2, 4},   {0, 1, 3, 4},   {0, 1, 3, 4},   {0, 1, 3, 5},
    {0, 2, 4, 5},   {0, 2, 4, 6},   {0, 2, 4, 6},   {0, 2, 5, 7},   {0, 2, 5, 8},   {0, 3, 6, 8},
    {0, 3, 6, 9},   {0, 3, 7, 10},  {0, 4, 8, 11},  {0, 4, 8, 12},  {0, 4, 9, 13},  {0, 5, 10, 14},
    {0, 5, 11, 16}, {0, 6, 12, 17}, {0, 6, 13, 19}, {0, 7, 14, 20}, {0, 8, 16, 22}, {0, 8, 16, 22},
    {0, 8, 16, 22}, {0, 8, 16, 22}};

// Envelope increments for the eight sub-steps of a rate's cycle: rates 2..47 use the row of their
// low two bits (rates 0 and 1 never move, 60..63 step by 8).
constexpr uint8_t kEgPattern[4][8] = {{0, 1, 0, 1, 0, 1, 0, 1},
                                      {0, 1, 0, 1, 1, 1, 0, 1},
                                      {0, 1, 1, 1, 0, 1, 1, 1},
                                      {0, 1, 1, 1, 1, 1, 1, 1}};

// Rates 48..59: one per step plus the marked extra steps, doubled for each further group of four.
constexpr uint8_t kEgFastExtra[4][8] = {{0, 0, 0, 0, 0, 0, 0, 0},
                                        {0, 0, 0, 1, 0, 0, 0, 1},
                                        {0, 1, 0, 1, 0, 1, 0, 1},
                                        {0, 1, 1, 1, 0, 1, 1, 1}};

// Each algorithm's routing as masks on operator outputs (all ones: the path exists). Operators
// are computed in the order 1, 3, 2, 4: operator 3 takes operator 1's output of this sample and
// operator 2's of the previous one; operator 2 takes operator 1's; operator 4 takes any of the
// three of this sample.
struct Routing {
  int32_t op1To3, op2To3, op1To2, op1To4, op2To4, op3To4;
  std::array<int32_t, 4> carrier;
};
constexpr int32_t kOn = -1;
constexpr std::array<Routing, 8> kRouting = {{
    {0, kOn, kOn, 0, 0, kOn, {0, 0, 0, kOn}},      // 1 > 2 > 3 > 4
    {kOn, kOn, 0, 0, 0, kOn, {0, 0, 0, kOn}},      // (1 + 2) > 3 > 4
    {0, kOn, 0, kOn, 0, kOn, {0, 0, 0, kOn}},      // (1 + (2 > 3)) > 4
    {0, 0, kOn, 0, kOn, kOn, {0, 0, 0, kOn}},      // ((1 > 2) + 3) > 4
    {0, 0, kOn, 0, 0, kOn, {0, kOn, 0, kOn}},      // 1 > 2, 3 > 4
    {kOn, 0, kOn, kOn, 0, 0, {0, kOn, kOn, kOn}},  // 1 > 2, 1 > 3, 1 > 4
    {0, 0, kOn, 0, 0, 0, {0, kOn, kOn, kOn}},      // 1 > 2, 3, 4
    {0, 0, 0, 0, 0, 0, {kOn, kOn, kOn, kOn}},      // 1, 2, 3, 4
}};

struct Tables {
  std::array<uint16_t, 512> logSin{};  // -log2(sin) of a half wave, 4.8 fixed point
  std::array<uint16_t, 256> exp{};     // 2^(-x/256) as an 11-bit mantissa, shifted left by 2
  std::array<std::array<uint8_t, 8>, 64> egInc{};
  std::array<uint8_t, 64> egShift{};

  Tables() {
    for (int i = 0; i < 256; ++i) {
      const double s = std::sin((i + 0.5) * std::numbers::pi / 512.0);
      logSin[i] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
      logSin[511 - i] = logSin[i];  // the second quarter mirrors the first
      const double m = std::pow(2.0, (255 - i) / 256.0) - 1.0;
      exp[i] = static_cast<uint16_t>((std::lround(m * 1024.0) | 0x400) << 2);
    }
    for (int rate = 0; rate < 64; ++rate) {
      const int group = rate >> 2;
      egShift[rate] = static_cast<uint8_t>(group < 12 ? 11 - group : 0);
      for (int step = 0; step < 8; ++step) {
        int inc;
        if (rate < 2) {
          inc = 0;
        } else if (rate < 48) {
          inc = kEgPattern[rate & 3][step];
        } else if (rate < 60) {
          inc = (1 + kEgFastExtra[rate & 3][step]) << (group - 12);
        } else {
          inc = 8;
        }
        egInc[rate][step] = static_cast<uint8_t>(inc);
      }
    }
  }
};

const Tables kTables;

enum EgState : uint8_t { kAttack, kDecay, kSustain, kRelease };

// Register slot (bits 2..3 of an operator register) to operator number: the registers list the
// operators in the order 1, 3, 2, 4.
constexpr std::array<int, 4> kSlotToOp = {0, 2, 1, 3};

uint32_t keyCode(uint32_t fnum, uint32_t block) {
  const uint32_t f11 = (fnum >> 10) & 1;
  const uint32_t f10 = (fnum >> 9) & 1, f9 = (fnum >> 8) & 1, f8 = (fnum >> 7) & 1;
  const uint32_t n3 = f11 ? (f10 | f9 | f8) : (f10 & f9 & f8);
  return (block << 2) | (f11 << 1) | n3;
}

// Phase increment of one operator from a frequency number in half steps (twelve bits, a
// thirteenth when the LFO raises it): the LFO's frequency modulation moves it by half steps.
uint32_t phaseIncrementHalf(uint32_t fnum2, uint32_t block, uint32_t kc, uint32_t dt,
                            uint32_t mul) {
  uint32_t inc = ((fnum2 << block) >> 2) & 0x1FFFF;
  const uint32_t d = kDetune[kc][dt & 3];
  inc = (dt & 4) ? inc - d : inc + d;
  inc &= 0x1FFFF;
  inc = mul ? inc * mul : inc >> 1;
  return inc & 0xFFFFF;
}

uint32_t phaseIncrement(uint32_t fnum, uint32_t block, uint32_t kc, uint32_t dt, uint32_t mul) {
  return phaseIncrementHalf(fnum << 1, block, kc, dt, mul);
}

}  // namespace

struct FmOperator {
  uint32_t phase = 0;
  uint32_t inc = 0;
  uint32_t att = kMaxAttenuation;
  uint32_t egOut = kMaxAttenuation;  // attenuation with inversion and TL, before AM
  EgState state = kRelease;
  bool keyOn = false;
  bool ssgInverted = false;  // toggled by alternating SSG-EG shapes
  bool ssgHeld = false;
  // Registers.
  uint8_t dt = 0, mul = 0, tl = 0, ks = 0, ar = 0, dr = 0, sr = 0, sl = 0, rr = 0, ssg = 0;
  uint32_t amMask = 0;  // all ones when the AM bit is set
  // Derived.
  uint32_t fnum = 0, block = 0, kc = 0;
  std::array<uint8_t, 4> rate{};
  std::array<uint16_t, 4> rateMask{};  // envelope clocks between the rate's updates, less one
  uint32_t slAtt = 0;
};

constexpr uint32_t kNoPmKey = ~0u;

struct FmChannel {
  std::array<FmOperator, 4> op{};
  uint32_t fnum = 0, block = 0;
  uint8_t alg = 0, fb = 0, ams = 0, pms = 0;
  bool left = true, right = true;
  int32_t fbOld = 0, fbNew = 0;
  std::array<int32_t, 4> out{};
  // Phase increments under the LFO's frequency modulation, for the PM step and PMS in pmKey.
  std::array<uint32_t, 4> pmInc{};
  uint32_t pmKey = kNoPmKey;
};

struct FmChip::State {
  std::array<FmChannel, 6> ch{};
  std::array<uint8_t, 2> address{};
  uint8_t fnumLatch = 0;
  uint8_t ch3Latch = 0;
  std::array<uint32_t, 3> ch3Fnum{}, ch3Block{};
  bool ch3Special = false;
  bool lfoOn = false;
  uint8_t lfoRate = 0;
  int32_t lfoTimer = 0;
  uint32_t lfoCounter = 0;
  uint32_t egDivider = 0;
  uint32_t egCounter = 0;
  bool dacOn = false;
  int32_t dac = 0;
  uint32_t ssgOperators = 0;  // bit 4 * channel + operator: SSG-EG enabled
  // The DAC's nine bits: 2Ah (offset binary) above 2Ch bit 3.
  uint8_t dacHigh = 0x80;
  uint8_t dacLow = 0;

  void updateDac() {
    const uint32_t nine = ((uint32_t{dacHigh} ^ 0x80u) << 1) | dacLow;
    dac = static_cast<int32_t>(nine ^ 0x100u) - 0x100;
  }

  void updateChannel(int c);
  void writeRegister(int part, uint8_t reg, uint8_t data);
  void keyOn(FmOperator& op, bool on);
  void egClock();
  Output sample();
};

namespace {

uint32_t effectiveRate(uint32_t r, uint32_t kc, uint32_t ks) {
  if (r == 0) return 0;
  return std::min<uint32_t>(63, 2 * r + (kc >> (3 - ks)));
}

bool outputInverted(const FmOperator& op) {
  return (op.ssg & 8) && op.state != kRelease && (((op.ssg >> 2) & 1) != op.ssgInverted);
}

void updateEgOut(FmOperator& op) {
  uint32_t a = op.att;
  if (outputInverted(op)) a = (kSsgLimit - a) & kMaxAttenuation;
  op.egOut = std::min<uint32_t>(kMaxAttenuation, a + (uint32_t{op.tl} << 3));
}

void updateRates(FmOperator& op) {
  op.rate[kAttack] = static_cast<uint8_t>(effectiveRate(op.ar, op.kc, op.ks));
  op.rate[kDecay] = static_cast<uint8_t>(effectiveRate(op.dr, op.kc, op.ks));
  op.rate[kSustain] = static_cast<uint8_t>(effectiveRate(op.sr, op.kc, op.ks));
  op.rate[kRelease] = static_cast<uint8_t>(effectiveRate(op.rr * 2u + 1u, op.kc, op.ks));
  for (int s = 0; s < 4; ++s) {
    op.rateMask[s] = static_cast<uint16_t>((1u << kTables.egShift[op.rate[s]]) - 1);
  }
  op.slAtt = (op.sl == 15 ? 31u : op.sl) << 5;
}

// SSG-EG's checks, made on every sample (not only on envelope clocks) before the envelope
// steps: at the end of a cycle (attenuation at or past 200h in decay or sustain) the envelope
// holds, or restarts its attack with the output inverted (alternating shapes) or the phase reset
// (repeating shapes); in release past 200h it falls silent at once.
void ssgCheck(FmOperator& op) {
  if (!(op.ssg & 8) || op.att < kSsgLimit) return;
  if (op.state == kRelease) {
    op.att = kMaxAttenuation;
  } else if (op.state == kDecay || op.state == kSustain) {
    if (op.ssg & 1) {  // hold
      if (op.ssgHeld) return;
      op.ssgHeld = true;
      if (op.ssg & 2) op.ssgInverted = !op.ssgInverted;
      if (!outputInverted(op)) op.att = kMaxAttenuation;
    } else {
      if (op.ssg & 2) {
        op.ssgInverted = !op.ssgInverted;
      } else {
        op.phase = 0;
      }
      op.state = kAttack;
      if (op.rate[kAttack] >= 62) op.att = 0;
    }
  } else {
    return;
  }
  updateEgOut(op);
}

void egStep(FmOperator& op, uint32_t counter) {
  if (op.state == kRelease && op.att == kMaxAttenuation) return;  // finished: nothing changes
  const Tables& t = kTables;
  const bool ssg = op.ssg & 8;
  // A held SSG-EG envelope stays where its cycle ended.
  if (ssg && op.att >= kSsgLimit && (op.state == kDecay || op.state == kSustain)) return;
  if (op.state == kAttack && op.att == 0) op.state = kDecay;
  if (op.state == kDecay && op.att >= op.slAtt) op.state = kSustain;

  if ((counter & op.rateMask[op.state]) != 0) return;
  const uint32_t rate = op.rate[op.state];
  const uint32_t shift = t.egShift[rate];
  const uint32_t inc = t.egInc[rate][(counter >> shift) & 7];
  if (op.state == kAttack) {
    if (rate >= 62) {
      op.att = 0;
    } else if (inc) {
      const int32_t a = static_cast<int32_t>(op.att);
      const int32_t next = a + (((-a - 1) * static_cast<int32_t>(inc)) >> 4);
      op.att = static_cast<uint32_t>(std::max(0, next));
    }
  } else if (ssg) {
    if (op.att < kSsgLimit) op.att = std::min(kMaxAttenuation, op.att + 4 * inc);
  } else {
    op.att = std::min(kMaxAttenuation, op.att + inc);
  }
  updateEgOut(op);
}

inline int32_t carrierSum(int32_t sum, int32_t carrier) {
  return std::clamp(sum + (carrier >> kChannelShift), kChannelMin, kChannelMax);
}

// One operator's 14-bit output for a 10-bit phase, a phase offset and a 10-bit attenuation.
inline int32_t operatorOutput(uint32_t phase, int32_t mod, uint32_t att) {
  const Tables& t = kTables;
  const uint32_t p = (phase + static_cast<uint32_t>(mod)) & 0x3FF;
  // Levels past 13 octaves shift the 13-bit mantissa out entirely: no test needed.
  const uint32_t level = t.logSin[p & 0x1FF] + (att << 2);
  const int32_t v = t.exp[level & 0xFF] >> (level >> 8);
  const int32_t negative = -static_cast<int32_t>(p >> 9);
  return (v ^ negative) - negative;
}

}  // namespace

void FmChip::State::keyOn(FmOperator& op, bool on) {
  if (on && !op.keyOn) {
    op.keyOn = true;
    op.phase = 0;
    op.ssgInverted = false;
    op.ssgHeld = false;
    op.state = kAttack;
    if (op.rate[kAttack] >= 62) op.att = 0;
    if (op.att == 0) op.state = kDecay;
    updateEgOut(op);
  } else if (!on && op.keyOn) {
    if (outputInverted(op)) op.att = (kSsgLimit - op.att) & kMaxAttenuation;
    op.keyOn = false;
    op.state = kRelease;
    updateEgOut(op);
  }
}

void FmChip::State::updateChannel(int c) {
  FmChannel& chan = ch[c];
  chan.pmKey = kNoPmKey;
  for (int i = 0; i < 4; ++i) {
    FmOperator& op = chan.op[i];
    if (c == 2 && ch3Special && i != 3) {
      // Operators 1, 2 and 3 of channel 3 take their own frequencies in special mode.
      op.fnum = ch3Fnum[i];
      op.block = ch3Block[i];
    } else {
      op.fnum = chan.fnum;
      op.block = chan.block;
    }
    op.kc = keyCode(op.fnum, op.block);
    op.inc = phaseIncrement(op.fnum, op.block, op.kc, op.dt, op.mul);
    updateRates(op);
  }
}

void FmChip::State::writeRegister(int part, uint8_t reg, uint8_t data) {
  if (reg < 0x30) {
    if (part != 0) return;
    switch (reg) {
      case 0x22:
        if ((data & 8) && !lfoOn) lfoTimer = -kLfoStartDelay;
        lfoOn = data & 8;
        lfoRate = data & 7;
        if (!lfoOn) {
          lfoCounter = 0;
          lfoTimer = 0;
        }
        break;
      case 0x27: {
        const bool special = (data >> 6) != 0;
        if (special != ch3Special) {
          ch3Special = special;
          updateChannel(2);
        }
        break;
      }
      case 0x28: {
        uint32_t c = data & 3;
        if (c == 3) break;
        if (data & 4) c += 3;
        for (int i = 0; i < 4; ++i) keyOn(ch[c].op[i], (data >> (4 + i)) & 1);
        break;
      }
      case 0x2A:
        dacHigh = data;
        updateDac();
        break;
      case 0x2C:
        dacLow = (data >> 3) & 1;
        updateDac();
        break;
      case 0x2B:
        dacOn = data & 0x80;
        break;
      default:
        break;  // timers, test and unused registers have no effect here
    }
    return;
  }
  const uint32_t field = reg & 3;
  if (field == 3) return;
  const int c = static_cast<int>(field) + part * 3;
  FmChannel& chan = ch[c];
  if (reg < 0xA0) {
    const int opIndex = kSlotToOp[(reg >> 2) & 3];
    FmOperator& op = chan.op[opIndex];
    switch (reg & 0xF0) {
      case 0x30:
        op.dt = (data >> 4) & 7;
        op.mul = data & 15;
        break;
      case 0x40:
        op.tl = data & 0x7F;
        break;
      case 0x50:
        op.ks = data >> 6;
        op.ar = data & 31;
        break;
      case 0x60:
        op.amMask = (data & 0x80) ? ~0u : 0u;
        op.dr = data & 31;
        break;
      case 0x70:
        op.sr = data & 31;
        break;
      case 0x80:
        op.sl = data >> 4;
        op.rr = data & 15;
        break;
      case 0x90: {
        op.ssg = data & 15;
        const uint32_t bit = 1u << (c * 4 + opIndex);
        ssgOperators = (data & 8) ? (ssgOperators | bit) : (ssgOperators & ~bit);
        break;
      }
      default:
        break;
    }
    updateChannel(c);
    updateEgOut(op);
    return;
  }
  switch (reg & 0xFC) {
    case 0xA0:
      // The block and high bits come from the last A4h-A6h write, of either part: a lone A0h
      // write reuses them, and both parts share one latch. Kept as it is; the driver always
      // writes A4h just before A0h, so neither rule shows in its sound.
      chan.fnum = ((fnumLatch & 7u) << 8) | data;
      chan.block = (fnumLatch >> 3) & 7;
      updateChannel(c);
      break;
    case 0xA4:
      fnumLatch = data & 0x3F;
      break;
    case 0xA8:
      if (part == 0) {
        // A9h: operator 1, AAh: operator 2, A8h: operator 3.
        static constexpr std::array<int, 3> kCh3Op = {2, 0, 1};
        const int i = kCh3Op[field];
        ch3Fnum[i] = ((ch3Latch & 7u) << 8) | data;
        ch3Block[i] = (ch3Latch >> 3) & 7;
        updateChannel(2);
      }
      break;
    case 0xAC:
      if (part == 0) ch3Latch = data & 0x3F;
      break;
    case 0xB0:
      chan.fb = (data >> 3) & 7;
      chan.alg = data & 7;
      break;
    case 0xB4:
      chan.left = data & 0x80;
      chan.right = data & 0x40;
      chan.ams = (data >> 4) & 3;
      chan.pms = data & 7;
      break;
    default:
      break;
  }
}

void FmChip::State::egClock() {
  egCounter = (egCounter + 1) & 0xFFF;
  for (FmChannel& chan : ch) {
    for (FmOperator& op : chan.op) egStep(op, egCounter);
  }
}

FmChip::Output FmChip::State::sample() {
  // LFO: a 7-bit counter stepping at the selected rate while enabled.
  if (lfoOn && ++lfoTimer >= kLfoPeriod[lfoRate]) {
    lfoTimer = 0;
    lfoCounter = (lfoCounter + 1) & 127;
  }
  // Triangle 126..0..126 for AM, at full attenuation while the counter is 0 (so also while the
  // LFO is disabled), and the counter's top five bits for PM, at rest while the counter is 0.
  const uint32_t amLevel = ((lfoCounter & 64) ? (lfoCounter & 63) : (63 - (lfoCounter & 63))) * 2;
  const uint32_t pmStep = lfoCounter >> 2;
  const uint32_t pmQuarter = pmStep & 7;
  const int32_t pmLevel = static_cast<int32_t>((pmStep & 8) ? 7 - pmQuarter : pmQuarter);
  const int32_t pmSign = (pmStep & 16) ? -1 : 1;

  if (ssgOperators != 0) {
    for (FmChannel& chan : ch) {
      for (FmOperator& op : chan.op) ssgCheck(op);
    }
  }
  if (++egDivider >= kEgClockDivider) {
    egDivider = 0;
    egClock();
  }

  // The six channels are worked out stage by stage (operator 1 of every channel, then operator 3,
  // 2 and 4), so the channels' independent chains of table look-ups overlap.
  std::array<std::array<uint32_t, 4>, 6> env, ph;
  std::array<int32_t, 6> fbMod, o1, o2, o3, o4;
  for (int c = 0; c < 6; ++c) {
    const FmChannel& chan = ch[c];
    const uint32_t am = amLevel >> kAmShift[chan.ams];
    for (int i = 0; i < 4; ++i) {
      const FmOperator& op = chan.op[i];
      env[c][i] = std::min(kMaxAttenuation, op.egOut + (am & op.amMask));
      ph[c][i] = op.phase >> 10;
    }
    fbMod[c] = chan.fb ? (chan.fbOld + chan.fbNew) >> (10 - chan.fb) : 0;
  }
  // Operators are computed in the order 1, 3, 2, 4, so in algorithms 0 to 2 operator 3 sees
  // operator 2's output from the previous sample. This is held to be the hardware's order and
  // is kept deliberately: some emulations compute operator 2 first.
  for (int c = 0; c < 6; ++c) o1[c] = operatorOutput(ph[c][0], fbMod[c], env[c][0]);
  for (int c = 0; c < 6; ++c) {
    const Routing& r = kRouting[ch[c].alg];
    o3[c] =
        operatorOutput(ph[c][2], ((o1[c] & r.op1To3) + (ch[c].out[1] & r.op2To3)) >> 1, env[c][2]);
  }
  for (int c = 0; c < 6; ++c) {
    const Routing& r = kRouting[ch[c].alg];
    o2[c] = operatorOutput(ph[c][1], (o1[c] & r.op1To2) >> 1, env[c][1]);
  }
  for (int c = 0; c < 6; ++c) {
    const Routing& r = kRouting[ch[c].alg];
    o4[c] = operatorOutput(
        ph[c][3], ((o1[c] & r.op1To4) + (o2[c] & r.op2To4) + (o3[c] & r.op3To4)) >> 1, env[c][3]);
  }

  int32_t left = 0, right = 0;
  for (int c = 0; c < 6; ++c) {
    FmChannel& chan = ch[c];
    int32_t value;
    if (c == 5 && dacOn) {
      // The DAC replaces channel 6's output; its operators' outputs are not taken.
      value = dac;
    } else {
      const Routing& r = kRouting[chan.alg];
      chan.out = {o1[c], o2[c], o3[c], o4[c]};
      chan.fbOld = chan.fbNew;
      chan.fbNew = o1[c];
      // The carriers' sum, operator 4 first.
      int32_t sum = (o4[c] & r.carrier[3]) >> kChannelShift;
      sum = carrierSum(sum, o1[c] & r.carrier[0]);
      sum = carrierSum(sum, o2[c] & r.carrier[1]);
      value = carrierSum(sum, o3[c] & r.carrier[2]);
    }

    // Advance the phases, with the LFO's frequency modulation when it applies.
    if (lfoOn && chan.pms) {
      const uint32_t key = pmStep | (uint32_t{chan.pms} << 5);
      if (key != chan.pmKey) {
        chan.pmKey = key;
        for (int i = 0; i < 4; ++i) {
          const FmOperator& op = chan.op[i];
          // The offset comes from the frequency number's upper seven bits only and is worked
          // out in half frequency-number steps, truncated toward zero on both halves of the
          // cycle, so the modulation is symmetric about the note.
          const int32_t size =
              static_cast<int32_t>(((op.fnum >> 4) * kPmOffset[chan.pms][pmLevel]) >> 4);
          const uint32_t doubled = (op.fnum << 1) + static_cast<uint32_t>(pmSign * size);
          chan.pmInc[i] = phaseIncrementHalf(doubled & 0x1FFF, op.block, op.kc, op.dt, op.mul);
        }
      }
      for (int i = 0; i < 4; ++i) {
        FmOperator& op = chan.op[i];
        op.phase = (op.phase + chan.pmInc[i]) & 0xFFFFF;
      }
    } else {
      for (FmOperator& op : chan.op) op.phase = (op.phase + op.inc) & 0xFFFFF;
    }

    const int32_t l = chan.left ? value : 0;
    const int32_t r = chan.right ? value : 0;
    left += l + (l >= 0 ? kDacStepUp : kDacStepDown);
    right += r + (r >= 0 ? kDacStepUp : kDacStepDown);
  }
  return {left * kOutputNumerator / kOutputDenominator,
          right * kOutputNumerator / kOutputDenominator};
}

FmChip::FmChip() : state_(std::make_unique<State>()) {
  reset();
}
FmChip::~FmChip() = default;
FmChip::FmChip(const FmChip& other) : state_(std::make_unique<State>(*other.state_)) {}
FmChip& FmChip::operator=(const FmChip& other) {
  if (this != &other) *state_ = *other.state_;
  return *this;
}

void FmChip::reset() {
  *state_ = State{};
  for (int c = 0; c < 6; ++c) state_->updateChannel(c);
}

void FmChip::write(uint32_t offset, uint8_t data) {
  State& s = *state_;
  switch (offset & 3) {
    case 0:
      s.address[0] = data;
      break;
    case 1:
      s.writeRegister(0, s.address[0], data);
      break;
    case 2:
      s.address[1] = data;
      break;
    default:
      s.writeRegister(1, s.address[1], data);
      break;
  }
}

FmChip::Output FmChip::generate() {
  return state_->sample();
}

}  // namespace audio
