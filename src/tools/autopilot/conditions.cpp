// The condition language of routes and searches: reading a list of conditions, the "for N" /
// "until" tail of a command, and testing a list against a simulation. Holds no state beyond two
// lookup tables built on first use.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "app/recording.h"
#include "tools/autopilot/pilot.h"

namespace app {
namespace {

// The condition words with a meaning of their own; any other name must be a scalar field.
enum class Word {
  // A setting carries a value for the driver and the searches, so testing it never rules a state
  // out: "nodes=5000" passes here whatever its number, though a negated one, "!safe", always
  // fails.
  kSetting,  // read by the driver and the searches, always true here
  kAir,
  kSub,
  kScreen,
  kStand,
  kNear,
  kHeld,
  kStar,
  kCarry,
  kWalker,
  kLiftMoving,
  kCentred,
  kLiftActive,
  kLift,
  kAt,
  kDropAt,
  kTaken,
  kEaten,
  kFree,
  kArea,
  kX,
  kY,
  kStarsLeft,
  kLives,
  kDamage,
  kEvent,
  kMode,
  kSlot,
  kArea9State,
  kField,  // a scalar field of the state-field table
};

// Built once on first use and shared by parsing and testing; a name missing here is taken as a
// scalar field and must be found by scalarFieldNamed, or parseConditions refuses it.
const std::unordered_map<std::string_view, Word>& conditionWords() {
  static const std::unordered_map<std::string_view, Word> words = {
      {"safe", Word::kSetting},
      {"nodes", Word::kSetting},
      {"dieok", Word::kSetting},
      {"timed", Word::kSetting},
      {"weight", Word::kSetting},
      {"maxloss", Word::kSetting},
      {"lowloss", Word::kSetting},
      {"anywhere", Word::kSetting},
      {"air", Word::kAir},
      {"sub", Word::kSub},
      {"screen", Word::kScreen},
      {"stand", Word::kStand},
      {"near", Word::kNear},
      {"held", Word::kHeld},
      {"star", Word::kStar},
      {"carry", Word::kCarry},
      {"walker", Word::kWalker},
      {"liftmoving", Word::kLiftMoving},
      {"centred", Word::kCentred},
      {"liftactive", Word::kLiftActive},
      {"lift", Word::kLift},
      {"at", Word::kAt},
      {"dropat", Word::kDropAt},
      {"taken", Word::kTaken},
      {"eaten", Word::kEaten},
      {"free", Word::kFree},
      {"area", Word::kArea},
      {"x", Word::kX},
      {"y", Word::kY},
      {"starsleft", Word::kStarsLeft},
      {"lives", Word::kLives},
      {"damage", Word::kDamage},
      {"event", Word::kEvent},
      {"mode", Word::kMode},
      {"slot", Word::kSlot},
      {"a9cstate", Word::kArea9State},
  };
  return words;
}

// The walker of area 1, whose record is `a1_walker`.
constexpr int64_t kWalkerArea = 1;

constexpr std::string_view kBlanks = " \t";
// The operator is the run of these characters after the name: "x>=40" splits into the name "x",
// the operator ">=" and the number 40.
constexpr std::string_view kOperatorChars = "<=>!";

// A signed integer as strtoll with base 0 reads it ("0x" hexadecimal, a leading 0 octal), the
// whole text and in 64 bits.
std::optional<int64_t> readInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // strtoll needs a terminated string, which a string_view need not be.
  const std::string copy(text);
  char* end = nullptr;
  // Cleared so that an ERANGE left by an earlier call is not taken for this one.
  errno = 0;
  const long long value = std::strtoll(copy.c_str(), &end, 0);
  // Text left after the number, as in "12a" or "1 2", refuses the whole.
  if (errno == ERANGE || end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

// The ROM rectangle an "at" or "dropat" names; all zero without a ROM view.
std::array<int64_t, 4> rectangleAt(const sim::Simulation& simulation, int64_t address) {
  if (simulation.rom == nullptr) return {};
  return romRectangle(*simulation.rom, address);
}

// Whether the hero stands on a lift whose record has that word set.
bool standingLiftWordSet(const sim::GameState& state, size_t word) {
  // The lift's offset is that of its record in the lifts block; the word's offset is added to it.
  const std::optional<size_t> lift = standingLiftOffset(state);
  return lift && wordAt(state.lifts, *lift + word) != 0;
}

// Words with a test of their own return at once; the value words only set `value`, which the
// comparison at the end judges, and an unknown name is looked up as a scalar field.
bool truthOf(const Condition& condition, const sim::Simulation& s, const Baseline& baseline) {
  const auto& words = conditionWords();
  const auto found = words.find(condition.name);
  const Word word = found == words.end() ? Word::kField : found->second;
  const int64_t n = condition.value;
  // Only the value words, "taken" and "eaten" look at the operator; the others read `n` as an
  // object, flag or lift, so "held<3" still tests for 3 held out.
  const bool withOperator = !condition.op.empty();
  const int64_t hx = heroX(s), hy = heroY(s);
  int64_t value = 0;  // for the value words
  switch (word) {
    case Word::kSetting:
      return true;
    case Word::kAir:
      return s.air != 0;
    case Word::kSub:
      return s.in_subgame != 0;
    case Word::kScreen:
      return s.screen_kind != 0;
    case Word::kStand:
      // Standing needs the hero settled with every one of these movement and state fields at zero.
      return s.settled != 0 && s.jump == 0 && s.air == 0 && s.lock == 0 && s.stun == 0 &&
             s.dying == 0 && s.flag_82bf == 0 && s.flag_82e3 == 0;
    case Word::kNear:
      return objectInReach(s, n);
    case Word::kHeld:
      return inventoryWord(s, 4) == n;
    case Word::kStar:
      return takenBit(s, n);
    case Word::kCarry:
      // Numbers past the last object are false here rather than read out of the object records.
      return n <= sim::object::kCount - 1 && objectCarried(s, n);
    case Word::kWalker:
      return s.area == kWalkerArea && s.flag_82eb == 0 &&
             wordAt(s.a1_walker, sim::walker::kJump) == 0 &&
             heroBoxMeets(hx, hy, signedWordAt(s.a1_walker, sim::walker::kBoxX),
                          signedWordAt(s.a1_walker, sim::walker::kBoxY),
                          signedWordAt(s.a1_walker, sim::walker::kBoxWidth),
                          signedWordAt(s.a1_walker, sim::walker::kBoxHeight));
    case Word::kLiftMoving:
      return standingLiftWordSet(s, sim::lift::kSpeed);
    case Word::kCentred:
      // Besides the lift's centred word, no solid ground may lie under the points 6 and 18 to the
      // right of the hero's x, 23 below its y.
      return standingLiftWordSet(s, sim::lift::kCentred) && !solidAt(s, hx + 6, hy + 23) &&
             !solidAt(s, hx + 18, hy + 23);
    case Word::kLiftActive:
      // A lift number outside 0 to kLiftCount-1 is false; otherwise its record starts at n *
      // kRecordBytes.
      return n >= 0 && n < kLiftCount &&
             wordAt(s.lifts,
                    static_cast<size_t>(n) * sim::lift::kRecordBytes + sim::lift::kActive) != 0;
    case Word::kLift:
      return standingLiftOffset(s).has_value();
    case Word::kAt: {
      const auto [x, y, width, height] = rectangleAt(s, n);
      return heroBoxMeets(hx, hy, x, y, width, height);
    }
    case Word::kDropAt: {
      const auto [x, y, width, height] = rectangleAt(s, n);
      // The hero's box here runs from x+2 to x+18 and y+8 to y+24, and must overlap the rectangle
      // strictly.
      return x < hx + 18 && hx + 2 < x + width && y < hy + 24 && hy + 8 < y + height;
    }
    case Word::kTaken:
      // Counted from the baseline: with no operator one star taken is enough; with any operator at
      // least `n` are needed, so "taken=3" also holds at 4.
      return baseline.starsLeft - s.stars_left >= (withOperator ? n : 1);
    case Word::kEaten:
      return countEaten(s) - baseline.eaten >= (withOperator ? n : 1);
    case Word::kFree: {
      // Free means neither in a doorway nor within reach of any object.
      if (s.world != nullptr && inDoorway(*s.world, s)) return false;
      for (int64_t i = 0; i < sim::object::kCount; ++i) {
        if (objectInReach(s, i)) return false;
      }
      return true;
    }
    case Word::kArea:
      value = s.area;
      break;
    case Word::kX:
      value = hx;
      break;
    case Word::kY:
      value = hy;
      break;
    case Word::kStarsLeft:
      value = s.stars_left;
      break;
    case Word::kLives:
      value = s.lives;
      break;
    case Word::kDamage:
      value = damageValue(s);
      break;
    case Word::kEvent:
      value = s.event;
      break;
    case Word::kMode:
      value = s.mode;
      break;
    case Word::kSlot:
      value = inventoryWord(s, 4);
      break;
    case Word::kArea9State: {
      // The offset of the field is looked up once, on the first test that needs it.
      static const size_t cstate = sim::area9FieldOffset("cstate");
      value = signedWordAt(s.area9, cstate);
      break;
    }
    case Word::kField: {
      const auto field = scalarFieldNamed(condition.name);
      // Parsing refuses unknown names, so this only guards lists built without it.
      if (field == nullptr) return false;
      value = s.*field;
      break;
    }
  }
  // With no operator a value counts as true when nonzero: "lives" holds while any life is left.
  return withOperator ? compareValue(value, condition.op, n) : value != 0;
}

}  // namespace

// Only spaces and tabs separate words; the views point into `text`, which must outlive them.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (true) {
    at = text.find_first_not_of(kBlanks, at);
    if (at == std::string_view::npos) break;
    size_t end = text.find_first_of(kBlanks, at);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Any other run, "=" or "==" among them, tests equality.
bool compareValue(int64_t value, std::string_view op, int64_t n) {
  if (op == "<") return value < n;
  if (op == ">") return value > n;
  if (op == ">=") return value >= n;
  if (op == "<=") return value <= n;
  if (op == "!=") return value != n;
  return value == n;
}

bool parseConditions(std::string_view text, std::vector<Condition>& into, std::string& error) {
  for (std::string_view word : splitWords(text)) {
    if (word == "and") continue;
    Condition condition;
    // splitWords yields no empty word, so front() always has a character to read.
    if (word.front() == '!') {
      condition.negate = true;
      word.remove_prefix(1);
    }
    // The search starts at the second character, so a name is never empty.
    const size_t op =
        word.size() > 1 ? word.find_first_of(kOperatorChars, 1) : std::string_view::npos;
    if (op == std::string_view::npos) {
      condition.name = word;
    } else {
      condition.name = word.substr(0, op);
      size_t opEnd = word.find_first_not_of(kOperatorChars, op);
      if (opEnd == std::string_view::npos) opEnd = word.size();
      condition.op = word.substr(op, opEnd - op);
    }
    if (!conditionWords().contains(condition.name) && scalarFieldNamed(condition.name) == nullptr) {
      error = "unknown condition '" + std::string(word) + "'";
      return false;
    }
    if (op != std::string_view::npos) {
      // The number follows the whole operator; a '-' is no operator character, so "x>=-1" reads
      // -1.
      std::optional<int64_t> value = readInteger(word.substr(op + condition.op.size()));
      if (!value) {
        error = "bad number in '" + std::string(word) + "'";
        return false;
      }
      condition.value = *value;
    }
    into.push_back(std::move(condition));
  }
  return true;
}

bool readCount(std::string_view word, int64_t& count, std::string& error) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) {
    error = "bad number '" + std::string(word) + "'";
    return false;
  }
  // Past 2^24 ticks (or 64 bits) a count is refused before any tick is played.
  const size_t first = std::min(word.find_first_not_of('0'), word.size() - 1);
  const std::string_view digits = word.substr(first);
  if (digits.size() > 9 || std::stoll(std::string(digits)) > kMaxRecordingTicks) {
    error = "the count " + std::string(word) + " is too large";
    return false;
  }
  count = std::stoll(std::string(digits));
  return true;
}

bool testConditions(const std::vector<Condition>& conditions, const sim::Simulation& simulation,
                    const Baseline& baseline) {
  for (const Condition& condition : conditions) {
    // A condition passes when its truth differs from `negate`; the first one that fails ends the
    // test.
    if (truthOf(condition, simulation, baseline) == condition.negate) return false;
  }
  return true;
}

bool splitCommandTail(std::string_view text, RouteCommand& command, std::string& error) {
  // The first "until" anywhere in the tail starts the conditions: "for 30 until x>100" gives the
  // count 30 and the condition x>100.
  const size_t until = text.find("until");
  if (until != std::string_view::npos) {
    if (!parseConditions(text.substr(until + 5), command.conditions, error)) return false;
    text = text.substr(0, until);
  }
  for (std::string_view word : splitWords(text)) {
    // "for" is skipped and every other word is read as the count, so the last one wins; a tail
    // without numbers leaves the count as it was.
    if (word == "for") continue;
    if (!readCount(word, command.count, error)) return false;
  }
  return true;
}

}  // namespace app
