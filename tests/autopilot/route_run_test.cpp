// Whole route runs on the demo world: an empty route, a solved route run again from its cache
// with the same recording, a stale or damaged cache entry solved again, stored entries held to
// the pads and the end of their command's search, cache lines claiming long
// recordings, a route or cache that cannot be read (a folder, a pipe, a device, a huge file), a
// recording that cannot be written, a bad route and a failed "expect"; and the program's
// "--autopilot".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/recording.h"
#include "autopilot/search_fixture.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/unreadable_paths.h"
#include "tools/autopilot/autopilot.h"
#include "tools/autopilot/route.h"

namespace {

using searchtest::demo;
using searchtest::occurrences;

// What the line naming a cache that cannot be read says after why.
const std::string kNotUsed = "; nothing is reused or stored until it is removed";

// Everything written into a pipe (made at the path) while the call runs, read by a thread. A
// states table written into a pipe keeps every row, also those a file would have cut back.
std::string pipedDuring(const std::filesystem::path& fifo, const std::function<void()>& call) {
  if (::mkfifo(fifo.c_str(), 0600) != 0) return "no pipe";
  std::string text;
  std::atomic<bool> done = false;
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    char piece[65536];
    ssize_t n = 0;
    while (fd >= 0 && (n = ::read(fd, piece, sizeof piece)) > 0) text.append(piece, n);
    if (fd >= 0) ::close(fd);
    done = true;
  });
  call();
  // A call that never opened the pipe leaves the reader waiting for a writer: be one.
  while (!done) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  reader.join();
  return text;
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

class RouteRun : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(demo(), nullptr); }

  RunResult run(const std::string& route, const std::string& out = "rec.txt",
                const std::string& log = "", const std::string& states = "") {
    const std::filesystem::path path = folder.write("route.txt", route);
    return runPaths(path, folder / out, log.empty() ? "" : folder / log,
                    states.empty() ? "" : folder / states);
  }

  RunResult runPaths(const std::filesystem::path& route, const std::filesystem::path& out,
                     const std::filesystem::path& log = "",
                     const std::filesystem::path& states = "") {
    RunResult result;
    result.out = testsupport::stdoutOf([&] {
      result.err = testsupport::stderrOf([&] {
        result.status = app::runAutopilot(demo()->world, demo()->rom, route, out, log, states, {});
      });
    });
    return result;
  }

  // A cache file of one entry for the command at the start of a route.
  void cacheFirstCommand(const std::string& text, const std::string& runs) {
    app::Pilot pilot(demo()->world, demo()->rom);
    ASSERT_TRUE(pilot.simulation().newGame(0));
    char fingerprint[24];
    std::snprintf(fingerprint, sizeof fingerprint, "%016llx",
                  static_cast<unsigned long long>(app::stateFingerprint(pilot.simulation())));
    folder.write("route.txt.cache", std::string(fingerprint) + "\t" + text + "\t" + runs + "\n");
  }

  std::string cacheText() { return testsupport::slurp(folder / "route.txt.cache"); }

  testsupport::TempDir folder;
};

TEST_F(RouteRun, AnEmptyRouteCompletes) {
  RunResult result = run("# nothing to do\n\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "route complete: 0 ticks (0 commands reused) -> " +
                            (folder / "rec.txt").string() + "\n");
  const std::string recording = testsupport::slurp(folder / "rec.txt");
  EXPECT_TRUE(recording.ends_with("frame_count 1000\nend 0 the route's end\n")) << recording;
}

TEST_F(RouteRun, PressPlaysItsPadThenReleases) {
  RunResult result = run("press A 5\n");
  ASSERT_EQ(result.status, 0) << result.out;
  std::optional<app::InputRecording> recording = app::readRecording(folder / "rec.txt");
  ASSERT_TRUE(recording);
  ASSERT_EQ(recording->ticks.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(app::InputRecording::padOf(recording->ticks[i]), i < 5 ? 0x40 : 0x00) << i;
  }
  EXPECT_EQ(recording->lives, 2);
  EXPECT_EQ(recording->frameCount, 1000);
}

// A short route through the demo world's first area that needs searches (its stars, two objects
// picked, turned to the front and one dropped); run twice, the second run reuses every command but
// "expect", "mark" and "show" and writes the same recording.
TEST_F(RouteRun, ASecondRunReusesEveryCommand) {
  const std::string route =
      "wait until area=21   # already there: no tick\n"
      "collect\n"
      "pick 0\n"
      "pick 7\n"
      "leave\n"
      "front 0\n"
      "front 7\n"
      "reach x>420\n"
      "drop 7\n"
      "expect starsleft=248\n"
      "mark dropped\n"
      "show obj7 lift9 obj62 flags lives\n"
      "hold R for 12\n";
  RunResult first = run(route, "first.txt", "log.txt", "states.txt");
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find("line    1  ticks      0-     0  area 21 "), std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("  search: "), std::string::npos);
  EXPECT_NE(first.out.find("(0 commands reused)"), std::string::npos);
  EXPECT_NE(first.out.find("line 12: show obj7[ area 21 x "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(" lift9[ none ] obj62[ none ] lives=2\n"), std::string::npos);
  const std::string log = testsupport::slurp(folder / "log.txt");
  EXPECT_NE(log.find("\nmark 11 tick "), std::string::npos) << log;
  EXPECT_NE(log.find(" | drop 7\n"), std::string::npos) << log;
  EXPECT_EQ(occurrences(log, "line "), 10);
  EXPECT_EQ(occurrences(cacheText(), "\n"), 10);

  RunResult second = run(route, "second.txt");
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(second.out.find("  search: "), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("(10 commands reused)"), std::string::npos) << second.out;
  EXPECT_EQ(testsupport::slurp(folder / "first.txt"), testsupport::slurp(folder / "second.txt"));
  // One row a tick in the states table.
  std::optional<app::InputRecording> recording = app::readRecording(folder / "first.txt");
  ASSERT_TRUE(recording);
  EXPECT_EQ(occurrences(testsupport::slurp(folder / "states.txt"), "\n"),
            static_cast<int>(recording->ticks.size()) + 1);
}

// "show" reads a lift or an object as the word and its number ("lift 0"), or joined ("lift0");
// numbers past the lists name no record; a word without its number is no field either.
TEST_F(RouteRun, ShowNamesALiftOrAnObjectByItsNumber) {
  RunResult result = run("show lift 0 lift0 obj 7 obj7 lift 9 obj 62 lives lift\n");
  ASSERT_EQ(result.status, 0) << result.out;
  const std::string line = result.out.substr(0, result.out.find('\n'));
  const size_t lift = line.find(" lift["), joined = line.find(" lift0[");
  ASSERT_EQ(line.find("line 1: show lift[ "), 0u) << line;
  ASSERT_NE(joined, std::string::npos) << line;
  EXPECT_EQ(line.substr(lift + 6, joined - lift - 6), line.substr(joined + 7, joined - lift - 6));
  const size_t object = line.find(" obj["), joinedObject = line.find(" obj7[");
  ASSERT_NE(object, std::string::npos) << line;
  ASSERT_NE(joinedObject, std::string::npos) << line;
  EXPECT_EQ(line.substr(object + 5, joinedObject - object - 5),
            line.substr(joinedObject + 6, joinedObject - object - 5));
  EXPECT_NE(line.find(" obj7[ area 21 x "), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with(" ] lift[ none ] obj[ none ] lives=2")) << line;
}

TEST_F(RouteRun, AStaleCacheEntryIsSolvedAgain) {
  cacheFirstCommand("reach x>300", "00*3 ");
  RunResult result = run("reach x>300\n");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("line 1: the stored ticks no longer fit; solving it again"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("(0 commands reused)"), std::string::npos);
  EXPECT_NE(result.out.find("  search: "), std::string::npos);
  // The solved pads replace the stale ones, and the recording holds no stale tick.
  EXPECT_EQ(cacheText().find("00*3 "), std::string::npos) << cacheText();
  std::optional<app::InputRecording> recording = app::readRecording(folder / "rec.txt");
  ASSERT_TRUE(recording);
  const std::optional<app::RouteCache> cache = app::readCache(folder / "route.txt.cache");
  ASSERT_TRUE(cache);
  ASSERT_EQ(cache->size(), 1u);
  app::PadRuns runs;
  for (uint16_t tick : recording->ticks) app::appendPads(runs, app::InputRecording::padOf(tick), 1);
  EXPECT_EQ(runs, cache->begin()->second);
}

// A "collect" whose stored ticks take the area's stars and then go on through a door into the
// next area plays past where the command ends (its stars taken and the hero at rest): the entry
// no longer fits, and is solved again from where it began.
TEST_F(RouteRun, ACollectEntryThatGoesOnPastItsStarsIsSolvedAgain) {
  RunResult solved = run("collect\nhold R until x>552\npress U\n");
  ASSERT_EQ(solved.status, 0) << solved.out;
  // One entry for "collect" holding the ticks of all three commands, in route order.
  const app::RouteCache lines =
      app::readCache(folder / "route.txt.cache").value_or(app::RouteCache{});
  app::CacheKey key;
  app::PadRuns runs;
  for (const std::string text : {"collect", "hold R until x>552", "press U"}) {
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const auto& entry) { return entry.first.text == text; });
    ASSERT_NE(line, lines.end()) << text;
    if (text == "collect") key = line->first;
    for (const app::PadRun& run : line->second) app::appendPads(runs, run.pad, run.length);
  }
  ASSERT_TRUE(app::writeCache(testsupport::checkedOutput(folder / "route.txt.cache"),
                              app::RouteCache{{key, runs}}));

  RunResult reused = run("collect\nexpect area=21\n");
  EXPECT_EQ(reused.status, 0) << reused.out;
  EXPECT_NE(reused.out.find("line 1: the stored ticks no longer fit"), std::string::npos)
      << reused.out;
  EXPECT_NE(reused.out.find("(0 commands reused)"), std::string::npos) << reused.out;
}

TEST_F(RouteRun, ADamagedCacheLineIsSkipped) {
  cacheFirstCommand("wait 4", "00*99999999999 ");
  RunResult result = run("wait 4\n");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("route complete: 4 ticks (0 commands reused)"), std::string::npos)
      << result.out;
  EXPECT_NE(cacheText().find("\twait 4\t00*4 \n"), std::string::npos) << cacheText();
}

// A stored entry plays only the ticks its command could play: one longer than its command ever
// plays is not played at all, and a replay stops at the first tick where the command would have
// ended. The states table, written into a pipe, keeps the rows of every tick played, the replays'
// too; each route ends as it would without the cache.
TEST_F(RouteRun, AStoredEntryPlaysNoMoreThanItsCommandWould) {
  struct Case {
    const char* command;
    const char* runs;
    int most;  // the most rows a replay that stops in time and a solve of the command write
    int status = 0;
  };
  const Case cases[] = {
      {"wait 10", "00*16777216 ", 10},          // longer than the command plays: not played
      {"press A 3", "40*3 00*20000 ", 110},     // the same
      {"hold R until x>170", "08*20000 ", 60},  // stops where the conditions hold
      {"reach x>170", "08*5000 ", 200},         // stops where the goal holds
      {"press A", "80*2 00*2 ", 110},           // not the pad the command presses
      // A search's path never stands still for long: its steps are at most a move apart and
      // never come back to a state it passed. Standing, walking into a wall, walking to and fro
      // are found within a few moves, and the command solved again; a ride without a lift to
      // ride fails as it does without the cache.
      {"ride x>300 nodes=300", "00*16777216 ", 800, 1},
      {"collect", "00*16777216 ", 800},
      // Against the area's left wall a moving platform within reach makes each tick a new
      // state for the search too: its cycle bounds the distinct states, and them the path.
      {"collect", "04*16777216 ", 12000},
      {"reach x>2000 nodes=300",
       "08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 "
       "04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 "
       "04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 "
       "04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*30 "
       "04*30 08*30 04*30 08*30 04*30 08*30 04*30 08*16000000 ",
       100000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directories(folder.path());
    cacheFirstCommand(c.command, c.runs);
    RunResult result;
    const std::string table = pipedDuring(folder / "states.fifo", [&] {
      result = run(std::string(c.command) + "\n", "rec.txt", "", "states.fifo");
    });
    EXPECT_NE(result.out.find("line 1: the stored ticks no longer fit; solving it again"),
              std::string::npos)
        << result.out;
    EXPECT_LE(occurrences(table, "\n"), c.most + 1);
    EXPECT_EQ(result.status, c.status) << result.out;
  }
}

// A stored search path holds only the pads its search tries, which are never B, A or Start: the
// ticks of "pick 0" up to where the object is carried, stored for "reach carry=0", are refused at
// the press of B, and the command solved again finds no way; stored for "pick 0", they fit.
TEST_F(RouteRun, AStoredSearchPathHoldsOnlyThePadsItsSearchTries) {
  RunResult picked = run("pick 0\n");
  ASSERT_EQ(picked.status, 0) << picked.out;
  const app::RouteCache solved =
      app::readCache(folder / "route.txt.cache").value_or(app::RouteCache{});
  ASSERT_EQ(solved.size(), 1u);
  std::vector<uint8_t> pads;
  for (const app::PadRun& r : solved.begin()->second) pads.insert(pads.end(), r.length, r.pad);
  app::Pilot pilot(demo()->world, demo()->rom);
  ASSERT_TRUE(pilot.simulation().newGame(0));
  app::PadRuns carried;
  for (size_t i = 0; i < pads.size() && !app::objectCarried(pilot.simulation().state(), 0); ++i) {
    ASSERT_TRUE(pilot.step(pads[i]));
    app::appendPads(carried, pads[i], 1);
  }
  ASSERT_TRUE(app::objectCarried(pilot.simulation().state(), 0));
  ASSERT_TRUE(std::any_of(carried.begin(), carried.end(),
                          [](const app::PadRun& r) { return r.pad == sim::kPadB; }));

  const app::CacheKey reach{solved.begin()->first.fingerprint, "reach carry=0 nodes=2000"};
  ASSERT_TRUE(app::writeCache(testsupport::checkedOutput(folder / "route.txt.cache"),
                              app::RouteCache{{reach, carried}}));
  RunResult result = run(reach.text + "\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("line 1: the stored ticks no longer fit; solving it again"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("'reach carry=0 nodes=2000' failed (found no way) at tick 0"),
            std::string::npos)
      << result.out;

  ASSERT_TRUE(app::writeCache(testsupport::checkedOutput(folder / "route.txt.cache"), solved));
  RunResult again = run("pick 0\n");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("(1 commands reused)"), std::string::npos) << again.out;
}

// A stored "collect try" ends where its search would end, with no star left that the search
// could take there: an empty entry, or one that takes the burrow's first star alone, is refused,
// and the command solved again takes both of the burrow's stars.
TEST_F(RouteRun, AStoredCollectTryEndsWhereItsSearchFindsNoStar) {
  RunResult first = run("reach taken stand\n");
  ASSERT_EQ(first.status, 0) << first.out;
  const std::string cached = cacheText();
  const size_t at = cached.find("\treach taken stand\t");
  ASSERT_NE(at, std::string::npos) << cached;
  const size_t from = at + std::string("\treach taken stand\t").size();
  const std::string firstStar = cached.substr(from, cached.find('\n', from) - from);
  for (const std::string& runs : {std::string(), firstStar}) {
    SCOPED_TRACE(runs);
    cacheFirstCommand("collect try", runs);
    RunResult result = run("collect try\nexpect starsleft=248\n");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("line 1: the stored ticks no longer fit; solving it again"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("(0 commands reused)"), std::string::npos) << result.out;
  }
}

// A stored "sub" entry that never comes to its sub-game stops where the command would have given
// up waiting for it, and the command, solved again, fails as it does without the cache. The
// states table, a pipe, keeps the rows of both: the replay's 3,000 ticks and the solve's.
TEST_F(RouteRun, AStoredSubEntryWithoutItsSubgameIsNotTakenForOne) {
  cacheFirstCommand("sub cart", "00*16777216 ");
  RunResult result;
  const std::string table = pipedDuring(
      folder / "states.fifo", [&] { result = run("sub cart\n", "rec.txt", "", "states.fifo"); });
  EXPECT_NE(result.out.find("line 1: the stored ticks no longer fit; solving it again"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("no subgame came"), std::string::npos) << result.out;
  EXPECT_EQ(result.status, 1);
  EXPECT_LE(occurrences(table, "\n"), 2 * 3000 + 1);
}

// A stored "sub" entry that came to its sub-game is held to what the sub-game's player could play:
// the demo route's first minecart, its stored ticks followed by a walk of 16 million ticks, stops
// where the ride ends and is solved again, the states table (a pipe) holding the route's ticks, the
// replayed ride's and the solved ride's.
TEST_F(RouteRun, AStoredSubEntryIsCheckedInsideItsSubgame) {
  const std::filesystem::path source = std::filesystem::path(OVORO_SOURCE_DIR) / "tools/demodata";
  std::string route;
  std::istringstream lines(testsupport::slurp(source / "playthrough_route.txt"));
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    route += line + "\n";
    if (line == "sub cart 0") break;
  }
  std::string cache = testsupport::slurp(source / "playthrough_route.txt.cache");
  const size_t entry = cache.find("\tsub cart 0\t");
  ASSERT_NE(entry, std::string::npos);
  cache.insert(cache.find('\n', entry), "08*16000000 ");
  folder.write("route.txt.cache", cache);
  RunResult result;
  const std::string table = pipedDuring(folder / "states.fifo",
                                        [&] { result = run(route, "rec.txt", "", "states.fifo"); });
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find(": the stored ticks no longer fit; solving it again"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(occurrences(result.out, "no longer fit"), 1) << result.out;
  std::optional<app::InputRecording> recording = app::readRecording(folder / "rec.txt");
  ASSERT_TRUE(recording);
  const size_t ride = 7500;  // the ride's ticks, about
  EXPECT_LE(static_cast<size_t>(occurrences(table, "\n")), recording->ticks.size() + 2 * ride);
}

// Lines that each claim the longest recording cost their runs, not 16 MiB apiece, and stay in the
// cache file.
TEST_F(RouteRun, CacheLinesClaimingLongRecordingsCostOnlyTheirRuns) {
  std::string lines;
  for (int i = 0; i < 200; ++i) {
    lines += std::to_string(i + 1) + "\twait " + std::to_string(i) + "\t00*16777216 \n";
  }
  folder.write("route.txt.cache", lines);
  RunResult result = run("wait 2\n");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("route complete: 2 ticks (0 commands reused)"), std::string::npos)
      << result.out;
  EXPECT_EQ(occurrences(cacheText(), "\t00*16777216 \n"), 200);
  EXPECT_NE(cacheText().find("\twait 2\t00*2 \n"), std::string::npos);
}

// A route that is not a readable regular file of at most the route's limit is refused at once,
// with the file reader's line naming it and nothing played; a pipe without a writer is not
// waited on.
TEST_F(RouteRun, ARouteThatCannotBeReadIsRefusedAtOnce) {
  auto refused = [&](const std::filesystem::path& route, const std::string& line) {
    SCOPED_TRACE(route.string());
    const RunResult result = runPaths(route, folder / "rec.txt");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "[error] " + line + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "rec.txt"));
  };
  for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
    const std::filesystem::path route = folder / kind.what / "route.txt";
    ASSERT_TRUE(kind.make(route)) << kind.what;
    refused(route, route.string() + kind.why(app::kRouteFileLimit));
  }
  if (std::filesystem::exists("/dev/zero")) refused("/dev/zero", "/dev/zero: not a regular file");
}

// A cache file that exists and cannot be read is used as an empty cache, after one line naming
// it and saying what follows, and left as it is (a pipe is neither read nor written, so nothing
// waits on it).
TEST_F(RouteRun, ACacheThatCannotBeReadIsLeftAsItIs) {
  const std::filesystem::path cache = folder / "route.txt.cache";
  // What the cache is on disk: its kind, where it links to, its size and its entries.
  auto snapshot = [&] {
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::symlink_status(cache, ignored);
    return std::make_tuple(
        static_cast<int>(status.type()),
        std::filesystem::is_symlink(status) ? std::filesystem::read_symlink(cache, ignored).string()
                                            : std::string(),
        std::filesystem::is_regular_file(status) ? std::filesystem::file_size(cache, ignored) : 0,
        std::filesystem::is_directory(status) ? testsupport::filesIn(cache).size() : 0);
  };
  for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
    SCOPED_TRACE(kind.what);
    std::filesystem::remove_all(cache);
    ASSERT_TRUE(kind.make(cache));
    const auto before = snapshot();
    RunResult result = run("wait 2\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("route complete: 2 ticks (0 commands reused)"), std::string::npos)
        << result.out;
    std::vector<std::string> errors = testsupport::linesOf(result.err);
    std::erase_if(errors, [](const std::string& line) { return !line.starts_with("[error]"); });
    EXPECT_EQ(errors, std::vector<std::string>{"[error] " + cache.string() +
                                               kind.why(app::kCacheFileLimit) + kNotUsed});
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(RouteRun, ARecordingThatCannotBeWrittenFails) {
  // Its folder cannot be made: nothing is played.
  folder.write("plain", "a file, not a folder");
  RunResult result = run("press A\n", "plain/rec.txt");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "FAILED: 0 ticks (0 commands reused), no recording written\n");
  EXPECT_NE(result.err.find("could not write the input recording"), std::string::npos);

  // A full device: the route plays, the cache is written, the run fails.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::filesystem::path route = folder.write("route.txt", "press A\n");
  result = runPaths(route, "/dev/full");
  EXPECT_EQ(result.status, 1);
  // A recording cut short is not named as the run's.
  EXPECT_TRUE(result.out.ends_with("\nFAILED: 4 ticks (0 commands reused), no recording written\n"))
      << result.out;
  EXPECT_NE(result.err.find("could not write the input recording /dev/full"), std::string::npos)
      << result.err;
  EXPECT_NE(cacheText().find("\tpress A\t"), std::string::npos);
}

// A log or states table that cannot be opened is named and nothing is played; one whose writes
// fail is named when it is closed, and the run fails. A missing folder is made, as for "--out".
TEST_F(RouteRun, ALogOrStatesTableThatCannotBeWrittenFailsTheRun) {
  const std::filesystem::path route = folder.write("route.txt", "press A\n");
  std::filesystem::create_directories(folder / "a folder");
  folder.write("plain", "a file, not a folder");
  const std::filesystem::path unopened[] = {folder / "a folder", folder / "plain/table.txt"};
  for (const std::filesystem::path& path : unopened) {
    for (const bool states : {false, true}) {
      SCOPED_TRACE(path.string() + (states ? " as the states table" : " as the log"));
      const RunResult result =
          runPaths(route, folder / "rec.txt", states ? "" : path, states ? path : "");
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "[error] cannot write " + path.string() + "\n");
      // The recording is not written, and the summary names none.
      EXPECT_EQ(result.out, "FAILED: 0 ticks (0 commands reused), no recording written\n");
      EXPECT_FALSE(std::filesystem::exists(folder / "rec.txt"));
      EXPECT_FALSE(std::filesystem::exists(folder / "route.txt.cache"));
    }
  }

  if (std::filesystem::exists("/dev/full")) {
    for (const bool states : {false, true}) {
      SCOPED_TRACE(states ? "/dev/full as the states table" : "/dev/full as the log");
      std::filesystem::remove(folder / "route.txt.cache");
      const RunResult result =
          runPaths(route, folder / "rec.txt", states ? "" : "/dev/full", states ? "/dev/full" : "");
      EXPECT_EQ(result.status, 1);
      std::vector<std::string> errors = testsupport::linesOf(result.err);
      std::erase_if(errors, [](const std::string& line) { return !line.starts_with("[error]"); });
      EXPECT_EQ(errors, std::vector<std::string>{"[error] cannot write /dev/full"});
      EXPECT_TRUE(result.out.ends_with("\nFAILED: 4 ticks (0 commands reused) -> " +
                                       (folder / "rec.txt").string() + "\n"))
          << result.out;
      EXPECT_TRUE(testsupport::slurp(folder / "rec.txt").ends_with("end 4 the route's end\n"));
      EXPECT_NE(cacheText().find("\tpress A\t"), std::string::npos);
    }
  }

  const RunResult made = run("press A\n", "rec.txt", "new/log.txt", "new/states.txt");
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(occurrences(testsupport::slurp(folder / "new/log.txt"), "\n"), 1);
  EXPECT_EQ(occurrences(testsupport::slurp(folder / "new/states.txt"), "\n"), 5);
}

TEST_F(RouteRun, ABadRouteOrAFailedExpect) {
  RunResult bad = run("press A\n# two\nhold R\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("route.txt:3: hold needs 'for N' or 'until'"), std::string::npos)
      << bad.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "rec.txt"));

  const std::filesystem::path missing = folder / "none.txt";
  const RunResult unread = runPaths(missing, folder / "r.txt");
  EXPECT_EQ(unread.status, 2);
  EXPECT_NE(unread.err.find("cannot open " + missing.string()), std::string::npos) << unread.err;

  RunResult failed = run("wait 3\nexpect lives=5\nwait 3\n");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("line 2: expect failed at tick 3: area "), std::string::npos)
      << failed.out;
  EXPECT_NE(failed.out.find("FAILED: 3 ticks"), std::string::npos);
  EXPECT_TRUE(testsupport::slurp(folder / "rec.txt").ends_with("end 3 the route failed\n"));

  RunResult timedOut = run("wait until area=99\n");
  EXPECT_EQ(timedOut.status, 1);
  EXPECT_NE(timedOut.out.find("line 1: 'wait until area=99' failed (timed out) at tick 20001"),
            std::string::npos)
      << timedOut.out;
  // The tick with index 20000 is the last one: a count of 20001 is never reached.
  RunResult longest = run("wait 20000\n");
  EXPECT_EQ(longest.status, 0) << longest.out;
  EXPECT_NE(longest.out.find("route complete: 20000 ticks"), std::string::npos) << longest.out;
  RunResult tooLong = run("wait 20001\n");
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_NE(tooLong.out.find("line 1: 'wait 20001' failed (timed out) at tick 20001"),
            std::string::npos)
      << tooLong.out;
}

TEST_F(RouteRun, CollectTryLeavesTheStarsItCannotReach) {
  // The burrow with its second star lifted far above anything the hero can climb to: "collect
  // try" takes the first, leaves the second and goes on; a plain "collect" fails on it.
  world::World lifted = demo()->world;
  world::Area* burrow = nullptr;
  for (world::Area& area : lifted.areas) {
    if (area.id == 21) burrow = &area;
  }
  ASSERT_NE(burrow, nullptr);
  // The star at x 360, right of the mound's top.
  auto star = std::find_if(burrow->items.begin(), burrow->items.end(), [](const world::Item& item) {
    return item.type == app::kItemStar && item.x == 360;
  });
  ASSERT_NE(star, burrow->items.end());
  star->y = -48;

  const std::filesystem::path path =
      folder.write("route.txt", "collect try nodes=50\nexpect starsleft=249\ncollect nodes=50\n");
  int status = -1;
  const std::string out = testsupport::stdoutOf([&] {
    testsupport::stderrOf([&] {
      status = app::runAutopilot(lifted, demo()->rom, path, folder / "rec.txt", "", "", {});
    });
  });
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("  collect: 1 left here\nline    1  ticks      0-"), std::string::npos) << out;
  EXPECT_NE(out.find("line 3: 'collect nodes=50' failed (a star out of reach: " +
                     std::to_string(star->flag) + "@360,-48) at tick "),
            std::string::npos)
      << out;

  // Stored, "collect try" fits where it ended: its search, run there, takes no star either.
  const std::string again = testsupport::stdoutOf([&] {
    testsupport::stderrOf([&] {
      status = app::runAutopilot(lifted, demo()->rom, path, folder / "rec.txt", "", "", {});
    });
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(again.find("no longer fit"), std::string::npos) << again;
  EXPECT_NE(again.find("(1 commands reused)"), std::string::npos) << again;
}

TEST_F(RouteRun, TheProgramRunsARoute) {
  const std::filesystem::path route = folder.write("route.txt", "press A 3\n");
  testsupport::ProgramRun ran = testsupport::runProgram(
      testsupport::ovoroBinary(),
      {"--autopilot", route.string(), "--out", (folder / "rec.txt").string()});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("route complete: 5 ticks (0 commands reused)"), std::string::npos)
      << ran.out;
  ran = testsupport::runProgram(testsupport::ovoroBinary(), {"--autopilot", route.string()});
  EXPECT_EQ(ran.status, 2);
}

// An output (recording, log or states table) that is the route or its cache, however it is
// spelled, is refused with a line naming it, status 2, and nothing written; the route and its
// cache are left as they were.
TEST_F(RouteRun, AnOutputThatIsTheRouteOrItsCacheIsRefused) {
  const std::filesystem::path route = folder.write("route.txt", "press A 3\n");
  const std::filesystem::path cache = folder.write("route.txt.cache", "");
  std::filesystem::create_symlink(route, folder / "link.txt");
  std::filesystem::create_directories(folder / "sub");
  const std::filesystem::path outputs[] = {route, folder / "." / "route.txt",
                                           folder / "sub" / ".." / "route.txt", folder / "link.txt",
                                           cache};
  for (const std::filesystem::path& named : outputs) {
    for (int which = 0; which < 3; ++which) {
      SCOPED_TRACE(named.string() + " as output " + std::to_string(which));
      const std::filesystem::path other = folder / "rec.txt";
      const RunResult result = runPaths(route, which == 0 ? named : other, which == 1 ? named : "",
                                        which == 2 ? named : "");
      EXPECT_EQ(result.status, 2);
      EXPECT_NE(result.err.find(named.string() + " is the route or its cache"), std::string::npos)
          << result.err;
      EXPECT_EQ(testsupport::slurp(route), "press A 3\n");
      EXPECT_EQ(testsupport::slurp(cache), "");
      EXPECT_FALSE(std::filesystem::exists(other));
    }
  }
  // The cache named before it exists is refused too, through another spelling of its folder.
  std::filesystem::remove(cache);
  RunResult result = runPaths(route, folder / "sub" / ".." / "route.txt.cache");
  EXPECT_EQ(result.status, 2);
  EXPECT_FALSE(std::filesystem::exists(cache));
  // The program refuses it as the mode does.
  testsupport::ProgramRun ran = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--autopilot", route.string(), "--out", route.string()});
  EXPECT_EQ(ran.status, 2) << ran.err;
  EXPECT_EQ(testsupport::slurp(route), "press A 3\n");
  // Relative paths, the cache not there yet.
  ran = testsupport::runProgram(
      testsupport::ovoroBinary(),
      {"--data", OVORO_SOURCE_DIR, "--autopilot", "./route.txt", "--out", "route.txt.cache"},
      folder.path());
  EXPECT_EQ(ran.status, 2) << ran.err;
  EXPECT_NE(ran.err.find("route.txt.cache is the route or its cache"), std::string::npos)
      << ran.err;
  EXPECT_FALSE(std::filesystem::exists(cache));
}

// Two outputs naming one file (the log or the states table taking the recording's place, or the
// other way round) are refused as well, with a line naming it, status 2 and nothing written.
TEST_F(RouteRun, TwoOutputsNamingOneFileAreRefused) {
  const std::filesystem::path route = folder.write("route.txt", "press A 3\n");
  const std::filesystem::path out = folder / "rec.txt";
  struct Case {
    std::filesystem::path log, states;
  };
  const Case cases[] = {{out, ""}, {"", out}, {folder / "t.txt", folder / "." / "t.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log.string() + " " + c.states.string());
    const RunResult result = runPaths(route, out, c.log, c.states);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("is named for two outputs"), std::string::npos) << result.err;
    EXPECT_EQ(testsupport::filesIn(folder.path()), std::vector<std::filesystem::path>{route})
        << result.out;
  }
}

// A run stopped by a termination request removes the log and the states table it was writing.
TEST_F(RouteRun, AStoppedRunLeavesNoTemporaryFile) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "wait 20000\n";
  const std::filesystem::path route = folder.write("long.txt", text);
  const std::filesystem::path out = folder / "out";
  testsupport::StartedProgram program(
      testsupport::ovoroBinary(),
      {"--autopilot", route.string(), "--out", (out / "rec.txt").string(), "--log",
       (out / "log.txt").string(), "--states", (out / "states.tsv").string()});
  for (int wait = 0; wait < 600 && testsupport::partFilesIn(out).size() < 2; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(testsupport::partFilesIn(out).size(), 2u);
  program.kill(SIGTERM);
  const testsupport::ProgramRun run = program.wait();
  EXPECT_EQ(run.signal, SIGTERM) << run.err;
  EXPECT_TRUE(testsupport::filesIn(out).empty());
}

}  // namespace
