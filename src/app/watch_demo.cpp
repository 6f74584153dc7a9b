// The game hooks and the watch demo. The thirteen callbacks through which the pause flow acts on
// the running game (load, quit to the title, cheats, teleports, settings, the demo), the volume
// rule shared by the settings and the demo, the pad-hint labels of the bindings, and the watch
// demo: a recorded playthrough that plays from the pause menu at five speeds, that the player can
// take over at any tick or leave. The demo's state (its recording, once read, the flag, the tick
// index, the end countdown, the speed, the previous pad and the player's saved language) lives
// in the game runner; this file holds the routines that change it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/controls.h"
#include "app/data.h"
#include "app/demo_game.h"
#include "app/game_runner.h"
#include "core/log.h"
#include "ui/texts.h"

namespace app {

namespace {

// The program's texts of the watch demo (always in English but for the take-over's).
constexpr int kDemoStartText = 91;     // "<>: SPEED  START: PLAY  ESC: LEAVE"
constexpr int kDemoSpeedText = 92;     // "DEMO SPEED %s"
constexpr int kDemoTakeOverText = 93;  // "YOUR GAME NOW: PLAY ON!"
// The speed notice is cut to this many characters.
constexpr size_t kSpeedLabelMax = 63;
// The speed index of 1x.
constexpr int kNormalSpeed = 1;

// The kind letter as a log line shows it: the front end's kind 0 reads "0".
char kindLetter(char kind) {
  return kind == 0 ? '0' : kind;
}

}  // namespace

GameHooks GameRunner::makeHooks() {
  watchDemoAction_ = [this] { startWatchDemo(); };
  leaveDemoAction_ = [this] { leaveDemo(); };

  GameHooks hooks;
  hooks.canSave = [this] { return simulation_->canSave(); };
  hooks.inGame = [this] { return simulation_->front == 0; };
  hooks.language = [this] { return static_cast<int>(simulation_->language); };
  hooks.snapshot = [this] { return sim::GameState(simulation_->state()); };
  hooks.loadState = [this](const sim::GameState& state) { return loadState(state); };
  hooks.quitToTitle = [this] { quitToTitle(); };
  hooks.quitProgram = [this] { running_ = false; };
  hooks.setCheats = [this](unsigned bits) { setCheats(bits); };
  hooks.teleport = [this](const ui::Place& place) { return teleport(place); };
  hooks.applySettings = [this](const Settings& settings) { applySettings(settings); };
  hooks.demoPlaying = [this] { return demo_; };
  hooks.watchDemo = [this] {
    if (watchDemoAction_) watchDemoAction_();
  };
  hooks.leaveDemo = [this] {
    if (leaveDemoAction_) leaveDemoAction_();
  };
  return hooks;
}

void GameRunner::applyVolumeRule() {
  if (output_ == nullptr) return;
  // The demo is silent at every speed but 1x.
  if (demo_ && speedIndex_ != kNormalSpeed) {
    output_->setVolumes(0.0f, 0.0f);
  } else {
    output_->setVolumes(effectsVolume_, musicVolume_);
  }
}

void GameRunner::applySettings(const Settings& settings) {
  if (window_ != nullptr) {
    window_->setFullscreen(settings.fullscreen);
    window_->setCrt(settings.crt);
  }
  if (controls_ != nullptr) {
    controls_->bindings = settings.bindings;
    data_.padHintLabels(controls_->bindings, !controls_->controllers.empty());
  }
  effectsVolume_ = static_cast<float>(settings.soundVolume) / 10.0f;
  musicVolume_ = static_cast<float>(settings.musicVolume) / 10.0f;
  applyVolumeRule();
}

bool GameRunner::loadState(const sim::GameState& state) {
  // A refused state changes nothing here: the recording, the recovery copy, the sound and the
  // picture stay as they were.
  if (!simulation_->loadState(state)) return false;
  recorder_.end("a save was loaded");
  recovery_ = state;
  simulation_->sounds.clear();
  if (simulation_->music != 0) {
    playMusic(static_cast<unsigned>(simulation_->music));
  } else {
    simulation_->music_wait = 1;
  }
  composeCurrent();
  return true;
}

void GameRunner::quitToTitle() {
  recorder_.end("quit to the title");
  restoreLanguage();
  simulation_->goToTitle(false);
  forwardSounds();
  composeCurrent();
}

void GameRunner::setCheats(unsigned bits) {
  simulation_->cheats = bits;
  // Turning every cheat off ends nothing.
  if (bits != 0) recorder_.end("a cheat was turned on");
}

bool GameRunner::teleport(const ui::Place& place) {
  const bool ok = simulation_->teleport(place.area, place.x, place.y);
  if (!ok) return false;
  recorder_.end("a teleport");
  forwardSounds();
  logMessage(kLogInfo, "teleport: %s (area %lld, %lld, %lld)", place.labels[0].c_str(),
             static_cast<long long>(place.area), static_cast<long long>(place.x),
             static_cast<long long>(place.y));
  composeCurrent();
  return true;
}

void GameRunner::startWatchDemo() {
  if (!demoRecording_) {
    demoRecording_ = readRecording(std::filesystem::path(data_.root) / kDemoRecordingFile);
  }
  if (!demoRecording_ || demoRecording_->ticks.empty()) {
    logMessage(kLogError, "watch demo: no recording at %s", kDemoRecordingFile);
    return;
  }
  recorder_.end("the demo began");
  if (savedLanguage_ < 0) savedLanguage_ = simulation_->language;
  if (pauseFlow_) pauseFlow_->menu().setCheats(0);

  if (!startDemoGame(*simulation_, data_.world, *data_.romView, *demoRecording_)) {
    restoreLanguage();
    return;
  }

  tickNumber_ = demoRecording_->frameCount;
  demo_ = true;
  leaveRequest_ = false;
  demoTickIndex_ = 0;
  endCountdown_ = -1;
  speedIndex_ = kNormalSpeed;
  // Buttons held when the demo begins count as not newly pressed.
  previousDemoPad_ = 0xFF;
  recovery_.reset();
  fadeRemaining_ = 0;
  accumulator_ = 0;

  composeCurrent();
  applyVolumeRule();
  if (pauseFlow_) pauseFlow_->setNotice(ui::uiText(kDemoStartText, 0), kDemoStartNoticeFrames);
  logMessage(kLogInfo, "watch demo: %zu ticks", demoRecording_->ticks.size());
}

void GameRunner::readDemoControls() {
  if (!demo_) return;
  const uint8_t pad = setup_.scripted        ? setup_.pads.padAt(vblanks_)
                      : controls_ != nullptr ? controls_->pad(false)
                                             : 0;
  const uint8_t pressed = static_cast<uint8_t>(pad & ~previousDemoPad_);
  previousDemoPad_ = pad;

  if ((pressed & kPadStart) != 0) {
    takeOverDemo();
    return;
  }
  if ((pressed & (kPadLeft | kPadRight)) == 0) return;
  // Right wins when both were pressed in one pass.
  const int step = (pressed & kPadRight) != 0 ? 1 : -1;
  speedIndex_ = std::clamp(speedIndex_ + step, 0, static_cast<int>(kDemoSpeeds.size()) - 1);
  applyVolumeRule();
  const std::string label = speedLabel();
  if (pauseFlow_) pauseFlow_->setNotice(label, kDemoSpeedNoticeFrames);
  logMessage(kLogInfo, "watch demo: %s", label.c_str());
}

uint8_t GameRunner::demoPad() {
  if (!demoRecording_) return 0;
  const std::vector<uint16_t>& ticks = demoRecording_->ticks;
  if (demoTickIndex_ < ticks.size()) {
    const uint16_t tick = ticks[demoTickIndex_];
    ++demoTickIndex_;
    const char recorded = InputRecording::kindOf(tick);
    const char running = tickKind(*simulation_);
    if (recorded != running) {
      logMessage(kLogError, "watch demo: tick %zu is a %c in the recording, the game runs a %c",
                 demoTickIndex_, kindLetter(recorded), kindLetter(running));
    }
    return InputRecording::padOf(tick);
  }
  // Past the recording the game runs kDemoEndTicks further ticks without input and is left at the
  // end of the one after them.
  if (endCountdown_ < 0) {
    endCountdown_ = kDemoEndTicks;
  } else if (endCountdown_ > 0) {
    --endCountdown_;
    if (endCountdown_ == 0) leaveRequest_ = true;
  }
  return 0;
}

void GameRunner::takeOverDemo() {
  demo_ = false;
  endCountdown_ = -1;
  // A new recording starts as if the game had begun with the demo, and holds its ticks so far.
  recorder_.begin(0, demoRecording_->lives, demoRecording_->frameCount);
  for (size_t i = 0; i < demoTickIndex_ && i < demoRecording_->ticks.size(); ++i) {
    const uint16_t tick = demoRecording_->ticks[i];
    recorder_.tick(InputRecording::kindOf(tick), InputRecording::padOf(tick));
  }
  // Start and whatever else is held must be released before it reaches the game.
  if (controls_ != nullptr) controls_->held = controls_->rawPad(true);
  applyVolumeRule();
  if (pauseFlow_) {
    pauseFlow_->setNotice(ui::uiText(kDemoTakeOverText, static_cast<int>(simulation_->language)),
                          kDemoTakeOverNoticeFrames);
  }
  logMessage(kLogInfo, "watch demo: taken over at tick %zu", demoTickIndex_);
}

void GameRunner::restoreLanguage() {
  if (savedLanguage_ < 0) return;
  simulation_->language = savedLanguage_;
  savedLanguage_ = -1;
}

double GameRunner::indexedSpeed() const {
  return kDemoSpeeds[static_cast<size_t>(
      std::clamp(speedIndex_, 0, static_cast<int>(kDemoSpeeds.size()) - 1))];
}

std::string GameRunner::speedLabel() const {
  const double speed = indexedSpeed();
  char text[16];
  if (speed < 1.0) {
    std::snprintf(text, sizeof text, "%.1fX", speed);
  } else {
    std::snprintf(text, sizeof text, "%dX", static_cast<int>(speed));
  }
  ShortText label = ui::formatText(ui::uiText(kDemoSpeedText, 0), text, "");
  label.cut(kSpeedLabelMax);
  return label.str();
}

void GameRunner::leaveDemo() {
  logMessage(kLogInfo, "watch demo: left at tick %zu", demoTickIndex_);
  demo_ = false;
  endCountdown_ = -1;
  restoreLanguage();
  simulation_->goToTitle(false);
  forwardSounds();
  fadeRemaining_ = 0;
  recovery_.reset();
  composeCurrent();
  applyVolumeRule();
}

}  // namespace app

void Data::padHintLabels(const app::Bindings& bindings, bool controllerOpen) {
  if (!padHints) return;
  std::string buttonA, buttonB, labelA, labelB;
  for (int action = 0; action < app::kActionCount; ++action) {
    const int32_t button = bindings.buttons[static_cast<size_t>(action)];
    const std::string name = app::buttonName(button);
    const app::KeyPair& keys = bindings.keys[static_cast<size_t>(action)];
    const int32_t key = keys.first != 0 ? keys.first : keys.second;
    std::string label;
    if (controllerOpen) {
      if (!name.empty()) label = app::buttonLabel(button);
    } else if (key != 0) {
      label = app::keyName(key);
    }
    const uint8_t bit = app::padBit(action);
    if (bit == app::kPadA) {
      buttonA = name;
      labelA = label;
    } else if (bit == app::kPadB) {
      buttonB = name;
      labelB = label;
    }
  }
  padHints->buttonA = std::move(buttonA);
  padHints->buttonB = std::move(buttonB);
  padHints->labelA = std::move(labelA);
  padHints->labelB = std::move(labelB);
}
