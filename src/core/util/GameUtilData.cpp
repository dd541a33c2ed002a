/*
 * Independent helpers that keep no state between calls: a character filter working on whole UTF-8
 * code points, resource loading with a platform folder tried first, MD5 as hex text, folding of
 * text into an integer, and a sorted walk over template files. Failures come back as values or log
 * lines: the filter reports through a flag, the loaders return an empty optional, and the walk
 * logs a missing folder and goes on or stops.
 */
#include "src/core/util/GameUtilData.h"

#include <algorithm>
#include <charconv>

#include "src/core/data/Md5.h"
#include "src/core/data/PackagedResources.h"

namespace GameUtil {

const std::u32string kAllowedSetA = U"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";
// Built from kAllowedSetA, so it must stay below it: constants in one source file are initialised
// in order of definition.
const std::u32string kAllowedSetB = kAllowedSetA + U"\u00B7~!@#$%^&*()-_=+;:'\"\\|,<.>/?";

namespace {
// Next code point of UTF-8 text; -1 for a malformed byte (which is then skipped alone).
long NextCodePoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid lead.
  // The caller must pass i below s.size().
  size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return -1;
  }
  // Keeps the lead byte's payload bits, and each further byte adds six: C2 B7 gives 2, then (2 <<
  // 6) | 0x37 = 0xB7, the middle dot.
  long cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the bytes after it are decoded afresh: in E4 41 42 the
      // E4 is dropped while A and B survive.
      ++i;
      return -1;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}
}  // namespace

std::string StripDisallowedChars(std::string_view text, bool& allAllowed, bool useSetB) {
  allAllowed = true;
  const std::u32string& set = useSetB ? kAllowedSetB : kAllowedSetA;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const long cp = NextCodePoint(text, i);
    if (cp >= 0 && set.find(static_cast<char32_t>(cp)) != std::u32string::npos) {
      // Copies the original bytes of the character, so nothing is re-encoded. With set A, "a\nb"
      // becomes "ab" and allAllowed turns false; an empty text stays empty with allAllowed true.
      out.append(text.substr(start, i - start));
    } else {
      allAllowed = false;
    }
  }
  return out;
}

std::optional<Bytes> LoadPlatformResource(std::string_view folder, std::string_view name) {
  const std::string platformFolder = std::string(folder) + "/android";
  if (auto b = PackagedResources::LoadBytes(platformFolder + "/" + std::string(name))) return b;
  return PackagedResources::LoadBytes(std::string(folder) + "/" + std::string(name));
}

std::optional<std::string> LoadPlatformResourceText(std::string_view folder, std::string_view name) {
  auto b = LoadPlatformResource(folder, name);
  if (!b) return std::nullopt;
  return ToText(*b);
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) { return HexLower(Md5Of(bytes)); }
std::string Md5HexOfText(std::string_view text) { return HexLower(Md5Of(text)); }

std::int64_t FoldToInt64(std::string_view text) {
  const size_t n = text.size();
  std::uint8_t folded[8] = {};
  for (size_t i = 0; i < 8 && i < n; ++i) {
    std::uint8_t b = static_cast<std::uint8_t>(text[i]);
    // Each slot collects every eighth byte: in "ABCDEFGHI" the ninth byte joins the first, 0x41 ^
    // 0x49 = 0x08. Slots past the end of a short text stay 0.
    for (size_t j = i + 8; j < n; j += 8) b ^= static_cast<std::uint8_t>(text[j]);
    folded[i] = b;
  }
  std::uint64_t v = 0;
  // Shifting fixes the byte order whatever the host's is: "AB" gives 0x4241 = 16961, and an empty
  // text gives 0.
  for (size_t i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(folded[i]) << (8 * i);
  return static_cast<std::int64_t>(v);
}

void ForEachTemplateFile(const std::filesystem::path& root,
                         const std::function<void(const std::string&, const std::filesystem::path&)>& callback) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    Log::InfoFormat("目录{0}不存在", root.string());
    return;
  }
  std::vector<fs::path> subfolders;
  for (const auto& e : fs::directory_iterator(root, ec))
    if (e.is_directory(ec)) subfolders.push_back(e.path());
  // Directory iteration has no specified order, so sorting here and below makes the callback order
  // repeatable.
  std::sort(subfolders.begin(), subfolders.end());
  for (const fs::path& sub : subfolders) {
    const fs::path templates = sub / "templates";
    if (!fs::is_directory(templates, ec)) {
      Log::InfoFormat("目录{0}不存在", templates.string());
      continue;
    }
    std::vector<fs::path> files;
    // A failed step sets ec and ends the walk without throwing; files gathered until then are
    // still passed on. Collecting first also means that the callback does not run in the middle of
    // the iteration.
    for (auto it = fs::recursive_directory_iterator(templates, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) callback(sub.filename().string(), f);
  }
}

}  // namespace GameUtil
