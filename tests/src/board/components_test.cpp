// The box components and the templates that carry them: every bound path resolves.
#include "tests/src/board/BoardTestSupport.h"

#include "engine/anim/Animator.h"
#include "src/board/BoxComponents.h"
#include "src/core/res/names/PrefabName/AN_SUOLIAN.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_MOVE.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_MOVE_LIGHT.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_NORMAL.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_SCROLL.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_SINGLE.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_SINGLE_2.h"
#include "src/core/res/names/PrefabName/GOODS_LADY_BUG.h"
#include "src/core/res/names/PrefabName/LOCK_BOX_CHAIN.h"
#include "src/core/res/names/PrefabName/ROUND_BOX_COMP.h"
#include "src/core/res/names/PrefabName/SINGLE_BOX_PRO.h"
#include "src/core/res/names/PrefabName/SINGLE_BOX_PRO_NODE.h"
#include "src/core/res/names/PrefabName/SWITCH_BOX_COMP.h"

namespace {

// Needs a living ResMgr. A name the catalogue cannot supply gives null rather than a failure, so
// the callers decide how to report it; the instance is created without a parent.
engine::GameObject* Make(PrefabName name) {
  auto prefab = ResMgr::InstanceIfAlive()->GetPrefab(name);
  return prefab ? prefab->Instantiate(nullptr) : nullptr;
}

}  // namespace

TEST_F(BoardTest, EveryBoardTemplateResolvesItsBoundPaths) {
  for (PrefabName n : {PrefabNames::GOODS_BOX_NORMAL, PrefabNames::GOODS_BOX_SCROLL, PrefabNames::GOODS_BOX_MOVE}) {
    engine::GameObject* go = Make(n);
    ASSERT_NE(go, nullptr) << static_cast<int>(n);
    engine::Transform* poss = go->transform().Find("poss");
    ASSERT_NE(poss, nullptr);
    // The child counts are the anchor counts that the boxes take their goods positions from: the
    // box tests expect 1 anchor for the single box and 2 for its second kind, as below.
    EXPECT_EQ(poss->childCount(), 6);
  }
  EXPECT_EQ(Make(PrefabNames::GOODS_BOX_SINGLE)->transform().Find("poss")->childCount(), 1);
  EXPECT_EQ(Make(PrefabNames::GOODS_BOX_SINGLE_2)->transform().Find("poss")->childCount(), 2);
  EXPECT_EQ(Make(PrefabNames::GOODS_BOX_MOVE_LIGHT)->transform().childCount(), 2);

  auto* chain = Make(PrefabNames::LOCK_BOX_CHAIN)->GetComponent<LockBoxChain>();
  ASSERT_NE(chain, nullptr);
  EXPECT_TRUE(chain->ContentGo.GetAlive());
  EXPECT_TRUE(chain->CountTmp.GetAlive());
  EXPECT_TRUE(chain->AdGo.GetAlive());
  // Comparing with the component's own path list keeps this check valid when chain roots are added
  // or removed.
  EXPECT_EQ(chain->ChainRoots.size(), chain->chainRootPaths.size());
  auto* anim = Make(PrefabNames::AN_SUOLIAN)->GetComponent<engine::Animator>();
  ASSERT_NE(anim, nullptr);
  // States are looked up by name at run time, so renaming one in the animation data would still
  // compile. These checks catch that.
  EXPECT_TRUE(anim->HasState(LockBoxChain::ShakeState));
  EXPECT_TRUE(anim->HasState(LockBoxChain::BreakState));

  auto* round = Make(PrefabNames::ROUND_BOX_COMP)->GetComponent<RoundBoxComp>();
  ASSERT_NE(round, nullptr);
  EXPECT_TRUE(round->RoundBoxCountGo.GetAlive());
  EXPECT_TRUE(round->RoundBoxCountTmp.GetAlive());
  EXPECT_TRUE(round->RoundBoxCloseGo.GetAlive());
  EXPECT_TRUE(round->RoundBoxSoldBoxTmp.GetAlive());
  auto* sw = Make(PrefabNames::SWITCH_BOX_COMP)->GetComponent<SwitchBoxComp>();
  ASSERT_NE(sw, nullptr);
  EXPECT_TRUE(sw->CloseGo.GetAlive());
  EXPECT_TRUE(sw->TimeTmp.GetAlive());
  auto* pro = Make(PrefabNames::SINGLE_BOX_PRO)->GetComponent<SingleBoxPro>();
  ASSERT_NE(pro, nullptr);
  EXPECT_TRUE(pro->ProTrans.GetAlive());
  EXPECT_TRUE(pro->NodeTrans.GetAlive());
  EXPECT_TRUE(pro->CountTmp.GetAlive());
  EXPECT_NE(Make(PrefabNames::SINGLE_BOX_PRO_NODE), nullptr);
  engine::GameObject* bugGo = Make(PrefabNames::GOODS_LADY_BUG);
  auto* bug = bugGo->GetComponent<GoodsLadyBug>();
  ASSERT_NE(bug, nullptr);
  // Init has to run before Anim is read; the two state names below are then checked on the
  // animator it leaves there.
  bug->Init();
  ASSERT_TRUE(bug->Anim.GetAlive());
  EXPECT_TRUE(bug->Anim->HasState("fly"));
  EXPECT_TRUE(bug->Anim->HasState("idle"));
}

TEST_F(BoardTest, ComponentTextsAndTheProgressBar) {
  auto* pro = Make(PrefabNames::SINGLE_BOX_PRO)->GetComponent<SingleBoxPro>();
  // A fixed bar size makes the segment arithmetic further down predictable.
  pro->ProSize = {0.8f, 0.1f};
  struct Case {
    int count, total;
    const char* text;
    int shown;
  } cases[] = {{5, 8, "5", 5}, {10, 8, "10", 8}, {3, 0, "3", 0}, {1, 4, "1", 1}};
  // One component goes through the cases in order, so it also has to hide segments left from the
  // previous case: 8 shown, then 0, then 1. The text keeps the raw count while the segments stop
  // at the total, and a total of 0 shows none.
  for (const Case& c : cases) {
    pro->Show(c.count, c.total);
    EXPECT_EQ(pro->CountTmp->text(), c.text);
    int shown = 0;
    for (auto& [t, r] : pro->Segments) shown += t->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.shown) << c.count << "/" << c.total;
  }
  pro->Show(5, 8);
  // A width of 0.8 split into 8 gives segments 0.1 wide. Their centres are measured from the bar's
  // middle: the first at 0.05 - 0.4 = -0.35 and the fifth at 0.45 - 0.4 = 0.05.
  EXPECT_NEAR(pro->Segments[0].first->localScale().x, 0.1f, 1e-5f);
  EXPECT_NEAR(pro->Segments[0].first->localPosition().x, 0.05f - 0.4f, 1e-5f);
  EXPECT_NEAR(pro->Segments[4].first->localPosition().x, 0.45f - 0.4f, 1e-5f);
  pro->SetTilt(10.f);
  EXPECT_NEAR(pro->ProTrans->localEulerAngles().x, 10.f, 1e-3f);

  auto* sw = Make(PrefabNames::SWITCH_BOX_COMP)->GetComponent<SwitchBoxComp>();
  // Fractions are cut, not rounded, so 5.99 reads 00:05, and negative times read as zero. Spelling
  // out std::pair in the first element fixes the list's type for the others.
  for (auto [seconds, text] : {std::pair{75.4f, "01:15"}, {0.f, "00:00"}, {-3.f, "00:00"}, {5.99f, "00:05"}}) {
    sw->SetTime(seconds);
    EXPECT_EQ(sw->TimeTmp->text(), text);
  }
  auto* round = Make(PrefabNames::ROUND_BOX_COMP)->GetComponent<RoundBoxComp>();
  round->SetRounds(7);
  EXPECT_EQ(round->RoundBoxCountTmp->text(), "Last:7");

  auto* bug = Make(PrefabNames::GOODS_LADY_BUG)->GetComponent<GoodsLadyBug>();
  bug->Init();
  // Brightness has a floor and a ceiling: 0 still leaves a grey of 0.3, so the bug never turns
  // black, and 2 is held at 1.
  bug->SetBrightness(0.f);
  EXPECT_FLOAT_EQ(bug->Grey, 0.3f);
  bug->SetBrightness(2.f);
  EXPECT_FLOAT_EQ(bug->Grey, 1.f);
}
