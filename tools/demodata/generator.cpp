#include "generator.h"

#include <algorithm>
#include <tuple>

#include "core/files.h"
#include "core/log.h"

namespace demodata {

namespace {

struct Entry {
  std::string name;
  int rank;
  Writer writer;
};

std::vector<Entry>& registry() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

Registration::Registration(const char* name, int rank, Writer writer) {
  registry().push_back({name, rank, writer});
}

Output::Output(std::filesystem::path root)
    : root_(std::move(root)), files_(std::filesystem::path()) {
  files_.writesUnder(root_ / "assets");
  files_.writesUnder(root_ / "world");
}

bool Output::write(std::string_view relative, const std::vector<uint8_t>& bytes) {
  const std::optional<OutputPath> checked = file(relative);
  return checked && writeFile(*checked, bytes);
}

bool Output::write(std::string_view relative, std::string_view text) {
  const std::optional<OutputPath> checked = file(relative);
  return checked && writeFile(*checked, text);
}

bool generateAll(Output& out) {
  std::vector<Entry> entries = registry();
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.rank, a.name) < std::tie(b.rank, b.name);
  });
  for (const Entry& entry : entries) {
    if (!entry.writer(out)) {
      logMessage(kLogError, "demo data: %s failed", entry.name.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace demodata
