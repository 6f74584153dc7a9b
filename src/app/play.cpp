// The SDL shell of the game: start-up in its fixed order, the main loop and the end of a run in its
// fixed order. The game runner (game_runner.h) holds the state of the run and does the work; this
// file owns what SDL gives it: the presenter behind the runner's window seam, the audio device
// behind its sound-output seam, the input object, the sound object, the video capture and the
// performance counter that paces the passes.
#include "app/play.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/capture.h"
#include "app/controls.h"
#include "app/game_runner.h"
#include "app/loop_clock.h"
#include "app/options.h"
#include "app/pad_hints.h"
#include "app/pad_map.h"
#include "app/pause_flow.h"
#include "app/recording.h"
#include "app/scripted_keys.h"
#include "app/sound_driver_file.h"
#include "app/startup.h"
#include "audio/device/audio_device.h"
#include "audio/sound.h"
#include "core/argb.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_files.h"
#include "render/presenter/presenter.h"
#include "sim/rom_view.h"
#include "ui/menu_art.h"

namespace app {

namespace {

// The sound object renders at this rate, the audio device's own.
constexpr int kSoundRate = audio::AudioDevice::kRate;
// The window icon's file under the data root, and its largest size.
constexpr const char* kIconFile = "assets/icon/icon_64.png";
constexpr uint32_t kIconSize = 64;
// The "--out" picture through the CRT program is rendered at the window's first size.
static_assert(kWindowWidth == 960 && kWindowHeight == 672);

// The presenter as the runner's window. The first picture it shows logs how long the program took
// from main's entry to it.
class PresenterWindow : public RunnerWindow {
 public:
  explicit PresenterWindow(render::Presenter& presenter) : presenter_(presenter) {}

  void present(const ArgbImage& image) override {
    presenter_.present(image);
    if (!firstPresented_) {
      firstPresented_ = true;
      if (startTime != std::chrono::steady_clock::time_point{}) {
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - startTime;
        logMessage(kLogInfo, "first picture presented %.1f ms after start", elapsed.count());
      }
    }
  }
  bool isFullscreen() const override { return presenter_.isFullscreen(); }
  void setFullscreen(bool on) override { presenter_.setFullscreen(on); }
  void toggleFullscreen() override { presenter_.toggleFullscreen(); }
  void setCrt(bool on) override { presenter_.crt = on; }
  bool renderCrt(const ArgbImage& image, int width, int height,
                 std::vector<uint32_t>& pixels) override {
    return presenter_.renderCrt(image, width, height, true, pixels);
  }

 private:
  render::Presenter& presenter_;
  bool firstPresented_ = false;
};

// SDL's audio device as the runner's sound output. The lock is taken only while the device is
// open: without one, the sound object lives on the main thread alone.
class DeviceOutput : public SoundOutput {
 public:
  explicit DeviceOutput(audio::AudioDevice& device) : device_(device) {}

  bool isOpen() const override { return device_.id != 0; }
  void lock() override {
    if (device_.id != 0) SDL_LockAudioDevice(device_.id);
  }
  void unlock() override {
    if (device_.id != 0) SDL_UnlockAudioDevice(device_.id);
  }
  void setVolumes(float effects, float music) override { device_.setVolumes(effects, music); }
  void pause(bool paused) override { device_.pause(paused); }

 private:
  audio::AudioDevice& device_;
};

}  // namespace

RunFiles gameRunFiles(const std::filesystem::path& root, const std::string& out,
                      const std::filesystem::path& userFolder) {
  RunFiles files(root);
  files.reads(playbackPath, "the --playback recording");
  files.writes(out);
  if (!out.empty()) files.writes(GameRunner::crtPicturePath(out));
  files.writesInto(videoFolder, VideoCapture::writesFile);
  PauseFlow::claimUserFiles(files, userFolder);
  return files;
}

int play(Data& data, bool windowed, int quitAfterFrames, const std::string& out,
         const std::string& pads, int64_t codeMenuVBlank, const std::string& keys,
         const std::string& user, bool intro) {
  const std::filesystem::path root(data.root);
  // The files the run names up front: none may take the place of another or of one it reads.
  const RunFiles files = gameRunFiles(root, out, userDataFolder(user));
  if (!files.check() || !VideoCapture::folderFree(videoFolder)) return 2;

  RunSetup setup;
  setup.windowed = windowed;
  setup.quitAfterFrames = quitAfterFrames;
  setup.codeMenuVBlank = codeMenuVBlank;
  setup.crashTestFrame = crashTestFrame;
  setup.intro = intro;
  setup.files = &files;

  // The scripted pads and keys.
  std::optional<PadMap> padMap = PadMap::read(pads);
  if (!padMap) return 2;
  std::optional<KeyMap> keyMap = KeyMap::read(keys);
  if (!keyMap) return 2;
  setup.scripted = !pads.empty();
  setup.pads = std::move(*padMap);
  setup.keys = std::move(*keyMap);

  // The ROM view, the graphics banks, the screens' font and the menu art.
  data.romView = sim::loadRomView(data.root, data.world);
  if (!data.romView) return 2;
  if (!data.loadSpriteGraphics() || !data.loadPortraitPatterns()) return 2;
  std::optional<ui::MenuArt> art =
      ui::loadMenuArt(*data.romView, data.pictures, data.portraitPatterns);
  if (!art) return 2;
  // Missing pad-hint art only means the help screens show no pad hints.
  data.padHints = loadPadHints(root);

  if (!playbackPath.empty()) {
    setup.playback = readRecording(playbackPath);
    if (!setup.playback) return 2;
  }
  if (!videoFolder.empty()) {
    // A folder that cannot be made is reported by the capture's first write.
    std::error_code ignored;
    std::filesystem::create_directories(videoFolder, ignored);
  }
  setup.userFolder = userDataFolder(user);

  // The simulation at the title's language menu and the opening sequence.
  auto runner = std::make_unique<GameRunner>(data, *art, std::move(setup));

  // SDL makes SIGINT and SIGTERM its quit event, which ends the run in order, only when no
  // handler holds them.
  leaveQuitSignalsToWindow();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    logMessage(kLogError, "SDL_Init: %s", SDL_GetError());
    return 1;
  }
  // After SDL has made SIGINT and SIGTERM its quit event: a save, a screenshot or a capture past
  // the file-size limit fails as on a full disk and the game plays on, and SIGHUP removes the
  // temporary files of the writers open (the capture's sound) before it ends the program.
  removeTemporaryFilesOnStop();
  auto controls = std::make_unique<Controls>();
  auto presenter = std::make_unique<render::Presenter>();
  if (!presenter->create(kWindowTitle, kWindowWidth, kWindowHeight, false)) {
    presenter.reset();
    controls.reset();
    SDL_Quit();
    return 1;
  }
  if (std::optional<ArgbImage> icon = loadArgbPng(root / kIconFile, kIconSize, kIconSize)) {
    presenter->setIcon(*icon);
  }
  PresenterWindow window(*presenter);

  // The sound: the driver only when something will be heard or captured, the device only when
  // nothing is captured. Any failure leaves the game silent and running.
  auto sound = std::make_unique<audio::Sound>(kSoundRate);
  audio::AudioDevice device{};
  device.effectsVolume = 1.0f;
  device.musicVolume = 1.0f;
  bool driverLoaded = false;
  if (!videoFolder.empty() || quitAfterFrames == 0) {
    if (std::optional<std::vector<uint8_t>> driver = loadSoundDriver(root)) {
      driverLoaded = sound->load(std::move(*driver));
    }
  }
  if (driverLoaded && videoFolder.empty() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
      device.open()) {
    device.attach(sound.get());
  }
  DeviceOutput output(device);

  std::unique_ptr<VideoCapture> capture;
  if (!videoFolder.empty()) capture = std::make_unique<VideoCapture>(videoFolder, files);

  // The first picture, the recorder, the watch demo, the pause flow and the settings; without a
  // first picture the loop does not start and the run ends with status 1.
  runner->start(*controls, *sound, output, window, capture.get());
  SdlClock clock;
  runner->startClock(clock.counter(), clock.frequency());

  // One pass a presented frame: the presenter's buffer swap sets the pace where it waits for the
  // display, the next due tick where it does not; the runner turns the counter's time into ticks.
  runner->run(clock, refreshSeconds(presenter->window()));

  // The summary, the capture's files, the "--out" pictures and the runner's own objects; then what
  // SDL owns goes before SDL itself, and the rest of the run after it.
  const int status = runner->finish(out);
  capture.reset();
  device.close();
  sound.reset();
  presenter.reset();
  controls.reset();
  SDL_Quit();
  runner.reset();
  art.reset();
  return status;
}

}  // namespace app
