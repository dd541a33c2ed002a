/*
 * Assigns one lambda to each callback slot in a single pass. The lambdas look up their managers
 * through Instance() when they are called, so installing them does not touch the UI, sound or
 * language managers. The desktop check is the exception: its answer is read once, during the call,
 * and handed to the level repository. The two player start-up services are filled only when empty;
 * the other slots are overwritten.
 */
#include "src/startup/HookWiring.h"

#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/util/GameUtilTextures.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/LevelRepository.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/records/PlayerNameGenerator.h"
#include "src/player/startup/PlayerStartup.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace HookWiring {

void InstallAll() {
  // The platform's analytics lines follow the game's one log switch.
  SDKInterface::logEnabled = [] { return Log::enabled; };
  // Countdown texts with whole days go through the localised formats.
  GameUtil::SetFormattedTextWriter([](engine::RichText* label, const std::string& key, const engine::Args& args) {
    LanguageMgr::Instance().SetFormattedText(label, key, 0, args);
  });
  GameUtil::ScreenshotToast = [](const std::string& text) {
    // Without a view root the toast is dropped. The false goes with finished text; showToastKey
    // below passes true with a key.
    if (UIViewRoot* root = UIViewRoot::Instance()) root->ShowToast(text, false);
  };
  UIUtil::timedItemQuery = [](int item) { return InfiniteItemTimer::IsTimedItem(static_cast<ItemId>(item)); };

  // First-run defaults: the player's name and language from the player layer's own rules.
  if (!PlayerStartup::services.generateName) PlayerStartup::services.generateName = [] { return PlayerNameGenerator::Generate(); };
  // Tested separately from the name generator, so a caller may supply one service beforehand and
  // still get the default for the other.
  if (!PlayerStartup::services.systemLanguageIndex)
    PlayerStartup::services.systemLanguageIndex = [] { return GameUtil::GetSystemLanguageIndex(); };

  // Level data.
  levels::LevelRepository::SetDesktop(ScreenUtil::IsDesktop());
  UserDataMgr::levelExists = [](int level) { return levels::LevelRepository::LevelExists(level); };

  // The level-start flow of the item utilities.
  GameUtil::ItemFlowHooks& h = GameUtil::itemFlowHooks;
  // h is a reference to the shared hook table, so these assignments take effect in GameUtil
  // itself.
  h.openView = [](ViewId id, const engine::Args& args) { UIMgr::Instance().OpenView(id, args); };
  h.closeView = [](ViewId id) { UIMgr::Instance().CloseView(id); };
  h.setHoldMask = [](bool on) { UIMgr::Instance().HoldMask = on; };
  h.showToastKey = [](const std::string& key) {
    if (UIViewRoot* root = UIViewRoot::Instance()) root->ShowToast(key, true);
  };
  // Asks for the Normal kind by name and turns the optional result into a yes or no.
  h.normalLevelExists = [](int level) {
    return levels::LevelRepository::GetLevel(levels::LevelKind::Normal, level).has_value();
  };
  h.maxLevel = [] { return static_cast<int>(levels::LevelRepository::GetMaxLevel()); };
  h.playButtonSound = [] { SoundMgr::Instance().PlaySound(AudioName::SOUND_COMMON_BTN, 0.01f, 1.f); };
}

}  // namespace HookWiring
