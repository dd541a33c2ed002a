#include "src/core/ui/Install.h"

#include "src/core/gameutil/PopupAnim.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ScreenUtil.h"

namespace core_ui {

void Install(GameContext& game) {
  // Countdown texts with whole days go through the localised formats.
  GameUtil::SetFormattedTextWriter([](engine::RichText* label, const std::string& key, const engine::Args& args) {
    LanguageMgr::Instance().SetFormattedText(label, key, 0, args);
  });
  SceneSwitcher::Services& s = SceneSwitcher::services;
  s.isDesktop = [] { return ScreenUtil::IsDesktop(); };
  s.loadBannerHeight = [](bool force) { ScreenUtil::LoadBannerHeight(force); };
  game.Installed("src/core/ui");
}

}  // namespace core_ui
