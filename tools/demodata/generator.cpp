#include "generator.h"

#include <algorithm>
#include <optional>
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
    : root_(std::move(root)), checks_(std::filesystem::path()) {
  checks_.writesUnder(root_ / "assets");
  checks_.writesUnder(root_ / "world");
}

bool Output::write(std::string_view relative, const std::vector<uint8_t>& bytes) {
  return write(relative,
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool Output::write(std::string_view relative, std::string_view text) {
  files_.insert_or_assign(std::string(relative), std::string(text));
  return true;
}

bool Output::finish() const {
  std::vector<FileContent> files;
  for (const auto& [relative, bytes] : files_) {
    const std::optional<OutputPath> checked = checks_.output(path(relative));
    if (!checked) return false;  // nothing is written
    files.push_back({*checked, bytes});
  }
  return writeFilesTogether(files);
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
  return out.finish();
}

}  // namespace demodata
