/*
 * Converts player records to JSON and back, and date-times to text and back. The table kFields
 * ties each JSON name to a member of the record through a member pointer, and both readers and
 * ToFields walk it, so a new struct member is neither read nor written until it has a row there.
 * Reading is strict in Parse and tolerant in ParsePeer, while writing goes from ToFields through
 * FieldValue into ordered JSON. Date text is tried with slashes first and then with dashes, by
 * small scanners that share one position in the text. Nothing is kept between calls.
 */
#include "src/backend/services/VelmoraDefine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/JsonText.h"
#include "src/core/gameutil/Calendar.h"

namespace VelmoraDefine {

const char* LoginTypeName(LoginType t) {
  switch (t) {
    case LoginType::Device: return "Device";
    case LoginType::Facebook: return "Facebook";
    case LoginType::Apple: return "Apple";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

const char* RankTypeName(RankType t) {
  switch (t) {
    case RankType::Global: return "Global";
    case RankType::Local: return "Local";
    case RankType::Team: return "Team";
    case RankType::TeamLocal: return "TeamLocal";
  }
  return "Unknown";
}

namespace {

// The shortest decimal text that reads back as the same float ("0.1", not 0.100000001...), as a
// JSON number.
nlohmann::ordered_json FloatJson(float v) {
  if (!std::isfinite(v)) return 0;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // The buffer is not zero-terminated, so `end` marks where the digits stop. Reading them back as
  // a double turns 0.1f into 0.1, while widening the float directly would print as
  // 0.10000000149011612.
  if (ec != std::errc()) return static_cast<double>(v);
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

// Reads digits at `p`; false when there are none.
bool Digits(std::string_view s, size_t& p, int& out, size_t maxLen) {
  // At most maxLen digits are taken, which keeps `v` far from overflow with the limits of 2 and 4
  // used here. A longer run is left for the next step to refuse: a year of "12345" reads as 1234
  // and leaves `p` on the 5.
  size_t start = p;
  int v = 0;
  while (p < s.size() && p - start < maxLen && s[p] >= '0' && s[p] <= '9') v = v * 10 + (s[p++] - '0');
  out = v;
  return p > start;
}
// `p` moves only on a match, so a caller can try another character at the same place, as
// ParseSortable does with 'T' and then a blank.
bool Eat(std::string_view s, size_t& p, char c) {
  if (p < s.size() && s[p] == c) {
    ++p;
    return true;
  }
  return false;
}
void Blanks(std::string_view s, size_t& p) {
  while (p < s.size() && s[p] == ' ') ++p;
}

// The month is checked before DaysInMonth is called with it, and the short-circuit keeps that
// order. February 29 passes only in a leap year, and a leap second (60) is refused.
bool Valid(int y, int mo, int d, int h, int mi, int se) {
  return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= GameUtil::DaysInMonth(y, mo) && h >= 0 &&
         h <= 23 && mi >= 0 && mi <= 59 && se >= 0 && se <= 59;
}

// "M/d/yyyy", optionally followed by "h:mm[:ss]" and an AM or PM designator.
std::optional<engine::DateTime> ParseEn(std::string_view s) {
  size_t p = 0;
  int mo, d, y, h = 0, mi = 0, se = 0;
  Blanks(s, p);
  if (!Digits(s, p, mo, 2) || !Eat(s, p, '/') || !Digits(s, p, d, 2) || !Eat(s, p, '/') || !Digits(s, p, y, 4))
    return std::nullopt;
  Blanks(s, p);
  if (p < s.size()) {
    if (!Digits(s, p, h, 2) || !Eat(s, p, ':') || !Digits(s, p, mi, 2)) return std::nullopt;
    // Seconds may be left out, but a colon with no digits after it refuses the whole text.
    if (Eat(s, p, ':') && !Digits(s, p, se, 2)) return std::nullopt;
    Blanks(s, p);
    if (p < s.size()) {
      std::string_view tt = s.substr(p);
      while (!tt.empty() && tt.back() == ' ') tt.remove_suffix(1);
      bool pm = tt == "PM" || tt == "pm";
      bool am = tt == "AM" || tt == "am";
      if (!pm && !am) return std::nullopt;
      // With a designator the hour must be on the 12-hour clock, so "14:05 PM" is refused. Without
      // one, the hour is taken as 0 to 23 and checked by Valid.
      if (h < 1 || h > 12) return std::nullopt;
      // The remainder maps 12 to 0 before the half-day is added: 12 AM gives 0, 12 PM gives 12 and
      // 2 PM gives 14.
      h = h % 12 + (pm ? 12 : 0);
      p = s.size();
    }
  }
  if (!Valid(y, mo, d, h, mi, se)) return std::nullopt;
  return GameUtil::MakeDate(y, mo, d, h, mi, se);
}

// "yyyy-MM-dd", optionally followed by " HH:mm:ss" or "THH:mm:ss".
std::optional<engine::DateTime> ParseSortable(std::string_view s) {
  size_t p = 0;
  int y, mo, d, h = 0, mi = 0, se = 0;
  Blanks(s, p);
  if (!Digits(s, p, y, 4) || !Eat(s, p, '-') || !Digits(s, p, mo, 2) || !Eat(s, p, '-') || !Digits(s, p, d, 2))
    return std::nullopt;
  if (p < s.size()) {
    if (!Eat(s, p, 'T') && !Eat(s, p, ' ')) return std::nullopt;
    if (!Digits(s, p, h, 2) || !Eat(s, p, ':') || !Digits(s, p, mi, 2) || !Eat(s, p, ':') || !Digits(s, p, se, 2))
      return std::nullopt;
    Blanks(s, p);
    // Nothing but blanks may follow the seconds, so a zone mark or a fraction, as in
    // "2026-12-25T14:05:09Z", makes the text unreadable here.
    if (p != s.size()) return std::nullopt;
  }
  if (!Valid(y, mo, d, h, mi, se)) return std::nullopt;
  return GameUtil::MakeDate(y, mo, d, h, mi, se);
}

enum class Kind { Int, Float, Str };
// Exactly one of the three member pointers is set, the one that `kind` names. The loops below
// dereference it by `kind` without a null check, so rows should be built with I, F or S.
struct FieldDef {
  const char* name;
  Kind kind;
  int32_t VelmoraData::*i = nullptr;
  float VelmoraData::*f = nullptr;
  std::string VelmoraData::*s = nullptr;
};
constexpr FieldDef I(const char* n, int32_t VelmoraData::*m) { return FieldDef{n, Kind::Int, m, nullptr, nullptr}; }
constexpr FieldDef F(const char* n, float VelmoraData::*m) { return FieldDef{n, Kind::Float, nullptr, m, nullptr}; }
constexpr FieldDef S(const char* n, std::string VelmoraData::*m) { return FieldDef{n, Kind::Str, nullptr, nullptr, m}; }

// The record's fields in declaration order.
const FieldDef kFields[] = {
    I("PortraitId", &VelmoraData::PortraitId),
    S("Name", &VelmoraData::Name),
    S("FbId", &VelmoraData::FbId),
    I("CurLevel", &VelmoraData::CurLevel),
    I("Star", &VelmoraData::Star),
    I("BoxStar", &VelmoraData::BoxStar),
    I("Coin", &VelmoraData::Coin),
    I("PreProp1", &VelmoraData::PreProp1),
    I("PreProp2", &VelmoraData::PreProp2),
    I("Prop1", &VelmoraData::Prop1),
    I("Prop2", &VelmoraData::Prop2),
    I("Prop3", &VelmoraData::Prop3),
    I("Prop4", &VelmoraData::Prop4),
    F("InfinityLife", &VelmoraData::InfinityLife),
    I("LvChestClaim", &VelmoraData::LvChestClaim),
    I("CollectActivityState", &VelmoraData::CollectActivityState),
    I("CollectActivityIdx", &VelmoraData::CollectActivityIdx),
    I("CollectStage", &VelmoraData::CollectStage),
    I("CollectPro", &VelmoraData::CollectPro),
    S("CollectEndTime", &VelmoraData::CollectEndTime),
    I("CollectEntityTmp", &VelmoraData::CollectEntityTmp),
    I("CrownLv", &VelmoraData::CrownLv),
    S("GoldPortrait", &VelmoraData::GoldPortrait),
    I("RoundCompCnt", &VelmoraData::RoundCompCnt),
    I("weeklyHelps", &VelmoraData::weeklyHelps),
    I("CupCnt", &VelmoraData::CupCnt),
    I("BattleCnt", &VelmoraData::BattleCnt),
    I("TeamTreasureCnt", &VelmoraData::TeamTreasureCnt),
    I("SkyRaceCnt", &VelmoraData::SkyRaceCnt),
    S("SkyRaceTime", &VelmoraData::SkyRaceTime),
    S("TeamId", &VelmoraData::TeamId),
    S("TeamName", &VelmoraData::TeamName),
    I("SpaceMissionCnt", &VelmoraData::SpaceMissionCnt),
    S("SpaceMissionTime", &VelmoraData::SpaceMissionTime),
    I("FrameId", &VelmoraData::FrameId),
};

}  // namespace

nlohmann::ordered_json FieldValue(const DataField& f) {
  return std::visit(
      [](const auto& x) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(x)>;
        // The branch is chosen at compile time for each alternative of DataField. The last one
        // takes whatever is not an int, float or string and writes it as date-time text.
        if constexpr (std::is_same_v<T, IntDataField>) return x.value;
        else if constexpr (std::is_same_v<T, FloatDataField>) return FloatJson(x.value);
        else if constexpr (std::is_same_v<T, StringDataField>) return x.value;
        else return VelmoraData::Dt2Str(x.value);
      },
      f);
}

std::string VelmoraData::Dt2Str(engine::DateTime t) {
  GameUtil::DateParts p = GameUtil::Parts(t);
  // Hours 0 and 12 both show as 12, and 13 shows as 1. Five past midnight therefore reads
  // "12:05:00 AM", which ParseEn turns back into hour 0.
  int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", p.month, p.day, p.year, h12, p.minute, p.second,
                p.hour < 12 ? "AM" : "PM");
  return buf;
}

engine::DateTime VelmoraData::Str2Dt(std::string_view text) {
  // The two forms never compete for a text, since one needs '/' after the first number and the
  // other '-'.
  if (auto t = ParseEn(text)) return *t;
  if (auto t = ParseSortable(text)) return *t;
  return GameUtil::MinDateTime();
}

VelmoraData VelmoraData::Parse(std::string_view text) {
  nlohmann::json j = engine::ParseJson(text);
  if (!j.is_object()) throw std::runtime_error("player data is not a JSON object");
  VelmoraData d;
  for (const FieldDef& f : kFields) {
    auto it = j.find(f.name);
    // A null counts as missing, and members of the JSON that have no row in the table are ignored.
    if (it == j.end() || it->is_null()) continue;
    switch (f.kind) {
      case Kind::Int:
        // Any JSON number is accepted for an int field, and a fraction is cut off: 3.7 becomes 3.
        // ParsePeer takes whole numbers only.
        if (!it->is_number()) throw std::runtime_error(std::string("member ") + f.name + " is not a number");
        d.*f.i = it->get<int32_t>();
        break;
      case Kind::Float:
        if (!it->is_number()) throw std::runtime_error(std::string("member ") + f.name + " is not a number");
        d.*f.f = it->get<float>();
        break;
      case Kind::Str:
        if (!it->is_string()) throw std::runtime_error(std::string("member ") + f.name + " is not a text");
        d.*f.s = it->get<std::string>();
        break;
    }
  }
  return d;
}

VelmoraData VelmoraData::ParsePeer(std::string_view text, std::vector<std::string>* dropped) {
  nlohmann::json j = engine::ParseJson(text);
  if (!j.is_object()) throw std::runtime_error("player data is not a JSON object");
  VelmoraData d;
  for (const FieldDef& f : kFields) {
    auto it = j.find(f.name);
    if (it == j.end() || it->is_null()) continue;
    bool ok = false;
    switch (f.kind) {
      case Kind::Int:
        if (it->is_number_integer()) {
          // The library stores non-negative integers as unsigned, so those are compared as
          // uint64_t; as int64_t a huge value could turn negative and seem to fit. For example,
          // 3000000000 exceeds 2147483647 and is dropped, while -5 takes the signed branch and
          // fits.
          const bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t{INT32_MAX}
                                                     : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
          if (fits) d.*f.i = static_cast<int32_t>(it->get<int64_t>()), ok = true;
        }
        break;
      case Kind::Float:
        // The bound lies just under the largest float, about 3.4e38, so narrowing an accepted
        // double cannot give infinity.
        if (it->is_number() && std::isfinite(it->get<double>()) && std::abs(it->get<double>()) <= 3.0e38)
          d.*f.f = it->get<float>(), ok = true;
        break;
      case Kind::Str:
        if (it->is_string()) d.*f.s = it->get<std::string>(), ok = true;
        break;
    }
    // Only members that were present and refused are named; missing and null ones were passed over
    // above.
    if (!ok && dropped) dropped->push_back(f.name);
  }
  return d;
}

std::vector<DataField> VelmoraData::ToFields() const {
  std::vector<DataField> out;
  out.reserve(std::size(kFields));
  for (const FieldDef& f : kFields) {
    switch (f.kind) {
      case Kind::Int: out.push_back(IntDataField{f.name, this->*f.i}); break;
      case Kind::Float: out.push_back(FloatDataField{f.name, this->*f.f}); break;
      case Kind::Str: out.push_back(StringDataField{f.name, this->*f.s}); break;
    }
  }
  return out;
}

nlohmann::ordered_json VelmoraData::ToJson() const {
  // The ordered type keeps the order of insertion, so the output follows kFields; the plain json
  // type would sort the names.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const DataField& f : ToFields()) j[FieldName(f)] = FieldValue(f);
  return j;
}

}  // namespace VelmoraDefine
