#include "xref/cross_references.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "formats/record_lines.h"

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

std::string AddressText(std::uint16_t address) { return records::HexNumber(address); }

// The referring line as the reader finds it: its label, or its address.
std::string LineText(std::uint16_t from, const std::vector<UserName>& labelLines) {
  const auto found = std::lower_bound(labelLines.begin(), labelLines.end(), from,
                                      [](const UserName& label, std::uint16_t value) { return label.address < value; });
  if (found != labelLines.end() && found->address == from) return std::string(found->name.view());
  return AddressText(from);
}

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

}  // namespace

std::string ReferenceComment(const std::vector<const Reference*>& references, const std::vector<UserName>& labelLines) {
  std::string comment;
  std::size_t shown = 0;
  std::size_t rest = 0;
  for (const KindTitle& kind : kKindTitles) {
    std::vector<std::uint16_t> lines;
    for (const Reference* reference : references) {
      if (reference->kind == kind.kind) lines.push_back(reference->from);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (lines.empty()) continue;
    std::string part;
    for (const std::uint16_t from : lines) {
      if (shown == kReferencesPerLine) {
        ++rest;
        continue;
      }
      part += (part.empty() ? "" : ", ") + LineText(from, labelLines);
      ++shown;
    }
    if (!part.empty()) comment += "; " + std::string(kind.title) + ": " + part;
  }
  if (rest > 0) comment += "; and " + std::to_string(rest) + " more";
  return comment;
}

std::string AddCrossReferences(std::string_view text, std::string_view lineEnd,
                               const std::vector<Reference>& references, const std::vector<UserName>& labelLines) {
  std::map<std::string_view, std::vector<const Reference*>> byName;
  for (const Reference& reference : references) byName[reference.name.view()].push_back(&reference);
  std::vector<UserName> labels = labelLines;
  std::sort(labels.begin(), labels.end(), [](const UserName& a, const UserName& b) { return a.address < b.address; });
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  while (!text.empty()) {
    const std::size_t end = text.find(lineEnd);
    const std::string_view line = text.substr(0, end);
    out.append(line);
    const std::string_view name = DefinedName(line);
    const auto found = name.empty() ? byName.end() : byName.find(name);
    if (found != byName.end()) {
      const std::string comment = ReferenceComment(found->second, labels);
      if (!comment.empty()) out.append("\t").append(comment);
    }
    if (end == std::string_view::npos) break;
    out.append(lineEnd);
    text.remove_prefix(end + lineEnd.size());
  }
  return out;
}

}  // namespace vorndis
