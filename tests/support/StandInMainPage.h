#pragma once
// A test page of the main view standing for a real one: its template's root carries the
// page class name; the page holds its place (position, visibility, size) and shows its title
// "title_tmpu" from the localisation key in its "titleKey" field.
#include <string>

#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/IMainPage.h"

class StandInMainPage : public MainPageBase {
 public:
  std::string titleKey;
  void Localize() override {
    if (engine::GameObject* go = gameObject()->Find("title_tmpu"))
      if (auto* t = go->GetComponent<engine::RichText>()) LanguageMgr::Instance().SetText(t, titleKey);
  }
};

template <class TPage>
void RegisterStandInMainPage(ComponentRegistry& registry, const std::string& pageClass) {
  registry.Register<TPage>(pageClass).Field("titleKey", static_cast<std::string TPage::*>(&StandInMainPage::titleKey));
}

#define GAME_STAND_IN_MAIN_PAGE(PageClass) \
  class PageClass : public StandInMainPage {};
