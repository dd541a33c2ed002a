#pragma once
// The one list of every view for the tests that walk them all: read from the id table (every number
// below ViewIdCount() that has a name), so a new view needs no edit here.
//
//   for (const everyview::Row& v : everyview::All()) ...          // every named view, by number
//   for (ViewId id : everyview::OpenWalk()) ui.OpenView(id);      // the views a walk over the main screen opens
//
// A row's kind says how the game treats the id: a controlled view has a controller (registered
// before the call) and a config; an id with a name but no controller is refused by the UI manager.
#include <string_view>
#include <vector>

#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/Game.h"
#include "src/core/view/UIConfigTable.h"
#include "src/core/view/ViewRegistry.h"

namespace everyview {

enum class Kind { Controlled, NoController };

struct Row {
  ViewId id;
  std::string_view name;
  Kind kind;
  const UIConfig* config;  // null when the id has no config
};

// Every named view id but None, in number order.
inline std::vector<Row> All() {
  std::vector<Row> rows;
  for (int n = 1; n < ViewIdCount(); ++n) {
    const ViewId id = static_cast<ViewId>(n);
    const std::string_view name = ViewIdName(id);
    if (name.empty()) continue;
    rows.push_back({id, name, ViewRegistry::Has(id) ? Kind::Controlled : Kind::NoController, UIConfigTable::Get(id)});
  }
  return rows;
}

// The ids of the rows of one kind.
inline std::vector<ViewId> Ids(Kind kind) {
  std::vector<ViewId> ids;
  for (const Row& r : All())
    if (r.kind == kind) ids.push_back(r.id);
  return ids;
}

// The board's own screens: they show only under a running level, so a walk over the main screen
// leaves them out.
inline bool IsBoardScreen(ViewId id) { return id == ViewIds::Background || id == ViewIds::Game; }

// The controlled views a walk that opens each view in turn over the main screen opens, in the order
// the UI manager registers them.
inline std::vector<ViewId> OpenWalk() {
  std::vector<ViewId> ids;
  for (ViewId id : ViewRegistry::ControllerOrder())
    if (ViewRegistry::Has(id) && !IsBoardScreen(id)) ids.push_back(id);
  return ids;
}

}  // namespace everyview
