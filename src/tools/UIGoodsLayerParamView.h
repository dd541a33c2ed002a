#pragma once
// The goods-layer rows of the level variant open in the level editor (ViewIds::GoodsLayerParam, no
// args): one row per layer index plus an optional default row (a negative layer), eight fields and
// a delete button each. Every change is saved at once. Templates ui_goods_layer_param.json and
// ui_goods_layer_param_widget.json.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ViewController.h"
#include "src/levels/LevelRecords.h"

class ComponentRegistry;

// One row. It keeps the row's index into the current level's list and looks the row up on every
// use, so a variant reloaded underneath never leaves it holding a freed row.
class UIGoodsLayerParamWidget : public engine::Component {
 public:
  struct Actions {
    std::function<levels::GoodsLayerParam*(int)> row;  // the row at an index, or none
    std::function<void()> changed;
    std::function<void(int)> remove;
    std::function<bool(int)> layerTaken;
  };
  // The eight inputs, in field order.
  static constexpr const char* kInputs[] = {"layer", "r3a", "ty3a", "r2a", "ty2a", "cross_1a", "drift_2a", "drift_2a_split"};

  void Init(engine::ScrollRect* scroll, Actions actions);
  void Bind(int index);
  void OnEdit(int field, const std::string& text);
  engine::InputField* Input(int field);
  engine::GameObject* delete_btn() { return binder_.Object("delete_btn"); }
  ChildBinder& binder() { return binder_; }

  static std::vector<int32_t> ParseColonList(const std::string& text);
  // "d|a:b" -> (d, [a, b]); empty text -> (0, []).
  static std::pair<int32_t, std::vector<int32_t>> ParseDrift(const std::string& text);
  static std::string DriftText(int32_t drift, const std::vector<int32_t>& list);

 private:
  void Show(int field);
  ChildBinder binder_;
  Actions actions_;
  int index_ = -1;
};

class UIGoodsLayerParamViewBinder : public UIViewBase {
 public:
  static constexpr const char* kContent = "layer_param_sr/view_port/layer_param_content_rect";
  engine::GameObject* close_btn() { return BindObject("top/close_btn"); }
  engine::ScrollRect* layer_param_sr() { return Bind<engine::ScrollRect>("layer_param_sr"); }
  engine::RectTransform* layer_param_content_rect() { return Bind<engine::RectTransform>(kContent); }
  engine::RectTransform* add_param_rect() { return Bind<engine::RectTransform>(std::string(kContent) + "/add_param_rect"); }
  engine::GameObject* add_param_btn() { return BindObject(std::string(kContent) + "/add_param_rect/add_param_btn"); }
  engine::RichText* add_param_txt() {
    return Bind<engine::RichText>(std::string(kContent) + "/add_param_rect/add_param_btn/add_param_txt");
  }
};

class UIGoodsLayerParamView : public UIGoodsLayerParamViewBinder {
 public:
  void OnInit() override;
  void OnOpen() override;
  void Refresh();
  void AddRow();
  void DeleteRow(int index);
  bool HasLayer(int layer) const;
  const std::vector<engine::Ref<UIGoodsLayerParamWidget>>& rows() const { return rows_; }

 private:
  std::vector<engine::Ref<UIGoodsLayerParamWidget>> rows_;
};

class GoodsLayerParamViewController : public ViewController<UIGoodsLayerParamView> {};

void RegisterGoodsLayerParamView(ComponentRegistry& registry);
