#include "src/board/GameControllerPlay.h"

#include "src/board/GameController.h"
#include "src/board/LevelPorts.h"

namespace {

class GameControllerPlay final : public LevelPlay {
 public:
  static GameController& gc() { return GameController::Instance(); }

  bool HasLevel() const override { return gc().Level.has_value(); }
  int LevelId() const override { return gc().LevelId; }
  LevelKind Kind() const override { return gc().Kind; }
  int ChallengeKey2() const override { return gc().ChallengeKey2; }
  int ChallengeKey3() const override { return gc().ChallengeKey3; }
  levels::LevelDifficulty Difficulty() const override { return gc().Difficulty; }
  GameState State() const override { return gc().State; }
  float TimeLeft() const override { return gc().TimeLeft; }
  int Stars() const override { return gc().Stars; }
  int Combo() const override { return gc().Combo; }
  glm::vec2 ComboTimer() const override { return gc().ComboTimer; }
  int GoodsLeft() const override { return gc().GoodsLeft; }
  int GoodsTotal() const override { return gc().GoodsTotal; }
  int CollectItems() const override { return gc().CollectItems; }
  bool DoubleStar() const override { return gc().DoubleStar; }
  void SetDoubleStar(bool on) override { gc().DoubleStar = on; }
  bool GuideActive() const override { return gc().GuideActive; }
  bool IsPaused() const override { return gc().IsPaused(); }
  bool IsPropInUse() const override { return gc().IsPropInUse(); }
  bool HasPendingPreProp(ItemId item) const override { return gc().HasPendingPreProp(item); }
  bool IsCollectActivityRunning() const override { return Port<CollectActivityStatus>::Get().IsRunning(); }

  bool HasGameCamera() const override { return gc().HasGameCamera(); }
  glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const override { return gc().WorldToScreenPoint(worldPoint); }

  void CreateScene() override { gc().CreateScene(); }
  void DestroyScene() override { gc().DestroyScene(); }
  void SetBoardViewport(const engine::Rect& viewport) override { gc().SetBoardViewport(viewport); }
  void StartLevel() override { gc().StartLevel(); }
  void AddStars(int count) override { gc().AddStars(count); }
  void OnRewardVideoFinished(const std::string& placement) override { gc().OnRewardVideoFinished(placement); }
  void CaptureLevelScreenshot() override { gc().CaptureLevelScreenshot(); }
};

}  // namespace

void InstallLevelPlay() {
  static GameControllerPlay play;
  Port<LevelPlay>::Install(&play);
}
