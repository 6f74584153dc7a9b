// A short text held in the object itself: at most 159 bytes, like the 160-byte C buffers the
// program's texts are printed into. What a picture composes from several pieces (a value between
// arrows, a slot's name, a date, a format filled in, a pair of key names) is built in one of
// these on the stack, so that drawing it never takes the heap. What passes the limit is cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

class ShortText {
 public:
  static constexpr size_t kMax = 159;

  ShortText() = default;
  explicit ShortText(std::string_view text) { append(text); }

  // The text, cut at the limit.
  ShortText& append(std::string_view text) {
    const size_t n = text.size() < kMax - size_ ? text.size() : kMax - size_;
    text.copy(bytes_.data() + size_, n);
    size_ += n;
    return *this;
  }
  ShortText& append(char c) { return append(std::string_view(&c, 1)); }
  // The number in decimal, as "%lld" prints it.
  ShortText& appendNumber(long long number) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", number);
    return append(std::string_view(digits, n > 0 ? size_t(n) : 0));
  }
  // Keeps the first `count` bytes.
  void cut(size_t count) {
    if (count < size_) size_ = count;
  }

  std::string_view view() const { return {bytes_.data(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT: a text wherever one is read
  std::string str() const { return std::string(view()); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& text) {
    return out << text.view();
  }

 private:
  std::array<char, kMax> bytes_{};
  size_t size_ = 0;
};
