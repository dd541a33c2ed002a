// The game controller as the level-start, fail, pause and quit popups see it (LevelEntryPort),
// installed with the board.
#include "src/board/LevelEntryPortImpl.h"

#include "src/board/GameController.h"

namespace {

// Forwards each call to the controller and keeps no state, so the popups see the current session
// every time they ask.
class ControllerEntryPort final : public LevelEntryPort {
 public:
  bool CanEnter(const LevelStart& start) const override {
    return gc().CanEnter(start);
  }
  bool Enter(const LevelStart& start, bool inGameScene) override { return gc().Enter(start, inGameScene); }
  void EnterTryLevel(const levels::LevelData& level, int variant, bool assist) override {
    gc().EnterTryLevel(level, variant, assist);
  }
  LevelKind CurrentKind() const override { return gc().Session().Kind; }
  // Open fills these keys only for a challenge level; for other kinds the caller gets whatever the
  // session holds by default.
  void ChallengeDate(int& year, int& month, int& day) const override {
    const LevelSession& s = gc().Session();
    year = s.ChallengeKey1;
    month = s.ChallengeKey2;
    day = s.ChallengeKey3;
  }
  void SetVideoPrePropTaken() override { gc().VideoPrePropTaken = true; }
  void FillLevelExitParams(TaProperties& p) const override { gc().FillLevelExitParams(p); }

 private:
  // Looked up on each call, so no pointer to the controller is kept here.
  static GameController& gc() { return GameController::Instance(); }
};

}  // namespace

// The port receives a pointer to the context's own object, which must stay alive while the port is
// in use.
void InstallLevelEntryPort(GameContext& game) { Port<LevelEntryPort>::Install(&game.Get<ControllerEntryPort>()); }
