#pragma once
// The coin displays:
//  - UICommonShowCoin: the coin flight layer of a main-screen page. Up to 12 coins fly from a
//    screen point to the page's top bar; each arrival rolls the bar's coin number up by its share
//    and shakes the coin area; when the flight ends GameEventIds::OnAddProp brings every listener to
//    the stored count. The coins are already stored by the caller (without the add-prop event).
//  - UIShowCoinNode (one flying coin; the season view pools it too) and UIShowCoinTxtNode (the
//    "+n" label of a flight).
//  - UICommonCoinGroup: a small reward label, a coin count or an item icon with "x{0}".
//
// The top bar implements ICoinBar (the main screen's UITopWidget does).
// Templates: ui_common_show_coin.json, ui_show_coin_node.json ("coin_img"), ui_show_coin_txt_node.json
// ("coin_tmpu"), ui_common_coin_group.json ("coin_go", "coin_go/coin_img", "coin_go/coin_img/coin_tmpu",
// "prop_go", "prop_go/prop_img", "prop_go/prop_tmpu").
#include <deque>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/view/ChildBinder.h"
#include "src/player/items/ItemId.h"

// What a coin flight needs of the top bar it flies to.
class ICoinBar {
 public:
  virtual ~ICoinBar() = default;
  // The coin area the coins fly to; none when the bar shows no coins.
  virtual engine::RectTransform* GetCoinArea() = 0;
  // Rolls the shown number of the item up by `count` (0.1 s per unit, at most 0.6 s).
  virtual void AddCoinsRolled(ItemId item, int count) = 0;
  // Plays the reach sound and shakes the item's area.
  virtual void ShakeItem(ItemId item) = 0;
};

template <class Self>
class RootBinder : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIShowCoinNodeBinder : public RootBinder<UIShowCoinNodeBinder> {
 public:
  engine::UIImage* coin_img() { return binder_.Get<engine::UIImage>("coin_img"); }
};
class UIShowCoinNode : public UIShowCoinNodeBinder {};

class UIShowCoinTxtNodeBinder : public RootBinder<UIShowCoinTxtNodeBinder> {
 public:
  engine::RichText* coin_tmpu() { return binder_.Get<engine::RichText>("coin_tmpu"); }
};
class UIShowCoinTxtNode : public UIShowCoinTxtNodeBinder {
 public:
  // Shows "+{0}" of the count.
  void SetCount(int count);
  // The tween moving the label; killed when the label is taken again.
  engine::TweenPtr motion;
};

class UICommonShowCoinBinder : public RootBinder<UICommonShowCoinBinder> {};

class UICommonShowCoin : public UICommonShowCoinBinder {
 public:
  static constexpr int MaxCoins = 12;
  static constexpr float FlightTime = 2.f;

  // Binds, keeps the bar and the host canvas, and sorts its own canvas at the host's order + offset.
  void Init(ICoinBar* topBar, engine::Canvas* hostCanvas, int sortingOffset);
  void SetPosition(float x, float y);
  // Flies min(count, 12) coins from the screen point to the bar's coin area; with `blockInput`
  // input stays blocked until the flight's last coin lands (or the flight is stopped).
  void Fly(glm::vec3 screenPoint, int count, bool blockInput = false);
  // Completes and ends every running flight.
  void StopAll();
  bool IsPlaying() const { return !running_.empty(); }

  UIShowCoinNode* TakeCoinNode();
  UIShowCoinTxtNode* TakeTextNode();
  void ReturnCoinNode(UIShowCoinNode* node);
  void ReturnTextNode(UIShowCoinTxtNode* node);

  // The share of coin i of a flight of c coins: c div 12, plus 1 for the first c mod 12.
  static int ShareOf(int coinIndex, int count);
  const std::vector<float>& startOffsets() const { return offsets_; }
  size_t coinPoolSize() const { return coinPool_.size(); }
  size_t textPoolSize() const { return textPool_.size(); }

 protected:
  void OnDestroy() override;

 private:
  glm::vec2 ToLocal(glm::vec2 screen) const;
  ICoinBar* Bar() const;

  engine::Ref<engine::Component> bar_;
  ICoinBar* barInterface_ = nullptr;
  engine::Ref<engine::Canvas> host_;
  engine::Ref<engine::Canvas> own_;
  std::deque<engine::Ref<UIShowCoinNode>> coinPool_;
  std::deque<engine::Ref<UIShowCoinTxtNode>> textPool_;
  std::vector<engine::SequencePtr> running_;
  std::vector<float> offsets_;
};

class UICommonCoinGroupBinder : public RootBinder<UICommonCoinGroupBinder> {
 public:
  engine::GameObject* coin_go() { return binder_.Object("coin_go"); }
  engine::UIImage* coin_img() { return binder_.Get<engine::UIImage>("coin_go/coin_img"); }
  engine::RichText* coin_tmpu() { return binder_.Get<engine::RichText>("coin_go/coin_img/coin_tmpu"); }
  engine::GameObject* prop_go() { return binder_.Object("prop_go"); }
  engine::UIImage* prop_img() { return binder_.Get<engine::UIImage>("prop_go/prop_img"); }
  engine::RichText* prop_tmpu() { return binder_.Get<engine::RichText>("prop_go/prop_tmpu"); }
};

class UICommonCoinGroup : public UICommonCoinGroupBinder {
 public:
  // The first argument is not used.
  void SetItem(int unused, ItemId item, int count);
  void SetMaskable(bool maskable);
};
