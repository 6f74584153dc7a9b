// The FM chip measured through its output: frequencies, levels, envelope times, routing of the
// algorithms, panning, the DAC and determinism.

#include "audio/fm_chip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

using audio::FmChip;

constexpr double kRate = FmChip::kSampleRate;
// One 9-bit step of one channel in output units. The output stage moves every channel's value
// away from zero, by 4 steps when it is >= 0 and by 3 below, even on a side the pan switches off:
// an idle chip gives 6 * 4 steps.
constexpr int32_t kStepScaled = 8192 / 390;
constexpr int32_t kSilence = 6 * 4 * 8192 / 390;

// The 9-bit value of the one sounding channel (the others idle), in output units: undoes the
// output stage's scale and its step away from zero.
double channelLevel(int32_t out) {
  const long steps = std::lround(out * 390.0 / 8192.0);
  const long x = steps >= 24 ? steps - 24 : steps - 17;
  return static_cast<double>(x) * 8192.0 / 390.0;
}

// Register offsets of operators 1..4 inside a channel's block.
constexpr int kOpOffset[4] = {0, 8, 4, 12};

struct OpSetup {
  uint8_t dtMul = 0x01;
  uint8_t tl = 127;
  uint8_t ksAr = 0x1F;
  uint8_t amDr = 0;
  uint8_t sr = 0;
  uint8_t slRr = 0x0F;
  uint8_t ssg = 0;
};

class Fm {
 public:
  void reg(int part, uint8_t r, uint8_t v) {
    chip.write(static_cast<uint32_t>(part * 2), r);
    chip.write(static_cast<uint32_t>(part * 2 + 1), v);
  }
  void chanReg(int ch, uint8_t base, uint8_t v) {
    reg(ch / 3, static_cast<uint8_t>(base + ch % 3), v);
  }
  void opReg(int ch, int op, uint8_t base, uint8_t v) {
    reg(ch / 3, static_cast<uint8_t>(base + kOpOffset[op] + ch % 3), v);
  }
  void setOp(int ch, int op, const OpSetup& s) {
    opReg(ch, op, 0x30, s.dtMul);
    opReg(ch, op, 0x40, s.tl);
    opReg(ch, op, 0x50, s.ksAr);
    opReg(ch, op, 0x60, s.amDr);
    opReg(ch, op, 0x70, s.sr);
    opReg(ch, op, 0x80, s.slRr);
    opReg(ch, op, 0x90, s.ssg);
  }
  void freq(int ch, int fnum, int block) {
    chanReg(ch, 0xA4, static_cast<uint8_t>((block << 3) | (fnum >> 8)));
    chanReg(ch, 0xA0, static_cast<uint8_t>(fnum & 0xFF));
  }
  void key(int ch, int mask) {
    reg(0, 0x28, static_cast<uint8_t>((mask << 4) | (ch < 3 ? ch : ch + 1)));
  }
  // Channel ch plays operator 4 alone (algorithm 7) with the given settings.
  void sine(int ch, const OpSetup& carrier, int fnum = 1084, int block = 4) {
    chanReg(ch, 0xB0, 0x07);
    for (int op = 0; op < 3; ++op) setOp(ch, op, OpSetup{});
    setOp(ch, 3, carrier);
    freq(ch, fnum, block);
  }
  // Left-side (or right-side) level of the one sounding channel.
  std::vector<double> run(int n, bool right = false) {
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) {
      const FmChip::Output o = chip.generate();
      x = channelLevel(right ? o.right : o.left);
    }
    return v;
  }
  FmChip chip;
};

OpSetup loud() {
  OpSetup s;
  s.tl = 0;
  return s;
}

// Frequency from the first and last rising zero crossings, interpolated between samples.
double measureFrequency(const std::vector<double>& v) {
  const double mean = [&] {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
  }();
  double first = -1, last = -1;
  int count = 0;
  for (size_t i = 1; i < v.size(); ++i) {
    const double a = v[i - 1] - mean, b = v[i] - mean;
    if (a < 0 && b >= 0) {
      const double t = static_cast<double>(i - 1) + a / (a - b);
      if (first < 0) first = t;
      last = t;
      ++count;
    }
  }
  if (count < 2) return 0;
  return (count - 1) * kRate / (last - first);
}

double peak(const std::vector<double>& v, size_t from, size_t to) {
  double p = 0;
  for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::abs(v[i]));
  return p;
}

// Sample index at which the peak over a sliding window first falls to `level` or below.
size_t fallTime(const std::vector<double>& v, double level, size_t window) {
  for (size_t i = 0; i + window <= v.size(); i += window / 4) {
    if (peak(v, i, i + window) <= level) return i;
  }
  return v.size();
}

// Goertzel magnitude of frequency f.
double magnitude(const std::vector<double>& v, double f) {
  const double w = 2 * std::numbers::pi * f / kRate;
  double re = 0, im = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    re += v[i] * std::cos(w * static_cast<double>(i));
    im += v[i] * std::sin(w * static_cast<double>(i));
  }
  return std::hypot(re, im) / static_cast<double>(v.size());
}

// fnum * 2^block * rate / 2^21, times MUL (0 = one half), plus detune steps.
double expectedFrequency(int fnum, int block, int mul, int detuneSteps) {
  const double m = mul == 0 ? 0.5 : mul;
  return (std::ldexp(fnum, block - 1) + detuneSteps) * m * kRate / 1048576.0;
}

TEST(FmChip, FrequencyFollowsFnumBlockMulAndDetune) {
  struct Case {
    int fnum, block, dtMul, detuneSteps;  // detune in increment steps at the note's key code
  };
  const Case cases[] = {
      {1084, 4, 0x01, 0},    // ~436 Hz
      {644, 4, 0x01, 0},     // lower note, same block
      {1084, 2, 0x01, 0},    // two octaves down
      {1084, 6, 0x01, 0},    // two octaves up
      {600, 3, 0x00, 0},     // MUL 0 halves
      {600, 3, 0x03, 0},     // MUL 3
      {1084, 7, 0x31, 22},   // DT 3 at key code 30
      {1084, 7, 0x71, -22},  // DT 7 subtracts the same
      {1084, 7, 0x11, 8},    // DT 1 at key code 30
  };
  for (const Case& c : cases) {
    Fm fm;
    OpSetup s = loud();
    s.dtMul = static_cast<uint8_t>(c.dtMul);
    fm.sine(0, s, c.fnum, c.block);
    fm.key(0, 0xF);
    const double expected = expectedFrequency(c.fnum, c.block, c.dtMul & 15, c.detuneSteps);
    EXPECT_NEAR(measureFrequency(fm.run(FmChip::kSampleRate)), expected, 0.02 + expected * 1e-5)
        << "fnum " << c.fnum << " block " << c.block << " dt/mul " << c.dtMul;
  }
}

TEST(FmChip, BlockAndHighFnumBitsAreLatchedUntilTheLowByte) {
  Fm fm;
  fm.sine(0, loud(), 1084, 4);
  fm.key(0, 0xF);
  fm.chanReg(0, 0xA4, (6 << 3) | (1084 >> 8));  // not applied yet
  EXPECT_NEAR(measureFrequency(fm.run(20000)), expectedFrequency(1084, 4, 1, 0), 0.1);
  fm.chanReg(0, 0xA0, 1084 & 0xFF);
  EXPECT_NEAR(measureFrequency(fm.run(20000)), expectedFrequency(1084, 6, 1, 0), 0.1);
}

TEST(FmChip, EachEightTotalLevelStepsHalveTheAmplitude) {
  double reference = 0;
  for (int tl : {0, 8, 16, 24}) {
    Fm fm;
    OpSetup s = loud();
    s.tl = static_cast<uint8_t>(tl);
    fm.sine(0, s);
    fm.key(0, 0xF);
    const std::vector<double> v = fm.run(2000);
    const double p = peak(v, 200, v.size());
    if (tl == 0) {
      reference = p;
      EXPECT_NEAR(p, 256.0 * kStepScaled, 2.0 * kStepScaled);  // the trough reaches -256
    } else {
      EXPECT_NEAR(p / reference, std::ldexp(1.0, -tl / 8), 0.03) << "TL " << tl;
    }
  }
}

// Samples an envelope rate needs for 128 attenuation steps (12 dB): rates 4k..4k+3 move by
// 4..7 steps per eight updates, updating every 2^(11-k) envelope clocks of three samples each.
double samplesFor12dB(int rate) {
  const int k = rate / 4, m = rate % 4;
  const double perUpdate = (4.0 + m) / 8.0;
  const double updatesEvery = k < 12 ? std::ldexp(1.0, 11 - k) : 1.0;
  const double scale = k < 12 ? 1.0 : std::ldexp(1.0, k - 11);
  return 128.0 / (perUpdate * scale) * updatesEvery * 3.0;
}

TEST(FmChip, DecayAndReleaseTimesFollowTheRateTables) {
  struct Case {
    bool release;
    int rateField;  // D1R, or RR
    int ks, fnum, block;
    int effectiveRate;
  };
  // Block 6 with fnum 1084 is key code 26, block 7 key code 30; KS 0 still adds key code >> 3.
  const Case cases[] = {
      {false, 10, 0, 1084, 6, 23}, {false, 13, 0, 1084, 6, 29},
      {false, 20, 0, 1084, 6, 43}, {false, 5, 3, 1084, 7, 40},  // KS 3 adds the whole key code
      {false, 5, 1, 1084, 7, 17},                               // KS 1 adds key code >> 2
      {true, 5, 0, 1084, 6, 25},  // release rates are RR * 4 + 2 before key scaling
      {true, 9, 0, 1084, 6, 41},
  };
  for (const Case& c : cases) {
    Fm fm;
    OpSetup s = loud();
    s.ksAr = static_cast<uint8_t>((c.ks << 6) | 0x1F);
    if (c.release) {
      s.slRr = static_cast<uint8_t>(c.rateField);
    } else {
      s.amDr = static_cast<uint8_t>(c.rateField);
      s.slRr = 0xFF;
    }
    fm.sine(0, s, c.fnum, c.block);
    fm.key(0, 0xF);
    if (c.release) {
      fm.run(300);
      fm.key(0, 0);
    }
    const double expected = samplesFor12dB(c.effectiveRate);
    const std::vector<double> v = fm.run(static_cast<int>(expected * 2.5) + 2000);
    const size_t window = static_cast<size_t>(4 * kRate / expectedFrequency(c.fnum, c.block, 1, 0));
    const double full = 255.0 * kStepScaled;
    const double half = static_cast<double>(fallTime(v, full / 2, window));
    const double eighth = static_cast<double>(fallTime(v, full / 8, window));
    EXPECT_NEAR(eighth - half, expected, expected * 0.06 + 2.0 * static_cast<double>(window))
        << (c.release ? "RR " : "D1R ") << c.rateField << " KS " << c.ks;
  }
}

TEST(FmChip, DecayAtTheTopRatesDoublesPerFourRatesAndStopsDoublingAt60) {
  // Samples from key-on until the tone has fallen by 48 dB, for a decay rate at key code 30
  // (frequency number 1024 in block 7, which repeats every 16 samples): KS 0 adds 3 to the
  // rate, KS 3 adds 30.
  auto fall = [](int ks, int d1r) {
    Fm fm;
    OpSetup s = loud();
    s.ksAr = static_cast<uint8_t>(ks << 6 | 0x1F);
    s.amDr = static_cast<uint8_t>(d1r);
    s.slRr = 0xFF;
    fm.sine(0, s, 1024, 7);
    fm.key(0, 0xF);
    const std::vector<double> v = fm.run(4000);
    return static_cast<double>(fallTime(v, peak(v, 0, 16) / 256, 16));
  };
  const double rate60 = fall(3, 15);
  EXPECT_NEAR(fall(0, 29), rate60, 16) << "rate 61";
  EXPECT_NEAR(fall(3, 16), rate60, 16) << "rate 62";
  EXPECT_NEAR(fall(0, 30), rate60, 16) << "rate 63";
  EXPECT_NEAR(fall(3, 13) / rate60, 2.0, 0.15) << "rate 56";
  EXPECT_NEAR(fall(3, 11) / rate60, 4.0, 0.25) << "rate 52";
  // Rate 58 moves by 4 and 8 in turn, rate 57 by 8 every fourth step and 4 otherwise.
  EXPECT_NEAR(fall(3, 14) / rate60, 4.0 / 3.0, 0.1) << "rate 58";
  EXPECT_NEAR(fall(0, 27) / rate60, 8.0 / 5.0, 0.12) << "rate 57";
}

TEST(FmChip, DecayStopsAtTheSustainLevelInThreeDecibelSteps) {
  double reference = 0;
  for (int sl : {0, 2, 4, 8, 15}) {
    Fm fm;
    OpSetup s = loud();
    s.amDr = 24;  // fast decay, no sustain rate
    s.slRr = static_cast<uint8_t>(sl << 4 | 0x0F);
    fm.sine(0, s, 1084, 6);
    fm.key(0, 0xF);
    const std::vector<double> v = fm.run(40000);
    const double p = peak(v, v.size() - 2000, v.size());
    if (sl == 0) {
      reference = p;
    } else if (sl == 15) {
      EXPECT_LT(p, 0.01 * reference);  // SL 15 is 93 dB
    } else {
      EXPECT_NEAR(20 * std::log10(p / reference), -3.0 * sl, 0.5) << "SL " << sl;
    }
  }
}

TEST(FmChip, AttackIsInstantAtTheTopRateAndHalvesPerFourRateSteps) {
  auto attackTime = [](int ar) {
    Fm fm;
    OpSetup s = loud();
    s.ksAr = static_cast<uint8_t>(ar);
    fm.sine(0, s);
    fm.key(0, 0xF);
    const std::vector<double> v = fm.run(200000);
    const double target = 0.9 * peak(v, v.size() - 2000, v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      if (std::abs(v[i]) >= target) return static_cast<double>(i);
    }
    return static_cast<double>(v.size());
  };
  EXPECT_LT(attackTime(31), 130.0);  // within the first cycle of the tone
  const double slow = attackTime(12), fast = attackTime(14);
  EXPECT_NEAR(slow / fast, 2.0, 0.15);
}

TEST(FmChip, ZeroRatesIgnoreKeyScalingAndScaledRatesStopAtTheTop) {
  // A tone at key code 31 (frequency number 1152 in block 7) with no decay, from its key-on.
  auto play = [](int ksAr) {
    Fm fm;
    OpSetup s = loud();
    s.ksAr = static_cast<uint8_t>(ksAr);
    s.slRr = 0xFF;
    fm.sine(0, s, 1152, 7);
    fm.key(0, 0xF);
    return fm.run(40000);
  };
  // Samples until the tone first reaches 90 % of its full level, or -1 if it never does.
  auto riseTime = [&](int ksAr) {
    const std::vector<double> v = play(ksAr);
    for (size_t i = 0; i < v.size(); ++i) {
      if (std::abs(v[i]) >= 0.9 * 255 * kStepScaled) return static_cast<int>(i);
    }
    return -1;
  };
  // KS 3 adds the key code to every rate, but an attack rate of 0 never starts.
  EXPECT_EQ(riseTime(0xC0), -1);
  // AR 28 at key code 31: rate 56 + 31 stops at 63, an instant attack; without key scaling the
  // same AR is rate 59 and takes a few EG steps.
  EXPECT_LT(riseTime(0xC0 | 28), 8);
  EXPECT_GT(riseTime(28), 15);
  // A decay rate of 0 holds the full level, however high the key code.
  const std::vector<double> v = play(0xDF);
  EXPECT_GT(peak(v, v.size() - 200, v.size()), 0.98 * peak(v, 0, 200));
}

TEST(FmChip, KeyOnResetsThePhaseAndAttacksFromTheCurrentLevel) {
  // With an instant attack and no decay, keying off and on again between two samples replays
  // the very first samples: the phase starts again from 0.
  {
    Fm fm;
    fm.sine(0, loud(), 1084, 4);
    fm.key(0, 0xF);
    const std::vector<double> first = fm.run(200);
    fm.run(1234);
    fm.key(0, 0);
    fm.key(0, 0xF);
    EXPECT_EQ(fm.run(200), first);
  }
  // A slow attack keyed on during the release starts from the level the release reached.
  Fm fm;
  OpSetup s = loud();
  s.ksAr = 8;
  s.slRr = 0x06;
  fm.sine(0, s, 1084, 6);
  fm.key(0, 0xF);
  fm.run(60000);
  const double full = peak(fm.run(200), 0, 200);
  fm.key(0, 0);
  fm.run(9000);
  const double released = peak(fm.run(100), 0, 100);
  ASSERT_LT(released, 0.5 * full);
  ASSERT_GT(released, 0.1 * full);
  fm.key(0, 0xF);
  EXPECT_NEAR(peak(fm.run(100), 0, 100), released, 0.15 * released);
  fm.run(60000);
  EXPECT_NEAR(peak(fm.run(200), 0, 200), full, 0.01 * full);
}

TEST(FmChip, KeyOffDecaysToSilenceAndKeyOnRestartsPerOperator) {
  Fm fm;
  OpSetup s = loud();
  s.slRr = 0x0A;
  fm.sine(0, s);
  fm.key(0, 0xF);
  EXPECT_GT(peak(fm.run(1000), 0, 1000), 200.0 * kStepScaled);
  fm.key(0, 0x7);  // operator 4 off, the silent ones on
  fm.run(60000);
  EXPECT_EQ(peak(fm.run(2000), 0, 2000), 0.0);
  fm.key(0, 0x8);  // operator 4 alone back on
  EXPECT_GT(peak(fm.run(1000), 0, 1000), 200.0 * kStepScaled);
}

TEST(FmChip, KeyOnChannelFieldsThreeAndSevenKeyNothing) {
  Fm fm;
  for (int ch = 0; ch < 6; ++ch) fm.sine(ch, loud());
  fm.reg(0, 0x28, 0xF3);
  fm.reg(0, 0x28, 0xF7);
  EXPECT_EQ(peak(fm.run(1000), 0, 1000), 0.0);
}

TEST(FmChip, PanningSendsAChannelToItsEnabledSides) {
  struct Case {
    uint8_t pan;
    bool left, right;
  };
  const Case cases[] = {
      {0xC0, true, true}, {0x80, true, false}, {0x40, false, true}, {0x00, false, false}};
  for (const Case& c : cases) {
    Fm fm;
    fm.sine(1, loud());
    fm.chanReg(1, 0xB4, c.pan);
    fm.key(1, 0xF);
    fm.run(100);
    const double l = peak(fm.run(2000), 0, 2000);
    const double r = peak(fm.run(2000, true), 0, 2000);
    EXPECT_EQ(l > 100, c.left) << std::hex << int{c.pan};
    EXPECT_EQ(r > 100, c.right) << std::hex << int{c.pan};
    // A disabled side still receives the channel's step: it reads as a silent channel.
    if (!c.left) {
      EXPECT_EQ(l, 0);
    }
  }
}

TEST(FmChip, EachAlgorithmHearsOnlyItsCarriers) {
  // Operators 1..4 as bits 0..3.
  const int carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};
  for (int alg = 0; alg < 8; ++alg) {
    for (int op = 0; op < 4; ++op) {
      Fm fm;
      fm.sine(2, OpSetup{});
      fm.chanReg(2, 0xB0, static_cast<uint8_t>(alg));
      fm.setOp(2, op, loud());
      fm.key(2, 0xF);
      const bool heard = peak(fm.run(3000), 100, 3000) > 100;
      EXPECT_EQ(heard, ((carriers[alg] >> op) & 1) != 0) << "algorithm " << alg << " op " << op + 1;
    }
  }
}

TEST(FmChip, ModulatorsAndFeedbackAddHarmonics) {
  // Second harmonic over the fundamental with operator 1 and operator 4 at the given levels.
  auto harmonics = [](int alg, int fb, int op1Tl, int op4Tl) {
    Fm fm;
    OpSetup carrier = loud();
    carrier.tl = static_cast<uint8_t>(op4Tl);
    fm.sine(0, carrier, 1084, 4);
    fm.chanReg(0, 0xB0, static_cast<uint8_t>((fb << 3) | alg));
    OpSetup m = loud();
    m.tl = static_cast<uint8_t>(op1Tl);
    fm.setOp(0, 0, m);
    fm.key(0, 0xF);
    fm.run(500);
    const std::vector<double> v = fm.run(FmChip::kSampleRate / 2);
    const double f = expectedFrequency(1084, 4, 1, 0);
    return magnitude(v, 2 * f) / magnitude(v, f);
  };
  // Operator 1 heard alone (algorithm 7): a pure tone without feedback, more harmonics the more
  // feedback.
  EXPECT_LT(harmonics(7, 0, 0, 127), 0.01);
  const double strong = harmonics(7, 6, 0, 127);
  EXPECT_GT(strong, 0.1);
  EXPECT_LT(harmonics(7, 3, 0, 127), strong);
  // Operator 1 at full level cannot reach operator 4 through silent operators 2 and 3
  // (algorithm 0); straight into it (algorithm 2) it adds harmonics.
  EXPECT_LT(harmonics(0, 0, 0, 0), 0.01);
  EXPECT_GT(harmonics(2, 0, 20, 0), 0.1);
}

// Peak of each window of `window` samples.
std::vector<double> windowPeaks(const std::vector<double>& v, size_t window) {
  std::vector<double> peaks;
  for (size_t i = 0; i + window <= v.size(); i += window) peaks.push_back(peak(v, i, i + window));
  return peaks;
}

TEST(FmChip, SsgEnvelopeShapesRepeatAlternateAndHold) {
  enum Late { kSilent, kHeldLoud, kCycling };
  struct Case {
    uint8_t ssg;
    bool startsLoud;
    Late late;
  };
  const Case cases[] = {
      {0x8, true, kCycling},  {0x9, true, kSilent},   {0xA, true, kCycling},
      {0xB, true, kHeldLoud}, {0xC, false, kCycling}, {0xD, false, kHeldLoud},
      {0xE, false, kCycling}, {0xF, false, kSilent},
  };
  const double full = 256.0 * kStepScaled;
  for (const Case& c : cases) {
    Fm fm;
    OpSetup s = loud();
    s.amDr = 18;  // one sweep over the SSG range takes about 1750 samples
    s.slRr = 0xF0;
    s.ssg = c.ssg;
    fm.sine(0, s, 1084, 6);
    fm.key(0, 0xF);
    const std::vector<double> v = fm.run(30000);
    const std::vector<double> peaks = windowPeaks(v, 100);
    EXPECT_EQ(peaks[0] > full / 2, c.startsLoud) << std::hex << int{c.ssg};
    const auto [lo, hi] = std::minmax_element(peaks.end() - 60, peaks.end());
    switch (c.late) {
      case kSilent:
        EXPECT_EQ(*hi, 0.0) << std::hex << int{c.ssg};
        break;
      case kHeldLoud:
        EXPECT_GT(*lo, full * 0.9) << std::hex << int{c.ssg};
        break;
      case kCycling:
        EXPECT_GT(*hi, full * 0.8) << std::hex << int{c.ssg};
        EXPECT_LT(*lo, full * 0.05) << std::hex << int{c.ssg};
        break;
    }
  }
}

TEST(FmChip, LfoAmplitudeModulationDepthFollowsAms) {
  struct Case {
    int ams;
    bool amOn;
    double depthDb;
  };
  const Case cases[] = {
      {3, true, 11.8}, {2, true, 5.9}, {1, true, 1.4}, {0, true, 0}, {3, false, 0}};
  for (const Case& c : cases) {
    Fm fm;
    OpSetup s = loud();
    s.amDr = c.amOn ? 0x80 : 0;
    fm.sine(0, s, 1084, 6);
    fm.chanReg(0, 0xB4, static_cast<uint8_t>(0xC0 | c.ams << 4));
    fm.reg(0, 0x22, 0x0D);  // LFO on, 5632 samples a period
    fm.key(0, 0xF);
    const std::vector<double> peaks = windowPeaks(fm.run(12000), 64);
    const auto [lo, hi] = std::minmax_element(peaks.begin() + 1, peaks.end());
    EXPECT_NEAR(20 * std::log10(*hi / *lo), c.depthDb, 0.6) << "AMS " << c.ams;
  }
}

TEST(FmChip, LfoAmplitudeModulationStartsDeepestAndIsFullWhileTheLfoIsOff) {
  Fm fm;
  OpSetup s = loud();
  s.amDr = 0x80;
  fm.sine(0, s, 1024, 7);  // repeats every 16 samples
  fm.chanReg(0, 0xB4, 0xC0);
  fm.key(0, 0xF);
  fm.run(1000);
  const double plain = peak(fm.run(16), 0, 16);  // AMS 0: the AM bit changes nothing
  fm.chanReg(0, 0xB4, 0xF0);
  // The disabled LFO holds its counter at 0, where the AM triangle is at full attenuation.
  const double lfoOff = peak(fm.run(16), 0, 16);
  EXPECT_NEAR(20 * std::log10(plain / lfoOff), 11.8, 0.6);
  fm.reg(0, 0x22, 0x08);  // 108 samples a step, 13824 a period
  const std::vector<double> peaks = windowPeaks(fm.run(13824), 16);
  EXPECT_NEAR(peaks.front(), lfoOff, lfoOff * 0.01);
  EXPECT_NEAR(*std::min_element(peaks.begin(), peaks.end()), lfoOff, lfoOff * 0.01);
  const size_t loudest =
      static_cast<size_t>(std::max_element(peaks.begin(), peaks.end()) - peaks.begin()) * 16;
  EXPECT_GT(loudest, 63u * 108 - 200);  // the counter's steps 63 and 64 carry no attenuation
  EXPECT_LT(loudest, 65u * 108 + 200);
  EXPECT_NEAR(peaks[loudest / 16], plain, plain * 0.01);
}

TEST(FmChip, LfoPhaseModulationDepthFollowsPms) {
  struct Case {
    int pms;
    double cents;
  };
  const Case cases[] = {{0, 0}, {3, 10}, {6, 40}, {7, 80}};
  for (const Case& c : cases) {
    Fm fm;
    fm.sine(0, loud(), 1084, 7);
    fm.chanReg(0, 0xB4, static_cast<uint8_t>(0xC0 | c.pms));
    fm.reg(0, 0x22, 0x08);  // LFO on, 13824 samples a period
    fm.key(0, 0xF);
    const std::vector<double> v = fm.run(14000);
    double lo = 1e9, hi = 0;
    for (size_t i = 0; i + 864 <= v.size(); i += 432) {
      const double f = measureFrequency(std::vector<double>(
          v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i + 864)));
      lo = std::min(lo, f);
      hi = std::max(hi, f);
    }
    const double swing = 1200 * std::log2(hi / lo) / 2;  // each way
    EXPECT_NEAR(swing, c.cents, 2 + c.cents * 0.15) << "PMS " << c.pms;
  }
}

TEST(FmChip, LfoFrequenciesFollowTheRateTable) {
  // Samples per LFO step, as the chip measures: a little shorter than the rounded frequencies
  // usually listed (3.98 ... 72.2 Hz at a 7.9872 MHz clock) suggest.
  const int kStepSamples[8] = {108, 77, 71, 67, 62, 44, 8, 5};
  for (int setting = 0; setting < 8; ++setting) {
    const double expected = kRate / (128.0 * kStepSamples[setting]);
    Fm fm;
    OpSetup s = loud();
    s.amDr = 0x80;
    // Frequency number 1024 in block 7 repeats every 16 samples exactly, so the peak of each
    // 16-sample window follows the LFO's amplitude modulation alone.
    fm.sine(0, s, 1024, 7);
    fm.chanReg(0, 0xB4, 0xF0);
    fm.reg(0, 0x22, static_cast<uint8_t>(0x08 | setting));
    fm.key(0, 0xF);
    const std::vector<double> v = fm.run(static_cast<int>(6 * kRate / expected));
    const double measured = measureFrequency(windowPeaks(v, 16)) / 16;
    EXPECT_NEAR(measured, expected, expected * 0.004) << "LFO setting " << setting;
  }
}

TEST(FmChip, LfoPhaseModulationStepsThroughItsQuarterTable) {
  // Frequency-number offset per 512 of the frequency number over the first quarter of the LFO.
  struct Case {
    int pms;
    int steps[8];
  };
  const Case cases[] = {{7, {0, 0, 8, 12, 16, 16, 20, 24}},
                        {6, {0, 0, 4, 6, 8, 8, 10, 12}},
                        {5, {0, 0, 2, 3, 4, 4, 5, 6}}};
  constexpr int kFnum = 1536;  // a multiple of 512: every offset is whole
  // Four LFO counts of 108 samples at the slowest setting; the first count comes 110 samples
  // after the LFO is enabled, so step k starts 2 samples after k * 432.
  constexpr int kStepLength = 432;
  for (const Case& c : cases) {
    Fm fm;
    fm.sine(0, loud(), kFnum, 7);
    fm.chanReg(0, 0xB4, static_cast<uint8_t>(0xC0 | c.pms));
    fm.reg(0, 0x22, 0x08);
    fm.key(0, 0xF);
    const std::vector<double> v = fm.run(32 * kStepLength);
    // Steps 0..7 rise, 8..15 mirror them back, 16..31 repeat both below the note.
    for (int step = 0; step < 32; ++step) {
      const int index = (step & 8) ? 7 - (step & 7) : (step & 7);
      const int offset = (step & 16 ? -1 : 1) * kFnum * c.steps[index] / 512;
      const auto from = v.begin() + step * kStepLength + 40;
      const double measured = measureFrequency(std::vector<double>(from, from + 360));
      EXPECT_NEAR(measured, expectedFrequency(kFnum + offset, 7, 1, 0),
                  expectedFrequency(1, 7, 1, 0) * 1.2)
          << "PMS " << c.pms << " step " << step;
    }
  }
}

TEST(FmChip, ChannelThreeSpecialModeGivesOperatorsTheirOwnFrequencies) {
  for (bool special : {false, true}) {
    Fm fm;
    fm.sine(2, OpSetup{}, 1084, 4);
    fm.setOp(2, 0, loud());  // operator 1 only
    fm.reg(0, 0x27, special ? 0x40 : 0x00);
    fm.reg(0, 0xAD, (5 << 3) | (700 >> 8));  // operator 1's block and high bits
    fm.reg(0, 0xA9, 700 & 0xFF);
    fm.key(2, 0xF);
    const double expected =
        special ? expectedFrequency(700, 5, 1, 0) : expectedFrequency(1084, 4, 1, 0);
    EXPECT_NEAR(measureFrequency(fm.run(20000)), expected, 0.1) << special;
  }
}

TEST(FmChip, DacReplacesChannelSixAtItsNineBitLevel) {
  struct Case {
    uint8_t data;
    uint8_t low;    // 2Ch: bit 3 is the DAC's ninth (lowest) bit
    int32_t level;  // 9-bit value after the output step
  };
  const Case cases[] = {{0xFF, 0, 254 + 4}, {0xFF, 8, 255 + 4},  {0x80, 0, 0 + 4},
                        {0x7F, 8, -1 - 3},  {0x00, 0, -256 - 3}, {0x40, 0, -128 - 3},
                        {0x90, 8, 33 + 4},  {0x90, 0xF7, 32 + 4}};
  for (const Case& c : cases) {
    Fm fm;
    fm.sine(5, loud());
    fm.key(5, 0xF);
    fm.reg(0, 0x2B, 0x80);
    fm.reg(0, 0x2A, c.data);
    fm.reg(0, 0x2C, c.low);
    const FmChip::Output o = fm.chip.generate();
    const int32_t expected = (c.level + 5 * 4) * 8192 / 390;
    EXPECT_EQ(o.left, expected) << std::hex << int{c.data};
    EXPECT_EQ(o.right, expected);
  }
  Fm fm;
  fm.reg(0, 0x2A, 0xFF);
  EXPECT_EQ(fm.chip.generate().left, kSilence);  // DAC disabled: channel 6 plays FM (silent)
  fm.reg(1, 0x2B, 0x80);                         // part II has no DAC register
  EXPECT_EQ(fm.chip.generate().left, kSilence);
  fm.reg(0, 0x2B, 0x80);
  fm.chanReg(5, 0xB4, 0x80);
  EXPECT_EQ(fm.chip.generate().right, kSilence);  // a side switched off still gets the step
}

TEST(FmChip, ResetSilencesEverythingAndRestoresBothSides) {
  Fm fm;
  for (int ch = 0; ch < 6; ++ch) {
    fm.sine(ch, loud(), 700 + 50 * ch, 4);
    fm.chanReg(ch, 0xB4, 0x80);
    fm.key(ch, 0xF);
  }
  fm.reg(0, 0x2B, 0x80);
  fm.reg(0, 0x2A, 0x20);
  fm.reg(0, 0x22, 0x0F);
  EXPECT_GT(peak(fm.run(1000), 0, 1000), 1000);
  fm.chip.reset();
  for (int i = 0; i < 2000; ++i) {
    const FmChip::Output o = fm.chip.generate();
    ASSERT_EQ(o.left, kSilence);
    ASSERT_EQ(o.right, kSilence);
  }
  // A freshly reset channel keyed on sounds on both sides without a pan write.
  fm.sine(0, loud());
  fm.key(0, 0xF);
  EXPECT_GT(peak(fm.run(1000), 0, 1000), 100);
  EXPECT_GT(peak(fm.run(1000, true), 0, 1000), 100);
}

// A busy register script: every channel with modulation, feedback, LFO and SSG-EG.
void busyScript(Fm& fm) {
  fm.reg(0, 0x22, 0x0B);
  for (int ch = 0; ch < 6; ++ch) {
    fm.chanReg(ch, 0xB0, static_cast<uint8_t>((ch << 3) | ch));
    fm.chanReg(ch, 0xB4, static_cast<uint8_t>(0xC0 | (ch & 3) << 4 | ch));
    for (int op = 0; op < 4; ++op) {
      OpSetup s;
      s.dtMul = static_cast<uint8_t>((op << 4) | (op + ch));
      s.tl = static_cast<uint8_t>(op == 3 ? 4 : 20 + 6 * op);
      s.ksAr = static_cast<uint8_t>(0x40 * op | (20 + op));
      s.amDr = static_cast<uint8_t>(0x80 | (8 + ch));
      s.sr = 4;
      s.slRr = 0x57;
      s.ssg = ch == 4 ? 0x0A : 0;
      fm.setOp(ch, op, s);
    }
    fm.freq(ch, 600 + 70 * ch, 3 + ch % 3);
    fm.key(ch, 0xF);
  }
}

TEST(FmChip, TheSameWritesGiveTheSameSamplesAndCopiesContinueAlike) {
  Fm a, b;
  busyScript(a);
  busyScript(b);
  for (int i = 0; i < 5000; ++i) {
    const FmChip::Output x = a.chip.generate(), y = b.chip.generate();
    ASSERT_EQ(x.left, y.left);
    ASSERT_EQ(x.right, y.right);
  }
  FmChip copy(a.chip);
  for (int i = 0; i < 5000; ++i) {
    const FmChip::Output x = a.chip.generate(), y = copy.generate();
    ASSERT_EQ(x.left, y.left);
    ASSERT_EQ(x.right, y.right);
  }
}

}  // namespace
