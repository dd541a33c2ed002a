/*
 * Collects one row of counters per layer and turns the rows into text cells for a sheet. Row grows
 * the list on demand, and ToSheet puts Header first and the rows after it in layer order. Header
 * and ToSheet are matched by position alone, so a column added to one needs its cell at the same
 * place in the other.
 */
#include "src/board/fill/FillLog.h"

// A negative index gives the first row. Row(2) on an empty log makes the rows with Layer 1, 2 and
// 3 and returns the third. A later call that adds rows can move them, so the reference must not be
// kept across calls.
FillLogRow& FillLog::Row(int layer) {
  if (layer < 0) layer = 0;
  while (static_cast<int>(Rows.size()) <= layer) {
    Rows.emplace_back();
    Rows.back().Layer = static_cast<int>(Rows.size());
  }
  return Rows[static_cast<size_t>(layer)];
}

const std::vector<std::string>& FillLog::Header() {
  static const std::vector<std::string> header = {
      "层",     "普通柜总数", "3A",          "AA_A",     "A_A_A",          "2A",     "AA",
      "A_A",    "游离1A",     "游离1A跨层",  "1A组",     "游离2A",         "游离2A非拆", "游离2A非拆跨层",
      "游离2A拆", "游离2A拆跨层", "单柜总数", "单柜正向填充"};
  return header;
}

std::vector<std::vector<std::string>> FillLog::ToSheet() const {
  std::vector<std::vector<std::string>> sheet;
  sheet.reserve(Rows.size() + 1);
  sheet.push_back(Header());
  for (const FillLogRow& r : Rows) {
    auto s = [](int v) { return std::to_string(v); };
    sheet.push_back({s(r.Layer), s(r.NormalTotal), s(r.Triples), s(r.TriplesTwoOne), s(r.TriplesOneByOne), s(r.Pairs),
                     s(r.PairsTogether), s(r.PairsApart), s(r.Loose1A), r.Loose1ACross, s(r.Singles1A), s(r.Loose2A),
                     s(r.Loose2AKept), r.Loose2AKeptCross, s(r.Loose2ASplit), r.Loose2ASplitCross, s(r.SingleBoxes),
                     s(r.SingleForward)});
  }
  return sheet;
}
