// The game runner's tick core: the start-up of the core (the simulation at the title, the opening
// sequence, the first picture, the recorder's folder, the pause flow and the settings in force),
// the event handler, the main loop with its wait for the next due tick where the display does not
// pace it, the pass with its time accounting, the four kinds of due tick (pause menu, fade,
// opening sequence, game), the game stop with its recovery copy, the composition of the current
// picture, the fades and the presentation, the hand-over of the game's sound commands to the
// sound object, and the end of a run (the summary line, the capture's and "--out" files, the
// ordered teardown of what the core owns). The state it changes is the runner's (game_runner.h).
#include "app/game_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "app/pad_hints.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_files.h"
#include "render/fades.h"
#include "render/subgame_pictures.h"
#include "render/tick_picture.h"
#include "sim/core_values.h"

namespace app {

namespace {

// The fallback picture's size: the console's 320 x 224 screen.
constexpr int kFallbackWidth = 320;
constexpr int kFallbackHeight = 224;
// The size of the "--out" picture drawn through the CRT program.
constexpr int kCrtWidth = 960;
constexpr int kCrtHeight = 672;
// The place text of a stop report is cut to this many characters.
constexpr size_t kPlaceTextMax = 95;

// The sound output's lock around calls into the sound object, taken only while the output is
// open (with no open output the sound object belongs to the main thread alone).
class OutputLock {
 public:
  explicit OutputLock(SoundOutput* output)
      : output_(output != nullptr && output->isOpen() ? output : nullptr) {
    if (output_ != nullptr) output_->lock();
  }
  ~OutputLock() {
    if (output_ != nullptr) output_->unlock();
  }
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

 private:
  SoundOutput* output_;
};

bool isControllerChange(const SDL_Event& event) {
  return event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED;
}

// F11, or Return with either Alt key held, pressed (not repeated).
bool isFullscreenToggle(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode scancode = event.key.keysym.scancode;
  // A held key toggles once, not on every repeat.
  if (event.key.repeat != 0) return false;
  return scancode == SDL_SCANCODE_F11 ||
         (scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0);
}

// The integer part of a 16.16 position: its upper 16 bits as a signed 16-bit number.
long long wholePart(int64_t position) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(position) >> 16));
}

}  // namespace

std::optional<render::Frame> composeFrame(const ComposeContext& context) {
  render::Frame frame;
  if (!composeFrame(context, frame)) return std::nullopt;
  return frame;
}

bool composeFrame(const ComposeContext& context, render::Frame& frame) {
  if (context.introFrame >= 0 && context.intro != nullptr) {
    context.intro->frame(context.introFrame, frame);
    return true;
  }
  const sim::Simulation& game = *context.simulation;
  // A sub-game without a picture of its own shows black, never the last picture.
  if (game.in_subgame != 0 && game.screen_kind == 0 && !render::subgameHasFrame(game.mode)) {
    if (context.fallback != nullptr) {
      frame = *context.fallback;
    } else {
      frame = fallbackFrame();
    }
    return true;
  }
  return render::renderTickFrame(*context.data, game, frame);
}

render::Frame fallbackFrame() {
  render::Frame frame;
  frame.width = kFallbackWidth;
  frame.height = kFallbackHeight;
  frame.pixels.assign(static_cast<size_t>(kFallbackWidth) * kFallbackHeight, 0);
  frame.cram.fill(0);
  return frame;
}

FadeStep fadeStep(int total, int remaining) {
  const int elapsed = total - remaining;
  const int half = total / 2;
  if (elapsed < half) {
    return {true, static_cast<unsigned>(std::clamp(14 - 2 * elapsed, 0, 16))};
  }
  return {false, static_cast<unsigned>(std::clamp(2 * (elapsed - half) + 2, 0, 16))};
}

GameRunner::GameRunner(Data& data, const ui::MenuArt& art, RunSetup setup)
    : data_(data), art_(art), setup_(std::move(setup)) {
  if (setup_.playback) {
    playback_.emplace(std::move(*setup_.playback));
    setup_.playback.reset();
  }
  tickHooks_ = makeTickHooks();
  simulation_ = std::make_unique<sim::Simulation>(data_.world, *data_.romView);
  simulation_->refresh_hz = 50;
  simulation_->language = 0;
  simulation_->goToTitle(true);
  // Scripted runs and runs that open the code menu on a V-blank start at the language menu.
  if (setup_.intro && !setup_.scripted && setup_.pads.empty() && setup_.keys.empty() &&
      setup_.codeMenuVBlank < 1) {
    intro_ = ui::loadIntro(data_.root);
  }
  introFrame_ = intro_ ? 0 : -1;
}

GameRunner::~GameRunner() = default;

bool GameRunner::start(Controls& controls, audio::Sound& sound, SoundOutput& output,
                       RunnerWindow& window, VideoCapture* capture) {
  controls_ = &controls;
  sound_ = &sound;
  output_ = &output;
  window_ = &window;
  capture_ = capture;

  fallback_ = fallbackFrame();
  current_ = composeFrame(composeContext());
  if (!current_) {
    running_ = false;
    exitStatus_ = 1;
    return false;
  }

  recorder_.setFolder(
      setup_.userFolder.empty() ? std::filesystem::path() : setup_.userFolder / kRecordingsFolder,
      &files());

  demo_ = false;
  leaveRequest_ = false;
  demoTickIndex_ = 0;
  speedIndex_ = 1;
  endCountdown_ = -1;
  savedLanguage_ = -1;
  previousDemoPad_ = 0;

  pauseFlow_ = std::make_unique<PauseFlow>(art_, setup_.userFolder, loadTeleportPlaces(data_.root),
                                           makeHooks(), files());

  if (introFrame_ >= 0) playSound();

  // The settings the pause flow loaded come into force; "--windowed" wins over their full screen.
  const Settings& settings = pauseFlow_->settings();
  controls_->bindings = settings.bindings;
  data_.padHintLabels(controls_->bindings, !controls_->controllers.empty());
  effectsVolume_ = static_cast<float>(settings.soundVolume) / 10.0f;
  musicVolume_ = static_cast<float>(settings.musicVolume) / 10.0f;
  applyVolumeRule();
  window_->setCrt(settings.crt);
  window_->setFullscreen(settings.fullscreen && !setup_.windowed);
  if (setup_.windowed) pauseFlow_->showWindowAs(window_->isFullscreen());

  running_ = true;
  return true;
}

void GameRunner::startClock(uint64_t counter, double frequency) {
  lastCounter_ = counter;
  frequency_ = frequency > 0 ? frequency : 1.0;
}

void GameRunner::run(RunnerClock& clock, double refreshSeconds) {
  const RefreshPace pace(refreshSeconds, frequency_);
  // Runs whose every pass forces a tick go at the pace of their passes, as fast as they come.
  const bool forcedTicks = setup_.quitAfterFrames >= 1 || playback_.has_value();
  uint64_t ready = clock.counter();
  while (running_) {
    SDL_Event event;
    while (clock.pollEvent(event)) onEvent(event);
    pass(clock.counter());
    ++passes_;
    if (running_ && !forcedTicks && pace.unheld(ready, clock.counter())) {
      // Presenting again before the next tick would only show the same picture: the loop waits
      // for that tick, handling the events that come meanwhile.
      ++waits_;
      waitForEvents(clock, nextTickDue(), running_, [this](const SDL_Event& e) { onEvent(e); });
    }
    ready = clock.counter();
  }
}

uint64_t GameRunner::nextTickDue() const {
  const double speed = passSpeed();
  const double missing = std::max(0.0, kTickSeconds - accumulator_);
  // One count beyond the exact time, so that the tick is surely due when the wait ends.
  return lastCounter_ + static_cast<uint64_t>(std::ceil(missing / speed * frequency_)) + 1;
}

bool GameRunner::menuOpen() const {
  return pauseFlow_ && pauseFlow_->menu().isOpen();
}

double GameRunner::passSpeed() const {
  return demo_ && !menuOpen() ? indexedSpeed() : 1.0;
}

void GameRunner::onEvent(const SDL_Event& event) {
  if (!pauseFlow_ || controls_ == nullptr) {
    if (event.type == SDL_QUIT) running_ = false;
    return;
  }
  const bool wasOpen = menuOpen();
  if (event.type == SDL_QUIT) running_ = false;

  if (!wasOpen) {
    const int kind = controls_->hotkey(event, simulation_->front != 0);
    if (kind == kHotkeyMenu && introFrame_ >= 0) {
      // Escape leaves the opening sequence instead of opening the menu.
      escapeRequest_ = true;
    } else if (kind != kHotkeyNone) {
      pauseFlow_->hotkey(kind, pictureForMenu());
    }
    if (event.type == SDL_KEYDOWN) {
      if (event.key.keysym.scancode == SDL_SCANCODE_F12 && event.key.repeat == 0) {
        f12Request_ = true;
      }
      if (isFullscreenToggle(event)) {
        window_->toggleFullscreen();
        pauseFlow_->setFullscreen(window_->isFullscreen());
      }
    }
  } else {
    switch (pauseFlow_->menu().captureMode()) {
      case ui::PauseMenu::kCaptureKey:
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
          pauseFlow_->captureKey(event.key.keysym.scancode);
        }
        break;
      case ui::PauseMenu::kCaptureButton:
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
          pauseFlow_->captureButton(event.cbutton.button);
        } else if (isControllerChange(event)) {
          controls_->hotkey(event, false);
        }
        break;
      default:
        if (isControllerChange(event)) {
          controls_->hotkey(event, false);
        } else if (isFullscreenToggle(event)) {
          window_->toggleFullscreen();
          pauseFlow_->setFullscreen(window_->isFullscreen());
        } else {
          pauseFlow_->menuAction(controls_->menuAction(event));
        }
        break;
    }
  }

  // Buttons still held when a menu closes must be released before they reach the game.
  if (wasOpen && !menuOpen()) controls_->held = controls_->rawPad(true);
  if (isControllerChange(event)) {
    data_.padHintLabels(controls_->bindings, !controls_->controllers.empty());
  }
}

void GameRunner::pass(uint64_t counter) {
  // The sound stops while any menu is open.
  const bool open = menuOpen();
  if (open != lastMenuOpen_) {
    lastMenuOpen_ = open;
    output_->pause(open);
  }

  if (demo_ && !open) readDemoControls();
  double speed = passSpeed();

  // Wall-clock time becomes due ticks. Under "--quit-after-frames" the demo advances by exactly
  // its speed in V-blanks a pass (one while a menu is open), so scripted demo runs do not depend
  // on the machine's pace.
  bool forced = false;
  if (setup_.quitAfterFrames >= 1 && demo_) {
    accumulator_ += speed * kTickSeconds;
    forced = playback_.has_value();
  } else {
    accumulator_ += static_cast<double>(counter - lastCounter_) * speed / frequency_;
    accumulator_ = std::min(accumulator_, kMaxCatchUpSeconds);
    forced = setup_.quitAfterFrames >= 1 || playback_.has_value();
  }
  lastCounter_ = counter;

  while (running_ && (forced || accumulator_ >= kTickSeconds)) {
    accumulator_ = std::max(0.0, accumulator_ - kTickSeconds);
    ++vblanks_;
    forced = false;
    if (!dueTick()) break;
    // A tick that opened or closed a menu (a scripted key) or ended the demo: the time the pass
    // has left runs at the new pace, so that a menu never gets the demo's ticks.
    const double now = passSpeed();
    if (now != speed) {
      accumulator_ *= now / speed;
      speed = now;
    }
  }

  present();

  if (capture_ != nullptr) {
    capture_->captureFrame(lastPresented_, playback_ ? playback_->ticksUsed() : 0, *sound_);
  }
  if (playback_ && playback_->endOfPass()) running_ = false;

  if (setup_.crashTestFrame >= 0) {
    if (crashTestCount_ == setup_.crashTestFrame) {
      logMessage(kLogInfo, "--crash-test: crashing on purpose at presented frame %d",
                 crashTestCount_);
      crashOnPurpose();
    }
    if (crashTestCount_ < setup_.crashTestFrame) ++crashTestCount_;
  }

  if (setup_.quitAfterFrames >= 1) {
    ++presentedFrames_;
    if (presentedFrames_ >= setup_.quitAfterFrames) running_ = false;
  }
}

bool GameRunner::dueTick() {
  for (const SDL_Event& event : setup_.keys.eventsAt(vblanks_)) onEvent(event);

  if (menuOpen()) {
    pauseFlow_->menuAction(controls_->menuRepeat());
    return true;
  }
  if (fadeRemaining_ > 0) {
    --fadeRemaining_;
    return true;
  }
  if (introFrame_ >= 0) {
    f12Request_ = false;
    const bool skip = !playback_ && (controls_->pad(true) & kPadStart) != 0;
    introFrame_ = intro_->nextFrame(introFrame_, skip, escapeRequest_);
    escapeRequest_ = false;
    if (introFrame_ >= intro_->length()) {
      introFrame_ = -1;
      controls_->held = controls_->rawPad(true);
    }
    composeCurrent();
    return true;
  }
  return gameTick();
}

// The hooks of the shared tick order, made once: they act on the runner's own state.
GameTickHooks GameRunner::makeTickHooks() {
  GameTickHooks hooks;
  hooks.pad = [this](int64_t front, char kind) { return tickPad(front, kind); };
  hooks.sounds = [this] { forwardSounds(); };
  hooks.afterStep = [this](const GameTick& tick) {
    // The front end and the game-over screen run on for as long as the player waits.
    if (simulation_->front != 0 || simulation_->screen_kind == sim::kGameOverScreen) {
      keepNewestScreen();
    }
    if (setup_.scripted) logScriptedTick(tick);
  };
  hooks.stopped = [this] { onGameStopped(); };
  hooks.goingOn = [this] {
    const sim::Simulation& game = *simulation_;
    if (game.front != 0) {
      recovery_.reset();
    } else if (game.canSave()) {
      // Assigned into the copy kept from the last tick, whose buffers it reuses (the first time,
      // made anew).
      recovery_ = game.state();
    }
  };
  hooks.beforeTitle = [this] {
    if (demo_) {
      demo_ = false;
      endCountdown_ = -1;
      // The demo's game is over: a stop at the title must not go back into it.
      recovery_.reset();
      applyVolumeRule();
    }
    restoreLanguage();
  };
  return hooks;
}

bool GameRunner::gameTick() {
  sim::Simulation& game = *simulation_;

  if (f12Request_ || (setup_.codeMenuVBlank >= 1 && vblanks_ == setup_.codeMenuVBlank)) {
    f12Request_ = false;
    if (game.openCodeMenu()) {
      keepNewestScreen();
      composeCurrent();
    } else {
      logMessage(kLogInfo,
                 "F12: the code menu opens from the front end only (the menus, the title, its "
                 "attract part)");
    }
    if (!game.stopReason.empty()) {
      onGameStopped();
      return false;
    }
  }

  if (current_) previous_ = *current_;

  if (!runGameTick(game, tickNumber_, recorder_, playback_ ? &*playback_ : nullptr, tickHooks_)) {
    return false;
  }

  composeCurrent();
  if (game.fadeVblanks >= 1) {
    fadeFrom_ = previous_;
    fadeTotal_ = game.fadeVblanks;
    fadeRemaining_ = game.fadeVblanks;
  }

  if (leaveRequest_) {
    leaveRequest_ = false;
    if (leaveDemoAction_) leaveDemoAction_();
  }
  return true;
}

void GameRunner::logScriptedTick(const GameTick& tick) {
  const sim::Simulation& game = *simulation_;
  if (game.screen_kind != tick.screenBefore) {
    logMessage(kLogInfo,
               "V-blank %lld (tick %lld, pad %02X): screen %lld -> %lld, fades %d V-blanks",
               static_cast<long long>(vblanks_), static_cast<long long>(tickNumber_), tick.pad,
               static_cast<long long>(tick.screenBefore), static_cast<long long>(game.screen_kind),
               game.fadeVblanks);
  }
  if (game.front != tick.frontBefore) {
    logMessage(kLogInfo,
               "V-blank %lld (tick %lld, pad %02X): front end %lld -> %lld (language %lld), "
               "fades %d V-blanks",
               static_cast<long long>(vblanks_), static_cast<long long>(tickNumber_), tick.pad,
               static_cast<long long>(tick.frontBefore), static_cast<long long>(game.front),
               static_cast<long long>(game.language), game.fadeVblanks);
  }
}

uint8_t GameRunner::tickPad(int64_t front, char kind) {
  if (demo_) return demoPad();
  if (playback_) return playback_->pad(front, kind);
  if (setup_.scripted) return setup_.pads.padAt(vblanks_);
  return controls_->pad(front != 0);
}

void GameRunner::keepNewestScreen() {
  std::vector<sim::Simulation::Screen>& screens = simulation_->screens;
  if (screens.size() >= 2) screens.erase(screens.begin(), screens.end() - 1);
  // Only the newest V-blanks are drawn: a menu left open keeps no more than those.
  if (!screens.empty()) screens.back().keepNewestVblanks();
}

void GameRunner::onGameStopped() {
  sim::Simulation& game = *simulation_;
  const std::string reason = game.stopReason;
  logMessage(kLogError, "the game stopped: %s", reason.c_str());
  recorder_.end("the game stopped: " + reason);
  if (setup_.quitAfterFrames >= 1) exitStatus_ = 1;

  char place[kPlaceTextMax + 1];
  std::snprintf(place, sizeof place, " (area %lld at %lld, %lld)",
                static_cast<long long>(game.area), wholePart(game.x), wholePart(game.y));

  // The next read of a missing ROM address is reported again.
  data_.romView->clearMissing();

  // The last savable state, when there is one, is taken up again; it stays the recovery copy, so
  // a second stop before the next savable tick goes back to it again. A stop in the watch demo
  // leaves the demo instead: its recorded pads could not follow a game put back a moment, and the
  // title must not play on with them.
  bool wentBack = false;
  if (demo_) {
    leaveRequest_ = false;
    leaveDemo();
  } else if (recovery_ && game.loadState(*recovery_)) {
    wentBack = true;
    game.sounds.clear();
    playMusic(static_cast<unsigned>(game.music));
  } else {
    game.goToTitle(false);
    forwardSounds();
  }

  fadeRemaining_ = 0;
  composeCurrent();
  if (pauseFlow_) pauseFlow_->gameStopped(reason + place, wentBack, frameToArgb(*current_));
}

ComposeContext GameRunner::composeContext() {
  return {introFrame_, intro_ ? &*intro_ : nullptr, simulation_.get(), &fallback_, &data_};
}

void GameRunner::composeCurrent() {
  // The picture is made into the current one's buffers; the first time, into a new picture.
  if (!current_) current_.emplace();
  if (!composeFrame(composeContext(), *current_)) *current_ = fallback_;
}

void GameRunner::forwardSounds() {
  // The commands change places with the buffer kept from the last tick, so that neither
  // vector's room is given up.
  std::vector<SoundCommand>& commands = forwarded_;
  commands.clear();
  commands.swap(simulation_->sounds);
  if (commands.empty() || sound_ == nullptr) return;
  OutputLock lock(output_);
  for (const SoundCommand& command : commands) {
    switch (command.kind) {
      case 0:
        sound_->playMusic(command.number);
        break;
      case 1:
        sound_->playEffect(command.number);
        break;
      case 2:
        sound_->silence();
        break;
      case 3:
        sound_->resume();
        break;
      default:
        break;
    }
  }
}

void GameRunner::playSound() {
  if (introFrame_ >= 0 && intro_) playMusic(static_cast<unsigned>(intro_->soundCommand));
}

void GameRunner::playMusic(unsigned number) {
  if (sound_ == nullptr) return;
  OutputLock lock(output_);
  sound_->playMusic(number);
}

ArgbImage GameRunner::pictureForMenu() const {
  if (lastPresented_.width != 0) return lastPresented_;
  return frameToArgb(shownPicture());
}

const render::Frame& GameRunner::fadedFrame() {
  const render::Frame& current = shownPicture();
  if (fadeRemaining_ <= 0) return current;
  const FadeStep step = fadeStep(fadeTotal_, fadeRemaining_);
  // Only the colour RAM is scaled; the picture is copied into the buffers kept for it.
  faded_ = step.fadeFrom ? fadeFrom_ : current;
  render::scaleCram(faded_.cram.data(), step.level);
  return faded_;
}

void GameRunner::present() {
  // The image is made in the last presented image's own buffer, which every pass reuses.
  ArgbImage& image = lastPresented_;
  frameToArgb(fadedFrame(), image);
  if (introFrame_ >= 0 && intro_) intro_->drawOverlays(image, introFrame_, art_);
  if (pauseFlow_) pauseFlow_->composeOver(image);
  if (window_ != nullptr) window_->present(image);
}

std::filesystem::path GameRunner::crtPicturePath(const std::filesystem::path& out) {
  std::filesystem::path crt = out;
  crt.replace_extension();
  crt += "_crt.png";
  return crt;
}

int GameRunner::finish(const std::string& out) {
  if (setup_.quitAfterFrames >= 1 && exitStatus_ == 0) {
    const std::string menu = menuOpen() ? pauseFlow_->menu().screenName() : "closed";
    logMessage(kLogInfo, "presented %d frames, %lld game ticks; the menu: %s", presentedFrames_,
               static_cast<long long>(tickNumber_), menu.c_str());
  }

  // A file the run was asked for that cannot be written fails the run.
  if (capture_ != nullptr) {
    if (!capture_->finish()) exitStatus_ = 1;
    capture_ = nullptr;
  }
  if (!out.empty() && lastPresented_.width >= 1) {
    // The picture and its CRT picture take their places together or not at all, so that a run
    // that fails leaves no new picture beside an earlier run's CRT picture.
    std::vector<std::pair<std::filesystem::path, std::optional<std::vector<uint8_t>>>> pictures;
    pictures.emplace_back(out, encodeArgbPng(out, lastPresented_));
    std::vector<uint32_t> pixels;
    if (window_ != nullptr && window_->renderCrt(lastPresented_, kCrtWidth, kCrtHeight, pixels)) {
      ArgbImage crt;
      crt.width = kCrtWidth;
      crt.height = kCrtHeight;
      crt.pixels.assign(static_cast<size_t>(kCrtWidth) * kCrtHeight, 0xFF000000u);
      std::copy_n(pixels.begin(), std::min(pixels.size(), crt.pixels.size()), crt.pixels.begin());
      const std::filesystem::path crtPath = crtPicturePath(out);
      pictures.emplace_back(crtPath, encodeArgbPng(crtPath, crt));
    }
    std::vector<FileContent> contents;
    for (const auto& [path, png] : pictures) {
      if (!png) break;  // the encoder named the picture
      const std::optional<OutputPath> output = files().output(path);
      if (!output) break;  // the check named it
      contents.push_back(
          {*output, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())});
    }
    if (contents.size() != pictures.size() || !writeFilesTogether(contents)) exitStatus_ = 1;
  }

  // What the core owns goes in a fixed order; the shell destroys the rest after it.
  pauseFlow_.reset();
  watchDemoAction_ = nullptr;
  leaveDemoAction_ = nullptr;
  demoRecording_.reset();
  recorder_.end("the program closed");
  recovery_.reset();
  current_.reset();
  previous_ = render::Frame();
  fadeFrom_ = render::Frame();
  faded_ = render::Frame();
  fallback_ = render::Frame();
  lastPresented_ = ArgbImage();
  return exitStatus_;
}

}  // namespace app
