#include "src/levels/Install.h"

#include "src/core/ui/ScreenUtil.h"
#include "src/levels/LevelRepository.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"

namespace levels {

void Install(GameContext& game) {
  LevelRepository::SetDesktop(ScreenUtil::IsDesktop());
  UserDataMgr::levelExists = [](int level) { return LevelRepository::LevelExists(level); };
  GameUtil::ItemFlowHooks& h = GameUtil::itemFlowHooks;
  h.normalLevelExists = [](int level) { return LevelRepository::GetLevel(LevelKind::Normal, level).has_value(); };
  h.maxLevel = [] { return static_cast<int>(LevelRepository::GetMaxLevel()); };
  game.Installed("src/levels");
}

}  // namespace levels
