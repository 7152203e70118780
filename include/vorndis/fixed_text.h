// A text with a fixed capacity, held in place: assigning or appending beyond
// the capacity cuts the text to it, and nothing is allocated.
//
// The storage runs kSlack characters past the capacity, so that a short text
// can be copied in as one block of fixed length, without a call and without
// a branch on its length; what lies past the text's size is never read as
// text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace vorndis {

inline constexpr std::size_t kTextSlack = 64;

// Copies `count` characters, at least one Word and at most two, as two
// overlapping moves of a Word: the first and the last sizeof(Word).
template <typename Word>
void CopyOverlapping(char* to, const char* from, std::size_t count) {
  Word head{};
  Word tail{};
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
}

// Copies a short text of `count` characters (at most 16) from `from` to
// `to`, reading nothing past the text: overlapping moves of 8, 4 or 1
// characters instead of a call.
inline void CopyShortText(char* to, const char* from, std::size_t count) {
  if (count >= 8) {
    CopyOverlapping<std::uint64_t>(to, from, count);
  } else if (count >= 4) {
    CopyOverlapping<std::uint32_t>(to, from, count);
  } else if (count != 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

// Copies a text of any length: short ones as above, long ones by memcpy.
inline void CopyText(char* to, const char* from, std::size_t count) {
  if (count <= 16) {
    CopyShortText(to, from, count);
  } else {
    std::memcpy(to, from, count);
  }
}

// A constant text of at most 8 characters, padded so that it is copied as
// one block: the entries of the name tables.
struct ShortText {
  char text[8]{};
  std::uint8_t size = 0;

  constexpr ShortText() = default;
  constexpr ShortText(const char* literal) {  // NOLINT: tables are written as literals
    while (literal[size] != 0 && size < sizeof text) {
      text[size] = literal[size];
      ++size;
    }
  }
  constexpr std::string_view view() const { return {text, size}; }
  constexpr bool empty() const { return size == 0; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  friend constexpr bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
};

template <std::size_t Capacity>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  FixedText() = default;
  // A copy takes the text's capacity, not the slack behind it.
  FixedText(const FixedText& other) : size_(other.size_) { std::memcpy(data_.data(), other.data_.data(), Capacity); }
  FixedText& operator=(const FixedText& other) {
    if (this != &other) std::memcpy(data_.data(), other.data_.data(), Capacity);
    size_ = other.size_;
    return *this;
  }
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
  FixedText& operator=(const ShortText& text) {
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
    char* end = data_.data() + size_;
    if (text.size() <= Capacity - size_) [[likely]] {
      // A literal's length is known here once this is inlined: the copy is a move or two.
      CopyText(end, text.data(), text.size());
      size_ += text.size();
    } else {
      std::memcpy(end, text.data(), Capacity - size_);
      size_ = Capacity;
    }
  }
  void assign(const char* text) { assign(std::string_view(text)); }
  void append(const char* text) { append(std::string_view(text)); }
  void assign(const ShortText& text) {
    size_ = 0;
    append(text);
  }
  void append(const ShortText& text) {
    std::memcpy(data_.data() + size_, text.text, sizeof text.text);
    size_ += text.size < Capacity - size_ ? text.size : Capacity - size_;
  }
  // Another fixed text comes in as one block of its whole storage.
  template <std::size_t Other>
  void append(const FixedText<Other>& text) {
    static_assert(Other <= kTextSlack, "the block must fit into the slack");
    std::memcpy(data_.data() + size_, text.data(), Other);
    size_ += text.size() < Capacity - size_ ? text.size() : Capacity - size_;
  }
  // The first `count` characters of a block, copied as the whole block.
  template <std::size_t Size>
  void assign_block(const char (&block)[Size], std::size_t count) {
    static_assert(Size <= Capacity + kTextSlack, "the block must fit into the storage");
    std::memcpy(data_.data(), block, Size);
    size_ = count < Capacity ? count : Capacity;
  }
  // The first `firstCount` characters of one block followed by the first
  // `secondCount` of another, each copied as its whole block; `firstCount`
  // is at most the first block's size.
  template <std::size_t FirstSize, std::size_t SecondSize>
  void assign_joined(const char (&first)[FirstSize], std::size_t firstCount, const char (&second)[SecondSize],
                     std::size_t secondCount) {
    static_assert(FirstSize + SecondSize <= Capacity + kTextSlack, "the blocks must fit into the storage");
    std::memcpy(data_.data(), first, FirstSize);
    std::memcpy(data_.data() + firstCount, second, SecondSize);
    const std::size_t count = firstCount + secondCount;
    size_ = count < Capacity ? count : Capacity;
  }
  void push_back(char c) {
    if (size_ < Capacity) data_[size_++] = c;
  }
  FixedText& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  template <std::size_t Other>
  FixedText& operator+=(const FixedText<Other>& text) {
    append(text);
    return *this;
  }
  FixedText& operator+=(const char* text) {
    append(std::string_view(text));
    return *this;
  }
  FixedText& operator+=(const ShortText& text) {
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
  // The text, followed by at least Capacity + kTextSlack - size() readable
  // characters.
  const char* data() const { return data_.data(); }
  char back() const { return data_[size_ - 1]; }
  char operator[](std::size_t i) const { return data_[i]; }
  std::string_view view() const { return {data_.data(), size_}; }
  operator std::string_view() const { return view(); }          // NOLINT
  operator std::string() const { return std::string(view()); }  // NOLINT

  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const FixedText& a, const char* b) { return a.view() == std::string_view(b); }
  friend std::ostream& operator<<(std::ostream& out, const FixedText& text) { return out << text.view(); }

 private:
  std::array<char, Capacity + kTextSlack> data_{};
  std::size_t size_ = 0;
};

}  // namespace vorndis
