// One value per V-blank of a recorded Screen (its sprite calls, the lives screen's hero, the
// attract page's scroll...), indexed from the screen's first V-blank. A screen left open for a long
// time lets its older V-blanks go (`keepNewest`) once no reader can ask for them: the list still
// counts every V-blank it was given, holds only the newest, and reads a V-blank let go as an empty
// value.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace sim {

template <typename T>
class VblankList {
 public:
  VblankList() = default;
  VblankList(std::initializer_list<T> values) : held_(values) {}
  VblankList(std::vector<T> values) : held_(std::move(values)) {}  // NOLINT: a list of them

  // Every V-blank given, also those let go.
  size_t size() const { return dropped_ + held_.size(); }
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
  const T& back() const { return held_.back(); }
  T& back() { return held_.back(); }

  void push_back(const T& value) { held_.push_back(value); }
  void push_back(T&& value) { held_.push_back(std::move(value)); }
  // Forgets the newest V-blank; the list must hold one.
  void pop_back() { held_.pop_back(); }
  // Counts `count` V-blanks from the first; a list that let V-blanks go only grows or keeps them.
  void resize(size_t count) { held_.resize(count > dropped_ ? count - dropped_ : 0); }

  // Lets all but the newest `count` V-blanks go (at least the newest is kept).
  void keepNewest(size_t count) {
    if (count == 0) count = 1;
    if (held_.size() <= count) return;
    const size_t letGo = held_.size() - count;
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(letGo));
    dropped_ += letGo;
  }

  // The V-blanks held, oldest first.
  typename std::vector<T>::const_iterator begin() const { return held_.begin(); }
  typename std::vector<T>::const_iterator end() const { return held_.end(); }

 private:
  std::vector<T> held_;
  size_t dropped_ = 0;
};

}  // namespace sim
