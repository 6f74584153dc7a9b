// A path as the run's output check lets it through, for tests and benchmarks that call a writer
// directly: every writer takes its path only from the check (`RunFiles`). Header only.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "core/files.h"
#include "core/run_files.h"

namespace testsupport {

// The path named as the one output of a run that reads no data, and checked; throws when the
// check refuses it (its line says why).
inline OutputPath checkedOutput(const std::filesystem::path& path) {
  RunFiles files{std::filesystem::path()};
  files.writes(path);
  std::optional<OutputPath> output;
  if (files.check()) output = files.output(path);
  if (!output) throw std::runtime_error("the output check refused " + path.string());
  return *output;
}

// The checked files of a run that writes any name directly inside the folder; throws when the
// check refuses it.
inline RunFiles checkedFolder(const std::filesystem::path& folder) {
  RunFiles files{std::filesystem::path()};
  files.writesInto(folder, {});
  if (!files.check()) throw std::runtime_error("the output check refused " + folder.string());
  return files;
}

}  // namespace testsupport
