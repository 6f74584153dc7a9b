// Every mode that writes files asks the one check before it writes: two of its outputs naming one
// file, or an output naming a file it reads (the route or its cache, a recording it plays, the
// trace's calls, the data folder's files), are refused with one line and status 2, and nothing is
// written. The table runs each collision spelled every way against each mode, through the built
// programs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/entry_kinds.h"
#include "support/path_spellings.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/time_names.h"

namespace fs = std::filesystem;
using testsupport::Spelling;

namespace {

const fs::path kSource = OVORO_SOURCE_DIR;
const fs::path kRecorder = fs::path(OVORO_BINARY_DIR) / "ovoro_trace_recorder";
const std::string kRecording =
    "version 1\nlanguage 0\nlives 2\nframe_count 1000\n1 S 00\nend 5 the test\n";
constexpr const char* kTwoOutputs = "is named for two outputs: each output must be its own file";
constexpr const char* kAnInput = ": an output must be another file";

// Every path below the folder with its content, for "nothing was written".
std::set<std::string> listing(const fs::path& folder) {
  std::set<std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    std::string item = entry.path().string();
    if (entry.is_regular_file() && !entry.is_symlink()) {
      const size_t hash = std::hash<std::string>()(testsupport::slurp(entry));
      item.push_back(' ');
      item.append(std::to_string(hash));
    }
    entries.insert(item);
  }
  return entries;
}

// A copy of the demo data's folders, for the modes whose outputs must stay out of them.
fs::path copyData(const fs::path& dir) {
  const fs::path root = dir / "root";
  for (const char* folder : {"world", "assets"}) {
    fs::create_directories(root / folder);
    fs::copy(kSource / folder, root / folder, fs::copy_options::recursive);
  }
  return root;
}

struct ModeCase {
  const char* what;
  fs::path program;
  const char* file;     // the file named twice, relative to the run's folder
  std::string content;  // what it holds before the run
  const char* line;     // the refusal's words
  // The run's arguments, with the file named once as `file` and once as `again`.
  std::function<std::vector<std::string>(const fs::path& dir, const fs::path& file,
                                         const fs::path& again)>
      args;
};

std::vector<ModeCase> modeCases() {
  using Args = std::vector<std::string>;
  const fs::path ovoro = testsupport::ovoroBinary();
  std::vector<ModeCase> cases = {
      {"the autopilot's recording and log", ovoro, "rec.txt", "old\n", kTwoOutputs,
       [](const fs::path& dir, const fs::path& file, const fs::path& again) {
         return Args{"--autopilot", (dir / "route.txt").string(), "--out", file.string(), "--log",
                     again.string()};
       }},
      {"the autopilot's states table and its route", ovoro, "route.txt", "press A 3\n", kAnInput,
       [](const fs::path& dir, const fs::path& file, const fs::path& again) {
         return Args{"--autopilot", file.string(), "--out", (dir / "rec.txt").string(),
                     "--states",    again.string()};
       }},
      {"the bot's recording and its prefix", ovoro, "prefix.txt", kRecording, kAnInput,
       [](const fs::path&, const fs::path& file, const fs::path& again) {
         return Args{"--bot",    "1",           "--ticks", "5",
                     "--prefix", file.string(), "--out",   again.string()};
       }},
      {"the recorder's sprite log and input recording", kRecorder, "log.jsonl", "old\n",
       kTwoOutputs,
       [](const fs::path& dir, const fs::path& file, const fs::path& again) {
         return Args{"--data",      kSource.string(), "--out",       (dir / "T").string(),
                     "--new-game",  "--script",       "1:08",        "--ticks",
                     "5",           "--sprites",      file.string(), "--inputs",
                     again.string()};
       }},
      {"the recorder's sprite log and a trace file", kRecorder, "T/calls.jsonl", "old\n",
       kTwoOutputs,
       [](const fs::path& dir, const fs::path&, const fs::path& again) {
         return Args{"--data",     kSource.string(), "--out",       (dir / "T").string(),
                     "--new-game", "--script",       "1:08",        "--ticks",
                     "5",          "--sprites",      again.string()};
       }},
      {"the recorder's input recording and its playback", kRecorder, "pb.txt", kRecording, kAnInput,
       [](const fs::path& dir, const fs::path& file, const fs::path& again) {
         return Args{"--data",     kSource.string(), "--out",    (dir / "T").string(),
                     "--playback", file.string(),    "--inputs", again.string()};
       }},
      {"the autopilot's recording and the data", ovoro, "root/world/world.json", "", kAnInput,
       [](const fs::path& dir, const fs::path&, const fs::path& again) {
         return Args{"--data", (dir / "root").string(), "--autopilot", (dir / "route.txt").string(),
                     "--out",  again.string()};
       }},
      {"the bot's recording and the data", ovoro, "root/assets/data/tables.json", "", kAnInput,
       [](const fs::path& dir, const fs::path&, const fs::path& again) {
         return Args{"--data", (dir / "root").string(), "--bot", "1", "--ticks", "5",
                     "--out",  again.string()};
       }},
      {"the WAV render and the data", ovoro, "root/assets/audio/driver.bin", "", kAnInput,
       [](const fs::path& dir, const fs::path&, const fs::path& again) {
         return Args{"--data", (dir / "root").string(), "--sound-wav", again.string(), "--seconds",
                     "0.1"};
       }},
      {"the area render and the data", ovoro, "root/world/world.json", "", kAnInput,
       [](const fs::path& dir, const fs::path&, const fs::path& again) {
         return Args{"--data", (dir / "root").string(), "--render-area", "21", "--camera", "0",
                     "--out",  again.string()};
       }},
      {"the game's picture and its playback", ovoro, "pb.txt", kRecording, kAnInput,
       [](const fs::path& dir, const fs::path& file, const fs::path& again) {
         return Args{
             "--data",      kSource.string(), "--user",       (dir / "user").string(), "--playback",
             file.string(), "--out",          again.string(), "--quit-after-frames",   "1"};
       }},
      {"the game's picture and its quick save", ovoro, "user/quicksave.json", "old\n", kTwoOutputs,
       [](const fs::path& dir, const fs::path&, const fs::path& again) {
         return Args{
             "--data",       kSource.string(),      "--user", (dir / "user").string(), "--out",
             again.string(), "--quit-after-frames", "1"};
       }},
      {"the game's picture and its video table", ovoro, "video/frames.tsv", "old\n", kTwoOutputs,
       [](const fs::path& dir, const fs::path&, const fs::path& again) {
         return Args{"--data",
                     kSource.string(),
                     "--user",
                     (dir / "user").string(),
                     "--video",
                     (dir / "video").string(),
                     "--out",
                     again.string(),
                     "--quit-after-frames",
                     "1"};
       }},
  };
  // The golden makers write a JSON and the PNG beside it, rendered from the data.
  for (const char* tool : {"ovoro_area_golden", "ovoro_picture_golden", "ovoro_screen_golden"}) {
    cases.push_back({tool, fs::path(OVORO_BINARY_DIR) / tool, "root/world/world.json", "", kAnInput,
                     [area = std::string(tool) == "ovoro_area_golden"](
                         const fs::path& dir, const fs::path&, const fs::path& again) {
                       Args args{(dir / "root").string(), again.string()};
                       if (area) args.insert(args.end(), {"21", "0"});  // a new golden's place
                       return args;
                     }});
  }
  return cases;
}

TEST(RunOutputs, EveryModeRefusesOneFileNamedTwice) {
  for (const ModeCase& mode : modeCases()) {
    for (Spelling how : testsupport::kAllSpellings) {
      SCOPED_TRACE(std::string(mode.what) + ", " + testsupport::spellingName(how));
      testsupport::TempDir dir;
      fs::create_directories(dir / "user");
      dir.write("route.txt", "press A 3\n");
      if (std::string(mode.file).starts_with("root/")) {
        copyData(dir.path());
      }
      const fs::path file = dir / mode.file;
      if (!mode.content.empty() || !fs::exists(file)) dir.write(mode.file, mode.content);
      const std::string before = testsupport::slurp(file);
      const fs::path again = testsupport::spellAgain(file, how);
      const std::set<std::string> entries = listing(dir.path());

      const testsupport::ProgramRun run =
          testsupport::runProgram(mode.program, mode.args(dir.path(), file, again));
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_NE(run.err.find(mode.line), std::string::npos) << run.err;
      // One line, naming the path as it was given.
      const size_t at = run.err.find(mode.line);
      if (at != std::string::npos) {
        EXPECT_EQ(run.err.find(mode.line, at + 1), std::string::npos) << run.err;
        const size_t start = run.err.rfind('\n', at) + 1;
        EXPECT_NE(run.err.substr(start, at - start).find(again.string()), std::string::npos)
            << run.err;
      }
      EXPECT_EQ(testsupport::slurp(file), before);
      std::set<std::string> after = listing(dir.path());
      // The game opens its log in the user folder before its mode runs.
      std::erase_if(after, [&](const std::string& entry) {
        return entry.starts_with((dir / "user").string());
      });
      std::set<std::string> expected = entries;
      std::erase_if(expected, [&](const std::string& entry) {
        return entry.starts_with((dir / "user").string());
      });
      EXPECT_EQ(after, expected);
    }
  }
}

// Every file every program writes, named on the command line, claimed in a folder of its own or
// chosen as it goes. A link put at its name, to a file of the data or to another of the run's own
// outputs, is never written through: a name the run knows at its start is refused there (one
// line, status 2, nothing written), and a name the game chooses as it plays (a recording, a
// screenshot) is passed over for the next free one, "_2", the game playing on. Either way the file
// the link leads to is left as it was.
TEST(RunOutputs, ALinkAtTheNameOfEveryFileARunWritesIsNeverWrittenThrough) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  using Args = std::vector<std::string>;
  using MakeArgs = std::function<Args(const fs::path& dir)>;
  const fs::path ovoro = testsupport::ovoroBinary();
  const fs::path bin = OVORO_BINARY_DIR;
  // One copy of the data for every run: a run whose link leads to a data file has a file of its
  // own, so that a write through it shows at that run.
  testsupport::TempDir data;
  const fs::path root = copyData(data.path());
  std::vector<fs::path> dataFiles;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) dataFiles.push_back(entry.path());
  }
  std::sort(dataFiles.begin(), dataFiles.end());
  // A run's words: "root" is the data, each other that is no option and no number names a file
  // under the run's folder.
  const auto inDir = [&root](Args words) -> MakeArgs {
    return [words, &root](const fs::path& dir) {
      Args args;
      for (const std::string& word : words) {
        const bool file = word.front() != '-' && (word.front() < '0' || word.front() > '9');
        args.push_back(word == "root" ? root.string() : file ? (dir / word).string() : word);
      }
      return args;
    };
  };
  // The game into a new game (a recording begins), F5 (a quick save and its thumbnail), F1 (a
  // screenshot) and the run's end.
  const auto game = [&](Args extra) {
    Args words{"--data", "root",          "--user",
               "user",   "--pads",        "40-42:80,100-102:80,160-162:80",
               "--keys", "250:F5,260:F1", "--quit-after-frames",
               "280"};
    words.insert(words.end(), extra.begin(), extra.end());
    return inDir(words);
  };
  const MakeArgs autopilot = inDir({"--data", "root", "--autopilot", "route.txt", "--out",
                                    "rec.txt", "--log", "log.txt", "--states", "states.tsv"});
  const MakeArgs recorder =
      inDir({"--data", "root", "--out", "T", "--new-game", "--script", "1:08", "--ticks", "5",
             "--sprites", "sprites.jsonl", "--inputs", "inputs.txt", "--frames", "F"});
  const MakeArgs z80 = inDir({"--data", "root", "--z80-trace", "trace", "Z"});
  struct Row {
    const char* what;
    fs::path program;
    const char* name;   // the file, under the run's folder; a strftime name when chosen
    const char* other;  // another output of the run; null when it has no other
    MakeArgs args;
    bool chosen = false;
  };
  std::vector<Row> rows = {
      {"the game's settings", ovoro, "user/settings.json", "user/quicksave.json", game({})},
      {"the game's quick save", ovoro, "user/quicksave.json", "user/settings.json", game({})},
      {"the quick save's thumbnail", ovoro, "user/quicksave.png", "user/quicksave.json", game({})},
      {"a slot's save", ovoro, "user/saves/slot_1.json", "user/quicksave.json", game({})},
      {"a slot's thumbnail", ovoro, "user/saves/slot_1.png", "user/saves/slot_1.json", game({})},
      {"the game's errors.log", ovoro, "user/errors.log", "user/quicksave.json", game({})},
      {"the game's log", ovoro, "user/ovoro.log", "user/quicksave.json", game({})},
      {"the game's last log", ovoro, "user/ovoro.prev.log", "user/quicksave.json", game({})},
      {"a new recording", ovoro, "user/recordings/game_%Y%m%d_%H%M%S.txt",
       "user/recordings/game_20200101_000000.txt", game({}), true},
      {"a screenshot", ovoro, "user/screenshots/ovoro_%Y%m%d_%H%M%S.png",
       "user/screenshots/ovoro_20200101_000000.png", game({}), true},
      {"the game's --out picture", ovoro, "out.png", "out_crt.png", game({"--out", "out.png"})},
      {"the game's --out CRT picture", ovoro, "out_crt.png", "out.png", game({"--out", "out.png"})},
      {"the video's table", ovoro, "video/frames.tsv", "video/sound.wav",
       game({"--video", "video"})},
      {"the video's sound", ovoro, "video/sound.wav", "video/frames.tsv",
       game({"--video", "video"})},
      {"a video frame", ovoro, "video/frame_000000.png", "video/frames.tsv",
       game({"--video", "video"})},
      {"the bot's recording", ovoro, "rec.txt", nullptr,
       inDir({"--data", "root", "--bot", "1", "--ticks", "5", "--out", "rec.txt"})},
      {"the autopilot's recording", ovoro, "rec.txt", "log.txt", autopilot},
      {"the autopilot's log", ovoro, "log.txt", "states.tsv", autopilot},
      {"the autopilot's states table", ovoro, "states.tsv", "rec.txt", autopilot},
      {"the autopilot's route cache", ovoro, "route.txt.cache", "rec.txt", autopilot},
      {"the WAV render", ovoro, "out.wav", nullptr,
       inDir({"--data", "root", "--sound-wav", "out.wav", "--seconds", "0.1"})},
      {"the Z80 trace's input", ovoro, "Z/z80_in.txt", "Z/ym_port.txt", z80},
      {"the Z80 trace's port writes", ovoro, "Z/ym_port.txt", "Z/z80_in.txt", z80},
      {"the area render", ovoro, "area.png", nullptr,
       inDir({"--data", "root", "--render-area", "21", "--camera", "0", "--out", "area.png"})},
      {"a replay's port picture", ovoro, "F/row_00001.port.png", "F/row_00001.png",
       inDir({"--data", "root", "--replay", "T", "--frames", "F"})},
      {"the recorder's state", kRecorder, "T/state.jsonl", "T/calls.jsonl", recorder},
      {"the recorder's calls", kRecorder, "T/calls.jsonl", "T/z80.jsonl", recorder},
      {"the recorder's Z80 log", kRecorder, "T/z80.jsonl", "T/state.jsonl", recorder},
      {"the recorder's sprite log", kRecorder, "sprites.jsonl", "inputs.txt", recorder},
      {"the recorder's input recording", kRecorder, "inputs.txt", "sprites.jsonl", recorder},
      {"the recorder's golden", kRecorder, "F/row_00001.png", "F/row_00001.json", recorder},
      {"the recorder's game-over golden", kRecorder, "F/gameover.json", "F/front.json", recorder},
      {"the demo-data generator's files", bin / "ovoro_demodata", "out/world/world.json",
       "out/assets/data/tables.json", inDir({"out"})},
  };
  // The golden makers: a golden's picture or JSON linked to another golden of its folder.
  for (const char* tool : {"ovoro_area_golden", "ovoro_picture_golden", "ovoro_screen_golden"}) {
    const bool area = std::string(tool) == "ovoro_area_golden";
    const MakeArgs args = inDir(area ? Args{"root", "g/busy_area.json", "21", "0"}
                                     : Args{"root", "g/busy_area.json"});
    rows.push_back({tool, bin / tool, "g/busy_area.png", "g/animated_blocks.png", args});
    rows.push_back({tool, bin / tool, "g/busy_area.json", "g/animated_blocks.json", args});
  }

  // One run a row and a target, each in a folder of its own, a few of them running at once.
  struct Run {
    const Row* row;
    bool toData;
    std::unique_ptr<testsupport::TempDir> dir;
    fs::path target;
    std::string before;
    std::vector<fs::path> links;
    std::unique_ptr<testsupport::StartedProgram> program;
  };
  std::vector<std::pair<const Row*, bool>> cases;
  for (const Row& row : rows) {
    for (const bool toData : {true, false}) {
      // The demo-data generator reads no data: its files may only not lead to one another.
      const bool readsData = row.program.filename() != "ovoro_demodata";
      if (toData ? readsData : row.other != nullptr) cases.push_back({&row, toData});
    }
  }
  constexpr size_t kAtOnce = 6;
  for (size_t first = 0; first < cases.size(); first += kAtOnce) {
    std::vector<Run> runs;
    for (size_t i = first; i < std::min(cases.size(), first + kAtOnce); ++i) {
      const auto [row, toData] = cases[i];
      Run run{row, toData, std::make_unique<testsupport::TempDir>(), {}, {}, {}, {}};
      const testsupport::TempDir& dir = *run.dir;
      fs::create_directories(dir / "user");
      dir.write("route.txt", "press A 3\n");
      dir.write("trace/calls.jsonl", "{\"frame\":1,\"addr\":\"739AC\"}\n");
      run.target = toData ? dataFiles[i % dataFiles.size()] : dir / row->other;
      if (!toData) dir.write(row->other, "another output\n");
      run.before = testsupport::slurp(run.target);
      if (row->chosen) {
        const std::string format = fs::path(row->name).filename().string();
        for (const std::string& name : testsupport::timeNamesFromNow(format.c_str(), 10)) {
          run.links.push_back(dir.path() / fs::path(row->name).parent_path() / name);
        }
      } else {
        run.links.push_back(dir / row->name);
      }
      for (const fs::path& link : run.links) {
        fs::create_directories(link.parent_path());
        fs::create_symlink(run.target, link);
      }
      run.program =
          std::make_unique<testsupport::StartedProgram>(row->program, row->args(dir.path()));
      runs.push_back(std::move(run));
    }
    for (Run& run : runs) {
      const Row& row = *run.row;
      SCOPED_TRACE(std::string(row.what) + ": " + row.name + " a link to " +
                   (run.toData ? "a data file" : row.other));
      const testsupport::ProgramRun ended = run.program->wait();
      EXPECT_EQ(testsupport::slurp(run.target), run.before) << ended.err;
      if (row.chosen) {
        // The game plays on and makes its file under the next name.
        EXPECT_EQ(ended.status, 0) << ended.err;
        EXPECT_EQ(ended.err.find("[error]"), std::string::npos) << ended.err;
        int made = 0;
        for (const fs::path& link : run.links) {
          EXPECT_TRUE(fs::is_symlink(link)) << link;
          fs::path next = link;
          next.replace_filename(link.stem().string() + "_2" + link.extension().string());
          made += fs::is_regular_file(fs::symlink_status(next)) ? 1 : 0;
        }
        EXPECT_EQ(made, 1) << ended.err;
      } else {
        EXPECT_EQ(ended.status, 2) << ended.err;
        EXPECT_TRUE(ended.err.find(kTwoOutputs) != std::string::npos ||
                    ended.err.find(kAnInput) != std::string::npos)
            << ended.err;
      }
    }
  }
}

// Every name a run removes or renames: the quick save's thumbnail, removed when it cannot be
// written whole, the log moved aside to the last log, and an unusable settings file moved aside
// to its kept name. Whatever stands at the name, a regular file alone is removed or replaced;
// anything else (a folder, an empty one, a pipe, a device, a link) stays as it was, and the run
// says so in one line and plays on. A file the run keeps aside is never lost: where its kept name
// holds anything but a regular file, it takes the next one, "_2".
TEST(RunOutputs, WhatARunRemovesOrRenamesIsOnlyARegularFile) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  using Args = std::vector<std::string>;
  const std::string kUnusable = "{ a settings file with a typo\n";
  const std::string world = testsupport::slurp(kSource / "world" / "world.json");
  struct Row {
    const char* what;
    const char* name;      // the entry, in the per-user folder
    const char* moved;     // where a file or a link at the name is moved aside to; null: not moved
    const char* keptAt;    // another file the run keeps aside at the name; null: none
    const char* keptIn;    // where that file goes when the name is not the run's
    const char* keptFrom;  // that file, made before the run
    std::string kept;      // its bytes
    const char* refusal;   // what the line naming the entry says after it, when it stays
    Args keys;
  };
  const Args quickSave = {
      "--pads", "40-42:80,100-102:80,160-162:80", "--keys", "250:F5", "--quit-after-frames", "280"};
  const Args fullScreen = {"--keys", "5:F11", "--quit-after-frames", "10"};
  const std::vector<Row> rows = {
      {"the quick save's thumbnail", "quicksave.png", nullptr, nullptr, nullptr, nullptr, "",
       " is not a regular file: left as it is", quickSave},
      {"the log", "ovoro.log", "ovoro.prev.log", nullptr, nullptr, nullptr, "",
       ": not a regular file", fullScreen},
      {"the last log", "ovoro.prev.log", nullptr, "ovoro.prev.log", "ovoro.prev_2.log", "ovoro.log",
       "the old log\n", nullptr, fullScreen},
      {"the settings", "settings.json", "settings.json.bad", nullptr, nullptr, nullptr, "",
       ": not a regular file", fullScreen},
      {"the kept settings", "settings.json.bad", nullptr, "settings.json.bad",
       "settings.json_2.bad", "settings.json", kUnusable, nullptr, fullScreen},
  };
  struct Run {
    const Row* row;
    const testsupport::EntryKind* kind;
    std::unique_ptr<testsupport::TempDir> dir;
    std::string before;
    std::unique_ptr<testsupport::StartedProgram> program;
  };
  std::vector<std::pair<const Row*, const testsupport::EntryKind*>> cases;
  for (const Row& row : rows) {
    for (const testsupport::EntryKind& kind : testsupport::entryKinds()) {
      // Only root makes a device.
      if (std::string_view(kind.what) == "a device" && ::geteuid() != 0) continue;
      cases.push_back({&row, &kind});
    }
  }
  constexpr size_t kAtOnce = 6;
  for (size_t first = 0; first < cases.size(); first += kAtOnce) {
    std::vector<Run> runs;
    for (size_t i = first; i < std::min(cases.size(), first + kAtOnce); ++i) {
      const auto [row, kind] = cases[i];
      Run run{row, kind, std::make_unique<testsupport::TempDir>(), {}, {}};
      const fs::path user = *run.dir / "user";
      if (std::string_view(kind->what) == "a link") {
        // A link leads to a file of the data: the check refuses it at the start.
        fs::create_directories(user);
        fs::create_symlink(kSource / "world" / "world.json", user / row->name);
      } else {
        ASSERT_TRUE(kind->make(user / row->name)) << kind->what;
      }
      if (row->keptFrom != nullptr) run.dir->write(std::string("user/") + row->keptFrom, row->kept);
      run.before = testsupport::entryAt(user / row->name);
      Args args = {"--data", kSource.string(), "--user", user.string(), "--windowed"};
      args.insert(args.end(), row->keys.begin(), row->keys.end());
      run.program = std::make_unique<testsupport::StartedProgram>(testsupport::ovoroBinary(), args);
      runs.push_back(std::move(run));
    }
    for (Run& run : runs) {
      const Row& row = *run.row;
      const testsupport::EntryKind& kind = *run.kind;
      SCOPED_TRACE(std::string(row.what) + ": " + row.name + " " + kind.what);
      const fs::path user = *run.dir / "user";
      const fs::path name = user / row.name;
      const testsupport::ProgramRun ended = run.program->wait();
      const auto count = [&](const std::string& line) {
        size_t n = 0;
        for (size_t at = ended.err.find(line); at != std::string::npos;
             at = ended.err.find(line, at + 1)) {
          ++n;
        }
        return n;
      };
      if (std::string_view(kind.what) == "a link") {
        // Refused at the start with one line naming it (the log's link moved aside first, as a
        // name, to the last log); nothing is written through it.
        EXPECT_EQ(ended.status, 2) << ended.err;
        EXPECT_EQ(count(kAnInput), 1u) << ended.err;
        EXPECT_TRUE(testsupport::entryAt(name) == run.before ||
                    (row.moved != nullptr && testsupport::entryAt(user / row.moved) == run.before))
            << ended.err;
        EXPECT_EQ(testsupport::slurp(kSource / "world" / "world.json"), world);
        continue;
      }
      EXPECT_EQ(ended.status, 0) << ended.err;
      if (kind.regular && row.moved != nullptr) {
        // A file at the name moves aside whole; the name holds the run's new file.
        EXPECT_EQ(testsupport::entryAt(user / row.moved), run.before) << ended.err;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << ended.err;
      } else if (kind.regular) {
        // The run's own file replaces it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << ended.err;
        EXPECT_NE(testsupport::entryAt(name), run.before) << ended.err;
      } else {
        // Anything else stays, with one line naming it.
        EXPECT_EQ(testsupport::entryAt(name), run.before) << ended.err;
        if (row.refusal != nullptr) {
          const std::string line = name.string() + row.refusal;
          EXPECT_EQ(count(line), 1u) << line << "\n" << ended.err;
        }
      }
      if (row.keptAt != nullptr) {
        // The file kept aside is at its name, or at the next one past what is not the run's.
        const fs::path keptAt = user / (kind.regular ? row.keptAt : row.keptIn);
        EXPECT_EQ(testsupport::slurp(keptAt), row.kept) << ended.err;
        if (!kind.regular) {
          EXPECT_EQ(count(" kept as " + keptAt.string() + "\n"), 1u) << ended.err;
        }
      }
    }
  }
}

// A folder a run writes files of its own into (the recorder's goldens, the game's video, the
// replay's port pictures beside its goldens) may not lie inside the data folder, nor hold one of
// those names as a link to a data file, which the write would follow: refused with one line naming
// it and status 2, the data left as it was.
TEST(RunOutputs, AFolderOfOutputsStaysOutOfTheData) {
  struct Case {
    const char* what;
    fs::path program;
    const char* option;
    const char* ownName;  // a name the run writes into that folder
    std::vector<std::string> rest;
    bool read = false;  // the folder is read too, so it is there before the run
  };
  const Case modes[] = {
      {"the recorder's goldens",
       kRecorder,
       "--frames",
       "row_00001.png",
       {"--out", "T", "--new-game", "--script", "1:08", "--ticks", "5"}},
      {"the game's video",
       testsupport::ovoroBinary(),
       "--video",
       "frame_000001.png",
       {"--user", "user", "--quit-after-frames", "1"}},
      {"the replay's port pictures",
       testsupport::ovoroBinary(),
       "--frames",
       "row_00001.port.png",
       {"--replay", "T"},
       true},
  };
  for (const Case& mode : modes) {
    for (bool inside : {true, false}) {
      SCOPED_TRACE(std::string(mode.what) + (inside ? ", inside the data" : ", a link to it"));
      testsupport::TempDir dir;
      const fs::path root = copyData(dir.path());
      const fs::path sheet = root / "assets" / "data" / "tables.json";
      fs::path folder = root / "world" / "out";
      if (mode.read) fs::create_directories(folder);
      const std::set<std::string> data = listing(root);
      fs::path named = folder;
      if (!inside) {
        folder = dir / "out";
        named = folder / mode.ownName;
        fs::create_directories(folder);
        fs::create_symlink(sheet, named);
      }
      std::vector<std::string> args = {"--data", root.string(), mode.option, folder.string()};
      for (const std::string& word : mode.rest) {
        args.push_back(word == "T" || word == "user" ? (dir / word).string() : word);
      }
      const testsupport::ProgramRun run = testsupport::runProgram(mode.program, args);
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_NE(run.err.find("[error] " + named.string() + " is inside the data folder" + kAnInput),
                std::string::npos)
          << run.err;
      EXPECT_EQ(listing(root), data);
    }
  }
}

// A name a run writes in its folder that is a link to another name there (one it writes too, or a
// golden the replay compares) would make two outputs one file: refused like any two outputs, with
// one line naming it and status 2, the folder left as it was.
TEST(RunOutputs, ALinkBetweenTwoNamesOfAFolderOfOutputsIsRefused) {
  struct Case {
    const char* what;
    fs::path program;
    const char* option;
    const char* link;    // a name the run writes there
    const char* target;  // what it leads to in the same folder
    bool targetThere;    // the target is a file, not a link that leads nowhere
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {"the recorder's goldens",
       kRecorder,
       "--frames",
       "row_00071.png",
       "row_00121.png",
       false,
       {"--out", "T", "--new-game", "--script", "1:08", "--ticks", "5"}},
      {"the game's video",
       testsupport::ovoroBinary(),
       "--video",
       "frame_000300.png",
       "frame_000390.png",
       false,
       {"--user", "user", "--quit-after-frames", "1"}},
      {"the replay's port pictures",
       testsupport::ovoroBinary(),
       "--frames",
       "row_00071.port.png",
       "row_00121.png",
       true,
       {"--replay", "T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const fs::path folder = dir / "out";
    fs::create_directories(folder);
    if (c.targetThere) dir.write("out/" + std::string(c.target), "a golden");
    fs::create_symlink(c.target, folder / c.link);
    const std::set<std::string> before = listing(folder);
    std::vector<std::string> args = {"--data", kSource.string(), c.option, folder.string()};
    for (const std::string& word : c.rest) {
      args.push_back(word == "T" || word == "user" ? (dir / word).string() : word);
    }
    const testsupport::ProgramRun run = testsupport::runProgram(c.program, args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("[error] " + (folder / c.link).string() + " " + kTwoOutputs),
              std::string::npos)
        << run.err;
    EXPECT_EQ(listing(folder), before);
  }
}

// A folder a run fills with files that must agree with its other outputs (the recorder's goldens
// with its trace, the game's frames with their table and sound) holds none of them when the run
// begins: one file of an earlier run there, or anything else at one of their names (a folder), is
// refused before anything is written, with one line naming the folder and that name and status
// 2, the old files left as they were. An absent folder, an empty one or one of other files (and
// of sub-folders under other names) is taken, its other files left alone.
TEST(RunOutputs, AFolderHoldingAnotherRunsOutputsIsRefused) {
  struct Case {
    const char* what;
    fs::path program;
    const char* option;
    std::vector<const char*> earlier;  // files an earlier run left there, each tried alone
    const char* refusal;               // the line after "FOLDER holds the "
    const char* notAFile;              // the line after "FOLDER holds " for a folder there
    const char* made;                  // a file the run writes there when the folder is taken
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {"the recorder's goldens",
       kRecorder,
       "--frames",
       {"row_00121.png", "front.json"},
       "goldens of another run (%s): record into a folder without goldens",
       "%s, which has the name of one of the goldens but is not a regular file: record into a "
       "folder without goldens",
       "row_00005.png",
       {"--out", "T", "--new-game", "--script", "1:08", "--ticks", "5"}},
      {"the game's video",
       testsupport::ovoroBinary(),
       "--video",
       {"frame_000390.png", "frames.tsv", "sound.wav"},
       "frames of another run (%s): capture into a folder without them",
       "%s, which has the name of one of the frames but is not a regular file: capture into a "
       "folder without them",
       "frames.tsv",
       {"--user", "user", "--quit-after-frames", "1"}},
  };
  auto run = [](const Case& c, const fs::path& dir, const fs::path& folder) {
    std::vector<std::string> args = {"--data", kSource.string(), c.option, folder.string()};
    for (const std::string& word : c.rest) {
      args.push_back(word == "T" || word == "user" ? (dir / word).string() : word);
    }
    return testsupport::runProgram(c.program, args);
  };
  for (const Case& c : cases) {
    for (const char* earlier : c.earlier) {
      for (const bool file : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + ", " + earlier + (file ? "" : " as a folder"));
        testsupport::TempDir dir;
        const fs::path folder = dir / "out";
        if (file) {
          dir.write("out/" + std::string(earlier), "an earlier run's file");
        } else {
          fs::create_directories(folder / earlier);
        }
        dir.write("out/notes.txt", "not the run's");
        const std::set<std::string> before = listing(dir.path());
        const testsupport::ProgramRun refused = run(c, dir.path(), folder);
        EXPECT_EQ(refused.status, 2) << refused.err;
        char line[256];
        std::snprintf(line, sizeof line, file ? c.refusal : c.notAFile, earlier);
        EXPECT_NE(refused.err.find("[error] " + folder.string() + " holds " + (file ? "the " : "") +
                                   line + "\n"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.err.find("[error]"), refused.err.rfind("[error]")) << refused.err;
        // Nothing written but the game's log in its user folder.
        std::set<std::string> after = listing(dir.path());
        std::erase_if(after, [&](const std::string& entry) {
          return entry.starts_with((dir / "user").string());
        });
        EXPECT_EQ(after, before);
      }
    }
    for (const char* state : {"absent", "empty", "other files"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + state);
      testsupport::TempDir dir;
      const fs::path folder = dir / "out";
      if (std::string_view(state) != "absent") fs::create_directories(folder);
      if (std::string_view(state) == "other files") {
        dir.write("out/notes.txt", "not the run's");
        fs::create_directories(folder / "older");
      }
      const testsupport::ProgramRun taken = run(c, dir.path(), folder);
      EXPECT_EQ(taken.status, 0) << taken.err;
      EXPECT_TRUE(fs::is_regular_file(folder / c.made)) << taken.err;
      if (std::string_view(state) == "other files") {
        EXPECT_EQ(testsupport::slurp(folder / "notes.txt"), "not the run's");
        EXPECT_TRUE(fs::is_empty(folder / "older"));
      }
    }
  }
}

// A golden maker writes the picture and its JSON together: a JSON that cannot be written (a link
// to a full device) leaves the old picture beside it, with "cannot write" naming the JSON and
// status 1.
TEST(RunOutputs, AGoldenMakerWritesThePictureAndItsJsonOrNeither) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  testsupport::TempDir dir;
  const fs::path png = dir.write("golden.png", "the old picture");
  const fs::path json = dir / "golden.json";
  fs::create_symlink("/dev/full", json);
  const testsupport::ProgramRun run =
      testsupport::runProgram(fs::path(OVORO_BINARY_DIR) / "ovoro_area_golden",
                              {kSource.string(), json.string(), "21", "0"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write " + json.string()), std::string::npos) << run.err;
  EXPECT_EQ(testsupport::slurp(png), "the old picture");
  EXPECT_TRUE(testsupport::partFilesIn(dir.path()).empty());
}

// The Z80 trace writes two files of fixed names into its folder: a link there to the trace's
// calls, or to the other output, is refused before either is written.
TEST(RunOutputs, TheZ80TraceRefusesLinksToWhatItReadsOrWrites) {
  for (bool hard : {false, true}) {
    for (bool toCalls : {true, false}) {
      SCOPED_TRACE(std::string(hard ? "a hard" : "a symbolic") + " link to " +
                   (toCalls ? "calls.jsonl" : "z80_in.txt"));
      testsupport::TempDir dir;
      const fs::path calls = dir.write("trace/calls.jsonl", "{\"frame\":1,\"addr\":\"739AC\"}\n");
      const fs::path in = dir.write("out/z80_in.txt", "old\n");
      const fs::path target = toCalls ? calls : in;
      const fs::path link = dir / "out" / "ym_port.txt";
      if (hard) {
        fs::create_hard_link(target, link);
      } else {
        fs::create_symlink(target, link);
      }
      const testsupport::ProgramRun run = testsupport::runProgram(
          testsupport::ovoroBinary(), {"--data", kSource.string(), "--z80-trace",
                                       (dir / "trace").string(), (dir / "out").string()});
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_NE(run.err.find(toCalls ? "is the trace's calls: an output must be another file"
                                     : kTwoOutputs),
                std::string::npos)
          << run.err;
      EXPECT_EQ(testsupport::slurp(calls), "{\"frame\":1,\"addr\":\"739AC\"}\n");
      EXPECT_EQ(testsupport::slurp(in), "old\n");
    }
  }
}

// A link that leads nowhere, given as an output, is written through: the file is made where the
// link points, and the link stays a link.
TEST(RunOutputs, TheAutopilotWritesThroughALinkThatLeadsNowhere) {
  testsupport::TempDir dir;
  const fs::path route = dir.write("route.txt", "press A 3\n");
  const char* names[] = {"rec", "log", "states"};
  for (const char* name : names) {
    fs::create_symlink(dir / "made" / (std::string(name) + ".txt"), dir / name);
  }
  fs::create_directories(dir / "made");
  const testsupport::ProgramRun run = testsupport::runProgram(
      testsupport::ovoroBinary(),
      {"--autopilot", route.string(), "--out", (dir / "rec").string(), "--log",
       (dir / "log").string(), "--states", (dir / "states").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_symlink(dir / name));
    EXPECT_FALSE(testsupport::slurp(dir / "made" / (std::string(name) + ".txt")).empty());
  }
  EXPECT_TRUE(testsupport::slurp(dir / "made" / "rec.txt").starts_with("# Ovoro Quest input"));
  EXPECT_TRUE(testsupport::partFilesIn(dir / "made").empty());
}

// A mode whose one output is missing says which, with status 2.
TEST(RunOutputs, AMissingOutIsNamed) {
  testsupport::TempDir dir;
  const fs::path route = dir.write("route.txt", "press A 3\n");
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{"--bot", "1"}, "--bot needs --out FILE: the input recording to write\n"},
      {{"--autopilot", route.string()},
       "--autopilot needs --out FILE: the input recording to write\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const testsupport::ProgramRun run = testsupport::runProgram(testsupport::ovoroBinary(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
  }
}

}  // namespace
