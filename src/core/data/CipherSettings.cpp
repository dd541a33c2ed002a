/*
 * Turns the settings JSON into a CipherSettings value. LoadFile reads the whole file and hands its
 * text to Parse, which checks the document, then the filler, then the IV rule, and stops at the
 * first problem. Either a complete value comes back or none, with a fixed reason text.
 */
#include "src/core/data/CipherSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonText.h"

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Callers may pass no error pointer, so every failure branch goes through this null check.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

std::optional<CipherSettings> CipherSettings::Parse(std::string_view jsonText, std::string* error) {
  // Parse without exceptions: a parse error message would quote the text around the fault.
  nlohmann::json doc = engine::ParseJson(jsonText, /*allowExceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    SetError(error, "not a JSON object");
    return std::nullopt;
  }
  CipherSettings s;
  auto filler = doc.find("key_filler_hex");
  // The length check comes before the digit loop because that loop indexes up to hex[31] without a
  // bounds check of its own.
  if (filler == doc.end() || !filler->is_string() || filler->get_ref<const std::string&>().size() != 32) {
    SetError(error, "key_filler_hex must be a text of 32 hex digits");
    return std::nullopt;
  }
  const std::string& hex = filler->get_ref<const std::string&>();
  for (size_t i = 0; i < 16; ++i) {
    const int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      SetError(error, "key_filler_hex must be a text of 32 hex digits");
      return std::nullopt;
    }
    // Two digits make one byte, high digit first: "1f" gives 1 * 16 + 15 = 31.
    s.keyFiller[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  auto rule = doc.find("iv_rule");
  const std::string ruleText = (rule != doc.end() && rule->is_string()) ? rule->get<std::string>() : std::string();
  if (ruleText == "digest")
    s.ivRule = IvRule::Digest;
  else if (ruleText == "reversed_digest")
    s.ivRule = IvRule::ReversedDigest;
  else if (ruleText == "digest_xor_filler")
    s.ivRule = IvRule::DigestXorFiller;
  else {
    SetError(error, "iv_rule must be digest, reversed_digest or digest_xor_filler");
    return std::nullopt;
  }
  return s;
}

std::optional<CipherSettings> CipherSettings::LoadFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "file missing or unreadable");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}
