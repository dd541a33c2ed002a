#pragma once
// Several players of one local backend in one test process, each with a data folder of their own:
// a key-value store and the service layer's cache folder per player, logged in under a device id
// of their own. Use(i) makes player i the one the game reads: the player data store, the level
// end's backend port and the team managers' source all switch to that player.
//
//   TeamPlayers players(harness.dataDir());
//   auto& ann = players.Add("dev-ann", [] { PlayerDataStore::SetInt(PlayerDataKey::VelmoraInitDataIndex, 2); });
//   Run(ann.Login(VelmoraDefine::LoginType::Device, false));   // ann is in use after Add
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/teams/TeamEventSource.h"

namespace testplay {

// The game's service layer for one player: its own folder and device id.
class TeamPlayer : public VelmoraHelper {
 public:
  std::string folder, device;
  std::string getDeviceId() override { return device; }
  std::string _dataFolder() const override { return folder; }
};

class TeamPlayers {
 public:
  explicit TeamPlayers(std::string root) : root_(std::move(root)) {
    auto source = std::make_unique<Source>();
    source_ = source.get();
    TeamEventSource::Use(std::move(source));
  }
  ~TeamPlayers() {
    PlayerDataStore::UseStore(nullptr);
    Port<PlayerBackend>::Install(nullptr);
    TeamEventSource::Use(nullptr);
  }

  // A new player, now in use; `prepare` runs on the player's fresh store before the service layer
  // starts (the backend's index, say).
  TeamPlayer& Add(const std::string& device, const std::function<void()>& prepare = {}) {
    auto p = std::make_unique<Player>();
    p->folder = root_ + "/" + device;
    std::filesystem::create_directories(p->folder);
    p->store = engine::KeyValueStore::Open(p->folder + "/prefs.sqlite");
    p->layer = std::make_unique<TeamPlayer>();
    p->layer->folder = p->folder;
    p->layer->device = device;
    players_.push_back(std::move(p));
    Use(players_.size() - 1);
    if (prepare) prepare();
    players_.back()->layer->Init();
    return *players_.back()->layer;
  }
  // Player i's data folder becomes the game's.
  TeamPlayer& Use(size_t i) {
    Player& p = *players_.at(i);
    PlayerDataStore::UseStore(p.store.get());
    Port<PlayerBackend>::Install(p.layer.get());
    source_->layer = p.layer.get();
    return *p.layer;
  }
  TeamPlayer& operator[](size_t i) { return *players_.at(i)->layer; }

 private:
  struct Player {
    std::string folder;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<TeamPlayer> layer;
  };
  // The team managers and the team screens read the player in use.
  struct Source : TeamEventSource {
    TeamPlayer* layer = nullptr;
    std::string TeamId() const override { return layer->TeamId; }
    std::string UserIdMd5() const override { return layer->UserIdMD5(); }
    bool HasLogin() const override { return layer->HasLogin(); }
    std::string BattleId() const override { return layer->TeamBattleId; }
    void ClearBattleId() override { layer->TeamBattleId.Set(std::string()); }
    const TeamBattleInfo* BattleInfo() override { return layer->GetBattleInfo(); }
    std::string TreasureId() const override { return layer->TeamTreasureId; }
    void ClearTreasureId() override { layer->TeamTreasureId.Set(std::string()); }
    const TeamTreasureInfo* TreasureInfo() override { return layer->GetTreasureInfo(); }
    std::optional<UserTeamData> UserTeam() const override { return layer->GetUserTeamData(); }
    void ClearUserTeamData() override { layer->ClearUserTeamData(); }
    engine::Routine RefreshUserTeamData() override { return layer->RefreshUserTeamData(false); }
    int GiveLifeMailCount() const override { return layer->GetEmailCount(VelmoraDefine::EmailType::TeamGiveLife); }
    engine::Routine QueryEmail() override { return layer->QueryEmail(false); }
    std::string TeamName() const override { return layer->TeamName; }
    std::string TeamLogo() const override { return layer->TeamLogo; }
    engine::Routine RefreshTeamBattle() override { return layer->RefreshTeamBattle(false); }
    engine::Routine QueryHistoryTeamBattle(const std::string& id) override { return layer->QueryHistoryTeamBattle(id, false); }
    engine::Routine RefreshTeamTreasure() override { return layer->RefreshTeamTreasure(false); }
    engine::Routine CompleteTeamTreasure(std::string id, std::shared_ptr<bool> ok) override {
      TeamPlayer* services = layer;
      co_yield services->CompleteTeamTreasure(id, false);
      if (ok) *ok = services->LastTreasureCompleted();
    }
    engine::Routine QueryUserTeamData() override { return layer->QueryUserTeamData(false); }
    engine::Routine ValidateTime(std::function<void(bool)> callback) override {
      return layer->ValidateTime(false, std::move(callback));
    }
  };

  std::string root_;
  std::vector<std::unique_ptr<Player>> players_;
  Source* source_ = nullptr;
};

}  // namespace testplay
