/*
 * Converts the level, map, hide-adjustment and entity records to Protocol Buffers bytes and back.
 * Each record has a ToProto and a FromProto overload; the list templates apply them to every
 * element, and the larger records are put together from those lists. Serialize and Parse wrap the
 * pair for a whole message, and the public functions at the end only pick the message type. The
 * code keeps no state. A field has to appear in both directions, otherwise a load followed by a
 * save loses it without an error.
 */
#include "src/levels/RecordCodec.h"

#include <limits>

#include "level_records.pb.h"

namespace levels {

namespace {

// Every conversion is declared up front: the list helpers below find them by ordinary lookup.
void ToProto(const BoxPlacement& r, pb::BoxPlacement* m);
// These element types have their conversions defined below PutRecords and Records. Those of
// LevelGoodsEntry through GoodsDropBoxLayerWeight stand above the two templates and need no
// declaration. A new list element converted further down has to be added here.
BoxPlacement FromProto(const pb::BoxPlacement& m);
void ToProto(const HideAdjustEntry& r, pb::HideAdjustEntry* m);
HideAdjustEntry FromProto(const pb::HideAdjustEntry& m);
void ToProto(const EntityEntry& r, pb::EntityEntry* m);
EntityEntry FromProto(const pb::EntityEntry& m);
void ToProto(const EntitySizeEntry& r, pb::EntitySizeEntry* m);
EntitySizeEntry FromProto(const pb::EntitySizeEntry& m);

// The numbers are copied, so the record does not depend on the message's lifetime.
template <typename Repeated>
std::vector<int32_t> Ints(const Repeated& from) {
  return std::vector<int32_t>(from.begin(), from.end());
}
// Appends without clearing, so the target list must start empty; Serialize ensures that by using a
// new message each time.
template <typename Repeated>
void PutInts(const std::vector<int32_t>& from, Repeated* to) {
  to->Reserve(static_cast<int>(from.size()));
  for (int32_t v : from) to->Add(v);
}

void ToProto(const LevelGoodsEntry& r, pb::LevelGoodsEntry* m) {
  m->set_name(r.Name);
  m->set_triples(r.Triples);
}
// Filled by position: the order here must follow the member order in the struct.
LevelGoodsEntry FromProto(const pb::LevelGoodsEntry& m) { return LevelGoodsEntry{m.name(), m.triples()}; }

void ToProto(const LayerEmptySpec& r, pb::LayerEmptySpec* m) {
  m->set_layer(r.Layer);
  m->set_emptyslots(r.EmptySlots);
}
// Two int32 values by position, so swapping the members in the struct would still compile and
// silently exchange them. This pair also serves SwapSpans and SwapRates, so a change here affects
// three lists of a level.
LayerEmptySpec FromProto(const pb::LayerEmptySpec& m) { return LayerEmptySpec{m.layer(), m.emptyslots()}; }

void ToProto(const BoxParamOverride& r, pb::BoxParamOverride* m) {
  m->set_boxserial(r.BoxSerial);
  PutInts(r.Params, m->mutable_params());
}
BoxParamOverride FromProto(const pb::BoxParamOverride& m) { return BoxParamOverride{m.boxserial(), Ints(m.params())}; }

void ToProto(const GoodsLayerParam& r, pb::GoodsLayerParam* m) {
  m->set_layer(r.Layer);
  m->set_rate3a(r.Rate3A);
  m->set_rate2a(r.Rate2A);
  m->set_t3a(r.T3A);
  m->set_t2a(r.T2A);
  PutInts(r.Cross1A, m->mutable_cross1a());
  m->set_drift2a(r.Drift2A);
  m->set_drift2asplit(r.Drift2ASplit);
  PutInts(r.Cross2A, m->mutable_cross2a());
  PutInts(r.Cross2ASplit, m->mutable_cross2asplit());
}
// Assigned by name, so reordering the struct's members does no harm here, unlike in the
// brace-built conversions.
GoodsLayerParam FromProto(const pb::GoodsLayerParam& m) {
  GoodsLayerParam r;
  r.Layer = m.layer();
  r.Rate3A = m.rate3a();
  r.Rate2A = m.rate2a();
  r.T3A = m.t3a();
  r.T2A = m.t2a();
  r.Cross1A = Ints(m.cross1a());
  r.Drift2A = m.drift2a();
  r.Drift2ASplit = m.drift2asplit();
  r.Cross2A = Ints(m.cross2a());
  r.Cross2ASplit = Ints(m.cross2asplit());
  return r;
}

void ToProto(const GoodsDropBoxLayerWeight& r, pb::GoodsDropBoxLayerWeight* m) {
  m->set_layer(r.Layer);
  m->set_weight(r.Weight);
}
GoodsDropBoxLayerWeight FromProto(const pb::GoodsDropBoxLayerWeight& m) {
  return GoodsDropBoxLayerWeight{m.layer(), m.weight()};
}

// Add() appends an element owned by the message and returns a pointer to it, which ToProto fills
// in place. The order is kept, and it matters: GetLayerParam takes the first row matching a layer,
// and otherwise the last negative one.
template <typename R, typename Repeated>
void PutRecords(const std::vector<R>& from, Repeated* to) {
  to->Reserve(static_cast<int>(from.size()));
  for (const R& r : from) ToProto(r, to->Add());
}
// R appears only in the result, so callers must name it; the FromProto overload is chosen by the
// message's element type.
template <typename R, typename Repeated>
std::vector<R> Records(const Repeated& from) {
  std::vector<R> out;
  out.reserve(static_cast<size_t>(from.size()));
  for (const auto& m : from) out.push_back(FromProto(m));
  return out;
}

// The swap tables are written too, although LevelData::Equals ignores them, so a level that
// compares equal to its saved form may still produce different bytes.
void ToProto(const LevelData& r, pb::LevelData* m) {
  m->set_id(r.Id);
  m->set_timelimit(r.TimeLimit);
  m->set_mapid(r.MapId);
  PutRecords(r.LayerEmptySpecs, m->mutable_layeremptyspecs());
  m->set_emptyrate(r.EmptyRate);
  PutRecords(r.SwapSpans, m->mutable_swapspans());
  m->set_defaultswapspan(r.DefaultSwapSpan);
  PutRecords(r.SwapRates, m->mutable_swaprates());
  m->set_defaultswaprate(r.DefaultSwapRate);
  m->set_assist(r.Assist);
  m->set_ease(r.Ease);
  PutRecords(r.GoodsEntries, m->mutable_goodsentries());
  PutRecords(r.BoxParamOverrides, m->mutable_boxparamoverrides());
  m->set_hiddencount(r.HiddenCount);
  m->set_giftcount(r.GiftCount);
  m->set_ladybugcount(r.LadyBugCount);
  m->set_lockchaincount(r.LockChainCount);
  m->set_blindboxcount(r.BlindBoxCount);
  m->set_difficulty(r.Difficulty);
  m->set_levelversion(r.LevelVersion);
  m->set_lockboxcount(r.LockBoxCount);
  m->set_lockboxparam(r.LockBoxParam);
  m->set_singleswapcount(r.SingleSwapCount);
  PutRecords(r.LayerParams, m->mutable_layerparams());
  PutInts(r.SingleForwardFill, m->mutable_singleforwardfill());
  PutRecords(r.DropLayerWeights, m->mutable_droplayerweights());
  // Written explicitly, so a 0 reads back as 0; only an absent field falls back to the declared
  // default.
  m->set_droplayerdefault(r.DropLayerDefault);
}
// Numbers are taken over without range checks. Difficulty remains a plain int32 here and is cast
// to LevelDifficulty by the code that uses it.
LevelData FromProto(const pb::LevelData& m) {
  LevelData r;
  r.Id = m.id();
  r.TimeLimit = m.timelimit();
  r.MapId = m.mapid();
  r.LayerEmptySpecs = Records<LayerEmptySpec>(m.layeremptyspecs());
  r.EmptyRate = m.emptyrate();
  r.SwapSpans = Records<LayerEmptySpec>(m.swapspans());
  r.DefaultSwapSpan = m.defaultswapspan();
  r.SwapRates = Records<LayerEmptySpec>(m.swaprates());
  r.DefaultSwapRate = m.defaultswaprate();
  r.Assist = m.assist();
  r.Ease = m.ease();
  r.GoodsEntries = Records<LevelGoodsEntry>(m.goodsentries());
  r.BoxParamOverrides = Records<BoxParamOverride>(m.boxparamoverrides());
  r.HiddenCount = m.hiddencount();
  r.GiftCount = m.giftcount();
  r.LadyBugCount = m.ladybugcount();
  r.LockChainCount = m.lockchaincount();
  r.BlindBoxCount = m.blindboxcount();
  r.Difficulty = m.difficulty();
  r.LevelVersion = m.levelversion();
  r.LockBoxCount = m.lockboxcount();
  r.LockBoxParam = m.lockboxparam();
  r.SingleSwapCount = m.singleswapcount();
  r.LayerParams = Records<GoodsLayerParam>(m.layerparams());
  r.SingleForwardFill = Ints(m.singleforwardfill());
  r.DropLayerWeights = Records<GoodsDropBoxLayerWeight>(m.droplayerweights());
  r.DropLayerDefault = m.droplayerdefault();  // 1 when absent (the field's declared default)
  return r;
}

void ToProto(const BoxPlacement& r, pb::BoxPlacement* m) {
  m->set_serial(r.Serial);
  m->set_column(r.Column);
  m->set_row(r.Row);
  m->set_type(r.Type);
  PutInts(r.Params, m->mutable_params());
}
// Type stays an int32, so a box kind outside 0..9 survives loading and saving unchanged. The four
// leading numbers are matched by position: serial, column, row, type.
BoxPlacement FromProto(const pb::BoxPlacement& m) {
  return BoxPlacement{m.serial(), m.column(), m.row(), m.type(), Ints(m.params())};
}

void ToProto(const MapData& r, pb::MapData* m) {
  m->set_id(r.Id);
  m->set_nextserial(r.NextSerial);
  PutRecords(r.Placements, m->mutable_placements());
}
// Id and NextSerial are both int32 and matched by position. NextSerial comes from the file and is
// not recomputed from the placements.
MapData FromProto(const pb::MapData& m) { return MapData{m.id(), m.nextserial(), Records<BoxPlacement>(m.placements())}; }

void ToProto(const HideAdjustEntry& r, pb::HideAdjustEntry* m) {
  m->set_name(r.Name);
  m->set_offsetx(r.OffsetX);
  m->set_offsety(r.OffsetY);
  m->set_scale(r.Scale);
}
HideAdjustEntry FromProto(const pb::HideAdjustEntry& m) {
  return HideAdjustEntry{m.name(), m.offsetx(), m.offsety(), m.scale()};
}

void ToProto(const HideAdjustConfig& r, pb::HideAdjustConfig* m) {
  PutRecords(r.Entries, m->mutable_entries());
  // Plain strings have no ToProto overload, so they are added one by one instead of through
  // PutRecords. Their order and any duplicates are kept.
  for (const std::string& n : r.ExcludedNames) m->add_excludednames(n);
}
HideAdjustConfig FromProto(const pb::HideAdjustConfig& m) {
  HideAdjustConfig r;
  r.Entries = Records<HideAdjustEntry>(m.entries());
  // assign copies the strings out of the message, which is destroyed when Parse returns.
  r.ExcludedNames.assign(m.excludednames().begin(), m.excludednames().end());
  return r;
}

void ToProto(const EntityEntry& r, pb::EntityEntry* m) {
  m->set_name(r.Name);
  m->set_type(r.Type);
  for (const std::string& c : r.Categories) m->add_categories(c);
}
EntityEntry FromProto(const pb::EntityEntry& m) {
  // The categories are copied into a new vector, and name, type and categories must stay in the
  // struct's member order.
  return EntityEntry{m.name(), m.type(), std::vector<std::string>(m.categories().begin(), m.categories().end())};
}

// The config's own category list is separate from the categories of each entity. Both are stored
// as they are; nothing here compares them.
void ToProto(const EntityConfig& r, pb::EntityConfig* m) {
  PutRecords(r.Entities, m->mutable_entities());
  for (const std::string& c : r.Categories) m->add_categories(c);
}
EntityConfig FromProto(const pb::EntityConfig& m) {
  EntityConfig r;
  r.Entities = Records<EntityEntry>(m.entities());
  r.Categories.assign(m.categories().begin(), m.categories().end());
  return r;
}

void ToProto(const EntitySizeEntry& r, pb::EntitySizeEntry* m) {
  m->set_name(r.Name);
  m->set_x(r.X);
  m->set_y(r.Y);
  m->set_z(r.Z);
}
// Matched by position, so x, y and z must keep the struct's member order or the axes change
// places.
EntitySizeEntry FromProto(const pb::EntitySizeEntry& m) { return EntitySizeEntry{m.name(), m.x(), m.y(), m.z()}; }

void ToProto(const EntitySizeConfig& r, pb::EntitySizeConfig* m) { PutRecords(r.Entries, m->mutable_entries()); }
EntitySizeConfig FromProto(const pb::EntitySizeConfig& m) {
  return EntitySizeConfig{Records<EntitySizeEntry>(m.entries())};
}

// Message has to be named by the caller, while Record is deduced from the argument and selects the
// ToProto overload.
template <typename Message, typename Record>
std::string Serialize(const Record& record) {
  Message m;
  ToProto(record, &m);
  std::string bytes;
  m.SerializeToString(&bytes);
  return bytes;
}

template <typename Message, typename Record>
std::optional<Record> Parse(std::string_view bytes, std::string* error) {
  // ParseFromArray takes its size as an int, so a longer input is refused before the cast could
  // change its length. The error text is optional and written only on failure; success leaves the
  // caller's string as it was.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = "message too large";
    return std::nullopt;
  }
  Message m;
  // For a message without required fields, empty bytes are a valid encoding with every field at
  // its default, so empty input is not reported as malformed.
  if (!m.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    if (error) *error = "malformed " + m.GetTypeName() + " message";
    return std::nullopt;
  }
  // Only the fields named in FromProto reach the record. Fields the message type does not know are
  // dropped here, and a later save will not contain them.
  return FromProto(m);
}

}  // namespace

// The record type selects the overload. These five can be serialized on their own; element records
// such as BoxPlacement travel only inside them.
std::string SerializeRecord(const LevelData& record) { return Serialize<pb::LevelData>(record); }
std::string SerializeRecord(const MapData& record) { return Serialize<pb::MapData>(record); }
std::string SerializeRecord(const HideAdjustConfig& record) { return Serialize<pb::HideAdjustConfig>(record); }
std::string SerializeRecord(const EntityConfig& record) { return Serialize<pb::EntityConfig>(record); }
std::string SerializeRecord(const EntitySizeConfig& record) { return Serialize<pb::EntitySizeConfig>(record); }

// ParseRecord is specialized rather than overloaded because its versions differ only in the return
// type. Another top-level record needs a specialization here, a SerializeRecord overload and both
// conversions.
template <>
std::optional<LevelData> ParseRecord<LevelData>(std::string_view bytes, std::string* error) {
  return Parse<pb::LevelData, LevelData>(bytes, error);
}
template <>
std::optional<MapData> ParseRecord<MapData>(std::string_view bytes, std::string* error) {
  return Parse<pb::MapData, MapData>(bytes, error);
}
template <>
std::optional<HideAdjustConfig> ParseRecord<HideAdjustConfig>(std::string_view bytes, std::string* error) {
  return Parse<pb::HideAdjustConfig, HideAdjustConfig>(bytes, error);
}
template <>
std::optional<EntityConfig> ParseRecord<EntityConfig>(std::string_view bytes, std::string* error) {
  return Parse<pb::EntityConfig, EntityConfig>(bytes, error);
}
template <>
std::optional<EntitySizeConfig> ParseRecord<EntitySizeConfig>(std::string_view bytes, std::string* error) {
  // Both types are spelled out since neither can be deduced from bytes. A message paired with the
  // wrong record does not compile, because FromProto's result would not convert.
  return Parse<pb::EntitySizeConfig, EntitySizeConfig>(bytes, error);
}

}  // namespace levels
