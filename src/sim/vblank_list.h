// One value per V-blank of a recorded Screen (its sprite calls, the lives screen's hero, the
// attract page's scroll...), indexed from the screen's first V-blank. A screen left open for a long
// time lets its older V-blanks go (`keepNewest`) once no reader can ask for them: the list still
// counts every V-blank it was given, holds only the newest, and reads a V-blank let go as an empty
// value. The values let go stay behind the held ones as room for the V-blanks still to come: a
// screen open for a long time takes nothing more from the heap for its newest V-blanks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace sim {

template <typename T>
class VblankList {
 public:
  VblankList() = default;
  VblankList(std::initializer_list<T> values) : held_(values), live_(held_.size()) {}
  VblankList(std::vector<T> values)  // NOLINT: a list of them
      : held_(std::move(values)), live_(held_.size()) {}

  // Every V-blank given, also those let go.
  size_t size() const { return dropped_ + live_; }
  bool empty() const { return size() == 0; }
  // The V-blanks let go: the first one held is V-blank dropped().
  size_t dropped() const { return dropped_; }
  bool holds(size_t vblank) const { return vblank >= dropped_ && vblank < size(); }

  // V-blank `vblank`; an empty value for one let go or beyond the end.
  const T& operator[](size_t vblank) const {
    static const T none{};
    return holds(vblank) ? held_[vblank - dropped_] : none;
  }
  // The oldest V-blank held and the newest; the list must not be empty.
  const T& front() const { return held_.front(); }
  const T& back() const { return held_[live_ - 1]; }
  T& back() { return held_[live_ - 1]; }

  // The value copied into the room of one let go, when there is one.
  void push_back(const T& value) {
    if (live_ < held_.size()) {
      copyInto(held_[live_], value);
    } else {
      // Copied before the list grows: the value may be one of its own.
      T room;
      copyInto(room, value);
      held_.push_back(std::move(room));
    }
    ++live_;
  }
  void push_back(T&& value) {
    if (live_ < held_.size()) {
      held_[live_] = std::move(value);
    } else {
      held_.push_back(std::move(value));
    }
    ++live_;
  }
  // Forgets the newest V-blank; the list must hold one.
  void pop_back() { --live_; }
  // Counts `count` V-blanks from the first (new ones empty); a list that let V-blanks go only grows
  // or keeps them.
  void resize(size_t count) {
    const size_t wanted = count > dropped_ ? count - dropped_ : 0;
    for (size_t i = live_; i < wanted && i < held_.size(); ++i) held_[i] = T{};
    if (wanted > held_.size()) held_.resize(wanted);
    live_ = wanted;
  }

  // Lets all but the newest `count` V-blanks go (at least the newest is kept).
  void keepNewest(size_t count) {
    if (count == 0) count = 1;
    if (live_ <= count) return;
    const size_t letGo = live_ - count;
    const auto first = held_.begin();
    std::rotate(first, first + static_cast<std::ptrdiff_t>(letGo),
                first + static_cast<std::ptrdiff_t>(live_));
    live_ = count;
    dropped_ += letGo;
  }

  // The V-blanks held, oldest first.
  typename std::vector<T>::const_iterator begin() const { return held_.begin(); }
  typename std::vector<T>::const_iterator end() const {
    return held_.begin() + static_cast<std::ptrdiff_t>(live_);
  }

 private:
  // A value that is itself a list (a V-blank's sprite calls) gets room for twice its length, so
  // that the V-blanks to come, of about its length, fit in the room of those let go.
  static void copyInto(T& room, const T& value) {
    if constexpr (requires { room.reserve(value.size()); }) {
      if (room.capacity() < value.size()) room.reserve(2 * value.size());
    }
    room = value;
  }

  // The V-blanks held, oldest first, then the values let go kept for their room.
  std::vector<T> held_;
  size_t live_ = 0;
  size_t dropped_ = 0;
};

}  // namespace sim
