// The ids keep the numbers that save files and analytics hold, and read as their names in logs.
#include <gtest/gtest.h>

#include <string>

#include "src/core/GameEventIdFwd.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshTeamBattle.h"
#include "src/core/ids/event/RequestGameBusyCount.h"
#include "src/core/ids/view/Debug.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/SpaceMIssionInfo.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/PrefabName/BGWALL.h"

TEST(ViewIds, KeepTheirNumbersAndNames) {
  // The number is written out as a literal, so inserting or reordering ids shows up as a mismatch
  // here.
  struct Case {
    ViewId id;
    int number;
    const char* name;
  };
  for (const Case& c : {Case{ViewIds::None, 0, "None"}, Case{ViewIds::Debug, 1, "Debug"}, Case{ViewIds::Main, 3, "Main"},
                        Case{ViewIds::TeamInfo, 34, "TeamInfo"}, Case{ViewIds::SpaceMIssionInfo, 69, "SpaceMIssionInfo"},
                        Case{ViewIds::ShowLogo, 98, "ShowLogo"}}) {
    EXPECT_EQ(static_cast<int>(c.id), c.number) << c.name;
    EXPECT_EQ(ViewIdName(c.id), c.name);
  }
  // The count is one past the highest id, so it must exceed the 98 of ShowLogo.
  EXPECT_GT(ViewIdCount(), static_cast<int>(ViewIds::ShowLogo));
  // The count itself is the first value out of range, and -1 covers the other end; both must give
  // an empty name instead of reading outside the names.
  EXPECT_EQ(ViewIdName(static_cast<ViewId>(ViewIdCount())), "");
  EXPECT_EQ(ViewIdName(static_cast<ViewId>(-1)), "");
}

// Spot checks spread from 0 to 94, so an id inserted among them shifts at least the later numbers.
TEST(GameEventIds, KeepTheirNumbers) {
  EXPECT_EQ(static_cast<int>(GameEventIds::None), 0);
  EXPECT_EQ(static_cast<int>(GameEventIds::OnPaySuccess), 6);
  EXPECT_EQ(static_cast<int>(GameEventIds::OnMainPop), 19);
  EXPECT_EQ(static_cast<int>(GameEventIds::OnRefreshTeamBattle), 35);
  EXPECT_EQ(static_cast<int>(GameEventIds::RequestGameBusyCount), 94);
  EXPECT_EQ(GameEventIdName(GameEventIds::OnMainPop), "OnMainPop");
}

// Resource ids start at 0 with a real entry, so None is -1 here, unlike the view and event ids,
// where None is 0. A zero-initialised prefab id therefore means BGWALL, not "no prefab".
TEST(ResNames, NumberTheCatalogueFromZeroWithNoneBelow) {
  EXPECT_EQ(static_cast<int>(PrefabNames::BGWALL), 0);
  EXPECT_EQ(static_cast<int>(PrefabNames::None), -1);
  EXPECT_EQ(static_cast<int>(SpriteNames::None), -1);
}
