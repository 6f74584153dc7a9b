// The autopilot's searches on the demo data, on goals they cannot reach so that each runs to its
// node limit:
//   routeSearchNodes     route-search nodes a second, 20,000 nodes a search, in area 0;
//   routeSearchAtLimit   one route search to 300,000 nodes, in a process of its own: its time and
//                        that process's peak resident memory;
//   seaSearchAtLimit     the same for the sea's simulation search to 250,000 nodes, from the
//                        bottom of the trench.
// The route search starts in area 0 (a long area with a creature in it) and roams every area
// with time-sensitive keys, so that it meets enough distinct states. The searches' report lines
// go to /dev/null, or to a file the benchmark reads to check that the limit was reached.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/demo_rom.h"
#include "bench/quiet_stdout.h"
#include "tools/autopilot/pilot.h"
#include "tools/autopilot/route_search.h"
#include "tools/autopilot/subgame_search.h"

namespace {

constexpr int64_t kNodesPerSearch = 20000;
constexpr int64_t kRouteLimit = 300000;
constexpr int64_t kSeaLimit = 250000;

using Demo = benchdata::DemoRom;

// A goal no state reaches, roaming every area: area 99 does not exist.
std::vector<app::Condition> unreachable() {
  std::vector<app::Condition> goal;
  std::string error;
  app::parseConditions("area=99 anywhere timed", goal, error);
  return goal;
}

// Where the route search starts: area 0, put down at (200, 100), after the landing's stun.
constexpr int64_t kRouteArea = 0;
constexpr int kLandingTicks = 150;

bool routeSearch(const Demo& d, int64_t limit) {
  app::Pilot pilot(*d.world, *d.rom);
  if (!pilot.simulation().newGame(0) || !pilot.simulation().teleport(kRouteArea, 200, 100)) {
    return false;
  }
  for (int k = 0; k < kLandingTicks; ++k) pilot.step(0);
  const app::Baseline baseline = app::baselineOf(pilot.simulation());
  return !app::searchRoute(pilot, unreachable(), {}, baseline, limit, nullptr).has_value();
}

// The sea at the bottom of the trench, entered from area 31, searched for a goal that never
// holds.
bool seaSearch(const Demo& d, int64_t limit) {
  app::Pilot pilot(*d.world, *d.rom);
  sim::Simulation& s = pilot.simulation();
  if (!s.newGame(0) || !s.teleport(31, 1100, 40)) return false;
  for (int k = 0; k < 10; ++k) pilot.step(0);
  for (int k = 0; k < 3000 && s.in_subgame == 0; ++k) pilot.step(sim::kPadRight);
  for (int k = 0; k < 6000 && s.sub_phase == 0; ++k) pilot.step(0);
  if (s.in_subgame == 0 || !s.stopReason.empty()) return false;
  return !app::searchSimulations(
      pilot, [](const sim::Simulation&) { return false; }, app::autopilot_detail::seaKey,
      app::autopilot_detail::seaStarScore(app::autopilot_detail::readTrenchStars(*d.rom)),
      app::autopilot_detail::seaMoves(), app::autopilot_detail::seaDead, limit);
}

void routeSearchNodes(benchmark::State& loop) {
  const Demo* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  const Demo& d = *demo;
  bool ran = true;
  for (auto _ : loop) {
    benchdata::QuietStdout quiet;
    ran = routeSearch(d, kNodesPerSearch) && ran;
  }
  if (!ran) loop.SkipWithError("the search did not run to its limit");
  loop.SetItemsProcessed(loop.iterations() * kNodesPerSearch);
}
BENCHMARK(routeSearchNodes)->Unit(benchmark::kMillisecond);

// Runs the search in a child process and reports its time, nodes a second and peak memory.
void inOwnProcess(benchmark::State& loop, const std::function<bool(const Demo&, int64_t)>& search,
                  int64_t limit) {
  const Demo* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  const Demo& d = *demo;
  double seconds = 0;
  long peakKb = 0;
  bool ran = true;
  for (auto _ : loop) {
    std::fflush(stdout);
    const auto began = std::chrono::steady_clock::now();
    char report[] = "/tmp/ovoro_search_bench_XXXXXX";
    const int file = mkstemp(report);
    const pid_t child = file < 0 ? -1 : fork();
    if (child == 0) {
      dup2(file, STDOUT_FILENO);
      const bool limited = search(d, limit);
      std::fflush(stdout);
      _exit(limited ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      ran = false;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    peakKb = std::max(peakKb, usage.ru_maxrss);
    // The search must have ended at its limit, not for want of states.
    std::string text(4096, '\0');
    const ssize_t got = file < 0 ? -1 : pread(file, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (text.find("node limit reached") == std::string::npos) ran = false;
    if (file >= 0) {
      close(file);
      unlink(report);
    }
  }
  if (!ran) loop.SkipWithError("the search did not run to its limit");
  loop.counters["seconds"] = seconds;
  loop.counters["nodes_per_second"] = static_cast<double>(limit) / seconds;
  loop.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

void routeSearchAtLimit(benchmark::State& loop) {
  inOwnProcess(loop, routeSearch, kRouteLimit);
}
BENCHMARK(routeSearchAtLimit)->Iterations(1)->Unit(benchmark::kSecond);

void seaSearchAtLimit(benchmark::State& loop) {
  inOwnProcess(loop, seaSearch, kSeaLimit);
}
BENCHMARK(seaSearchAtLimit)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
