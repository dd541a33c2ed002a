#include "src/levels/Install.h"

#include "src/core/ui/ScreenUtil.h"
#include "src/levels/LevelRepository.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"

namespace levels {
namespace {

// The item flows' view of the level repository.
class Lookup : public LevelLookup {
 public:
  bool NormalLevelExists(int level) override { return LevelRepository::GetLevel(LevelKind::Normal, level).has_value(); }
  int MaxLevel() override { return static_cast<int>(LevelRepository::GetMaxLevel()); }
};

}  // namespace

void Install(GameContext& game) {
  LevelRepository::SetDesktop(ScreenUtil::IsDesktop());
  UserDataMgr::levelExists = [](int level) { return LevelRepository::LevelExists(level); };
  static Lookup lookup;
  Port<LevelLookup>::Install(&lookup);
  game.Installed("src/levels");
}

}  // namespace levels
