// The scripted key map: reading "--keys" and the synthetic key-down events.
#include "app/scripted_keys.h"

#include <cstdlib>
#include <cstring>

#include "core/log.h"

namespace app {

SDL_Event keyDownEvent(SDL_Scancode scancode) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return event;
}

std::vector<SDL_Event> KeyMap::eventsAt(int64_t vblank) const {
  std::vector<SDL_Event> events;
  auto [begin, end] = keys_.equal_range(vblank);
  for (auto it = begin; it != end; ++it) events.push_back(keyDownEvent(it->second));
  return events;
}

std::optional<KeyMap> KeyMap::read(const std::string& text) {
  KeyMap map;
  if (text.empty()) return map;
  // Every piece counts, also an empty one after a comma at the very end.
  for (size_t start = 0; start <= text.size();) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(start, comma - start);
    start = comma + 1;
    const size_t colon = piece.find(':');
    long long vblank = 0;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    if (colon != std::string::npos) {
      vblank = std::strtoll(piece.substr(0, colon).c_str(), nullptr, 10);
      scancode = SDL_GetScancodeFromName(piece.substr(colon + 1).c_str());
    }
    if (vblank < 1 || scancode == SDL_SCANCODE_UNKNOWN) {
      logMessage(kLogError, "--keys: expected V:KEY,... with SDL key names (%s)", text.c_str());
      return std::nullopt;
    }
    // equal keys go after those already there, so the option's order is kept
    map.keys_.emplace(vblank, scancode);
  }
  return map;
}

}  // namespace app
