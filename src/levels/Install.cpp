#include "src/levels/Install.h"

#include "src/core/res/ResMgr.h"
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
  bool LevelExists(int level) override { return LevelRepository::LevelExists(level); }
  int MaxLevel() override { return static_cast<int>(LevelRepository::GetMaxLevel()); }
};

// The resource catalogue's release sync filters by the goods of the levels.
class GoodsNames : public GoodsNameSource {
 public:
  std::vector<std::string> GoodsNamesFrom(int level) override { return LevelRepository::GetGoodsNamesFrom(level); }
};

}  // namespace

void InstallLookup(GameContext& game) {
  Port<LevelLookup>::Install(&game.Get<Lookup>());
  Port<GoodsNameSource>::Install(&game.Get<GoodsNames>());
}

void Install(GameContext& game) {
  LevelRepository::SetDesktop(ScreenUtil::IsDesktop());
  InstallLookup(game);
  game.Installed("src/levels");
}

}  // namespace levels
