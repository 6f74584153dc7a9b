// Pictures compared with goldens: a golden is a palette PNG of colour-RAM indices beside a JSON
// object whose "cram" holds the 64 colour-RAM words. A picture that differs is written beside
// its golden as BASE.port.png for a look.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/run_files.h"
#include "core/scene.h"
#include "sim/simulation.h"
#include "tools/trace/replay_options.h"

namespace app {

enum class GoldenResult { kEqual, kDiffers, kCannotCompare };

// The replay's checked files, through which its port pictures are written into the golden folder
// (ReplayOptions::files): nothing, after one line, when the folder lies inside the data folder, or
// when one of the port pictures' names there is a link to the data or to a file the replay reads
// (the trace folder's files, the sprite log, the recording), which the write would follow.
std::optional<RunFiles> portPictureFiles(const std::filesystem::path& dataRoot,
                                         const std::filesystem::path& frames,
                                         const std::vector<std::filesystem::path>& reads);

// The comparison with its kind of failure: kCannotCompare (the golden's PNG or JSON cannot be
// read, the JSON is not an object whose "cram" holds 64 integers, or there is no picture) prints
// "FRAME %s: cannot read the golden or draw the state", or, for anything but a regular file at
// the PNG's or the JSON's name (`setEntryAt`, as the recorder tells a golden),
// "FRAME %s: %s is not a regular file"; kDiffers writes the port's picture and
// prints "FRAME DIFFERS at %s: %d pixels, %d CRAM words (the port's: %s)".
// The golden is the options' golden folder's; the port's picture is written through their files.
GoldenResult compareGoldenPicture(const ReplayOptions& options, const std::string& base,
                                  const std::optional<render::Frame>& picture);

// True when the picture differs from the golden or cannot be compared (a line was printed).
bool compareGolden(const ReplayOptions& options, const std::string& base,
                   const std::optional<render::Frame>& picture);

// The game picture after a step against "row_%05ld" of the frame, when that golden exists: 1 when
// the step fails (a differing picture does not fail with portArt; one that cannot be compared
// does), 0 otherwise; an equal picture counts one up in picturesEqual, and every picture compared
// without failing (equal, or differing under portArt) one up in *compared when given.
int compareRowPicture(const ReplayOptions& options, const sim::Simulation& game, int64_t frame,
                      int& picturesEqual, int* compared = nullptr);

// The screens begun in a step against the "screen_%05ld_*" goldens of the frame, in sorted order,
// each matched by its "kind" ("lives" or not) with the newest such screen of the step and drawn at
// V-blank "panels" - 2. True when the step fails (the first failure ends the check). The counts
// as compareRowPicture's.
bool compareScreenGoldens(const ReplayOptions& options, const sim::Simulation& game, int64_t frame,
                          int& picturesEqual, int* compared = nullptr);

// The end of a replay that passed: with a golden folder given and nothing of it compared (no
// picture, nor the game-over screen of gameover.json or the front end of front.json: an empty
// folder, another trace's), "NO PICTURES: none of the goldens in %s is of a picture this replay
// draws" and 2, so that a check asked for is never taken as made; else `status`.
int endWithPictures(const std::filesystem::path& frames, int checks, int status);

// True when the golden folder can be listed, or none is given (an empty path). Otherwise false
// after one line on standard output naming it: "no %s" when nothing is there, "%s: not a folder"
// and "cannot read %s" when it cannot be listed.
bool goldenFolderReadable(const std::filesystem::path& folder);

// The golden folder's ".json" files whose names begin with `prefix`, as base names in byte order
// (none when the folder cannot be listed).
std::vector<std::string> goldenBaseNames(const std::filesystem::path& folder,
                                         const std::string& prefix);

// The JSON of a golden folder's file (front.json, gameover.json, a golden's BASE.json): null when
// it cannot be read (after readText's line), discarded when it is not JSON; its callers check its
// members themselves.
nlohmann::json readGoldenJson(const std::filesystem::path& path);

// "%s_%05ld" style names: the prefix and the frame with at least five digits.
std::string numberedName(const char* prefix, int64_t frame);

// Writes a golden into the folder, which the run's checked files name: BASE.png (the frame's
// indices, the palette from its colour RAM) and BASE.json (`json`'s members plus "cram"), which
// take their places together. False after the check's or the writer's error line.
bool writeGolden(const RunFiles& files, const std::filesystem::path& folder,
                 const std::string& base, const render::Frame& frame, nlohmann::json json);

}  // namespace app
