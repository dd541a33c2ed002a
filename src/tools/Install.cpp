#include "src/tools/Install.h"

#include "src/core/data/DataFileLoader.h"
#include "src/core/res/ResMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/EntityCatalog.h"
#include "src/player/strategy/ExcelUtil.h"
#include "src/tools/ToolsViews.h"

namespace tools {

void InstallEntitySheetHooks() {
  levels::EntityCatalog::Hooks hooks;
  auto inFolder = [](const std::string& path) { return (DataFileLoader::WorkingFolder() / path).string(); };
  hooks.readFirstSheet = [inFolder](const std::string& path) -> std::optional<levels::EntityCatalog::Rows> {
    ExcelRows rows = ExcelUtil::ReadFirstSheet(inFolder(path));
    if (rows.empty()) return std::nullopt;
    return rows;
  };
  hooks.writeSheet = [inFolder](const std::string& path, const levels::EntityCatalog::Rows& rows) {
    ExcelUtil::WriteSheet(ExcelUtil::PreparePath(inFolder(path), false), rows);
  };
  hooks.showToast = [](const std::string& text) {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(text, false);
  };
  hooks.entityTemplateNames = [] {
    std::vector<std::string> names;
    if (ResMgr* res = ResMgr::InstanceIfAlive())
      for (const auto& info : res->AllEntityPrefabs) names.push_back(info.Name);
    return names;
  };
  levels::EntityCatalog::SetHooks(std::move(hooks));
}

void Install(GameContext& game) {
  RegisterToolsViews(game.components());
  InstallEntitySheetHooks();
  game.Installed("src/tools");
}

}  // namespace tools
