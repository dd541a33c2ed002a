/*
 * Paints the rows of the stage track from a stage's reward, state and number. Init has to run
 * before SetState, because it binds the children and creates the award widget or dot image that
 * SetState paints. A row whose part could not be made keeps an empty reference, and SetState
 * passes over it. The registration at the end lets templates name these components and fill the
 * two dot sprites.
 */
#include "src/events/progress/UICollectActivityWidgets.h"

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/UIUtil.h"

// ---- track rows

void UICollectActivityNode::Init() {
  Bind();
  UICollectActivityAward* award = UICollectActivityAward::Create(award_pos_rect());
  if (!award) return;
  if (engine::RectTransform* r = award->rect()) r->SetLocalScale(glm::vec3(0.5f, 0.5f, 1.f));
  award_ = award->ref<UICollectActivityAward>();
}

// Exactly one mark fits each state: Future shows the lock over the reward, Current the bare
// reward, Done the complete mark in place of the reward.
void UICollectActivityNode::SetState(const PropConfig& reward, int state) {
  if (engine::GameObject* lock = lock_go()) lock->SetActive(state == CollectStageState::Future);
  if (UICollectActivityAward* a = award()) {
    a->SetAward(reward);
    a->gameObject()->SetActive(state != CollectStageState::Done);
  }
  if (engine::GameObject* done = complete_go()) done->SetActive(state == CollectStageState::Done);
}

void UICollectActivityBigDot::Init() {
  Bind();
  image_ = engine::Ref<engine::UIImage>(UIUtil::GetOrAddComponent<engine::UIImage>(gameObject()));
}

void UICollectActivityBigDot::SetState(int state, int stageNumber) {
  const bool future = state == CollectStageState::Future;
  if (engine::UIImage* img = image()) img->SetSprite(future ? LockSp : UnlockSp);
  if (engine::GameObject* light = light_go()) light->SetActive(state == CollectStageState::Current);
  if (engine::RichText* text = stage_tmpu())
    text->SetText(
        UIUtil::FontTag(std::to_string(stageNumber), future ? "font_en SDF - green - outline" : "font_en SDF - blue - outline"));
}

void RegisterCollectActivityWidgets(ComponentRegistry& registry) {
  registry.Register<UICollectActivityNode>("UICollectActivityNode");
  // Makes a setter for one sprite field. It reports false for a non-string value, a missing ResMgr
  // or an unknown sprite name.
  auto sprite = [](std::shared_ptr<engine::Sprite> UICollectActivityBigDot::*field) {
    return [field](UICollectActivityBigDot& dot, const nlohmann::json& j) {
      ResMgr* res = ResMgr::InstanceIfAlive();
      if (!j.is_string() || !res) return false;
      dot.*field = res->GetSpriteByName(j.get<std::string>());
      return dot.*field != nullptr;
    };
  };
  registry.Register<UICollectActivityBigDot>("UICollectActivityBigDot")
      .Setter("LockSp", sprite(&UICollectActivityBigDot::LockSp))
      .Setter("UnlockSp", sprite(&UICollectActivityBigDot::UnlockSp));
}
