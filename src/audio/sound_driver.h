// The 68000 side of the console's sound driver, kept over a byte-exact model of the 4 KB of work
// RAM that it owns. It reads every table from the driver image at console ROM addresses and
// reaches the rest of the sound hardware only through two hooks: a write into Z80 RAM and a reset
// of the Z80 and the FM chips. Every FM register write leaves it as a record of the YM write queue,
// which it hands to the Z80 through the mailbox once per tempo period.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace audio {

class SoundDriver {
 public:
  // The image: console ROM 739A0h..79693h (assets/audio/driver.bin).
  static constexpr uint32_t kImageBase = 0x739A0;
  static constexpr size_t kImageSize = 23796;
  // The RAM window: console RAM FFD0CAh..FFE0C9h. Multi-byte fields are big-endian.
  static constexpr uint32_t kRamBase = 0xFFD0CA;
  static constexpr size_t kRamSize = 4096;

  // ROM tables of the image.
  static constexpr uint32_t kEffectSlotTable = 0x73A82;
  static constexpr uint32_t kEffectInstrumentTable = 0x73C5C;
  static constexpr uint32_t kEffectDurationTable = 0x73C74;
  static constexpr uint32_t kEffectNoteTable = 0x73C8C;
  static constexpr uint32_t kSweepTable10 = 0x73D5C;
  static constexpr uint32_t kSweepTable8 = 0x73D64;
  static constexpr uint32_t kSweepTable21 = 0x73D74;
  static constexpr uint32_t kNoteDurationTable = 0x741EE;
  static constexpr uint32_t kCarrierMaskTable = 0x74318;
  static constexpr uint32_t kDacDelayTable = 0x74530;
  static constexpr uint32_t kAttenuationCurve = 0x7463C;
  static constexpr uint32_t kInstrumentMap = 0x7485C;
  static constexpr uint32_t kLevelMap = 0x7495C;
  static constexpr uint32_t kFrequencyTable = 0x74A5C;
  static constexpr uint32_t kZ80Image = 0x74B38;
  static constexpr uint32_t kZ80Samples = 0x74DEC;
  static constexpr uint32_t kMusicTable = 0x7679E;
  static constexpr uint32_t kInstrumentRecords = 0x78B7A;
  static constexpr uint32_t kInstrumentBytes = 29;

  // RAM window fields (offsets from kRamBase).
  static constexpr size_t kChannelBytes = 30;  // channel c's record at 30 * c, c = 0..3
  static constexpr size_t kSongHeader = 0x078;
  static constexpr size_t kPatternTable = 0x07C;
  static constexpr size_t kPatternList = 0x080;
  static constexpr size_t kSongWord = 0x084;
  static constexpr size_t kPatternCount = 0x086;
  static constexpr size_t kTempoCounter = 0x088;
  static constexpr size_t kTempoPeriod = 0x08A;
  static constexpr size_t kPatternIndex = 0x08C;
  static constexpr size_t kQueuePointer = 0x090;
  static constexpr size_t kChannelIndex = 0x094;
  static constexpr size_t kRequest = 0x096;
  static constexpr size_t kEffectRequested = 0x098;  // + 2 * slot
  static constexpr size_t kEffectCurrent = 0x09C;    // + 2 * slot
  static constexpr size_t kSweepStep = 0x0A0;        // + 2 * slot
  static constexpr size_t kEffectDuration = 0x0A4;   // + 2 * slot
  static constexpr size_t kHalted = 0x0A8;
  static constexpr size_t kSpecialMode = 0x0AA;
  static constexpr size_t kSpecialCounter = 0x0AC;
  static constexpr size_t kMailboxFlag = 0x0B0;
  static constexpr size_t kQueue = 0x0B1;
  static constexpr size_t kClearedBytes = 0x3B0;

  // Channel record bytes.
  static constexpr size_t kChReadPointer = 0;
  static constexpr size_t kChReturnPointer = 4;
  static constexpr size_t kChInstrument = 8;
  static constexpr size_t kChBackRefActive = 10;
  static constexpr size_t kChBackRefLeft = 12;
  static constexpr size_t kChNote = 14;
  static constexpr size_t kChWait = 17;
  static constexpr size_t kChLevelSet = 18;
  static constexpr size_t kChLevel = 19;
  static constexpr size_t kChLevelBases = 22;
  static constexpr size_t kChCarrierMask = 26;
  static constexpr size_t kChEnvelope = 27;
  static constexpr size_t kChFlags = 28;

  // Channel byte-code.
  static constexpr uint8_t kCmdTempo = 0xFD;         // t: tempo period
  static constexpr uint8_t kCmdPattern = 0xFE;       // p: go to pattern index p
  static constexpr uint8_t kCmdEndOfPattern = 0xFF;  // next pattern of the list
  static constexpr uint8_t kCmdInstrumentBase = 0xF0;
  static constexpr uint8_t kCmdInstrumentFirst = 0xF1;  // F1h..FCh: instrument 1..12
  static constexpr uint8_t kCmdEnvelopeFirst = 0xD9;    // D9h..F0h, argument
  static constexpr uint8_t kCmdLevelFirst = 0xB8;       // B8h..D8h: level 0..32
  static constexpr uint8_t kCmdBackRefFirst = 0x94;     // 94h..B7h, distance: back-reference
  static constexpr int kBackRefExtraDistance = 7;
  static constexpr int backReferenceLength(uint8_t command) {
    return command - kCmdLevelFirst + 42;
  }

  // The instrument whose carriers silence the channel instead of playing.
  static constexpr uint16_t kSilentInstrument = 11;
  static constexpr int kMaxCommandsPerStep = 100000;

  std::function<void(uint16_t address, uint8_t value)> z80WriteHook;
  std::function<void()> resetHook;

  // Accepts an image of exactly kImageSize bytes; otherwise logs, keeps the previous one and
  // returns false.
  bool setImage(std::vector<uint8_t> image);
  bool hasImage() const { return !image_.empty(); }
  uint8_t romByte(uint32_t address) const;
  uint16_t romWord(uint32_t address) const;
  void writeZ80(uint16_t address, uint8_t value);
  // Writes the byte at the queue pointer when it lies inside the window; advances it in any case.
  void pushQueueByte(uint8_t value);

  // Commands.
  void requestMusic(unsigned id);
  void requestEffect(unsigned id);
  void silence();
  void resume();
  // One emulated video frame.
  void tick(unsigned frame, int refreshHz);
  // Loads the Z80 program and its samples (at 0.7 of their stored amplitude) into Z80 RAM.
  void uploadZ80Program();

  // The RAM window, by byte offset. Reads outside it give 0 and writes outside it are dropped.
  uint8_t ramByte(size_t offset) const { return offset < kRamSize ? ram_[offset] : 0; }
  uint16_t ramWord(size_t offset) const;
  uint32_t ramLong(size_t offset) const;
  void setRamByte(size_t offset, uint8_t value) {
    if (offset < kRamSize) ram_[offset] = value;
  }
  void setRamWord(size_t offset, uint16_t value);
  void setRamLong(size_t offset, uint32_t value);
  const std::array<uint8_t, kRamSize>& ram() const { return ram_; }

  // The steps the commands and the tick are made of; public for the sound tools and the tests.
  void startSound(uint16_t id);
  void clearRam();
  void stepEffects();
  void stepChannel(int channel);
  uint8_t readSequenceByte(size_t record, uint32_t& pointer);
  void setChannelPointers();
  void noteOn(int channel, size_t record);
  void dacNoteOn(size_t record);
  void writeOperatorLevels(int channel, size_t record);
  uint8_t carrierLevel(int channel, size_t record, uint8_t base, uint8_t level) const;
  void effectNoteOn(int slot, uint8_t record, uint16_t frequency);
  void effectOff(int slot);

 private:
  void queueRecord(uint8_t port, uint8_t reg, uint8_t value);
  void sendQueue();
  uint16_t frequency(uint8_t note) const { return romWord(kFrequencyTable + 2u * note); }

  std::vector<uint8_t> image_;
  std::array<uint8_t, kRamSize> ram_{};
};

// The driver's entry points as the game calls them (the first is the image's start), and the
// span of its 68000 code: a call that returns there was made by the driver itself.
inline constexpr uint32_t kDriverUpload = SoundDriver::kImageBase;
inline constexpr uint32_t kDriverMusic = 0x739A4;
inline constexpr uint32_t kDriverEffect = 0x739A8;
inline constexpr uint32_t kDriverTick = 0x739AC;
inline constexpr uint32_t kDriverSilence = 0x739B0;
inline constexpr uint32_t kDriverResume = 0x739B4;
inline constexpr uint32_t kDriverFirst = SoundDriver::kImageBase;
inline constexpr uint32_t kDriverLast = 0x7483F;

}  // namespace audio
