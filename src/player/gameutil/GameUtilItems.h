#pragma once
// GameUtil operations that know the game's items and flows: the prop tables, maximum lives, reward
// rolls and merging, the level-start opening, the version check, the button click and the system
// language. Static, stateless, main thread.
//
// The level-start opening calls the UI manager, the view root's toast and the sound manager
// directly; it reaches the level repository (a layer above) through the port `LevelLookup`, whose
// inert default reads "no level", and the fly effect through `ItemFlyView`, whose default flies
// nothing. Device facts (network, language) come from the platform.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Args.h"
#include "engine/render/Color.h"
#include "src/core/FrameTask.h"
#include "src/core/Port.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/ViewIdFwd.h"
#include "src/player/PlayerDataKey.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"
#include "src/player/records/LevelStart.h"
#include "src/player/gameutil/ShowFly.h"

namespace engine {
class Sprite;
}

// What the item flows need of the level repository (the levels library installs it).
class LevelLookup {
 public:
  virtual ~LevelLookup() = default;
  // A normal level record numbered `level` exists.
  virtual bool NormalLevelExists(int level) { return false; }
  // A level record of that id exists, of any kind (challenge levels count from 100001).
  virtual bool LevelExists(int level) { return false; }
  // The highest normal level.
  virtual int MaxLevel() { return 0; }
};

// The fly effect every subsystem's rewards play (the main screen installs it).
class ItemFlyView {
 public:
  virtual ~ItemFlyView() = default;
  // UIShowFlyView::Fly on the open fly view: its handle, or an empty handle when the view is not open.
  virtual FlyHandle Fly(const ShowFlyParam&) { return {}; }
};

namespace GameUtil {

std::string GetPropNameKey(ItemId item);
std::string GetPropDescKey(ItemId item);
int GetPropPrice(ItemId item);
PlayerDataKey GetPropUnlockKey(ItemId item);
// MiscStrategy's "d_buy_prop_count" row's "times", else 3. A "times" that is not a whole number
// gives 3 with a log line; one below 1 gives 1 (also logged).
int GetBuyPropCount(ItemId item = ItemId::None);
SpriteName GetItemIconSpriteName(ItemId item);
std::shared_ptr<engine::Sprite> GetItemIconSprite(ItemId item);
// Points the rich-text sprite set "Coin" (as in <sprite="Coin" index=0>) at the coin icon of the
// current catalogue; a view whose texts hold the inline coin calls it when it is made.
void RegisterInlineCoin();
// 8 while the life privilege runs, else 5.
int GetMaxLives();
bool IsWinStreakLevel(LevelKind kind);
std::vector<PropConfig> RollPropConfigs(const std::vector<std::vector<PropConfigWeight>>* lists);
inline std::vector<PropConfig> RollPropConfigs(const std::vector<std::vector<PropConfigWeight>>& lists) {
  return RollPropConfigs(&lists);
}
void MergePropConfigs(std::vector<PropConfig>* list);
inline void MergePropConfigs(std::vector<PropConfig>& list) { MergePropConfigs(&list); }
// GraduateActivityState above 0.
bool IsGraduateRunning();
// The level-start popup for the player's next level: the graduate round while it runs, else the
// stored current level (a toast, and no popup, when that level does not exist).
void OpenLevelStart();
// The level-start popup for that start (its one open argument).
void OpenLevelStart(const LevelStart& start);
FrameTaskRef CloseViewThenOpenLevelStart(ViewId view);
engine::Routine CloseViewThenOpenLevelStartRoutine(ViewId view);
bool CheckVersionUpdate(bool& force);
// The fly handle of the open fly view, or an empty handle (no fly view open, or the count is 0).
FlyHandle ShowFly(const ShowFlyParam& param);
void PlayButtonClick();
bool IsNetworkReachable();
int GetSystemLanguageIndex();
// "Chinese"/"ChineseSimplified"/"zh_CN" -> 3, "ChineseTraditional"/"zh_TW" -> 7, ... others 0.
int LanguageIndexFromSystemLanguage(std::string_view language);
std::string GetMonthName(int month);
engine::Color ColorFromRgb(int rgb);
template <class Panel>
void AdjustPopupPanel(Panel*) {}
inline void ProfileBegin(std::string_view, const engine::Args& = {}) {}
inline void ProfileEnd() {}

}  // namespace GameUtil
