#pragma once
// The name table of an id list (src/core/ViewId.cpp, src/core/GameEventId.cpp): one row per id,
// in number order, so that a name is found by a binary search and the order is checked when the
// table compiles.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

template <class Id>
using IdNameRow = std::pair<Id, std::string_view>;

// True when the rows' numbers rise, each number once.
template <class Id, std::size_t N>
constexpr bool IdRowsInNumberOrder(const IdNameRow<Id> (&rows)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (static_cast<int>(rows[i - 1].first) >= static_cast<int>(rows[i].first)) return false;
  return true;
}

// The row of `id`; nullptr for a number that names no id.
template <class Id, std::size_t N>
const IdNameRow<Id>* FindIdRow(const IdNameRow<Id> (&rows)[N], Id id) {
  const auto* row = std::lower_bound(std::begin(rows), std::end(rows), id, [](const IdNameRow<Id>& r, Id v) {
    return static_cast<int>(r.first) < static_cast<int>(v);
  });
  return row != std::end(rows) && row->first == id ? row : nullptr;
}
