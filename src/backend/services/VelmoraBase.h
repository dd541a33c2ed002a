#pragma once
// The online-services layer: it implements the player layer's PlayerBackend port, which
// VelmoraHelper keeps pointed at the current instance. This stand-in keeps every save request in a
// list (tests and the debug panel read it) and sends nothing; the online-services subsystem puts
// its own implementation in place with VelmoraHelper::SetInstance.
//
//   VelmoraHelper::GetInstance().SaveData({VelmoraDefine::IntDataField{"Coin", 120}});
#include <memory>
#include <string>
#include <vector>

#include "src/core/IUpdatable.h"
#include "src/player/backend/PlayerBackend.h"

class VelmoraBase : public IUpdatable, public PlayerBackend {
 public:
  enum class CallKind { SaveData, SaveDataWithCallback, SaveGroupData };
  struct Call {
    CallKind kind = CallKind::SaveData;
    int group = -1;  // SaveGroupData: 0 graduate rounds, 1 cup race, 2 sky race, 3 space mission
    VelmoraDataFields fields;
  };

  VelmoraBase() = default;
  ~VelmoraBase() override = default;

  void OnUpdate() override {}

  // Starts an asynchronous save of the fields and returns at once.
  void SaveData(const VelmoraDataFields& fields) override;
  void SaveDataWithCallback(const VelmoraDataFields& fields) override;
  void SaveGroupData(int groupCategory, const VelmoraDataFields& fields) override;
  std::string CurrentTeamId() const override { return TeamId; }
  std::string CurrentTeamName() const override { return TeamName; }

  // The player's current team as the service layer holds it.
  std::string TeamId;
  std::string TeamName;

  // Every save request so far, oldest first.
  const std::vector<Call>& RecordedCalls() const { return calls_; }
  void ClearRecordedCalls() { calls_.clear(); }

 protected:
  std::vector<Call> calls_;
};

class VelmoraHelper {
 public:
  // The single instance: made on first use, installed as the player layer's PlayerBackend, and
  // registered with UpdateMgr at priority 2 when an engine runs.
  static VelmoraBase& GetInstance();
  // Puts another implementation in place (the online-services subsystem; tests).
  static void SetInstance(std::unique_ptr<VelmoraBase> instance);
  // Tests: drops the instance (the port goes back to its inert default).
  static void ResetForTests();
};
