#include "src/core/ui/Install.h"

#include "src/core/gameutil/PopupAnim.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ScreenUtil.h"

namespace core_ui {
namespace {

// The screen set-up's steps of a scene switch.
class SwitchScreen : public SceneSwitchScreen {
 public:
  bool IsDesktop() override { return ScreenUtil::IsDesktop(); }
  void LoadBannerHeight(bool force) override { ScreenUtil::LoadBannerHeight(force); }
};

}  // namespace

void Install(GameContext& game) {
  // Countdown texts with whole days go through the localised formats.
  GameUtil::SetFormattedTextWriter([](engine::RichText* label, const std::string& key, const engine::Args& args) {
    LanguageMgr::Instance().SetFormattedText(label, key, 0, args);
  });
  Port<SceneSwitchScreen>::Install(&game.Get<SwitchScreen>());
  game.Installed("src/core/ui");
}

}  // namespace core_ui
