// The game runner: one run of the interactive game. It owns the simulation, the opening sequence,
// the input recorder, the playback and watch-demo state, the scripted maps, the pause flow, the
// pictures (current, previous, fallback, fade-from and the last presented image), the recovery
// copy, the counters and the pacing accumulator. Everything SDL owns (the window, the audio
// device, the clock, the event queue) reaches it through the small seams below, so the whole tick
// core runs and is tested without a window, a sound device or a clock: `play` (src/app/play.cpp)
// is the thin SDL shell around it.
//
// The routines live in files by subject: game_runner.cpp (start-up of the core, events, due ticks,
// the game tick, stops and recovery, composition, fades and presentation, the end of a run) and
// watch_demo.cpp (the thirteen game hooks, the volume rule, the pad-hint labels and the watch
// demo).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "app/capture.h"
#include "app/controls.h"
#include "app/data.h"
#include "app/demo_game.h"
#include "app/game_hooks.h"
#include "app/game_tick.h"
#include "app/loop_clock.h"
#include "app/pad_map.h"
#include "app/pause_flow.h"
#include "app/playback.h"
#include "app/recording.h"
#include "app/scripted_keys.h"
#include "audio/sound.h"
#include "core/argb.h"
#include "core/run_files.h"
#include "core/scene.h"
#include "sim/simulation.h"
#include "ui/intro.h"
#include "ui/menu_art.h"

namespace app {

// One due tick is one PAL V-blank of the console: 1/49.7 s.
inline constexpr double kTickSeconds = 0.02012072434607646;
// The catch-up after a stall is capped at this much time (at most 12 ticks in one pass).
inline constexpr double kMaxCatchUpSeconds = 0.25;
// The window's first size and title.
inline constexpr const char* kWindowTitle = "Ovoro Quest";
inline constexpr int kWindowWidth = 960;
inline constexpr int kWindowHeight = 672;
// The watch demo's speeds, by speed index; index 1 is 1x.
inline constexpr std::array<double, 5> kDemoSpeeds{0.5, 1.0, 2.0, 4.0, 8.0};
// The recording the watch demo plays, under the data root.
inline constexpr const char* kDemoRecordingFile = "assets/demo/playthrough.txt";
// Ticks the watch demo goes on without input after its recording's last tick (it is left at the
// end of the next one).
inline constexpr int kDemoEndTicks = 400;
// How many presented frames the watch demo's notices show.
inline constexpr int kDemoStartNoticeFrames = 300;
inline constexpr int kDemoSpeedNoticeFrames = 90;
inline constexpr int kDemoTakeOverNoticeFrames = 150;

// The window as the runner uses it: the presenter, or a test's fake.
class RunnerWindow {
 public:
  virtual ~RunnerWindow() = default;
  // Shows the image and flips.
  virtual void present(const ArgbImage& image) = 0;
  virtual bool isFullscreen() const = 0;
  virtual void setFullscreen(bool on) = 0;
  virtual void toggleFullscreen() = 0;
  // Whether the OpenGL path draws through the CRT program.
  virtual void setCrt(bool on) = 0;
  // The image through the CRT program at width x height (0xAARRGGBB, top row first); false when
  // the window has no OpenGL pipeline or the render failed.
  virtual bool renderCrt(const ArgbImage& image, int width, int height,
                         std::vector<uint32_t>& pixels) = 0;
};

// The sound output as the runner uses it: SDL's audio device, or a test's fake. The sound object
// is shared with the output's thread only while the output is open; then every call into it is
// made between lock and unlock.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual bool isOpen() const = 0;
  virtual void lock() = 0;
  virtual void unlock() = 0;
  // Takes the lock itself while open.
  virtual void setVolumes(float effects, float music) = 0;
  virtual void pause(bool paused) = 0;
};

// What `app::composeFrame` reads.
struct ComposeContext {
  int introFrame = -1;
  ui::Intro* intro = nullptr;
  sim::Simulation* simulation = nullptr;
  const render::Frame* fallback = nullptr;
  Data* data = nullptr;
};

// The picture for the current state: the opening sequence's frame while it runs; the sub-game's
// picture while a sub-game runs without a screen (a copy of the fallback for a sub-game that has
// none); the newest screen's last frame at the front end or during a screen; else the game
// picture. Nothing when the composer gives none (after its own error lines).
std::optional<render::Frame> composeFrame(const ComposeContext& context);
// The same picture made into `frame`, reusing its buffers; false (the frame left as it was) when
// the composer gives none.
bool composeFrame(const ComposeContext& context, render::Frame& frame);

// The 320 x 224 opaque black picture shown whenever composition gives none.
render::Frame fallbackFrame();

// One presented step of a fade of `total` V-blanks with `remaining` left: the first half darkens
// the picture before the fade by two levels a V-blank from 14, the second brightens the new
// picture from 2 to full (16). A fade of one V-blank shows only the new picture at level 2.
struct FadeStep {
  bool fadeFrom = false;  // the picture before the fade; else the current picture
  unsigned level = 16;    // for render::scaleCram; 16 leaves the colours as they are
};
FadeStep fadeStep(int total, int remaining);

// The labels of the pad-hint art's A and B buttons for the bindings, as the game's help screens
// name them: the controller's button labels while a controller is open, else the keys' names.
// Nothing without pad-hint art. (A member of Data; defined with the watch demo.)
// void Data::padHintLabels(const Bindings& bindings, bool controllerOpen);

// What `play` hands the core beyond the data record: the options of the run and what start-up read.
struct RunSetup {
  bool windowed = false;
  int quitAfterFrames = 0;           // 1 or more ends the run after that many presented frames
  int64_t codeMenuVBlank = 0;        // "--f12": below 1 never
  int crashTestFrame = -1;           // "--crash-test": below 0 never
  std::filesystem::path userFolder;  // the per-user folder; empty: no per-user files
  bool scripted = false;             // "--pads" was given
  PadMap pads;
  KeyMap keys;
  std::optional<InputRecording> playback;  // "--playback", already read
  bool intro = true;                       // the opening sequence may play (it still needs to load)
  // The run's checked files, through which every file of the run is written (its "--out" picture,
  // the per-user files, a new recording's and a screenshot's names); not owned, null: none, and
  // then nothing is written.
  const RunFiles* files = nullptr;
};

class GameRunner {
 public:
  // Start-up of the core before SDL: builds the simulation over the data's world and ROM view
  // (refresh_hz 50, language 0), sends it to the title through the language menu, and loads the
  // opening sequence when setup.intro is true, no pads or keys are scripted and "--f12" is below 1.
  // The data record must hold its ROM view, graphics banks and portrait patterns already.
  GameRunner(Data& data, const ui::MenuArt& art, RunSetup setup);
  ~GameRunner();
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

  // Start-up of the core once the window, the input object, the sound object and its output
  // exist (capture is null without "--video"): the fallback and the first picture, the recorder's
  // folder, the watch-demo state, the hooks and the pause flow (which loads settings.json), the
  // opening sequence's music and the loaded settings put into force. False when no first picture
  // can be composed: the run then ends with status 1 without a pass.
  bool start(Controls& controls, audio::Sound& sound, SoundOutput& output, RunnerWindow& window,
             VideoCapture* capture);
  // The clock's first reading and its ticks per second.
  void startClock(uint64_t counter, double frequency);
  // The main loop: passes until the run ends, each after the events were drained. A pass whose
  // presentation came back well under the display's refresh period (`refreshSeconds`) was not
  // held by the display; the loop then waits for the next due tick instead of presenting the same
  // picture again, handling events as they come. Runs whose passes each force a tick
  // ("--quit-after-frames", a playback) never wait.
  void run(RunnerClock& clock, double refreshSeconds);
  // The counter reading at which the next tick falls due.
  uint64_t nextTickDue() const;

  // The event handler: every polled event and every scripted key event.
  void onEvent(const SDL_Event& event);
  // One pass of the main loop after the events were drained: the sound paused while a menu is
  // open, the demo controls, the time accounting with this counter reading, the due ticks, the
  // presentation, the capture, the playback's countdown, the crash test and the frame count.
  void pass(uint64_t counter);
  // One due tick (the V-blank count already raised): the scripted keys of the V-blank, then the
  // open menu, a fade, the opening sequence or the game. False when the game stopped in it.
  bool dueTick();
  // The picture of the pass, faded, overlaid and presented.
  void present();

  // The report and the recovery after a tick left a stop reason.
  void onGameStopped();
  // The current picture becomes composeFrame's result, or the fallback picture.
  void composeCurrent();
  // Hands the tick's sound commands of the simulation to the sound object.
  void forwardSounds();
  // Sends the opening sequence's music.
  void playSound();

  // The watch demo (watch_demo.cpp).
  // Gives the runner its demo recording before the demo first starts, as if it had been read then
  // (the demo then plays it instead of reading the data's).
  void setDemoRecording(InputRecording recording) { demoRecording_ = std::move(recording); }
  GameHooks makeHooks();
  void startWatchDemo();
  void leaveDemo();
  void takeOverDemo();
  std::string speedLabel() const;
  // The demo controls of one pass while the demo runs and no menu is open.
  void readDemoControls();
  // The demo's pad of one game tick.
  uint8_t demoPad();
  // The volumes of the settings, or silence while the demo runs at a speed other than 1x.
  void applyVolumeRule();
  void applySettings(const Settings& settings);
  bool loadState(const sim::GameState& state);
  void quitToTitle();
  void setCheats(unsigned bits);
  bool teleport(const ui::Place& place);

  // The end of a run before SDL goes: the summary line, the capture's files, the "--out" pictures,
  // then the pause flow, the hooks, the demo's recording and actions, the recorder (ending an open
  // recording with "the program closed"), the recovery copy and the pictures are destroyed. The
  // exit status after it.
  int finish(const std::string& out);
  // The "--out" picture drawn through the CRT program: the "--out" path with "_crt.png" in place
  // of its extension.
  static std::filesystem::path crtPicturePath(const std::filesystem::path& out);

  bool running() const { return running_; }
  int exitStatus() const { return exitStatus_; }
  bool menuOpen() const;
  // The pace of the pass's time: the demo's speed while the watch demo runs with no menu open,
  // else 1 (an open menu goes at the player's pace whatever the demo's speed).
  double passSpeed() const;

  // The state, read by the shell, the tests and the benchmarks.
  sim::Simulation& simulation() { return *simulation_; }
  PauseFlow& pauseFlow() { return *pauseFlow_; }
  InputRecorder& recorder() { return recorder_; }
  const std::optional<render::Frame>& currentPicture() const { return current_; }
  const ArgbImage& lastPresented() const { return lastPresented_; }
  const std::optional<sim::GameState>& recoveryCopy() const { return recovery_; }
  int introFrame() const { return introFrame_; }
  int64_t vblankCount() const { return vblanks_; }
  int64_t tickNumber() const { return tickNumber_; }
  int presentedFrames() const { return presentedFrames_; }
  // Passes the main loop ran, and how many of them ended waiting for the next due tick.
  int64_t passes() const { return passes_; }
  int64_t waits() const { return waits_; }
  int fadeTotal() const { return fadeTotal_; }
  int fadeRemaining() const { return fadeRemaining_; }
  double accumulator() const { return accumulator_; }
  bool demoRunning() const { return demo_; }
  int demoSpeedIndex() const { return speedIndex_; }
  size_t demoTickIndex() const { return demoTickIndex_; }
  int demoEndCountdown() const { return endCountdown_; }
  int64_t savedLanguage() const { return savedLanguage_; }
  const std::optional<Playback>& playback() const { return playback_; }

 private:
  // The game tick of a due tick; false when the game stopped.
  bool gameTick();
  // The pad byte of a game tick from the first source that applies.
  uint8_t tickPad(int64_t front, char kind);
  // The scripted run's log lines of a tick that changed the screen or the front end.
  void logScriptedTick(const GameTick& tick);
  GameTickHooks makeTickHooks();
  // At the front end only the newest screen is kept, and its newest V-blanks.
  void keepNewestScreen();
  // A copy of the last presented image, or the current picture converted when none was presented.
  ArgbImage pictureForMenu() const;
  // The frame a pass shows: the current picture, or a fade step of it or of the fade-from one.
  const render::Frame& fadedFrame();
  // The current picture, or the fallback before there is one.
  const render::Frame& shownPicture() const { return current_ ? *current_ : fallback_; }
  // What composeFrame reads of the run.
  ComposeContext composeContext();
  // Starts a piece of music, under the output's lock while the output is open.
  void playMusic(unsigned number);
  // The player's language, kept aside while the demo plays, comes back into the game.
  void restoreLanguage();
  // The demo speed of the speed index.
  double indexedSpeed() const;

  Data& data_;
  const ui::MenuArt& art_;
  RunSetup setup_;
  std::unique_ptr<sim::Simulation> simulation_;
  GameTickHooks tickHooks_;  // the game tick's hooks, made once by the constructor
  std::optional<ui::Intro> intro_;
  int introFrame_ = -1;

  // Seams and shell objects, set by start.
  Controls* controls_ = nullptr;
  audio::Sound* sound_ = nullptr;
  SoundOutput* output_ = nullptr;
  RunnerWindow* window_ = nullptr;
  VideoCapture* capture_ = nullptr;

  // The run's checked files (setup.files), or a list never checked, which refuses every file.
  const RunFiles& files() const { return setup_.files != nullptr ? *setup_.files : noFiles_; }
  RunFiles noFiles_{std::filesystem::path()};

  InputRecorder recorder_;
  std::optional<Playback> playback_;

  // The watch demo.
  std::optional<InputRecording> demoRecording_;
  bool demo_ = false;
  bool leaveRequest_ = false;
  size_t demoTickIndex_ = 0;
  int endCountdown_ = -1;
  int speedIndex_ = 1;
  uint8_t previousDemoPad_ = 0;
  int64_t savedLanguage_ = -1;
  std::function<void()> watchDemoAction_;
  std::function<void()> leaveDemoAction_;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;

  std::unique_ptr<PauseFlow> pauseFlow_;

  // The pictures.
  std::optional<render::Frame> current_;
  render::Frame fallback_;
  render::Frame previous_;
  render::Frame fadeFrom_;
  render::Frame faded_;  // the fade step a pass shows
  int fadeTotal_ = 0;
  int fadeRemaining_ = 0;
  ArgbImage lastPresented_;

  std::optional<sim::GameState> recovery_;
  // The sound commands of the last tick handed to the sound object.
  std::vector<SoundCommand> forwarded_;

  // The counters and the clock.
  int64_t vblanks_ = 0;
  int64_t tickNumber_ = 0;
  int presentedFrames_ = 0;
  int crashTestCount_ = 0;
  int64_t passes_ = 0;
  int64_t waits_ = 0;
  double accumulator_ = 0;
  uint64_t lastCounter_ = 0;
  double frequency_ = 1.0;

  // The flags.
  bool running_ = false;
  int exitStatus_ = 0;
  bool lastMenuOpen_ = false;
  bool f12Request_ = false;
  bool escapeRequest_ = false;
};

}  // namespace app
