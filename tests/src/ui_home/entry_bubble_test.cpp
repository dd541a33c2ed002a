// The entry hint bubble on its real template.
#include "engine/ui/UITesting.h"
#include "src/core/ids/view/ShowEntryBubble.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/ui/home/UIMainEntryBubbleView.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

// Opens the bubble through the view manager on a bare rectangle and checks its text, its side and
// how it follows and closes. Open packs the target, the side, the text key and its arguments into
// one param, steps two frames and hands back the live view, so the tests read positions that have
// been laid out. SetUp has to run the base first, because the target is made under the root the
// base builds.
class EntryBubbleTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Step();
    // The table is tab separated with a header row, one column per language. {0} takes the first
    // of the args, so {3} gives "Win 3 more levels".
    LanguageMgr::Instance().LoadFromText("key\ten\tfr\nSkyRaceEntryHint\tWin {0} more levels\tGagnez encore {0} niveaux\n");
    engine::GameObject* t = engine::GameObject::CreateWithTransform<engine::RectTransform>("entry", root->RootTransform->gameObject());
    target = dynamic_cast<engine::RectTransform*>(&t->transform());
    target->SetAnchoredPosition({-300.f, 200.f});
  }
  UIMainEntryBubbleView* Open(bool flip) {
    ShowEntryBubbleParam p;
    p.target = engine::Ref<engine::RectTransform>(target);
    p.flip = flip;
    p.key = "SkyRaceEntryHint";
    p.args = {3};
    p.offset = {60.f, 10.f};
    EXPECT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowEntryBubble, {std::any(p)}));
    Step(2);
    return mgr().GetView<UIMainEntryBubbleView>(ViewIds::ShowEntryBubble);
  }
  engine::RectTransform* target = nullptr;
};

}  // namespace

TEST_F(EntryBubbleTest, OpensToTheRightOrFlippedToTheLeft) {
  UIMainEntryBubbleView* v = Open(false);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->missingBindings().empty());
  EXPECT_EQ(v->bubble_content_tmpu()->text(), "Win 3 more levels");
  EXPECT_FLOAT_EQ(v->bubble_content_tmpu()->lineSpacing(), 0.8f);
  // Asked with no offset, so both sides can be worked out from one point: unflipped adds 60 to x,
  // flipped subtracts 60, and y gains 10 either way.
  const glm::vec2 local = v->GetFollowPosition(target, false, {0.f, 0.f});
  EXPECT_EQ(v->pos_rect()->anchoredPosition(), local + glm::vec2(60.f, 10.f));
  EXPECT_EQ(v->bubble_rect()->pivot(), glm::vec2(0.f, 0.5f));
  EXPECT_EQ(v->bubble_rect()->anchoredPosition(), glm::vec2(42.f, 0.f));
  EXPECT_FLOAT_EQ(v->bubble_arrow_rect()->localScale().x, 1.f);
  EXPECT_EQ(v->bubble_content_tmpu()->rectTransform()->offsetMin(), glm::vec2(25.f, 35.f));
  EXPECT_EQ(v->bubble_content_tmpu()->rectTransform()->offsetMax(), glm::vec2(-25.f, -25.f));
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::ShowEntryBubble));

  // The language source is static and outlives this test, so it is set back to nullptr at the end;
  // otherwise later tests would run in French.
  LanguageMgr::currentLanguageSource() = [] { return 1; };
  v = Open(true);
  EXPECT_EQ(v->bubble_content_tmpu()->text(), "Gagnez encore 3 niveaux");
  EXPECT_FLOAT_EQ(v->bubble_content_tmpu()->lineSpacing(), 1.f);
  EXPECT_EQ(v->pos_rect()->anchoredPosition(), local + glm::vec2(-60.f, 10.f));
  EXPECT_EQ(v->bubble_rect()->pivot(), glm::vec2(1.f, 0.5f));
  EXPECT_EQ(v->bubble_rect()->anchoredPosition(), glm::vec2(-42.f, 0.f));
  EXPECT_FLOAT_EQ(v->bubble_arrow_rect()->localScale().x, -1.f);
  LanguageMgr::currentLanguageSource() = nullptr;
}

// It follows a moving target; a tap in the frame after opening closes it and completes the pop-in.
TEST_F(EntryBubbleTest, FollowsItsTargetAndATapClosesIt) {
  UIMainEntryBubbleView* v = Open(false);
  // The pop-in must still be running here, or the scale check after the tap would prove nothing.
  EXPECT_LT(v->pos_rect()->localScale().x, 1.f);
  target->SetAnchoredPosition({-200.f, 100.f});
  Step();
  EXPECT_EQ(v->pos_rect()->anchoredPosition(), v->GetFollowPosition(target, false, {60.f, 10.f}));
  engine::uitest::Tap(glm::vec2(400.f, 50.f), [&] { Step(); });
  Step(2);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowEntryBubble));
  // The view is read after its close: a pop-in cut short has to end at full scale, not at the size
  // it had reached.
  EXPECT_FLOAT_EQ(v->pos_rect()->localScale().x, 1.f);
  // A destroyed target leaves the bubble where it was.
  v = Open(false);
  const glm::vec2 at = v->pos_rect()->anchoredPosition();
  // The raw target pointer must not be used after this; only the bubble's own position is
  // compared.
  engine::GameObject::Destroy(target->gameObject());
  Step(2);
  EXPECT_EQ(v->pos_rect()->anchoredPosition(), at);
}
