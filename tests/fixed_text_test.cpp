// Texts with a fixed capacity and their block copies (vorndis/fixed_text.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "vorndis/fixed_text.h"
#include "vorndis/types.h"

namespace vorndis {
namespace {

// Appending texts of every length up to 20, of each kind, to texts of every
// length up to the capacity gives what a std::string cut to the capacity
// gives, and so does joining two blocks; the block copies write only behind
// the text.
TEST(FixedTextCopies, AppendsOfEveryLength) {
  const std::string source = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t before = 0; before <= FieldText::kCapacity; ++before) {
    for (std::size_t length = 0; length <= NameText::kCapacity; ++length) {
      const std::string prefix(before, '.');
      const std::string piece = source.substr(0, length);
      std::string expected = prefix + piece;
      expected.resize(std::min(expected.size(), FieldText::kCapacity));

      FieldText byView(prefix);
      byView += std::string_view(piece);
      EXPECT_EQ(byView.view(), expected) << before << " " << length;

      FieldText byBlock(prefix);
      byBlock += NameText(piece);
      EXPECT_EQ(byBlock.view(), expected) << before << " " << length;

      char first[FieldText::kCapacity]{};
      char second[NameText::kCapacity]{};
      prefix.copy(first, before);
      piece.copy(second, length);
      FieldText joined;
      joined.assign_joined(first, before, second, length);
      EXPECT_EQ(joined.view(), expected) << before << " " << length;

      if (length <= 8) {
        FieldText byShortText(prefix);
        byShortText += ShortText(piece.c_str());
        EXPECT_EQ(byShortText.view(), expected) << before << " " << length;
      }
      FieldText copy;
      copy = byBlock;
      EXPECT_EQ(copy.view(), expected);
    }
  }
}

}  // namespace
}  // namespace vorndis
