// The scripted key map of "--keys V:KEY,...": keys pressed at chosen V-blanks of the game runner,
// handed to its event handler as synthetic key-down events right after the V-blank count was
// raised. Keys of one V-blank keep the order of the option text.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

class KeyMap {
 public:
  // The key-down events of a V-blank, in the option's order.
  std::vector<SDL_Event> eventsAt(int64_t vblank) const;
  bool empty() const { return keys_.empty(); }
  const std::multimap<int64_t, SDL_Scancode>& keys() const { return keys_; }

  // Reads the option's text: pieces cut at every ",", each "V:KEY" with V >= 1 (decimal) and KEY
  // an SDL scancode name (a comma at the very end leaves an empty piece, which fails). Nothing
  // after the error line "--keys: expected V:KEY,... with SDL key names (%s)" with the whole text.
  // An empty text gives an empty map.
  static std::optional<KeyMap> read(const std::string& text);

 private:
  std::multimap<int64_t, SDL_Scancode> keys_;
};

// A key-down event as a key press without repeat or modifier: the scancode, its key code, every
// other field 0.
SDL_Event keyDownEvent(SDL_Scancode scancode);

}  // namespace app
