#pragma once
// The editors' cell grids: columns from the parent's width (at least one, however narrow),
// centred horizontally, growing downwards from the top margin.
#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

struct EditorGrid {
  float cellX = 100.f, cellY = 100.f, spacingX = 10.f, spacingY = 10.f;
  float top = 10.f, bottom = 10.f, left = 10.f, right = 10.f;
  int columns = 1;

  // Fits the columns to the width; returns the grid.
  EditorGrid& Fit(float width) {
    columns = std::max(1, static_cast<int>(std::floor((width - left - right + spacingX) / (spacingX + cellX))));
    return *this;
  }
  float GridWidth() const { return left + right + cellX * columns + spacingX * (columns - 1); }
  // The content height for n cells.
  float Height(int n) const {
    const int rows = (n + columns - 1) / columns;
    return top + bottom + cellY * rows + spacingY * (rows - 1);
  }
  // The anchored position of cell k (pivot at the cell's top centre).
  glm::vec2 Cell(int k) const {
    return {cellX * 0.5f + left + (cellX + spacingX) * static_cast<float>(k % columns) - GridWidth() * 0.5f,
            -top - (cellY + spacingY) * static_cast<float>(k / columns)};
  }
};
