#pragma once
// One row of the rank page's team board, as the rank page sees it: the teams subsystem registers the
// root class of UI_MAIN_TEAM_RANK_NODE, the rank page instantiates, pools and places the rows.
#include <string>

#include "engine/ui/RectTransform.h"

class ITeamRankRow {
 public:
  virtual ~ITeamRankRow() = default;
  // Once, right after the row was instantiated.
  virtual void Bind() = 0;
  virtual void Localize() = 0;
  // rank is 1-based; name and logo come from the backend and are shown as text / a catalogue key.
  virtual void SetData(int rank, const std::string& name, const std::string& logo, int curMember, int maxMember, int score,
                       bool myTeam) = 0;
  virtual engine::RectTransform* RowRect() = 0;
};
