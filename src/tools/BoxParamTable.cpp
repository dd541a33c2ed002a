/*
 * Answers lookups by box type number from one table that is built on first use and then stays
 * unchanged. The editors' field definitions are entered per kind, and the plain default lists are
 * derived from them, so the two cannot drift apart. Clamp stands apart from the table and works on
 * whatever range it is handed.
 */
#include "src/tools/BoxParamTable.h"

#include <algorithm>
#include <array>

#include "src/levels/LevelRecords.h"

namespace BoxParamTable {
namespace {

using levels::BoxType;

BoxParamDef In(const char* label, int32_t def, int32_t min) {
  return {label, MapEditorParamUIType::Input, def, std::make_pair(min, kMax)};
}
BoxParamDef Check(const char* label) { return {label, MapEditorParamUIType::CheckBox, 0, std::nullopt}; }

struct Table {
  std::array<std::vector<BoxParamDef>, levels::kBoxTypeCount> defs;
  std::array<std::vector<int32_t>, levels::kBoxTypeCount> defaults;
  Table() {
    auto set = [&](BoxType t, std::vector<BoxParamDef> d) { defs[static_cast<int>(t)] = std::move(d); };
    set(BoxType::NormalBox, {In("层数", 0, 0)});
    set(BoxType::LockBox, {In("层数", 0, 0), In("回合数", 1, 1)});
    set(BoxType::SingleBox, {In("数量", 1, 1)});
    set(BoxType::SingleBox2, {In("数量", 1, 1)});
    set(BoxType::RoundBox, {In("层数", 0, 0), In("回合数", 1, 1)});
    set(BoxType::ClosedBox, {});
    set(BoxType::SwitchBox, {In("层数", 0, 0), In("切换秒数", 5, 1), Check("初始状态")});
    set(BoxType::ScrollBox, {In("层数", 0, 0), Check("向右"), In("额外", 2, 1)});
    set(BoxType::MoveBox, {In("层数", 0, 0), Check("向右"), In("额外", 2, 1)});
    set(BoxType::DropBox, {In("层数", 0, 0)});
    // Runs after all the set calls, since it copies from their result; SwitchBox, for example,
    // yields {0, 5, 0}.
    for (size_t i = 0; i < defs.size(); ++i)
      for (const BoxParamDef& d : defs[i]) defaults[i].push_back(d.Default);
  }
};

const Table& TheTable() {
  static const Table table;  // constant data, built once
  return table;
}

}  // namespace

const std::vector<BoxParamDef>& Defs(int32_t boxType) {
  static const std::vector<BoxParamDef> none;
  if (boxType < 0 || boxType >= levels::kBoxTypeCount) return none;
  return TheTable().defs[boxType];
}

const std::vector<int32_t>* Defaults(int32_t boxType) {
  if (boxType < 0 || boxType >= levels::kBoxTypeCount) return nullptr;
  const std::vector<int32_t>& d = TheTable().defaults[boxType];
  // ClosedBox has an empty list and so gives nullptr, as a number outside the table does.
  return d.empty() ? nullptr : &d;
}

int32_t Clamp(int32_t value, const std::optional<std::pair<int32_t, int32_t>>& range) {
  if (!range) return value;
  // std::clamp is undefined when lo exceeds hi, so a reversed range is put in order first: 0 in
  // (5, 1) gives 1.
  const int32_t lo = std::min(range->first, range->second), hi = std::max(range->first, range->second);
  return std::clamp(value, lo, hi);
}

}  // namespace BoxParamTable
