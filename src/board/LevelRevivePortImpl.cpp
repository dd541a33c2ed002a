// The game controller as the lost-level popups see it (LevelRevivePort), installed with the board.
#include "src/board/LevelRevivePortImpl.h"

#include "src/board/CollectShowData.h"
#include "src/board/GameController.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"

namespace {

// The reports' text for a difficulty; a value outside the three cases gives an empty text.
const char* DifficultyText(levels::LevelDifficulty d) {
  switch (d) {
    case levels::LevelDifficulty::Normal: return "Normal";
    case levels::LevelDifficulty::Hard: return "Hard";
    case levels::LevelDifficulty::ExtremeHard: return "ExtremeHard";
  }
  return "";
}

// Forwards to GameController::Instance() on each call and keeps nothing itself. The revive
// counters live on the controller, where CountRevive raises them and FillReviveParams reads them
// back, so the order matters: parameters filled before CountRevive still show the old counts.
class ControllerRevivePort final : public LevelRevivePort {
 public:
  levels::LevelDifficulty Difficulty() const override { return gc().Session().Difficulty; }
  std::vector<LoseShowEntry> GetCollectShowList(bool noCrown) const override {
    std::vector<LoseShowEntry> out;
    // The controller's order is kept; sprite and count are what the popups receive.
    for (const CollectShowData& d : gc().GetCollectShowList(noCrown)) out.push_back({d.Sprite, d.Count});
    return out;
  }
  int GetReviveTime(int& extra) const override { return gc().GetReviveTime(extra); }
  int GetRevivePrice() const override { return gc().GetRevivePrice(); }
  int GetPaidReviveCount() const override { return gc().GetPaidReviveCount(); }
  void AddTime(float seconds) override { gc().AddTime(seconds); }
  void Shuffle() override { gc().Shuffle(); }
  void Revive() override { gc().Revive(); }
  void EndLevel(std::optional<bool> won) override { gc().EndLevel(won); }
  void CountReviveOffer() override { ++gc().ReviveOffers; }
  // Raises the counter of the payment, then the total, and for the two time ways also TimeRevives.
  // VideoTime raises VideoRevives, Revives and TimeRevives; VideoShuffle leaves TimeRevives alone.
  // A way that is not one of the two video ways counts as a coin revive.
  void CountRevive(ReviveWay way) override {
    GameController& c = gc();
    const bool video = way == ReviveWay::VideoTime || way == ReviveWay::VideoShuffle;
    ++(video ? c.VideoRevives : c.CoinRevives);
    ++c.Revives;
    if (way == ReviveWay::CoinTime || way == ReviveWay::VideoTime) ++c.TimeRevives;
  }
  // Writes the level's state at the moment of the call into p and changes no counter.
  void FillReviveParams(TaProperties& p, std::string_view failType) const override {
    const GameController& c = gc();
    const LevelSession& s = c.Session();
    const int fileId = s.Level.Id;
    const int timeLimit = s.Level.TimeLimit;
    // Called for its out parameter: the returned total of base and extra seconds is dropped, and
    // extra goes out below as extra_add_time.
    int extra = 0;
    c.GetReviveTime(extra);
    // Two ids go out: the session's own level id here, and the id of the loaded level data as
    // level_id_file.
    p.Add("level_id", s.LevelId);
    p.Add("level_id_file", fileId);
    p.Add("level_id_index", UserDataMgr::GetLevelVariant(s.Kind));
    p.Add("level_version", s.Level.LevelVersion);
    p.Add("level_type", DifficultyText(s.Difficulty));
    p.Add("level_mode", static_cast<int>(s.Kind));
    p.Add("level_seed", 0);
    p.Add("front_prop1", c.PrePropUsed1);
    p.Add("front_prop2", c.PrePropUsed2);
    p.Add("front_prop3", c.PrePropUsed3);
    p.Add("crown_grade", PlayerDataStore::GetInt(PlayerDataKey::CrownLv));
    // The absent case is an empty text, not "false".
    p.Add("play_video_type", !s.VideoPreProps.empty() ? "true" : "");
    p.Add("add_time", 0);
    p.Add("add_items", 0);
    p.Add("game_prop1", c.PropUses1);
    p.Add("game_prop2", c.PropUses2);
    p.Add("game_prop3", c.PropUses3);
    p.Add("game_prop4", c.PropUses4);
    p.Add("level_time", timeLimit);
    // The limit plus the time gained, as a float: a limit of 180 with 60 extra gives 240, while
    // level_time stays 180.
    p.Add("level_max_time", c.ExtraTime + float(timeLimit));
    // The casts cut the fraction off: 12.9 seconds are reported as 12.
    p.Add("user_time", static_cast<int>(c.TimeUsed));
    p.Add("have_time", static_cast<int>(c.TimeLeft));
    p.Add("have_item_count", c.GoodsLeft);
    p.Add("star_count", c.Stars);
    p.Add("extra_add_time", extra);
    p.Add("move_numbers", c.Moves);
    p.Add("video_revive", c.VideoRevives);
    p.Add("gold_revive", c.CoinRevives);
    p.Add("revive_times", c.Revives);
    p.Add("fail_type", failType);
    p.Add("min_fps", c.FpsStats[0]);
    p.Add("max_fps", c.FpsStats[1]);
    p.Add("avg_fps", c.FpsStats[2]);
    p.Add("combo_success_count", UserDataMgr::GetGlobalLevelWinTimes(s.Kind));
    p.Add("fail_count", UserDataMgr::GetGlobalLevelFailTimes(s.Kind));
  }

 private:
  static GameController& gc() { return GameController::Instance(); }
};

}  // namespace

void InstallLevelRevivePort(GameContext& game) { Port<LevelRevivePort>::Install(&game.Get<ControllerRevivePort>()); }
