// The text waiting to be written to the output file: one block that grows
// only when a single text does not fit, appended to without allocation.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "vorndis/fixed_text.h"

namespace vorndis {

class OutputBuffer {
 public:
  void append(std::string_view text) {
    if (size_ + text.size() > capacity_) Grow(size_ + text.size());
    CopyText(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  void push_back(char c) {
    if (size_ + 1 > capacity_) Grow(size_ + 1);
    data_[size_++] = c;
  }
  // Room for `count` characters at the end, to be filled and then committed.
  char* Reserve(std::size_t count) {
    if (size_ + count > capacity_) Grow(size_ + count);
    return data_.get() + size_;
  }
  void Commit(std::size_t count) { size_ += count; }
  void resize(std::size_t size) { size_ = size < size_ ? size : size_; }  // only ever shortens
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  void Grow(std::size_t needed) {
    std::size_t capacity = capacity_ == 0 ? kInitialCapacity : capacity_ * 2;
    while (capacity < needed) capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  static constexpr std::size_t kInitialCapacity = std::size_t{1} << 15;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace vorndis
