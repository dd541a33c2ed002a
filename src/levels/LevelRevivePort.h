#pragma once
// What the popups around a lost level (time up, no move) ask of the level being played. The board
// installs it (src/core/Port.h); until then it reads "no level": no price, the base revive time,
// nothing to lose, and every operation does nothing.
//
//   LevelRevivePort& level = Port<LevelRevivePort>::Get();
//   int extra = 0;
//   const int seconds = level.GetReviveTime(extra);
//   level.AddTime(float(seconds)); level.Revive();
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/SDKInterface.h"
#include "src/core/Port.h"
#include "src/levels/LevelRecords.h"

namespace engine {
class Sprite;
}

// One icon and count of what giving up would lose (a count of 0 shows no number).
struct LoseShowEntry {
  std::shared_ptr<engine::Sprite> Sprite;
  int Count = 0;
};

// The revive counters a popup adds to when a revive is bought.
enum class ReviveWay { CoinTime, VideoTime, CoinShuffle, VideoShuffle };

class LevelRevivePort {
 public:
  virtual ~LevelRevivePort() = default;
  virtual levels::LevelDifficulty Difficulty() const { return levels::LevelDifficulty::Normal; }
  // At most four entries.
  virtual std::vector<LoseShowEntry> GetCollectShowList(bool noCrown) const { return {}; }
  virtual int GetReviveTime(int& extra) const {
    extra = 0;
    return 120;
  }
  virtual int GetRevivePrice() const { return 0; }
  // Negative while a free revive is pending.
  virtual int GetPaidReviveCount() const { return 0; }
  virtual void AddTime(float seconds) {}
  virtual void Shuffle() {}
  virtual void Revive() {}
  virtual void EndLevel(std::optional<bool> won) {}
  virtual void CountReviveOffer() {}
  // Adds 1 to the counters of that way of reviving (coins or video, and the time revives for the
  // time-up popup's ways).
  virtual void CountRevive(ReviveWay way) {}
  // The "level_revive" payload as the level stands now (before the revive is counted).
  virtual void FillReviveParams(TaProperties& p, std::string_view failType) const {}
};
