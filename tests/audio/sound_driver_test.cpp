/*
 * Tests SoundDriver through its public hooks: image loading, ROM and RAM access, requests handled
 * by tick, the byte-code commands of a channel, sound effects, and the writes recorded by
 * RecordingDriver. SongFixture builds an image in which all 16 music entries share one header and
 * one pattern table. In it channel 0 plays its own sequence in each pattern and the other three
 * channels read one shared rest sequence. start() installs the image, posts a request and ticks
 * once. Tests then call stepChannel, stepEffects or tick and inspect driver RAM at named offsets,
 * or the register writes queued after rec.startQueue().
 */
#include "audio/sound_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "driver_fixture.h"
#include "support/log_capture.h"

namespace {

using audio::SoundDriver;
using audiotest::ImageBuilder;
using audiotest::QueueRecord;
using audiotest::RecordingDriver;
using Write = std::pair<uint16_t, uint8_t>;

// The header has 0x20 bytes before the pattern table: a count and up to 31 pattern indices. The
// table has 0x100 bytes before the sequences: 32 rows of four words.
constexpr uint32_t kHeader = 0x767E0;
constexpr uint32_t kPatterns = 0x76800;
constexpr uint32_t kSequences = 0x76900;

// Points music table entry `song` (0-based) at one shared header and pattern table.
void putSongEntry(ImageBuilder& image, uint16_t song) {
  // Each 4-byte entry holds two offsets from kMusicTable, not absolute addresses: first the
  // header, then the pattern table.
  image.putWord(SoundDriver::kMusicTable + 4u * song, kHeader - SoundDriver::kMusicTable);
  image.putWord(SoundDriver::kMusicTable + 4u * song + 2, kPatterns - SoundDriver::kMusicTable);
}

using Seqs = std::vector<std::vector<uint8_t>>;

// A song whose patterns each give channel 0 its own sequence; the other channels rest.
struct SongFixture {
  ImageBuilder image;
  // rec owns the driver. The reference below is declared after rec, so it binds to an already
  // constructed object.
  RecordingDriver rec;
  SoundDriver& driver = rec.driver;

  // The header byte is the pattern count, followed by indices 0..n-1. The rest sequence goes first
  // at kSequences and each pattern's channel-0 bytes follow it back to back. Row n holds four
  // words relative to kPatterns: word 0 points at pattern n's sequence, words 1..3 at the rest.
  // For example, with Seqs{{0x04, 0xFF}, {0x08, 0xFF}} row 0's first word is 0x101, row 1's is
  // 0x103, and every other word is 0x100.
  explicit SongFixture(Seqs channel0, std::vector<uint8_t> restSeq = {0x00}) {
    image.put(kHeader, {static_cast<uint8_t>(channel0.size())});
    for (size_t n = 0; n < channel0.size(); ++n)
      image.put(kHeader + 1 + static_cast<uint32_t>(n), {static_cast<uint8_t>(n)});
    uint32_t at = kSequences;
    uint32_t rest = at;
    for (uint8_t b : restSeq) image.put(at++, {b});
    for (size_t n = 0; n < channel0.size(); ++n) {
      uint32_t row = kPatterns + 8 * static_cast<uint32_t>(n);
      image.putWord(row, static_cast<uint16_t>(at - kPatterns));
      for (uint32_t k = 1; k < 4; ++k)
        image.putWord(row + 2 * k, static_cast<uint16_t>(rest - kPatterns));
      for (uint8_t b : channel0[n]) image.put(at++, {b});
    }
    // Every song id from 1 to 16 then finds the same header, so tests may start any of them.
    for (uint16_t s = 0; s < 16; ++s) putSongEntry(image, s);
    image.put(SoundDriver::kNoteDurationTable, {0, 1, 3});
    image.put(SoundDriver::kCarrierMaskTable, {0x01, 0x01, 0x01, 0x01, 0x03, 0x07, 0x07, 0x0F});
    image.putCurve();
    // Frequency entry n is 0x2000 + n. A note-1 key-on therefore writes A4h 20h and then A0h 01h,
    // as NoteOnsRestsAndTheSilencingInstrument checks.
    for (uint32_t n = 0; n < 37; ++n)
      image.putWord(SoundDriver::kFrequencyTable + 2 * n, static_cast<uint16_t>(0x2000 + n));
  }
  // Starts sound `id` the way the game does: a request and a tick.
  void start(unsigned id) {
    // An ASSERT inside a helper only returns from start(); the calling test carries on.
    ASSERT_TRUE(driver.setImage(image.bytes));
    driver.requestMusic(id);
    // At 50 Hz no frame is skipped, so this single tick handles the request.
    driver.tick(0, 50);
  }
  // Channel 0's block starts at RAM offset 0, so the kCh offsets index it unchanged. Channel 3
  // needs 3 * kChannelBytes added, as TheDacChannelRequestsASample does.
  uint8_t ch0(size_t byte) const { return driver.ramByte(byte); }
};

TEST(SoundDriverMemory, TakesOnlyImagesOfTheExactSize) {
  SoundDriver driver;
  ImageBuilder first;
  first.put(SoundDriver::kImageBase, {0x11});
  ASSERT_TRUE(driver.setImage(first.bytes));
  // A size one byte short or one byte long is refused with a message, and the image loaded before
  // stays readable.
  for (size_t size : {SoundDriver::kImageSize - 1, SoundDriver::kImageSize + 1}) {
    const std::string err = testsupport::stderrOf(
        [&] { EXPECT_FALSE(driver.setImage(std::vector<uint8_t>(size, 0x22))); });
    EXPECT_NE(err.find("the sound driver image is " + std::to_string(size) + " bytes, not 23796"),
              std::string::npos);
    EXPECT_EQ(driver.romByte(SoundDriver::kImageBase), 0x11);
  }
  EXPECT_TRUE(driver.setImage(std::vector<uint8_t>(SoundDriver::kImageSize, 0x33)));
  EXPECT_EQ(driver.romByte(SoundDriver::kImageBase), 0x33);
}

// The image's first and last bytes are 0x739A0 and 0x79693: 0x5CF4, or 23796, bytes. One address
// below or above reads 0. The top byte of an address is ignored (0x010739A0 hits) but bit 20 is
// not (0x1739A0 misses).
TEST(SoundDriverMemory, ReadsRomInsideTheImageOnly) {
  ImageBuilder image;
  image.put(0x739A0, {0xA1});
  image.put(0x79693, {0xB2});
  SoundDriver driver;
  ASSERT_TRUE(driver.setImage(image.bytes));
  const std::pair<uint32_t, uint8_t> cases[] = {
      {0x739A0, 0xA1},    {0x79693, 0xB2},    {0x79694, 0}, {0x7399F, 0},
      {0x010739A0, 0xA1}, {0xFF079693, 0xB2}, {0x1739A0, 0}};
  for (auto [address, value] : cases)
    EXPECT_EQ(driver.romByte(address), value) << std::hex << address;
  // The high byte comes from the lower address: 0x79692 holds 0 and 0x79693 holds 0xB2.
  EXPECT_EQ(driver.romWord(0x79692), 0x00B2);
}

TEST(SoundDriverMemory, QueueBytesOutsideTheWindowAreDroppedButCounted) {
  SoundDriver driver;
  // The first push lands at RAM byte 0xFFF. The snapshot below is taken after it, so the next two
  // pushes can be compared against it.
  driver.setRamLong(SoundDriver::kQueuePointer, 0xFFE0C9);
  driver.pushQueueByte(0x5A);
  EXPECT_EQ(driver.ramByte(0xFFF), 0x5A);
  auto before = driver.ram();
  driver.pushQueueByte(0x6B);
  driver.pushQueueByte(0x7C);
  EXPECT_EQ(driver.ramLong(SoundDriver::kQueuePointer), 0xFFE0CCu);
  auto after = driver.ram();
  // The pointer moved from ...C9 to ...CC. Only its lowest byte, at offset +3, differs, so
  // restoring it shows the two later bytes stored nothing.
  after[SoundDriver::kQueuePointer + 3] =
      before[SoundDriver::kQueuePointer + 3];  // the pointer itself
  EXPECT_EQ(after, before);
}

TEST(SoundDriverCommands, AFreshDriverStartsSoundZeroAndSendsEveryOtherFrame) {
  RecordingDriver rec;
  ASSERT_TRUE(rec.driver.setImage(ImageBuilder().bytes));
  // The first tick of a fresh driver starts sound 0. That is one mailbox write, one hardware
  // reset, a tempo period of 2 and the request cleared to 0xFFFF.
  rec.driver.tick(0, 50);
  ASSERT_EQ(rec.z80Writes.size(), 1u);
  EXPECT_EQ(rec.z80Writes[0], (Write{0x1D00, 1}));
  EXPECT_EQ(rec.resets, 1);
  EXPECT_EQ(rec.driver.ramWord(SoundDriver::kTempoPeriod), 2);
  EXPECT_EQ(rec.driver.ramWord(SoundDriver::kRequest), 0xFFFF);
  for (int frame = 1; frame <= 6; ++frame) {
    rec.z80Writes.clear();
    rec.driver.tick(0, 50);
    // Only odd frames after the start send anything: frames 1, 3 and 5.
    if (frame % 2 == 1) {
      // Even with nothing queued the mailbox gets its flag and a terminator.
      std::vector<std::pair<uint16_t, uint8_t>> sent = {{0x1D00, 0xFF}, {0x1D01, 0xFF}};
      EXPECT_EQ(rec.z80Writes, sent) << frame;
    } else {
      EXPECT_TRUE(rec.z80Writes.empty()) << frame;
    }
  }
}

TEST(SoundDriverCommands, TheSweepModeAsksForEffect21OnItsThirtySecondFrame) {
  SongFixture f(Seqs{{0x00}});
  // Sound 18 enters special mode 2 with tempo period 5 and song word 0.
  f.start(18);
  EXPECT_EQ(f.driver.ramByte(SoundDriver::kSpecialMode), 2);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kTempoPeriod), 5);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kSongWord), 0);
  // The start tick plus 31 more ask for no effect yet. The next tick, the 32nd after the start,
  // asks for effect 21.
  for (int frame = 1; frame < 32; ++frame) f.driver.tick(0, 50);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kEffectCurrent), 0);
  f.driver.tick(0, 50);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kEffectCurrent), 21);
  for (int frame = 0; frame < 100; ++frame) f.driver.tick(0, 50);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kSpecialCounter), 88);
}

TEST(SoundDriverCommands, RequestsSilenceAndResume) {
  SongFixture f(Seqs{{0x00}});
  ASSERT_TRUE(f.driver.setImage(f.image.bytes));
  f.driver.requestMusic(3);
  f.driver.requestMusic(5);
  f.driver.tick(0, 50);
  // requestMusic overwrites the pending request. The song word is the id minus one: 5 gives 4, and
  // 2 gives 1 further down.
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kSongWord), 4) << "only the last request starts";

  f.driver.silence();
  // One reset came from the start tick, the second from silence() itself.
  EXPECT_EQ(f.rec.resets, 2) << "silence resets the hardware at once";
  f.driver.requestMusic(2);
  f.driver.tick(0, 50);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kSongWord), 4) << "nothing starts while halted";
  f.driver.resume();
  f.driver.tick(0, 50);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kSongWord), 1);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kRequest), 0xFFFF);

  f.driver.requestMusic(0x8005);
  f.driver.tick(0, 50);
  // A request with bit 15 set is dropped, yet it still leaves the song word alone.
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kSongWord), 1) << "bit 15 never starts a sound";
}

TEST(SoundDriverCommands, SkipsEverySixthFrameAtOtherRefreshRates) {
  SongFixture f(Seqs{{0x00}});
  f.start(17);
  // The period is large so that each tick's effect on the tempo counter shows alone.
  f.driver.setRamWord(SoundDriver::kTempoPeriod, 1000);
  struct Case {
    unsigned frame;
    int hz;
    bool moves;
  };
  const Case cases[] = {{0, 60, false},      {6, 60, false}, {0x5FFFA, 60, false},
                        {0x60000, 60, true}, {7, 60, true},  {6, 50, true}};
  for (const Case& c : cases) {
    uint16_t before = f.driver.ramWord(SoundDriver::kTempoCounter);
    f.driver.tick(c.frame, c.hz);
    EXPECT_EQ(f.driver.ramWord(SoundDriver::kTempoCounter) != before, c.moves)
        << c.frame << " " << c.hz;
  }
}

TEST(SoundDriverCommands, UploadScalesTheSamplesAndEndsWithAReset) {
  ImageBuilder image;
  image.put(SoundDriver::kZ80Image, {0x12, 0x34});
  image.put(SoundDriver::kZ80Samples, {0x80, 0x7F, 0x01, 0xFF, 0x10});
  RecordingDriver rec;
  ASSERT_TRUE(rec.driver.setImage(image.bytes));
  rec.driver.uploadZ80Program();
  ASSERT_EQ(rec.z80Writes.size(), 13849u);
  EXPECT_EQ(rec.resets, 1);
  // The reset comes only after all 13849 writes have been made.
  EXPECT_EQ(rec.writesAtReset, 13849u);
  EXPECT_EQ(rec.z80Writes[0], (Write{0x0000, 0x12}));
  // Writes 0..7269 copy the program to addresses 0x0000..0x1C65, 7270 bytes. The scaled samples
  // then go to 0x02B4 onward.
  EXPECT_EQ(rec.z80Writes[7269].first, 0x1C65);
  const uint8_t scaled[] = {0xA7, 0x58, 0x00, 0x00, 0x0B};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rec.z80Writes[7270 + i].first, 0x02B4 + i);
    EXPECT_EQ(rec.z80Writes[7270 + i].second, scaled[i]) << i;
  }
  EXPECT_EQ(rec.z80Writes.back(), (Write{0x1FFE, 0}));

  RecordingDriver empty;
  // Without an image, uploading writes nothing and does not reset.
  empty.driver.uploadZ80Program();
  EXPECT_TRUE(empty.z80Writes.empty());
  EXPECT_EQ(empty.resets, 0);
}

TEST(SoundDriverChannels, ObeysTheByteCodeCommands) {
  // tempo 7, instrument 2, level 16, note 1 (form 1); note 2 of explicit length 43h; envelope
  // commands; a level for one note only.
  SongFixture f(
      Seqs{{0xFD, 0x07, 0xF2, 0xC8, 0x05, 0x0B, 0x43, 0xD9, 0x0F, 0x08, 0xDD, 0x0F, 0x08, 0x08}});
  f.image.put(SoundDriver::kLevelMap + 2, {5});
  f.image.put(SoundDriver::kInstrumentMap + 2, {0});
  f.start(1);
  f.rec.startQueue();
  // One step obeys the tempo, instrument and level commands and plays the first note, then stops.
  // The note-on queues 33 writes, the same count a full note-on makes in
  // NoteOnsRestsAndTheSilencingInstrument.
  f.driver.stepChannel(0);
  EXPECT_EQ(f.driver.ramByte(SoundDriver::kTempoPeriod + 1), 7);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kChInstrument), 2);
  EXPECT_EQ(f.ch0(SoundDriver::kChNote + 1), 1);
  EXPECT_EQ(f.ch0(SoundDriver::kChLevel), 16);
  EXPECT_EQ(f.ch0(SoundDriver::kChLevelSet), 0);
  EXPECT_EQ(f.ch0(SoundDriver::kChWait), 1);
  EXPECT_EQ(f.rec.queued().size(), 33u);

  // A wait of 1 costs one step that reads nothing.
  f.driver.stepChannel(0);  // waits
  EXPECT_EQ(f.ch0(SoundDriver::kChWait), 0);
  f.driver.stepChannel(0);
  EXPECT_EQ(f.ch0(SoundDriver::kChNote + 1), 2);
  EXPECT_EQ(f.ch0(SoundDriver::kChWait), 2);
  EXPECT_EQ(f.ch0(SoundDriver::kChFlags), 0x04);
  EXPECT_EQ(f.ch0(SoundDriver::kChLevel), 96 - 5) << "the default level of the song's level map";

  f.driver.stepChannel(0);
  f.driver.stepChannel(0);
  f.driver.stepChannel(0);  // envelope 0 with a level
  EXPECT_EQ(f.ch0(SoundDriver::kChLevel), 16);
  EXPECT_EQ(f.ch0(SoundDriver::kChEnvelope), 0);
  f.driver.stepChannel(0);  // envelope 4: no level, so the map's default
  EXPECT_EQ(f.ch0(SoundDriver::kChLevel), 96 - 5);
  EXPECT_EQ(f.ch0(SoundDriver::kChEnvelope), 1);
  EXPECT_EQ(f.ch0(SoundDriver::kChFlags) & 3, 0);
}

TEST(SoundDriverChannels, BackReferencesReplayEarlierBytesAndComeBack) {
  // 00: n1, 01: n2, 02: tempo 5, 04: n3, 05: n4, 06: copy six bytes from 00, 08: n5.
  SongFixture f(Seqs{{0x04, 0x08, 0xFD, 0x05, 0x0C, 0x10, 0x94, 0x00, 0x14}});
  f.start(1);
  std::vector<int> notes;
  for (int step = 0; step < 9; ++step) {
    // This tempo write lands between the original and the copied FDh 05h. The final check of 5
    // shows that the copy was executed again.
    if (step == 6) f.driver.setRamByte(SoundDriver::kTempoPeriod + 1, 9);
    f.driver.stepChannel(0);
    notes.push_back(f.ch0(SoundDriver::kChNote + 1));
    // Step 4 plays the first copied note. Of the six copied bytes, 5 are still left.
    if (step == 4) {
      EXPECT_EQ(f.ch0(SoundDriver::kChBackRefActive), 0xFF);
      EXPECT_EQ(f.driver.ramWord(SoundDriver::kChBackRefLeft), 5);
    }
  }
  EXPECT_EQ(notes, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 5}));
  EXPECT_EQ(f.driver.ramByte(SoundDriver::kTempoPeriod + 1), 5)
      << "a copied tempo command is obeyed";
  EXPECT_EQ(f.ch0(SoundDriver::kChBackRefActive), 0);
}

TEST(SoundDriverChannels, AnEndlessSequenceIsCutOff) {
  // FEh 00h keeps the reader busy forever. stepChannel gives up with a message and leaves the read
  // pointer where it was.
  SongFixture f(Seqs{{0xFE, 0x00}});
  f.start(1);
  uint32_t pointer = f.driver.ramLong(SoundDriver::kChReadPointer);
  EXPECT_NE(testsupport::stderrOf([&] {
              f.driver.stepChannel(0);
            }).find("sound driver: channel 0 reads without end"),
            std::string::npos);
  EXPECT_EQ(f.driver.ramLong(SoundDriver::kChReadPointer), pointer);
}

TEST(SoundDriverChannels, TheNinthSongHandsOverToSoundTwo) {
  // Both songs wrap from the last pattern back to pattern 0. Only song 9 also leaves a request for
  // sound 2, while song 1 leaves the request empty.
  for (unsigned id : {9u, 1u}) {
    SongFixture f(Seqs{{0x04, 0xFF}, {0x08, 0xFF}});
    f.start(id);
    std::vector<int> notes;
    for (int step = 0; step < 3; ++step) {
      f.driver.stepChannel(0);
      notes.push_back(f.ch0(SoundDriver::kChNote + 1));
    }
    EXPECT_EQ(notes, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(f.driver.ramWord(SoundDriver::kRequest), id == 9 ? 2 : 0xFFFF) << id;
  }
}

TEST(SoundDriverChannels, NoteOnsRestsAndTheSilencingInstrument) {
  // Channel 0: instrument 1 (algorithm 7), a note, a rest, then instrument 11 and a note.
  SongFixture f(Seqs{{0xF1, 0x04, 0x00, 0xFB, 0x04}});
  f.image.put(SoundDriver::kInstrumentMap + 1, {3});
  f.image.put(SoundDriver::kInstrumentMap + 11, {3});
  uint32_t record = SoundDriver::kInstrumentRecords + SoundDriver::kInstrumentBytes * 4;
  // Bytes 0..3 go to the 30h registers and bytes 4..7 are the operators' level bases. Byte 28 is
  // the algorithm, sent to B0h.
  f.image.put(record, {0x71, 0x72, 0x73, 0x74, 10, 20, 30, 40});
  f.image.put(record + 28, {0x07});
  f.start(1);
  f.rec.startQueue();
  f.driver.stepChannel(0);
  auto q = f.rec.queued();
  ASSERT_EQ(q.size(), 33u);
  // The note-on first keys the channel off, then loads the instrument, sets the algorithm and
  // frequency, and keys on. Last come four level writes to 40h, 44h, 48h and 4Ch.
  EXPECT_EQ(q[0], (QueueRecord{0, 0x28, 0x00}));
  EXPECT_EQ(q[1], (QueueRecord{0, 0x30, 0x71}));
  EXPECT_EQ(q[25], (QueueRecord{0, 0xB0, 0x07}));
  EXPECT_EQ(q[26], (QueueRecord{0, 0xA4, 0x20}));
  EXPECT_EQ(q[27], (QueueRecord{0, 0xA0, 0x01}));
  EXPECT_EQ(q[28], (QueueRecord{0, 0x28, 0xF0}));
  for (int k = 0; k < 4; ++k) {
    // Each stored level base is the record byte plus 4: 14, 24, 34, 44.
    EXPECT_EQ(f.ch0(SoundDriver::kChLevelBases + k), 10 * (k + 1) + 4);
    EXPECT_EQ(q[29 + k][1], 0x40 + 4 * k);
  }

  f.rec.startQueue();
  f.driver.stepChannel(0);  // a rest: the levels only
  q = f.rec.queued();
  ASSERT_EQ(q.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(q[k][1], 0x40 + 4 * k);

  f.rec.startQueue();
  f.driver.stepChannel(0);
  q = f.rec.queued();
  // Instrument 11 adds four writes per operator after the usual 29: level 7Fh, frequency 0 and
  // key-off.
  ASSERT_EQ(q.size(), 29u + 4 * 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(q[29 + 4 * k], (QueueRecord{0, static_cast<uint8_t>(0x40 + 4 * k), 0x7F}));
    EXPECT_EQ(q[30 + 4 * k], (QueueRecord{0, 0xA4, 0}));
    EXPECT_EQ(q[31 + 4 * k], (QueueRecord{0, 0xA0, 0}));
    EXPECT_EQ(q[32 + 4 * k], (QueueRecord{0, 0x28, 0}));
  }
}

TEST(SoundDriverChannels, CarrierLevelsSearchTheAttenuationCurve) {
  SongFixture f(Seqs{{0x00}});
  ASSERT_TRUE(f.driver.setImage(f.image.bytes));
  struct Case {
    uint8_t base;
    uint8_t level;
    uint8_t total;
  };
  // With the curve 96 - j: level 64 gives base - 1, half the level about 48 steps more, level 0
  // the curve's end; f = 64 counts as 63.
  const Case cases[] = {{10, 64, 9}, {10, 32, 52}, {10, 0, 95}, {32, 64, 32}, {0, 64, 0}};
  // The base and level are combined through the curve that ImageBuilder::putCurve writes.
  for (const Case& c : cases)
    EXPECT_EQ(f.driver.carrierLevel(0, 0, c.base, c.level), c.total) << int(c.base);

  ImageBuilder flat;
  for (uint32_t a = SoundDriver::kAttenuationCurve;
       a < SoundDriver::kImageBase + SoundDriver::kImageSize; ++a)
    flat.put(a, {0x40});
  ASSERT_TRUE(f.driver.setImage(flat.bytes));
  // With every curve byte at 0x40, the search falls through to 87.
  EXPECT_EQ(f.driver.carrierLevel(0, 0, 0, 0), 87) << "no curve byte qualifies";
}

TEST(SoundDriverEffects, NoteOnsSweepsDurationsAndTheEndCommand) {
  SongFixture f(Seqs{{0x00}});
  ImageBuilder& im = f.image;
  // Effect 8 in slot 1: instrument 3 (record 2, algorithm 4), 2 steps, note 5; sweep notes 1..8.
  im.put(SoundDriver::kEffectSlotTable + 8, {1});
  im.put(SoundDriver::kEffectInstrumentTable + 8, {3});
  im.put(SoundDriver::kEffectDurationTable + 8, {2});
  im.put(SoundDriver::kEffectNoteTable + 8, {5});
  im.put(SoundDriver::kSweepTable8, {1, 2, 3, 4, 5, 6, 7, 8});
  uint32_t record = SoundDriver::kInstrumentRecords + SoundDriver::kInstrumentBytes * 2;
  im.put(record + 4, {11, 12, 13, 14});
  im.put(record + 28, {0x04});
  // Effect 21 in slot 1 (no sweep there), held; effect 23 shares slot 1.
  im.put(SoundDriver::kEffectSlotTable + 21, {1});
  im.put(SoundDriver::kEffectInstrumentTable + 21, {3});
  im.put(SoundDriver::kEffectDurationTable + 21, {0xFF});
  im.put(SoundDriver::kEffectSlotTable + 23, {1});
  ASSERT_TRUE(f.driver.setImage(im.bytes));

  f.driver.requestEffect(8);
  // Each slot has a word, so slot 1 sits at +2. A request marks its sweep step 0xFFFF.
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kSweepStep + 2), 0xFFFF);
  f.rec.startQueue();
  f.driver.stepEffects();
  auto q = f.rec.queued();
  ASSERT_EQ(q.size(), 35u);
  EXPECT_EQ(q[0], (QueueRecord{0, 0x28, 5}));
  EXPECT_EQ(q[5], (QueueRecord{2, 0x41, 11}));
  EXPECT_EQ(q[6], (QueueRecord{2, 0x45, 12}));
  EXPECT_EQ(q[7], (QueueRecord{2, 0x49, 4}));
  EXPECT_EQ(q[8], (QueueRecord{2, 0x4D, 4}));
  // Note 5 reads frequency 0x2005, written to part II's A5h and A1h.
  EXPECT_EQ(q[30], (QueueRecord{2, 0xA5, 0x20}));
  EXPECT_EQ(q[31], (QueueRecord{2, 0xA1, 0x05}));
  EXPECT_EQ(q[32], (QueueRecord{0, 0x28, 0xF5}));
  // The sweep's first entry, 1, immediately rewrites the low byte to 0x01.
  EXPECT_EQ(q[34], (QueueRecord{2, 0xA1, 0x01})) << "sweep step 0 in the note-on's period";
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kEffectDuration + 2), 1);

  f.rec.startQueue();
  f.driver.stepEffects();
  q = f.rec.queued();
  // In the second step the sweep moves to its next entry, 0x02. The duration then runs out, so the
  // slot is silenced, ending with a key-off.
  ASSERT_EQ(q.size(), 2u + 7u);
  EXPECT_EQ(q[1], (QueueRecord{2, 0xA1, 0x02}));
  EXPECT_EQ(q[2], (QueueRecord{2, 0x41, 0x7F}));
  EXPECT_EQ(q[8], (QueueRecord{0, 0x28, 5}));

  f.driver.requestEffect(21);
  f.rec.startQueue();
  f.driver.stepEffects();
  f.driver.stepEffects();
  // Duration 0xFF keeps effect 21 playing, so the two steps add no writes beyond the 33 of its
  // note-on.
  EXPECT_EQ(f.rec.queued().size(), 33u) << "no sweep for effect 21 in slot 1, and held";
  f.driver.requestEffect(23);
  // Asking for 23 while 21 holds slot 1 leaves 21 as the current effect. The next step then writes
  // the 7 silencing writes and clears the duration.
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kEffectCurrent + 2), 21);
  f.rec.startQueue();
  f.driver.stepEffects();
  EXPECT_EQ(f.rec.queued().size(), 7u);
  EXPECT_EQ(f.driver.ramWord(SoundDriver::kEffectDuration + 2), 0);
}

TEST(SoundDriverChannels, TheDacChannelRequestsASample) {
  SongFixture f(Seqs{{0x00}});
  f.image.put(SoundDriver::kInstrumentMap + 2, {4});
  f.image.put(SoundDriver::kDacDelayTable + 13, {7});
  f.start(1);
  // Channel 3 gets instrument 2, which the map turns into 4, and note 13.
  f.driver.setRamWord(3 * SoundDriver::kChannelBytes + SoundDriver::kChInstrument, 2);
  f.driver.setRamWord(3 * SoundDriver::kChannelBytes + SoundDriver::kChNote, 13);
  f.rec.z80Writes.clear();
  f.driver.noteOn(3, 3 * SoundDriver::kChannelBytes);
  // The DAC note-on only writes to the mailbox. The first byte is the map's 4 plus one, the second
  // the delay table's entry for note 13.
  std::vector<std::pair<uint16_t, uint8_t>> expected = {{0x1FFE, 5}, {0x1FFF, 7}};
  EXPECT_EQ(f.rec.z80Writes, expected);
}

TEST(SoundDriverCommands, ATempoPeriodStepsEffectsThenChannelsAndSendsTheQueue) {
  // Every channel plays note 1 on each step; the queue goes out after channel 3.
  SongFixture f(Seqs{{0xF1, 0x04, 0x04}}, {0xF1, 0x04, 0x04});
  f.image.put(SoundDriver::kInstrumentMap + 1, {0});
  f.start(2);
  std::vector<size_t> writesPerFrame;
  for (int frame = 0; frame < 6; ++frame) {
    f.rec.z80Writes.clear();
    f.driver.tick(0, 50);
    writesPerFrame.push_back(f.rec.z80Writes.size());
  }
  // Frame 1: effects + channel 0; 2, 3: channels 1, 2; 4: channel 3 (the DAC) and the queue.
  size_t fm = 3 * 33;
  EXPECT_EQ(writesPerFrame, (std::vector<size_t>{0, 0, 0, 2 + 1 + 3 * fm + 1, 0, 0}));
}

}  // namespace
