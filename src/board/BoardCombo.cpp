// The game controller's combo and stars: every elimination extends the combo inside its window and
// sends its stars flying to the HUD, which counts them when they arrive.
#include <algorithm>

#include "src/board/GameController.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGameComboChange.h"
#include "src/core/ids/event/OnShowAddStar.h"
#include "src/core/sound/SoundMgr.h"
#include "src/levels/GameConst.h"
#include "src/levels/LevelPlay.h"

using levels::GameConst;

void GameController::FlyStar(glm::vec3 position) {
  int n = GameConst::StarsAt(Combo);
  if (DoubleStar) n *= 2;
  GameEvents::Send(GameEvents::FlyGameStar{position, n});
  // Without a HUD nothing shows the flight, so nothing would report its arrival: count at once.
  if (!Port<LevelHud>::Get().DrivesLevelStart()) AddStars(n);
}

void GameController::AddCombo() {
  const float window = GameConst::ComboWindowAt(Combo);
  const int cap = static_cast<int>(GameConst::ComboWindows().size());
  if (Combo < cap) ++Combo;
  if (Combo == 1) ++ComboRuns;
  ++ComboSteps;
  MaxCombo = std::max(MaxCombo, Combo);
  ComboTimer = glm::vec2(window, window);
  Log::InfoFormat("连击{0}次！", Combo);
  ZEventSystem::DispatchEvent(GameEventIds::OnGameComboChange);
}

void GameController::PlayComboSound() {
  SoundMgr::Instance().PlaySound(GameConst::ComboSoundAt(Combo), 0.01f, 1.f);
}

void GameController::ShowCombo(glm::vec3 position, int count) {
  if (count < 2) return;
  GameEvents::Send(GameEvents::OnShowCombo{count, position});
}

void GameController::AddStars(int count) {
  Stars += count;
  Log::InfoFormat("当前星星{0}", Stars);
  if (State == GameState::End && BookLandingStars && count > 0) BookStars(count);
  ZEventSystem::DispatchEvent(GameEventIds::OnShowAddStar);
}

void GameController::AddCollectPickup(glm::vec3 screenPoint) {
  ++CollectItems;
  GameEvents::Send(GameEvents::OnShowGameCollectActivity{screenPoint});
}
