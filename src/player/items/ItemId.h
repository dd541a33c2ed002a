#pragma once
// The player's items and the (item, count) records of grants and prices. Item names are the texts
// sent to analytics. Values match the level data's item enumeration one for one.
#include <cstdint>
#include <string_view>
#include <vector>

enum class ItemId : int32_t {
  None = 0,
  Coin = 1,
  Life = 2,
  PreProp1 = 101,
  PreProp2 = 102,
  PreProp3 = 103,
  Prop1 = 201,
  Prop2 = 202,
  Prop3 = 203,
  Prop4 = 204,
  InfinityLife = 301,
  InfinityPreProp1 = 302,
  InfinityPreProp2 = 303,
  InfinityPreProp3 = 304,
  InfinityProp1 = 305,
  InfinityProp2 = 306,
  InfinityProp3 = 307,
  InfinityProp4 = 308,
};

// "Coin", "Prop3", ...; the decimal value for a number that names no item.
std::string_view ItemIdName(ItemId item);

// An item with a count, or a number of seconds for a timed item.
struct PropConfig {
  ItemId Type = ItemId::None;
  int32_t Count = 0;

  PropConfig() = default;
  PropConfig(ItemId type, int32_t count) : Type(type), Count(count) {}
  bool operator==(const PropConfig&) const = default;
};

// One weighted outcome of a reward roll; an item of None gives nothing.
struct PropConfigWeight {
  ItemId Item = ItemId::None;
  int32_t Count = 0;
  int32_t Weight = 0;
  bool operator==(const PropConfigWeight&) const = default;
};
