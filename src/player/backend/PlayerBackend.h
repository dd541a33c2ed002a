#pragma once
// What the player layer needs of the online services: saving fields into the player's backend data,
// and the player's current team as the services hold it. The online-services layer implements it
// and installs it at start-up:
//
//   Port<PlayerBackend>::Get().SaveData({VelmoraDefine::IntDataField{"Coin", 120}});
//
// The inert default (this class itself) sends nothing and knows no team.
#include <string>

#include "src/core/Port.h"
#include "src/player/backend/VelmoraDataFields.h"

class PlayerBackend {
 public:
  virtual ~PlayerBackend() = default;

  // Starts an asynchronous save of the fields and returns at once.
  virtual void SaveData(const VelmoraDataFields& fields) {}
  virtual void SaveDataWithCallback(const VelmoraDataFields& fields) {}
  // groupCategory: 0 graduate rounds, 1 cup race, 2 sky race, 3 space mission.
  virtual void SaveGroupData(int groupCategory, const VelmoraDataFields& fields) {}
  virtual std::string CurrentTeamId() const { return {}; }
  virtual std::string CurrentTeamName() const { return {}; }
};
