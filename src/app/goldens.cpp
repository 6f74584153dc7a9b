// "--render-goldens": the area goldens of a folder, each rendered and compared with the console's
// picture beside it index by index and colour word by colour word. It keeps nothing between runs.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/area_render.h"
#include "app/data.h"
#include "core/cells.h"
#include "core/files.h"
#include "core/json.h"
#include "core/log.h"
#include "core/palette_png.h"
#include "core/picture_compare.h"
#include "render/area_scene.h"

namespace app {

namespace {

constexpr const char* kGoldenPrefix = "area_";

bool isGoldenName(const std::filesystem::path& path) {
  return path.extension() == ".json" && path.filename().string().rfind(kGoldenPrefix, 0) == 0;
}

// The folder's goldens in byte order of their paths. On disk every entry with a golden's name is
// kept, whatever it is, so that one that is not a readable file (a pipe, a folder, a link to a
// device) is named by the reader instead of passed over. Nothing, after a line naming the folder,
// when it is not a folder that can be listed.
std::optional<std::vector<std::filesystem::path>> goldenFiles(const std::string& folder) {
  std::vector<std::filesystem::path> kept;
  if (isEmbeddedPath(folder) || folder == kEmbeddedRoot) {
    for (const std::filesystem::path& path : listFiles(folder, ".json")) {
      if (isGoldenName(path)) kept.push_back(path);
    }
  } else {
    // A folder whose state cannot be looked up is listed, so that the listing says why it fails.
    const PathKind kind = pathKind(folder);
    if (kind == PathKind::kMissing) {
      logMessage(kLogError, "%s: no such folder", folder.c_str());
      return std::nullopt;
    }
    if (kind == PathKind::kOther) {
      logMessage(kLogError, "%s: not a folder", folder.c_str());
      return std::nullopt;
    }
    std::error_code code;
    std::filesystem::directory_iterator it(folder, code);
    for (; !code && it != std::filesystem::directory_iterator(); it.increment(code)) {
      if (isGoldenName(it->path()))
        kept.push_back(std::filesystem::path(folder) / it->path().filename());
    }
    if (code) {
      logMessage(kLogError, "cannot list %s: %s", folder.c_str(), code.message().c_str());
      return std::nullopt;
    }
  }
  std::sort(kept.begin(), kept.end(),
            [](const auto& a, const auto& b) { return a.native() < b.native(); });
  return kept;
}

}  // namespace

std::optional<AreaGolden> readAreaGolden(JsonDoc& doc) {
  JsonRef root = doc.root();
  AreaGolden golden;
  if (root.requireObject()) {
    golden.area = int(root["area"].toInt(INT_MIN, INT_MAX));
    golden.cameraX = int(root["camera_x"].toInt(INT_MIN, INT_MAX));
    if (root["animations"].requireArray()) {
      for (const JsonRef& frame : root["animations"].elements())
        golden.animations.push_back(int(frame.toInt(INT_MIN, INT_MAX)));
    }
    if (root["cram"].requireArray(kCramWords)) {
      for (size_t i = 0; i < kCramWords; ++i)
        golden.cram.push_back(uint16_t(root["cram"][i].toInt(0, 0xFFFF)));
    }
  }
  if (!doc.check()) return std::nullopt;
  return golden;
}

int renderGoldens(Data& data, const std::string& folder) {
  std::optional<std::vector<std::filesystem::path>> files = goldenFiles(folder);
  if (!files) return 1;
  int matched = 0;
  int total = 0;
  for (const std::filesystem::path& path : *files) {
    // Unreadable (also not a regular file) or not JSON: the reader has said which.
    std::optional<JsonDoc> doc = JsonDoc::read(path);
    if (!doc) return 1;
    ++total;
    std::optional<AreaGolden> golden = readAreaGolden(*doc);
    if (!golden) continue;
    std::filesystem::path picturePath = path;
    picturePath.replace_extension(".png");
    std::optional<IndexedImage> picture = loadIndexedPng(picturePath);
    std::optional<render::Frame> frame =
        renderArea(data, golden->area, golden->cameraX, golden->animations);
    if (!picture || !frame) continue;

    // The golden holds the area's rows only: the overlap leaves the status bar out.
    const PictureDifference difference = countPictureDifference(*picture, golden->cram, *frame);
    const int differ = difference.pixels;
    const bool cramEqual = difference.cramWords == 0;
    if (differ == 0 && cramEqual && picture->width == frame->width &&
        picture->height == kAreaPictureHeight) {
      ++matched;
    } else {
      std::printf("area %2d camera %4d: %d pixels differ%s\n", golden->area, golden->cameraX,
                  differ, cramEqual ? "" : ", CRAM differs");
    }
  }
  std::printf(
      "%d of %d area goldens match the original pixel for pixel (palette indices and CRAM)\n",
      matched, total);
  return matched == total && total >= 1 ? 0 : 1;
}

}  // namespace app
