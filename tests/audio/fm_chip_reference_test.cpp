// The FM chip against the reference vectors in tests/audio/fm_reference (their README says what
// they probe, where their numbers come from and how to read them): each file is a register program
// with the reference chip's output for a selection of its samples. Every listed sample must match
// exactly, from sample 0. A missing folder or a malformed file fails the test; it is never skipped.

#include "audio/fm_chip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kVectorDir = fs::path(OVORO_SOURCE_DIR) / "tests" / "audio" / "fm_reference";

struct Expected {
  uint64_t index = 0;
  int32_t left = 0;
  int32_t right = 0;
};

// Runs one vector file. Returns "" when every listed sample matches, else one line naming the
// file and its first differing sample (or what is wrong with the file).
std::string runVector(const fs::path& path) {
  const std::string name = path.filename().string();
  std::ifstream in(path);
  if (!in) return name + ": cannot be read";
  audio::FmChip chip;
  std::vector<audio::FmChip::Output> out;
  std::vector<Expected> expected;
  std::string line;
  int lineNo = 0;
  uint64_t blockLeft = 0, blockNext = 0, blockStep = 0;
  auto bad = [&](const std::string& why) {
    return name + ":" + std::to_string(lineNo) + ": " + why + ": \"" + line + "\"";
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    if (blockLeft > 0) {
      Expected e;
      e.index = blockNext;
      if (!(fields >> e.left)) return bad("expected a sample");
      if (!(fields >> e.right)) e.right = e.left;
      expected.push_back(e);
      blockNext += blockStep;
      --blockLeft;
      continue;
    }
    std::string kind;
    fields >> kind;
    if (kind == "w") {
      if (!expected.empty()) return bad("a write after the samples");
      unsigned port = 0, reg = 0, value = 0;
      if (!(fields >> port >> std::hex >> reg >> value) || port > 1 || reg > 0xFF || value > 0xFF)
        return bad("malformed write");
      chip.write(2 * port, static_cast<uint8_t>(reg));
      chip.write(2 * port + 1, static_cast<uint8_t>(value));
    } else if (kind == "s") {
      if (!expected.empty()) return bad("generation after the samples");
      uint64_t n = 0;
      if (!(fields >> n)) return bad("malformed sample count");
      for (uint64_t i = 0; i < n; ++i) out.push_back(chip.generate());
    } else if (kind == "o") {
      uint64_t start = 0, step = 0, count = 0;
      if (!(fields >> start >> step >> count) || count == 0) return bad("malformed block");
      blockNext = start;
      blockStep = step;
      blockLeft = count;
    } else {
      return bad("unknown line");
    }
  }
  if (blockLeft > 0) return name + ": the last block ends early";
  if (expected.empty()) return name + ": no samples listed";
  for (const Expected& e : expected) {
    if (e.index >= out.size()) {
      return name + ": sample " + std::to_string(e.index) + " lies past the program's " +
             std::to_string(out.size()) + " samples";
    }
    const audio::FmChip::Output o = out[e.index];
    if (o.left != e.left || o.right != e.right) {
      return name + ": sample " + std::to_string(e.index) + " is " + std::to_string(o.left) + " " +
             std::to_string(o.right) + ", the reference gives " + std::to_string(e.left) + " " +
             std::to_string(e.right);
    }
  }
  return "";
}

TEST(FmChipReference, EveryVectorMatchesSampleForSample) {
  ASSERT_TRUE(fs::is_directory(kVectorDir))
      << "the FM chip's reference vectors are missing: " << kVectorDir.string();
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kVectorDir)) {
    const fs::path& p = entry.path();
    if (entry.is_regular_file() && p.extension() == ".txt") files.push_back(p);
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 158u) << "fewer reference vectors than expected in "
                                << kVectorDir.string();
  int failed = 0;
  for (const fs::path& p : files) {
    const std::string result = runVector(p);
    if (!result.empty()) {
      ++failed;
      ADD_FAILURE() << result;
    }
  }
  EXPECT_EQ(failed, 0) << failed << " of " << files.size() << " vectors differ";
}

}  // namespace
