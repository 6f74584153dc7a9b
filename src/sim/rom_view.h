// The console ROM address space (000000h..07FFFFh) rebuilt from the exported tables, with one
// exported flag per byte, read big-endian by ROM address. A read of a byte that was not exported
// (or lies outside) gives 0 and is remembered, so the game can stop naming the address instead
// of running on invented data. Also holds the sub-games' named byte tables and packs an area's
// pattern sheet into the console's 4-bit pattern format on first request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace world {
struct World;
}

namespace sim {

class RomView {
 public:
  static constexpr uint32_t kSize = 0x80000;

  // Where an area's patterns come from: its sheet (relative to the data root) and how many.
  struct AreaSheet {
    std::string path;
    int32_t count = 0;
  };

  RomView() = default;
  RomView(RomView&&) = default;
  RomView& operator=(RomView&&) = default;
  // A copy would leave the pattern pointers handed out pointing into the original.
  RomView(const RomView&) = delete;
  RomView& operator=(const RomView&) = delete;

  // Reads by ROM address, big-endian, byte by byte; each missing byte reads 0 (see noteMissing).
  int64_t readByte(uint32_t address) const {
    if (address < kSize && exported[address]) return image[address];
    noteMissing(address);
    return 0;
  }
  int64_t readWord(uint32_t address) const {
    const int64_t high = readByte(address);  // the bytes are read in address order
    return high << 8 | readByte(address + 1);
  }
  int64_t readSignedWord(uint32_t address) const {
    return static_cast<int16_t>(static_cast<uint16_t>(readWord(address)));
  }
  int64_t readLong(uint32_t address) const {
    const int64_t high = readWord(address);
    return high << 16 | readWord(address + 2);
  }
  int64_t readSignedLong(uint32_t address) const {
    return static_cast<int32_t>(static_cast<uint32_t>(readLong(address)));
  }

  // True once a read has failed; firstMissing is then the address of the first failed byte
  // (which may be 0 itself: the flag, not the address, says whether a read failed).
  bool readFailed() const { return missingRead; }
  // Forgets the failed read, so that the next one is recorded and reported again (the game runner
  // does this after it has dealt with a stop).
  void clearMissing() const {
    missingRead = false;
    firstMissing = 0;
  }

  // The failed-read record, so that a reader that is not the game (a picture) can work with a
  // record of its own and give the game's back afterwards (see RomReadScope).
  struct MissingRecord {
    bool failed = false;
    uint32_t first = 0;
  };
  // Hands out the record and clears it.
  MissingRecord putMissingAside() const {
    const MissingRecord record{missingRead, firstMissing};
    clearMissing();
    return record;
  }
  // Replaces the record with one put aside earlier.
  void putMissingBack(const MissingRecord& record) const {
    missingRead = record.failed;
    firstMissing = record.first;
  }

  // The named table's bytes, or null when there is none of that exact name.
  const std::vector<uint8_t>* table(std::string_view name) const;
  // The area's patterns packed two pixels a byte (32 bytes a pattern), loaded from its sheet on
  // the first request and kept for the view's life; null when the area has no sheet or the sheet
  // cannot be loaded (then the next request tries again).
  const std::vector<uint8_t>* areaPatterns(int32_t area) const;
  // Writes bytes from the address on and marks them exported; bytes at 80000h or beyond are
  // dropped.
  void write(uint32_t address, const uint8_t* bytes, size_t count);
  void write(uint32_t address, const std::vector<uint8_t>& bytes) {
    write(address, bytes.data(), bytes.size());
  }

  std::vector<uint8_t> image = std::vector<uint8_t>(kSize);
  std::vector<uint8_t> exported = std::vector<uint8_t>(kSize);  // 1 for every written byte
  std::map<std::string, std::vector<uint8_t>, std::less<>> tables;
  std::filesystem::path dataRoot;
  std::map<int32_t, AreaSheet> areaSheets;
  mutable std::map<int32_t, std::vector<uint8_t>> areaPatternCache;
  // The address of the first failed read. Whether a read failed is readFailed(), never
  // firstMissing != 0 (a failed read of address 0 records 0); clear both with clearMissing().
  mutable uint32_t firstMissing = 0;
  mutable bool missingRead = false;

 private:
  void noteMissing(uint32_t address) const {
    if (missingRead) return;
    missingRead = true;
    firstMissing = address;
  }
};

// Puts the view's failed-read record aside for its lifetime and back at its end: the reads made
// inside see a clear record and their own failures only, and leave the record outside as it was.
class RomReadScope {
 public:
  explicit RomReadScope(const RomView& rom) : rom_(rom), saved_(rom.putMissingAside()) {}
  ~RomReadScope() { rom_.putMissingBack(saved_); }
  RomReadScope(const RomReadScope&) = delete;
  RomReadScope& operator=(const RomReadScope&) = delete;

 private:
  const RomView& rom_;
  RomView::MissingRecord saved_;
};

// The names of the sub-games' byte tables, each read from assets/data/subgames/<name>.bin.
inline constexpr const char* kRomTableNames[] = {
    "sub2_script_buffer", "sub2_screen",     "sub2_seabed_bitmap",
    "sub4_name_table",    "sub4_track_grid", "sub9_tower_bitmap",
};

// Builds the view from the data root and the loaded world; nothing after an error line when the
// exported tables cannot be read.
std::optional<RomView> loadRomView(const std::filesystem::path& dataRoot,
                                   const world::World& world);

// The JSON document at the data root joined with the relative path; nothing when the file cannot
// be read (the file layer has said why) or is not valid JSON (silently).
std::optional<JsonDoc> readJsonFile(const std::filesystem::path& dataRoot,
                                    const std::string& relativePath);

// Bytes from pairs of hexadecimal digits (either case); a last odd digit is ignored. Nothing when
// a pair is not two hexadecimal digits.
std::optional<std::vector<uint8_t>> hexToBytes(std::string_view text);

// The bytes as pairs of lower-case hexadecimal digits, appended to the text or as a text of their
// own (what hexToBytes reads back).
void appendHex(std::string& text, std::span<const uint8_t> bytes);
std::string bytesToHex(std::span<const uint8_t> bytes);

// 2 x count bytes: each word's low 16 bits, high byte first.
std::vector<uint8_t> appendWordsBigEndian(const int64_t* words, size_t count);

}  // namespace sim
