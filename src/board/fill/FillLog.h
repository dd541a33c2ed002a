#pragma once
// The developers' record of one layered fill: per layer, how its goods were placed (whole triples,
// pairs, singles, released groups, single boxes). Made only while the fill log is on; written as a
// spreadsheet at the end of the plan.
#include <string>
#include <vector>

struct FillLogRow {
  int Layer = 0;  // index + 1
  int NormalTotal = 0;
  int Triples = 0;
  int TriplesTwoOne = 0;
  int TriplesOneByOne = 0;
  int Pairs = 0;
  int PairsTogether = 0;
  int PairsApart = 0;
  int Loose1A = 0;
  std::string Loose1ACross;
  int Singles1A = 0;
  int Loose2A = 0;
  int Loose2AKept = 0;
  std::string Loose2AKeptCross;
  int Loose2ASplit = 0;
  std::string Loose2ASplitCross;
  int SingleBoxes = 0;
  int SingleForward = 0;
};

class FillLog {
 public:
  std::vector<FillLogRow> Rows;

  // The row of a layer index, made (with the rows before it) when missing.
  FillLogRow& Row(int layer);
  // The header row and one row per layer, as cell texts.
  std::vector<std::vector<std::string>> ToSheet() const;
  static const std::vector<std::string>& Header();
};
