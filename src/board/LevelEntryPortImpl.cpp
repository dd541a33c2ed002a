// The game controller as the level-start, fail, pause and quit popups see it (LevelEntryPort),
// installed with the board.
#include "src/board/LevelEntryPortImpl.h"

#include "src/board/GameController.h"
#include "src/player/items/UserDataMgr.h"

namespace {

class ControllerEntryPort final : public LevelEntryPort {
 public:
  bool CanEnterLevel(int level) const override { return gc().CanEnterLevel(level); }
  bool CanEnterRoundLevel(int index) const override { return gc().CanEnterRoundLevel(index); }
  bool EnterLevel(bool inGameScene, int level, const std::vector<ItemId>* chosen, const std::vector<ItemId>* video,
                  ItemId exempt) override {
    return gc().EnterLevel(inGameScene, level, chosen, video, exempt);
  }
  bool EnterChallengeLevel(bool inGameScene, int year, int month, int day, const std::vector<ItemId>* chosen,
                           const std::vector<ItemId>* video) override {
    return gc().EnterChallengeLevel(inGameScene, year, month, day, chosen, video);
  }
  bool EnterRoundLevel(bool inGameScene, int index, const std::vector<ItemId>* chosen,
                       const std::vector<ItemId>* video) override {
    return gc().EnterRoundLevel(inGameScene, index, chosen, video);
  }
  bool EnterTryLevelAgain() override {
    GameController& c = gc();
    if (!c.Level) return false;
    // A copy: the entry replaces the controller's record.
    const levels::LevelData record = *c.Level;
    c.EnterTryLevel(record, UserDataMgr::GetLevelVariant(LevelKind::Try), c.AssistEntry);
    return true;
  }
  LevelKind CurrentKind() const override { return gc().Kind; }
  void ChallengeDate(int& year, int& month, int& day) const override {
    year = gc().ChallengeKey1;
    month = gc().ChallengeKey2;
    day = gc().ChallengeKey3;
  }
  void SetVideoPrePropTaken() override { gc().VideoPrePropTaken = true; }
  void FillLevelExitParams(TaProperties& p) const override { gc().FillLevelExitParams(p); }

 private:
  static GameController& gc() { return GameController::Instance(); }
};

}  // namespace

void InstallLevelEntryPort() {
  static ControllerEntryPort port;
  Port<LevelEntryPort>::Install(&port);
}
