// The map and level spreadsheets: "./Excels/Map.xlsx" and "./Excels/Level.xlsx" under the working
// folder. Imports check every row before anything is stored: one bad row stores nothing.
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Strings.h"
#include "src/core/Log.h"
#include "src/core/data/Base64.h"
#include "src/core/data/DataFileLoader.h"
#include "src/levels/LevelRepository.h"
#include "src/levels/RecordCodec.h"
#include "src/levels/RecordJson.h"
#include "src/player/strategy/ExcelUtil.h"
#include "src/tools/MapEditorMgr.h"

using levels::LevelRepository;
namespace str = engine::strings;

namespace {

// Maps and levels are turned into spreadsheet rows and back, with the stored records as the other
// end of each trip. Exports walk the repository upward from id 1, build one text row per record
// and write the sheet in one go. Imports run in two passes: rows are first parsed into a local
// list, where a bad one throws std::runtime_error, and then the records that differ from the
// stored ones are saved. Columns are matched by position, not by header text, so header lists, row
// builders and parsers must change together. The kind names here follow BoxType order because the
// counts beside them are indexed by type.
const char* const kKindHeaders[levels::kBoxTypeCount] = {"NormalBox", "LockBox",   "SingleBox", "SingleBox2", "RoundBox",
                                                         "ClosedBox", "SwitchBox", "ScrollBox", "MoveBox",    "DropBox"};

std::string SheetPath(const char* name) { return (DataFileLoader::WorkingFolder() / "Excels" / name).string(); }

// Blank or malformed text counts as 0, so a plain numeric column never rejects a row. Cells where
// 0 would be wrong, such as ids, call ParseInt32 directly and test the result.
int ToInt(std::string_view text) { return str::ParseInt32(text, str::Blanks::Trim).value_or(0); }

std::string Row(const char* pattern, int row) { return engine::FormatComposite(pattern, engine::Args{row}); }

// The sheet's rows after the header; a missing or empty sheet is an error, not an empty import.
ExcelRows ReadSheet(const std::string& path) {
  if (!std::filesystem::exists(path)) throw std::runtime_error("文件不存在");
  ExcelRows rows = ExcelUtil::ReadFirstSheet(path);
  if (rows.size() <= 1) throw std::runtime_error("表格没有数据");
  return rows;
}

// Callers must spell out T, as in Join<int32_t>, because a lambda cannot be deduced as a
// std::function parameter.
template <class T>
std::string Join(const std::vector<T>& items, const char* sep, const std::function<std::string(const T&)>& one) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += sep;
    out += one(items[i]);
  }
  return out;
}

// Layers are stored from 0 but shown from 1: layer 0 with 3 empty slots becomes "1:3". Widening
// before the +1 keeps the largest int from overflowing.
std::string EmptyConfigText(const std::vector<levels::LayerEmptySpec>& specs) {
  return Join<levels::LayerEmptySpec>(specs, ",", [](const levels::LayerEmptySpec& s) {
    return std::to_string(static_cast<long long>(s.Layer) + 1) + ":" + std::to_string(s.EmptySlots);
  });
}

// "layer:count" items, the layer 1-based; the first item for a layer wins.
std::vector<levels::LayerEmptySpec> ParseEmptyConfig(std::string_view text) {
  std::vector<levels::LayerEmptySpec> out;
  if (text.empty()) return out;
  for (std::string_view piece : str::Split(text, ',')) {
    if (piece.empty()) continue;
    auto parts = str::Split(piece, ':');
    int layer = ToInt(parts[0]);
    // Undoes the 1-based shift: "3:2" gives layer 2. Text that reads as 1, 0, a negative or no
    // number at all lands on layer 0, so the stored layer is never negative.
    layer = layer <= 1 ? 0 : layer - 1;
    const int count = parts.size() > 1 ? ToInt(parts[1]) : 0;
    bool seen = false;
    // Compares converted layers, not the text: "1:4,0:2" names layer 0 twice and keeps only the
    // count 4.
    for (const auto& s : out) seen = seen || s.Layer == layer;
    if (!seen) out.push_back({layer, count});
  }
  return out;
}

// The Data cell carries the stored bytes themselves rather than a re-encoded map, so an unedited
// row compares equal on import. Only the first two cells are read back; the row, column and kind
// counts are there for the reader of the sheet.
std::vector<std::string> MapRow(int id, const std::string& bytes, const MapData& map) {
  int kinds[levels::kBoxTypeCount];
  const int all = MapEditorMgr::CountBoxKinds(&map, kinds);
  const glm::ivec2 rc = MapEditorMgr::CountRowsAndColumns(&map);
  std::vector<std::string> row{std::to_string(id),
                               Base64::Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
                               std::to_string(rc.x), std::to_string(rc.y), std::to_string(all)};
  for (int k : kinds) row.push_back(std::to_string(k));
  return row;
}

// Cell positions are a contract with ParseLevelRow, which reads indexes 0 to 21. It skips index 3,
// the goods entry count, and the kind counts from 22 on, since both are derived; editing them in
// the sheet changes nothing.
std::vector<std::string> LevelRow(int id, int variant, const LevelData& l) {
  using levels::BoxParamOverride;
  std::vector<std::string> row;
  // Variant 0 is written as the bare id: level 3 gives "3", and its variant 2 gives "3_2".
  row.push_back(variant == 0 ? std::to_string(id) : std::to_string(id) + "_" + std::to_string(variant));
  row.push_back(std::to_string(l.MapId));
  row.push_back(std::to_string(l.TimeLimit));
  row.push_back(std::to_string(l.GoodsEntries.size()));
  row.push_back(Join<levels::LevelGoodsEntry>(
      l.GoodsEntries, ",", [](const levels::LevelGoodsEntry& g) { return g.Name + ":" + std::to_string(g.Triples); }));
  row.push_back(std::to_string(l.Difficulty));
  row.push_back(EmptyConfigText(l.LayerEmptySpecs));
  row.push_back(std::to_string(l.EmptyRate));
  row.push_back(nlohmann::json(l.LayerParams).dump());  // compact: no whitespace
  row.push_back(std::to_string(l.Assist));
  row.push_back(std::to_string(l.Ease));
  row.push_back(std::to_string(l.SingleSwapCount));
  // Overrides without params are left out of the cell. The rest nest three separators: serial 4
  // with params 1 and 2, then serial 7 with param 5, gives "4+1,2:7+5".
  std::vector<BoxParamOverride> withParams;
  for (const auto& o : l.BoxParamOverrides)
    if (!o.Params.empty()) withParams.push_back(o);
  row.push_back(Join<BoxParamOverride>(withParams, ":", [](const BoxParamOverride& o) {
    return std::to_string(o.BoxSerial) + "+" + Join<int32_t>(o.Params, ",", [](const int32_t& v) { return std::to_string(v); });
  }));
  row.push_back(Join<int32_t>(l.SingleForwardFill, ",", [](const int32_t& v) { return std::to_string(v); }));
  // Unlike the empty-slot column, the layer here is written as stored, with no shift to 1-based,
  // and the parser reads it back the same way.
  row.push_back(Join<levels::GoodsDropBoxLayerWeight>(l.DropLayerWeights, ":", [](const levels::GoodsDropBoxLayerWeight& w) {
    return std::to_string(w.Layer) + "," + std::to_string(w.Weight);
  }));
  for (int v : {l.HiddenCount, l.GiftCount, l.LadyBugCount, l.LockChainCount, l.BlindBoxCount, l.LockBoxCount, l.LockBoxParam})
    row.push_back(std::to_string(v));
  int kinds[levels::kBoxTypeCount] = {};
  // A level whose map cannot be loaded still gets its row, with every kind count at 0.
  std::optional<MapData> map = LevelRepository::LoadMap(l.MapId);
  MapEditorMgr::CountBoxKinds(map ? &*map : nullptr, kinds);
  for (int k : kinds) row.push_back(std::to_string(k));
  return row;
}

// The variant travels beside the record because SaveLevel takes it as a separate argument.
struct ParsedLevel {
  int id = 0, variant = 0;
  LevelData record;
};

// One sheet row as a level record; a malformed cell raises with the sheet's row number.
ParsedLevel ParseLevelRow(const std::vector<std::string>& cells, int sheetRow) {
  // A row may be shorter than the header: cells past its end read as empty, which gives 0 or an
  // empty list in the columns after the id. The views point into the caller's row, so text that is
  // kept must be copied.
  auto cell = [&](size_t i) -> std::string_view { return i < cells.size() ? std::string_view(cells[i]) : std::string_view(); };
  ParsedLevel out;
  LevelData& l = out.record;
  // The id and variant name the stored file, so the cell is read whole: "<id>" or "<id>_<variant>",
  // both numbers, the level from 1 and the variant from 0. Anything else ("3_../../x", "3_", "3_1_2")
  // is refused rather than read as a level it happens to start with.
  auto idParts = str::Split(cell(0), '_');
  std::optional<int32_t> id = str::ParseInt32(idParts[0], str::Blanks::Trim);
  std::optional<int32_t> variant = idParts.size() > 1 ? str::ParseInt32(idParts[1], str::Blanks::Trim) : 0;
  if (idParts.size() > 2 || !id || !variant || *id < 1 || *variant < 0)
    throw std::runtime_error(Row("第{0}行的ID无效，检查格式", sheetRow));
  out.id = *id;
  out.variant = *variant;
  l.Id = out.id;
  l.MapId = ToInt(cell(1));
  l.TimeLimit = ToInt(cell(2));
  if (!cell(4).empty())
    for (std::string_view item : str::Split(cell(4), ',')) {
      auto parts = str::Split(item, ':');
      if (parts.size() < 2) throw std::runtime_error(Row("解析第{0}行元素列表出现问题，检查格式", sheetRow));
      l.GoodsEntries.push_back({std::string(parts[0]), ToInt(parts[1])});
    }
  l.Difficulty = ToInt(cell(5));
  l.LayerEmptySpecs = ParseEmptyConfig(cell(6));
  l.EmptyRate = ToInt(cell(7));
  if (!cell(8).empty()) {
    try {
      // Broken JSON and JSON of the wrong shape both throw here. The library's message goes to the
      // log, and the caller gets one naming the sheet row.
      l.LayerParams = nlohmann::json::parse(cell(8)).get<std::vector<levels::GoodsLayerParam>>();
    } catch (const std::exception& e) {
      Log::ErrorFormat("解析层参数失败，{0}", std::string(e.what()));
      throw std::runtime_error(Row("解析第{0}行层参数出现问题，检查格式", sheetRow));
    }
  }
  l.Assist = ToInt(cell(9));
  l.Ease = ToInt(cell(10));
  l.SingleSwapCount = ToInt(cell(11));
  if (!cell(12).empty()) {
    int k = 0;
    for (std::string_view entry : str::Split(cell(12), ':')) {
      // Counts entries from 1 for the error text: in "4+1,2:7" the second entry lacks its "+", so
      // the message names entry 2.
      ++k;
      auto parts = str::Split(entry, '+');
      if (parts.size() < 2)
        throw std::runtime_error(
            engine::FormatComposite("解析第{0}行第{1}个盒子参数出现问题，检查格式", engine::Args{sheetRow, k}));
      levels::BoxParamOverride o;
      o.BoxSerial = ToInt(parts[0]);
      // An unreadable param is kept as 0 so that later ones hold their positions: "1,x,3" gives 1,
      // 0, 3. The fill list below drops such pieces instead, giving 1, 3.
      for (std::string_view piece : str::Split(parts[1], ',')) o.Params.push_back(ToInt(piece));
      l.BoxParamOverrides.push_back(std::move(o));
    }
  }
  if (!cell(13).empty())
    for (std::string_view piece : str::Split(cell(13), ','))
      if (auto v = str::ParseInt32(piece, str::Blanks::Trim)) l.SingleForwardFill.push_back(*v);
  if (!cell(14).empty())
    for (std::string_view item : str::Split(cell(14), ':')) {
      if (item.empty()) continue;
      auto parts = str::Split(item, ',');
      if (parts.size() < 2) throw std::runtime_error(Row("解析第{0}行掉落柜层权重出现问题，检查格式", sheetRow));
      l.DropLayerWeights.push_back({ToInt(parts[0]), ToInt(parts[1])});
    }
  l.HiddenCount = ToInt(cell(15));
  l.GiftCount = ToInt(cell(16));
  l.LadyBugCount = ToInt(cell(17));
  l.LockChainCount = ToInt(cell(18));
  l.BlindBoxCount = ToInt(cell(19));
  l.LockBoxCount = ToInt(cell(20));
  l.LockBoxParam = ToInt(cell(21));
  return out;
}

}  // namespace

// Counts distinct values, not the extent: placements in rows 0, 0 and 5 make 2 rows. x holds the
// rows and y the columns.
glm::ivec2 MapEditorMgr::CountRowsAndColumns(const MapData* map) {
  if (!map) return {0, 0};
  std::set<int> rows, cols;
  for (const BoxPlacement& p : map->Placements) rows.insert(p.Row), cols.insert(p.Column);
  return {static_cast<int>(rows.size()), static_cast<int>(cols.size())};
}

// The counts are cleared before the null check, so callers may pass an uninitialised array. The
// total includes placements whose type is out of range: types 0, 0 and -1 return 3 with kinds[0]
// at 2.
int MapEditorMgr::CountBoxKinds(const MapData* map, int (&kinds)[levels::kBoxTypeCount]) {
  for (int& k : kinds) k = 0;
  if (!map) return 0;
  for (const BoxPlacement& p : map->Placements)
    if (p.Type >= 0 && p.Type < levels::kBoxTypeCount) ++kinds[p.Type];
  return static_cast<int>(map->Placements.size());
}

// Ids and variants are taken as unbroken runs: the walk ends at the first id without variant 0,
// and each level's variants end at the first gap.
void MapEditorMgr::ForEachLevel(const std::function<void(int, int, const LevelData&)>& action) {
  for (int id = 1;; ++id) {
    if (!LevelRepository::LoadLevel(id, 0)) return;
    for (int v = 0;; ++v) {
      std::optional<LevelData> level = LevelRepository::LoadLevel(id, v);
      if (!level) break;
      action(id, v, *level);
    }
  }
}

void MapEditorMgr::ExportMaps() {
  ExcelRows rows;
  std::vector<std::string> header{"ID", "Data", "Row", "Column", "AllCount"};
  for (const char* k : kKindHeaders) header.push_back(k);
  rows.push_back(header);
  for (int id = 1;; ++id) {
    std::optional<std::string> bytes = LevelRepository::LoadMapBytes(id);
    std::optional<MapData> map = LevelRepository::LoadMap(id);
    if (!map || !bytes) break;
    Log::InfoFormat("Map {0} Data {1}", id, static_cast<int>(bytes->size()));
    rows.push_back(MapRow(id, *bytes, *map));
  }
  // Thrown before the write, so an empty export leaves an existing sheet as it was.
  if (rows.size() <= 1) throw std::runtime_error("没有可导出的地图");
  ExcelUtil::WriteSheet(SheetPath("Map.xlsx"), rows);
}

void MapEditorMgr::ImportMaps() {
  const ExcelRows rows = ReadSheet(SheetPath("Map.xlsx"));
  struct Parsed {
    int id;
    std::string bytes;
  };
  std::vector<Parsed> parsed;
  for (size_t r = 1; r < rows.size(); ++r) {
    // rows[0] is the header and sheet rows count from 1, so rows[1] is reported as row 2.
    const int sheetRow = static_cast<int>(r) + 1;
    const auto& cells = rows[r];
    const std::string data = cells.size() > 1 ? cells[1] : std::string();
    // Comes before the id check, so a row without data is skipped even when its id is blank or
    // invalid.
    if (data.empty()) continue;
    std::optional<int32_t> id = cells.empty() ? std::nullopt : str::ParseInt32(cells[0], str::Blanks::Trim);
    // The id names the stored file: it must be a number from 1 up.
    if (!id || *id < 1) throw std::runtime_error(Row("第{0}行的ID无效，检查格式", sheetRow));
    std::optional<Bytes> decoded = Base64::Decode(data);
    if (!decoded) throw std::runtime_error(Row("解析第{0}行地图数据出现问题，检查格式", sheetRow));
    std::string bytes(decoded->begin(), decoded->end());
    std::string error;
    // Parsing only proves that the bytes form a map; the decoded bytes, not the parsed record, are
    // what gets stored.
    if (!levels::ParseRecord<MapData>(bytes, &error))
      throw std::runtime_error(Row("解析第{0}行地图数据出现问题，检查格式", sheetRow));
    parsed.push_back({*id, std::move(bytes)});
  }
  for (const Parsed& p : parsed) {
    // An id with no stored map compares unequal and is written. If an id appears twice, the later
    // row wins.
    if (LevelRepository::LoadMapBytes(p.id) == p.bytes) continue;  // unchanged: not rewritten
    Log::InfoFormat("Map {0} Data {1}", p.id, static_cast<int>(p.bytes.size()));
    LevelRepository::SaveMapBytes(p.id, &p.bytes);
  }
}

void MapEditorMgr::ExportLevels() {
  ExcelRows rows;
  rows.push_back({"ID",     "Map",    "Time", "AllCount",   "Data",     "难度",       "空格配置",     "空格比例",
                  "层参数", "Assist", "Ease", "单柜交换数", "盒子参数", "单柜填充数", "掉落柜层权重", "隐藏商品",
                  "礼盒",   "瓢虫",   "锁链", "盲盒",       "锁柜",     "锁柜参数"});
  for (const char* k : kKindHeaders) rows[0].push_back(k);
  ForEachLevel([&](int id, int variant, const LevelData& level) { rows.push_back(LevelRow(id, variant, level)); });
  if (rows.size() <= 1) throw std::runtime_error("没有可导出的关卡");
  ExcelUtil::WriteSheet(SheetPath("Level.xlsx"), rows);
}

void MapEditorMgr::ImportLevels() {
  const ExcelRows rows = ReadSheet(SheetPath("Level.xlsx"));
  std::vector<ParsedLevel> parsed;
  // Every row must carry a valid id here; unlike the map import, blank rows are not skipped.
  for (size_t r = 1; r < rows.size(); ++r) parsed.push_back(ParseLevelRow(rows[r], static_cast<int>(r) + 1));
  for (const ParsedLevel& p : parsed) {
    // Loaded inside the loop, so a repeated id and variant is compared with what an earlier row
    // just saved.
    std::optional<LevelData> stored = LevelRepository::LoadLevel(p.id, p.variant);
    if (stored && p.record.Equals(*stored)) continue;
    LevelRepository::SaveLevel(&p.record, p.variant);
  }
}
