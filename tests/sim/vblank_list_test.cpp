// The V-blank list of a Screen: what it reads back against a plain list of every V-blank given,
// through pushes, let-go V-blanks whose room later ones take, a forgotten newest V-blank and a
// resize; and a list that keeps its newest V-blanks takes nothing more from the heap once its
// rooms are made.
#include "sim/vblank_list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "support/allocation_counter.h"

namespace {

using Calls = std::vector<int>;

// V-blank v's value: v + 1 numbers, at most 9, so that lengths go up and down.
Calls valueOf(size_t v) {
  return Calls(1 + (v * 7) % 9, int(v));
}

// Every V-blank given, and how many of the first are let go.
struct Model {
  std::vector<Calls> all;
  size_t dropped = 0;
};

void expectSame(const sim::VblankList<Calls>& list, const Model& model) {
  ASSERT_EQ(list.size(), model.all.size());
  ASSERT_EQ(list.dropped(), model.dropped);
  for (size_t v = 0; v < model.all.size() + 2; ++v) {
    const bool held = v >= model.dropped && v < model.all.size();
    EXPECT_EQ(list.holds(v), held) << v;
    EXPECT_EQ(list[v], held ? model.all[v] : Calls()) << v;
  }
  const std::vector<Calls> iterated(list.begin(), list.end());
  EXPECT_EQ(iterated,
            std::vector<Calls>(model.all.begin() + std::ptrdiff_t(model.dropped), model.all.end()));
  if (model.all.size() > model.dropped) {
    EXPECT_EQ(list.back(), model.all.back());
  }
}

TEST(VblankList, ReadsBackWhatItWasGivenWhateverRoomItReuses) {
  sim::VblankList<Calls> list;
  Model model;
  const auto push = [&](size_t v) {
    list.push_back(valueOf(v));
    model.all.push_back(valueOf(v));
  };
  const auto keep = [&](size_t count) {
    list.keepNewest(count);
    if (model.all.size() - model.dropped > count) model.dropped = model.all.size() - count;
  };
  for (size_t v = 0; v < 40; ++v) {
    push(v);
    keep(5);
    expectSame(list, model);
  }
  // The newest V-blank given again as the next one: a value that is one of the list's own.
  const Calls newest = list.back();
  list.push_back(list.back());
  model.all.push_back(newest);
  expectSame(list, model);
  // The newest forgotten, then another in its place.
  list.pop_back();
  model.all.pop_back();
  expectSame(list, model);
  push(100);
  keep(3);
  expectSame(list, model);
  // Grown by a resize: the new V-blanks read empty, not as the room they took.
  list.resize(model.all.size() + 4);
  model.all.resize(model.all.size() + 4);
  expectSame(list, model);
  // A copy reads the same.
  const sim::VblankList<Calls> copy = list;
  expectSame(copy, model);
}

TEST(VblankList, KeepingTheNewestTakesNothingFromTheHeapOnceItsRoomsAreMade) {
  // A screen's first V-blanks make the rooms, here all of the longest V-blank's length; the
  // V-blanks after them, of that length or shorter, take the rooms of those let go.
  sim::VblankList<Calls> list;
  constexpr size_t kKept = 16;
  const Calls longest(9, 7);
  for (size_t v = 0; v < kKept + 1; ++v) {
    list.push_back(longest);
    list.keepNewest(kKept);
  }
  std::vector<Calls> values;
  for (size_t v = 0; v < 200; ++v) values.push_back(valueOf(v));
  testsupport::startCountingAllocations();
  for (size_t v = kKept + 1; v < 200; ++v) {
    list.push_back(values[v]);
    list.keepNewest(kKept);
  }
  EXPECT_EQ(testsupport::stopCountingAllocations(), 0);
  EXPECT_EQ(list.size(), 200u);
  EXPECT_EQ(list.dropped(), 200u - kKept);
  EXPECT_EQ(list[199], valueOf(199));
}

}  // namespace
