// The WAV writer: header fields and sample bytes, little-endian, written through the file writer.
#include "app/wav.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/files.h"
#include "core/log.h"

namespace app {
namespace {

// The RIFF size field counts the data and the 36 header bytes after it.
constexpr uint64_t kRiffOverhead = 36;
constexpr uint64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - kRiffOverhead;

constexpr uint16_t kPcm = 1;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kFrameBytes = kChannels * kBitsPerSample / 8;

void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
  put16(at, value & 0xFFFF);
  put16(at + 2, value >> 16);
}

bool tooLong(size_t sampleCount) {
  return sampleCount > kMaxDataBytes / 2;
}

}  // namespace

std::optional<std::array<uint8_t, kWavHeaderBytes>> wavHeader(size_t sampleCount, int rate) {
  if (tooLong(sampleCount)) return std::nullopt;
  const uint32_t dataBytes = static_cast<uint32_t>(sampleCount * 2);
  const uint32_t hertz = static_cast<uint32_t>(rate);
  std::array<uint8_t, kWavHeaderBytes> header{};
  uint8_t* h = header.data();
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, dataBytes + static_cast<uint32_t>(kRiffOverhead));
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, "fmt ", 4);
  put32(h + 16, 16);
  put16(h + 20, kPcm);
  put16(h + 22, kChannels);
  put32(h + 24, hertz);
  put32(h + 28, hertz * kFrameBytes);
  put16(h + 32, kFrameBytes);
  put16(h + 34, kBitsPerSample);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, dataBytes);
  return header;
}

WavWriter::WavWriter(const OutputPath& path, size_t sampleCount, int rate) {
  std::optional<std::array<uint8_t, kWavHeaderBytes>> header = wavHeader(sampleCount, rate);
  if (!header) {
    logMessage(kLogError, "%s: %zu bytes of sound do not fit a WAV file", path.c_str(),
               sampleCount * 2);
    return;
  }
  writer_.emplace(path);
  if (!writer_->opened()) return;
  writer_->write(header->data(), header->size());
  remaining_ = sampleCount;
}

bool WavWriter::write(const int16_t* samples, size_t count) {
  if (!opened()) return false;
  if (count > remaining_) {
    failed_ = true;
    count = remaining_;
  }
  remaining_ -= count;
  // The bytes go out through a small buffer, whatever the length of the sound.
  constexpr size_t kBlockSamples = 4096;
  std::array<uint8_t, kBlockSamples * 2> bytes;
  while (count > 0) {
    const size_t block = std::min(count, kBlockSamples);
    for (size_t i = 0; i < block; ++i) {
      put16(bytes.data() + 2 * i, static_cast<uint16_t>(samples[i]));
    }
    if (!writer_->write(bytes.data(), block * 2)) failed_ = true;
    samples += block;
    count -= block;
  }
  return !failed_;
}

bool WavWriter::whole() {
  if (!opened()) return false;
  if (failed_ || remaining_ != 0) {
    const std::filesystem::path path = writer_->path();
    writer_.reset();  // the unfinished writer drops its temporary file
    logMessage(kLogError, "cannot write %s", path.c_str());
    return false;
  }
  return true;
}

bool WavWriter::finish() {
  return whole() && writer_->finish();
}

bool WavWriter::finishWith(FileWriter& other) {
  return whole() && FileWriter::finishTogether({&*writer_, &other});
}

bool writeWav(const OutputPath& path, const std::vector<int16_t>& samples, int rate) {
  WavWriter writer(path, samples.size(), rate);
  writer.write(samples.data(), samples.size());
  return writer.finish();
}

}  // namespace app
