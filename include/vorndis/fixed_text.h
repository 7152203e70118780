// A text with a fixed capacity, held in place: assigning or appending beyond
// the capacity cuts the text to it, and nothing is allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace vorndis {

template <std::size_t Capacity>
class FixedText {
 public:
  FixedText() = default;
  FixedText(std::string_view text) { assign(text); }  // NOLINT: texts convert freely
  FixedText(const char* text) { assign(text); }       // NOLINT
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  FixedText& operator=(const char* text) {
    assign(text);
    return *this;
  }

  void assign(std::string_view text) {
    size_ = 0;
    append(text);
  }
  void assign(std::size_t count, char c) {
    size_ = 0;
    while (count-- > 0) push_back(c);
  }
  void append(std::string_view text) {
    const std::size_t count = text.size() < Capacity - size_ ? text.size() : Capacity - size_;
    if (count != 0) std::memcpy(data_.data() + size_, text.data(), count);
    size_ += count;
  }
  void push_back(char c) {
    if (size_ < Capacity) data_[size_++] = c;
  }
  FixedText& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  FixedText& operator+=(char c) {
    push_back(c);
    return *this;
  }
  void clear() { size_ = 0; }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const char* data() const { return data_.data(); }
  char back() const { return data_[size_ - 1]; }
  char operator[](std::size_t i) const { return data_[i]; }
  std::string_view view() const { return {data_.data(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  operator std::string() const { return std::string(view()); }  // NOLINT

  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const FixedText& a, const char* b) { return a.view() == std::string_view(b); }
  friend std::ostream& operator<<(std::ostream& out, const FixedText& text) { return out << text.view(); }

 private:
  std::array<char, Capacity> data_{};
  std::size_t size_ = 0;
};

}  // namespace vorndis
