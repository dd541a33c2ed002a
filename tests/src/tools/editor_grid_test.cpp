// The editors' cell grids: columns from the width, never fewer than one; cells centred.
#include <gtest/gtest.h>

#include "src/tools/EditorGrid.h"

TEST(EditorGridTest, ColumnsCellsAndHeight) {
  EditorGrid g{150.f, 200.f, 10.f, 10.f, 10.f, 10.f, 10.f, 10.f};
  struct Case {
    float width;
    int columns;
  };
  for (Case c : {Case{1080.f, 6}, Case{170.f, 1}, Case{0.f, 1}, Case{-50.f, 1}, Case{330.f, 2}}) {
    EXPECT_EQ(g.Fit(c.width).columns, c.columns) << c.width;
  }
  g.Fit(330.f);
  EXPECT_FLOAT_EQ(g.GridWidth(), 330.f);
  EXPECT_EQ(g.Cell(0), glm::vec2(-80.f, -10.f));
  EXPECT_EQ(g.Cell(1), glm::vec2(80.f, -10.f));
  EXPECT_EQ(g.Cell(2), glm::vec2(-80.f, -220.f));
  EXPECT_FLOAT_EQ(g.Height(3), 10.f + 10.f + 200.f * 2 + 10.f);
  // A zero-width parent still lays every cell out in one column.
  g.Fit(0.f);
  EXPECT_EQ(g.Cell(3).x, 0.f);
  EXPECT_FLOAT_EQ(g.Height(4), 20.f + 800.f + 30.f);
}
