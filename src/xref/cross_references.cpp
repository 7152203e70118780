#include "xref/cross_references.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <string>

namespace vorndis {
namespace {

struct KindTitle {
  ReferenceKind kind;
  std::string_view title;
};
constexpr std::array<KindTitle, 4> kKindTitles{{
    {ReferenceKind::callOrJump, "jump/call"},
    {ReferenceKind::branch, "branch"},
    {ReferenceKind::readOrWrite, "read/write"},
    {ReferenceKind::immediate, "immediate"},
}};

// The referring line as the reader finds it: its label, or its address as
// 16' and at least two hex digits.
void AppendLineText(std::string& out, std::uint16_t from, const std::vector<UserName>& labelLines) {
  const auto found = std::lower_bound(labelLines.begin(), labelLines.end(), from,
                                      [](const UserName& label, std::uint16_t value) { return label.address < value; });
  if (found != labelLines.end() && found->address == from) {
    out.append(found->name.view());
    return;
  }
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  out.append("16'");
  int shift = from > 0xFFF ? 12 : from > 0xFF ? 8 : 4;
  for (; shift >= 0; shift -= 4) out += kDigits[(from >> shift) & 0xFU];
}

// The references of one name, by kind and then by the referring line.
struct KindAndLine {
  ReferenceKind kind;
  std::uint16_t from;
  bool operator<(const KindAndLine& other) const { return kind != other.kind ? kind < other.kind : from < other.from; }
  bool operator==(const KindAndLine& other) const { return kind == other.kind && from == other.from; }
};

// The comment for the references of one name (nothing when there are none),
// appended to `out`; `lines` is scratch.
void AppendComment(std::string& out, std::vector<KindAndLine>& lines, const std::vector<UserName>& labelLines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::size_t shown = 0;
  std::size_t rest = 0;
  auto line = lines.begin();
  for (const KindTitle& kind : kKindTitles) {
    bool first = true;
    for (; line != lines.end() && line->kind == kind.kind; ++line) {
      if (shown == kReferencesPerLine) {
        ++rest;
        continue;
      }
      if (first) out.append("; ").append(kind.title).append(": ");
      if (!first) out.append(", ");
      AppendLineText(out, line->from, labelLines);
      first = false;
      ++shown;
    }
  }
  if (rest > 0) out.append("; and ").append(std::to_string(rest)).append(" more");
}

// The references grouped by name: an open-addressing table of the first
// reference of each name (the name is read from it), each with the chain of
// its references: four bytes a slot, no allocation per name or reference.
class ReferencesByName {
 public:
  explicit ReferencesByName(const std::vector<Reference>& references)
      : references_(references), next_(references.size(), kNone) {
    std::size_t size = 1024;
    while (size < 2 * references.size()) size *= 2;
    slots_.assign(size, kNone);
    shift_ = 64 - std::countr_zero(size);
    for (std::size_t i = references.size(); i-- > 0;) {
      std::uint32_t& slot = FindSlot(references[i].name.view());
      next_[i] = slot;
      slot = static_cast<std::uint32_t>(i);
    }
  }

  // Gathers the references of `name` into `lines`; false when it has none.
  bool Gather(std::string_view name, std::vector<KindAndLine>& lines) {
    lines.clear();
    for (std::uint32_t i = FindSlot(name); i != kNone; i = next_[i]) {
      lines.push_back({references_[i].kind, references_[i].from});
    }
    return !lines.empty();
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFU;

  std::uint32_t& FindSlot(std::string_view name) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = (hash * 0x9E3779B97F4A7C15ULL) >> shift_;; i = (i + 1) & mask) {
      std::uint32_t& slot = slots_[i];
      if (slot == kNone || references_[slot].name.view() == name) return slot;
    }
  }

  const std::vector<Reference>& references_;
  std::vector<std::uint32_t> next_;
  std::vector<std::uint32_t> slots_;
  int shift_ = 0;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The name a label line or a definition defines ("NAME:", "NAME\t=\t...",
// "NAME:\t.BLK..."), after the listing's indent; empty for other lines.
std::string_view DefinedName(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && line[start] == '\t') ++start;
  if (start != 0 && start != 3) return {};
  if (start >= line.size() || !IsNameStart(line[start])) return {};
  std::size_t end = start;
  while (end < line.size() && IsNameCharacter(line[end])) ++end;
  const std::string_view rest = line.substr(end);
  if (rest == ":" || rest.starts_with(":\t.BLK") || rest.starts_with("\t=\t")) return line.substr(start, end - start);
  return {};
}

// Where the line from `begin` ends: at the first `lineEnd` (LF, or CR LF),
// or at the end of the text.
std::size_t LineEnd(std::string_view text, std::size_t begin, std::string_view lineEnd) {
  const char last = lineEnd.back();
  for (std::size_t at = begin;; ++at) {
    const void* found = std::memchr(text.data() + at, last, text.size() - at);
    if (found == nullptr) return text.size();
    at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (at - begin + 1 >= lineEnd.size() && text.substr(at + 1 - lineEnd.size(), lineEnd.size()) == lineEnd) {
      return at + 1 - lineEnd.size();
    }
  }
}

}  // namespace

std::string ReferenceComment(const std::vector<const Reference*>& references, const std::vector<UserName>& labelLines) {
  std::vector<KindAndLine> lines;
  lines.reserve(references.size());
  for (const Reference* reference : references) lines.push_back({reference->kind, reference->from});
  std::string comment;
  AppendComment(comment, lines, labelLines);
  return comment;
}

std::string AddCrossReferences(std::string_view text, std::string_view lineEnd,
                               const std::vector<Reference>& references, const std::vector<UserName>& labelLines) {
  ReferencesByName byName(references);
  std::vector<UserName> labels = labelLines;
  std::sort(labels.begin(), labels.end(), [](const UserName& a, const UserName& b) { return a.address < b.address; });
  std::vector<KindAndLine> lines;
  std::string out;
  // A comment names at most eight lines of up to 20 characters each.
  out.reserve(text.size() + references.size() * 16);
  // The text goes over in runs: only a label line or a definition (a line
  // that starts with a letter or with the listing's three TABs) breaks one.
  std::size_t copied = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = LineEnd(text, begin, lineEnd);
    const char first = text[begin];
    if (first != '\t' || text.substr(begin, 3) == "\t\t\t") {
      const std::string_view name = DefinedName(text.substr(begin, end - begin));
      if (!name.empty() && byName.Gather(name, lines)) {
        out.append(text.substr(copied, end - copied));
        copied = end;
        out += '\t';
        AppendComment(out, lines, labels);
      }
    }
    if (end == text.size()) break;
    begin = end + lineEnd.size();
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace vorndis
