#pragma once
// The two speech-bubble popups that point at an object on screen:
//  - UIShowBubbleView (ViewIds::ShowBubble): a hint text or a row of rewards joined by plus signs;
//    any press closes it.
//  - UIShowFuncBubbleView (ViewIds::ShowFuncBubble): coloured action buttons in rows of up to four;
//    a button closes the bubble and runs its action, a press elsewhere closes it and still reaches
//    what lies under it.
// Both are opened with their parameter (src/ui/widgets/BubbleParams.h) as the only argument.
//
// Templates: ui_show_bubble.json, ui_show_func_bubble.json, ui_show_func_bubble_node.json and the
// plus sign ui_prop_quad_add_flag.json; the reward cells are the in-level interface's reward tiles
// (UI_PROP_QUAD_WIDGET, found through IPropQuadWidget).
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/ui/widgets/BubbleParams.h"

// Margins of the bubble body around its content, as (top, bottom, right, left).
struct BubbleMargin {
  float top, bottom, right, left;
};

// Shift that keeps a body of half-size `half` centred at `center` inside [-limit, limit], clamped
// to [lo, hi] so the arrow stays on the body's straight edge (a reversed range gives lo below it
// and hi otherwise).
float BubbleEdgeShift(float center, float half, float limit, float lo, float hi);

class UIShowBubbleViewBinder : public UIViewBase {
 public:
  engine::RectTransform* pos_rect() { return Bind<engine::RectTransform>("pos_rect"); }
  engine::RectTransform* bubble_rect() { return Bind<engine::RectTransform>("pos_rect/bubble_rect"); }
  engine::GameObject* arrow_up_go() { return BindObject("pos_rect/arrow_up_go"); }
  engine::GameObject* arrow_down_go() { return BindObject("pos_rect/arrow_down_go"); }
  engine::GameObject* arrow_left_go() { return BindObject("pos_rect/arrow_left_go"); }
  engine::GameObject* arrow_right_go() { return BindObject("pos_rect/arrow_right_go"); }
  engine::RectTransform* bubble_content_rect() { return Bind<engine::RectTransform>("pos_rect/bubble_content_rect"); }
  engine::RichText* bubble_tmpu() { return Bind<engine::RichText>("pos_rect/bubble_tmpu"); }
};

class UIShowBubbleView : public UIShowBubbleViewBinder {
 public:
  static constexpr BubbleMargin Margin{30.f, 35.f, 30.f, 30.f};
  static constexpr glm::vec2 Spacing{0.f, 10.f};
  static constexpr float MinSize = 150.f;
  static constexpr float ArrowClearance = 19.f;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;

  void Show(const ShowBubbleParam& param);
  glm::vec2 GetAnchorPos();
  void FollowTarget();
  static glm::vec2 GetArrowOffset(ShowBubbleParam::BubbleDir dir);
  glm::vec2 GetPropsSize(const std::vector<PropConfig>& props) const;
  void Layout(bool propMode, glm::vec2 anchor, float cw, float ch, ShowBubbleParam::BubbleDir dir);
  void LayoutProps(const std::vector<PropConfig>& props, float cw, float ch);
  void PlayOpen();
  void StopOpen();

  // ---- for hosts and tests ----
  const ShowBubbleParam& param() const { return param_; }
  glm::vec2 cellSize() const { return cellSize_; }
  glm::vec2 plusSize() const { return plusSize_; }
  const std::vector<engine::Ref<engine::RectTransform>>& cells() const { return cells_; }
  const std::vector<engine::Ref<engine::RectTransform>>& plusSigns() const { return plus_; }
  glm::vec2 viewSize() const { return viewSize_; }
  // Tests: the view's size used for the edge shift.
  void SetViewSize(glm::vec2 size) { viewSize_ = size; }

 private:
  ShowBubbleParam param_;
  glm::vec2 viewSize_{0.f};
  engine::UICamera* camera_ = nullptr;
  std::shared_ptr<PrefabTemplate> cellTemplate_, plusTemplate_;
  glm::vec2 cellSize_{0.f}, plusSize_{0.f};
  std::vector<engine::Ref<engine::RectTransform>> cells_, plus_;
  engine::TweenPtr popIn_;
};

class ShowBubbleViewController : public ParamsViewController<UIShowBubbleView, UIViews::ShowBubble> {
 public:
  void OnParams(const Params& params) override;
};

// One action button of the function bubble.
class UIShowFuncBubbleNodeBinder : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::RichText* show_func_tmpu() { return binder_.Get<engine::RichText>("show_func_tmpu"); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
};

class UIShowFuncBubbleNode : public UIShowFuncBubbleNodeBinder {
 public:
  // Set on the template; without a sprite the button is tinted in its colour.
  std::shared_ptr<engine::Sprite> RedSprite, GreenSprite, YellowSprite;

  void Init();
  void SetData(const BubbleFuncParam& data);
  void SetColor(int color);
  void Localize();
  void OnClick();
  const BubbleFuncParam& data() const { return data_; }

 private:
  engine::Ref<engine::UIImage> image_;
  BubbleFuncParam data_;
};

class UIShowFuncBubbleViewBinder : public UIViewBase {
 public:
  engine::RectTransform* pos_rect() { return Bind<engine::RectTransform>("pos_rect"); }
  engine::RectTransform* bubble_rect() { return Bind<engine::RectTransform>("pos_rect/bubble_rect"); }
  engine::GameObject* arrow_up_go() { return BindObject("pos_rect/arrow_up_go"); }
  engine::GameObject* arrow_down_go() { return BindObject("pos_rect/arrow_down_go"); }
  engine::RectTransform* bubble_content_rect() { return Bind<engine::RectTransform>("pos_rect/bubble_content_rect"); }
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
};

class UIShowFuncBubbleView : public UIShowFuncBubbleViewBinder {
 public:
  static constexpr BubbleMargin Margin{35.f, 30.f, 30.f, 30.f};
  static constexpr glm::vec2 Spacing{0.f, 10.f};
  static constexpr float ArrowClearance = 37.f;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  void OnTick() override;

  void Show(const ShowFuncBubbleParam& param);
  glm::vec2 GetAnchorPos();
  glm::vec2 GetNodesSize(const std::vector<BubbleFuncParam>& funcs) const;
  void OnFuncDone();
  void Close();
  void PlayOpen();
  void StopOpen();

  const std::vector<engine::Ref<UIShowFuncBubbleNode>>& buttons() const { return buttons_; }
  glm::vec2 buttonSize() const { return buttonSize_; }
  void SetViewWidth(float w) { viewWidth_ = w; }

 private:
  void Layout(glm::vec2 anchor, float cw, float ch);
  void LayoutNodes(float cw, float ch);

  ShowFuncBubbleParam param_;
  float viewWidth_ = 0.f;
  engine::UICamera* camera_ = nullptr;
  std::shared_ptr<PrefabTemplate> buttonTemplate_;
  glm::vec2 buttonSize_{0.f};
  std::vector<engine::Ref<UIShowFuncBubbleNode>> buttons_;
  engine::TweenPtr popIn_;
};

class ShowFuncBubbleViewController : public ParamsViewController<UIShowFuncBubbleView, UIViews::ShowFuncBubble> {
 public:
  ~ShowFuncBubbleViewController() override;
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
  void OnFuncDone(const engine::Args&);
};

void RegisterBubbleViews(ComponentRegistry& registry);
