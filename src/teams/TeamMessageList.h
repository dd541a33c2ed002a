#pragma once
// The team panel of the team page: the team's messages (chat, life requests, notices) in a
// virtual list whose rows differ in height, the chat input and the life-request button, and the
// "+2" coin mark after a given life. The page's members of this panel are in TeamMessageList.cpp.
//
// Every text a row shows that came from another player (names, chat lines) is escaped before it
// reaches rich text: markup in it shows as typed.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IMainPage.h"

enum class TeamMsgNodeKind { Help = 0, HelpSelf = 1, Notice = 2, Chat = 3, ChatSelf = 4 };

class ITeamMsgNode {
 public:
  virtual ~ITeamMsgNode() = default;
  virtual void Bind(const IMainPage::GetZel& getZel) = 0;
  virtual TeamMsgNodeKind GetKind() const = 0;
  virtual void SetPosition(glm::vec2 position) = 0;
  virtual void SetData(const VelmoraDefine::TeamMsg& msg) = 0;
  virtual float GetHeight() = 0;
  virtual engine::RectTransform* GetRect() = 0;
  virtual void Refresh() = 0;
  // Renders the glyphs the row's texts need, at the sizes they show at (those of the message last
  // set, and what a text that changes while shown may take), so a row of that message comes into
  // sight without rendering any.
  virtual void Prepare() = 0;
};

// The shared plumbing of the five row widgets.
class TeamMsgNodeBase : public engine::Component, public ITeamMsgNode {
 public:
  float GetHeight() override;
  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void Prepare() override;
  const ChildBinder& binder() const { return binder_; }
  const VelmoraDefine::TeamMsg& msg() const { return msg_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  void SetY(float y);
  ChildBinder binder_;
  VelmoraDefine::TeamMsg msg_;
};

class UIMainTeamChatNode : public TeamMsgNodeBase {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kName = "bg_img/name_tmpu";
  static constexpr const char* kContent = "bg_img/content_tmpu";
  static constexpr const char* kTime = "bg_img/time_tmpu";
  static constexpr const char* kSync = "bg_img/sync_go";

  void Bind(const IMainPage::GetZel& getZel) override;
  TeamMsgNodeKind GetKind() const override { return TeamMsgNodeKind::Chat; }
  void SetPosition(glm::vec2 position) override { SetY(position.y); }
  void SetData(const VelmoraDefine::TeamMsg& msg) override;
  void Refresh() override { RefreshTime(); }
  void Prepare() override;
  void RefreshTime();
  // "{0}d {1}h ", "{0}h {1}m " or "{0}m {1}s " of e seconds (each ends with a blank).
  static std::string FormatElapsed(double seconds);

  engine::RichText* name_tmpu() { return binder_.Get<engine::RichText>(kName); }
  engine::RichText* content_tmpu() { return binder_.Get<engine::RichText>(kContent); }
  engine::RichText* time_tmpu() { return binder_.Get<engine::RichText>(kTime); }
  engine::GameObject* sync_go() { return binder_.Object(kSync); }

 private:
  float fixedHeight_ = 0.f;
};

class UIMainTeamChatSelfNode : public UIMainTeamChatNode {
 public:
  TeamMsgNodeKind GetKind() const override { return TeamMsgNodeKind::ChatSelf; }
};

class UIMainTeamHelpNode : public TeamMsgNodeBase {
 public:
  static constexpr const char* kName = "bg/name_tmpu";
  static constexpr const char* kRequest = "bg/request_desc_tmpu";
  static constexpr const char* kPro = "bg/help_pro_bg/help_pro";
  static constexpr const char* kProText = "bg/help_pro_bg/help_pro_tmpu";
  static constexpr const char* kProDesc = "bg/help_pro_bg/help_pro_desc_tmpu";
  static constexpr const char* kHelpBtn = "bg/help_btn";
  static constexpr const char* kHelpText = "bg/help_btn/help_tmpu";
  static constexpr const char* kHelpedBtn = "bg/help_disable_btn";
  static constexpr const char* kHelpedText = "bg/help_disable_btn/help_disable_tmpu";
  static constexpr const char* kSync = "bg/sync_go";

  void Bind(const IMainPage::GetZel& getZel) override;
  TeamMsgNodeKind GetKind() const override { return TeamMsgNodeKind::Help; }
  void SetPosition(glm::vec2 position) override { SetY(position.y); }
  void SetData(const VelmoraDefine::TeamMsg& msg) override;
  void Refresh() override;
  void RefreshTexts();
  void OnGiveClick();
  void OnGivenClick();

  engine::RichText* name_tmpu() { return binder_.Get<engine::RichText>(kName); }
  engine::RichText* request_desc_tmpu() { return binder_.Get<engine::RichText>(kRequest); }
  engine::UIImage* help_pro() { return binder_.Get<engine::UIImage>(kPro); }
  engine::RichText* help_pro_tmpu() { return binder_.Get<engine::RichText>(kProText); }
  engine::GameObject* help_btn() { return binder_.Object(kHelpBtn); }
  engine::GameObject* help_disable_btn() { return binder_.Object(kHelpedBtn); }
  engine::GameObject* sync_go() { return binder_.Object(kSync); }

 private:
  bool own_ = false;
};

class UIMainTeamHelpSelfNode : public UIMainTeamHelpNode {
 public:
  TeamMsgNodeKind GetKind() const override { return TeamMsgNodeKind::HelpSelf; }
};

class UIMainTeamNoticeNode : public TeamMsgNodeBase {
 public:
  static constexpr const char* kNotice = "notice_tmpu";

  void Bind(const IMainPage::GetZel& getZel) override;
  TeamMsgNodeKind GetKind() const override { return TeamMsgNodeKind::Notice; }
  void SetPosition(glm::vec2 position) override;
  void SetData(const VelmoraDefine::TeamMsg& msg) override;
  void Refresh() override { RefreshText(); }
  void RefreshText();
  engine::RichText* notice_tmpu() { return binder_.Get<engine::RichText>(kNotice); }
};

class UIMainTeamShowCoinAward : public engine::Component {
 public:
  static constexpr const char* kCoin = "coin_img";
  static constexpr const char* kCount = "cnt_tmpu";
  void Bind() { binder_.SetRoot(gameObject()); }
  void SetCount(int count);
  engine::UIImage* coin_img() { return binder_.Get<engine::UIImage>(kCoin); }
  engine::RichText* cnt_tmpu() { return binder_.Get<engine::RichText>(kCount); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

void RegisterTeamMessageNodes(ComponentRegistry& registry);
