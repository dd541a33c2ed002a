/*
 * Moves whole boxes and ladybugs about the board. Tick settles the drop columns, ticks the boxes
 * and then starts whatever row step or ladybug run is due and not already running. Move rows and
 * scroll rows share StepRows, but move rows wait for a pending step while scroll rows start again
 * after each one. A box's column or row changes as soon as its motion starts, so the logical
 * position runs ahead of the visible one.
 */
#include "src/board/BoardMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenTargets.h"
#include "src/board/BoxKinds.h"
#include "src/board/Goods.h"
#include "src/core/Log.h"
#include "src/core/gameutil/RandomPicks.h"

void BoardMotion::Tick(const std::vector<GoodsBox*>& boxes) {
  UpdateDropColumns(false);
  for (GoodsBox* b : boxes)
    if (b) b->Tick();
  if (MoveStepsPending > 0 && !MoveRowTween)
    StepRows(MoveRows, MoveRowTween, MoveStepSeconds, [this] {
      MoveRowTween.reset();
      // A finished step takes off one move, so three pending moves give three steps in a row.
      MoveStepsPending = std::max(0, MoveStepsPending - 1);
    });
  if (!ScrollRowTween && !ScrollRows.empty())
    StepRows(ScrollRows, ScrollRowTween, ScrollStepSeconds, [this] { ScrollRowTween.reset(); });
  if (LadyBugMovesPending > 0 && !LadyBugTask.IsRunning())
    LadyBugTask = FrameTask::Start(CreateLadyBugMove(&boxes, [this] {
      LadyBugTask.Reset();
      // Moves counted while the bugs fly are cleared with the rest, so they share this one run.
      LadyBugMovesPending = 0;
    }));
}

void BoardMotion::Reset() {
  MoveStepsPending = 0;
  LadyBugMovesPending = 0;
  if (engine::SequencePtr t = std::move(MoveRowTween)) t->Kill(false);
  MoveRowTween.reset();
  // The local copy keeps the sequence alive while it is killed, even if its completion callback
  // resets ScrollRowTween.
  if (engine::SequencePtr t = ScrollRowTween) t->Kill(true);
  ScrollRowTween.reset();
  ScrollRows.clear();
  MoveRows.clear();
  DropColumns.clear();
}

glm::vec3 BoardMotion::GetBoxCenter(int column, int row, int width, bool sitsOnRowBase, glm::vec3 origin) {
  // The column is the box's left edge, so half the width is added: column 2 and width 6 give a
  // centre 5 cell widths right of origin.x.
  return {origin.x + static_cast<float>(column) * CellWidth + static_cast<float>(width) * CellWidth * 0.5f,
          origin.y + static_cast<float>(row) * RowHeight + (sitsOnRowBase ? 0.f : RowLift), origin.z + 0.75f};
}

// ---- rows ----

void BoardMotion::RegisterRowBox(std::vector<BoxRow>& rows, GoodsBox* box) {
  if (!box) return;
  for (BoxRow& r : rows) {
    if (r.Row != box->Placement.Row) continue;
    r.MinColumn = std::min(r.MinColumn, box->Column);
    r.MaxColumn = std::max(r.MaxColumn, box->Column);
    r.Boxes.push_back(box);
    return;
  }
  // The first box of a row fixes its parameters, direction, width and copies; later ones only
  // widen the column range and join the list.
  BoxRow r;
  r.Row = box->Placement.Row;
  r.Params = box->GetParams();
  const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(box->GetBoxType()));
  r.Width = meta ? meta->W : 6;
  r.MovesRight = r.Params.size() >= 2 && r.Params[1] > 0;
  r.Copies = r.Params.size() >= 3 ? r.Params[2] : 2;
  r.MinColumn = r.MaxColumn = box->Column;
  r.Boxes.push_back(box);
  rows.push_back(std::move(r));
}

void BoardMotion::AddRowCopies(std::vector<BoxRow>& rows, int& nextSerial,
                               const std::function<void(const BoxPlacement&)>& buildExtraBox) {
  // Building a copy registers it and may add to `rows`; walk by index over the rows there were.
  const size_t count = rows.size();
  for (size_t i = 0; i < count; ++i) {
    for (int c = 0; c < rows[i].Copies; ++c) {
      // Taken again on each pass, because buildExtraBox may make rows reallocate.
      const BoxRow& r = rows[i];
      if (r.Boxes.empty()) break;
      BoxPlacement p;
      p.Serial = nextSerial++;
      // Copies line up behind the row's direction of travel. Each must be registered by
      // buildExtraBox to shift the edge: moving right with MinColumn 0 and width 6 gives -6, then
      // -12; unregistered, both would land on -6.
      p.Column = r.MovesRight ? r.MinColumn - r.Width : r.MaxColumn + r.Width;
      p.Row = r.Row;
      p.Type = static_cast<int>(r.Boxes.front()->GetBoxType());
      p.Params = r.Params;
      if (buildExtraBox) buildExtraBox(p);
    }
  }
}

engine::TweenPtr BoardMotion::TweenBoxTo(GoodsBox* box, glm::vec3 target, float duration, std::optional<glm::vec3> wrap) {
  engine::Transform* root = box ? box->GetRoot() : nullptr;
  if (!root) return nullptr;
  auto t = engine::LocalMoveTo(root, target, duration);
  t->SetEase(engine::Ease::Linear);
  if (wrap) {
    // A wrap stays on the box's row (only the column differs), so only x jumps. A handle and one
    // float keep the callback small enough to live inside the tween without a heap block.
    engine::Ref<engine::Transform> ref(root);
    const float wx = wrap->x;
    t->OnComplete([ref, wx] {
      if (engine::Transform* r = ref.GetAlive()) {
        glm::vec3 p = r->localPosition();
        p.x = wx;
        r->SetLocalPosition(p);
      }
    });
  }
  return t;
}

void BoardMotion::StepRows(std::vector<BoxRow>& rows, engine::SequencePtr& tween, float duration,
                           std::function<void()> done) {
  tween = engine::MakeSequence();
  for (BoxRow& r : rows) {
    const glm::vec3 d = glm::vec3(r.MovesRight ? 1.f : -1.f, 0.f, 0.f) * StepScale;
    const int step = r.MovesRight ? r.Width : -r.Width;
    bool first = true;
    for (GoodsBox* box : r.Boxes) {
      if (!box) continue;
      const int newColumn = box->Column + step;
      const bool base = box->SitsOnRowBase();
      const glm::vec3 target = GetBoxCenter(newColumn, r.Row, r.Width, base, d);
      std::optional<glm::vec3> wrap;
      // A box leaving the range slides past the edge, then jumps to the other end: in a range of
      // -12 to 0 with width 6, a box at 0 heads for 6 while its column becomes -12.
      if (r.MovesRight && newColumn > r.MaxColumn) {
        box->Column = r.MinColumn;
        wrap = GetBoxCenter(r.MinColumn, r.Row, r.Width, base, d);
      } else if (!r.MovesRight && newColumn < r.MinColumn) {
        box->Column = r.MaxColumn;
        wrap = GetBoxCenter(r.MaxColumn, r.Row, r.Width, base, d);
      } else {
        box->Column = newColumn;
      }
      engine::TweenPtr t = TweenBoxTo(box, target, duration, wrap);
      if (!t) continue;
      if (first && tween->ItemCount() == 0) tween->Append(t);
      else tween->Join(t);
      first = false;
    }
  }
  // With nothing to move, an empty wait keeps the step's length and still lets done run.
  if (tween->ItemCount() == 0) tween->AppendInterval(duration);
  tween->OnComplete(std::move(done));
}

// ---- drop columns ----

void BoardMotion::AddDropBox(DropBox* box) {
  if (!box) return;
  auto it = std::find_if(DropColumns.begin(), DropColumns.end(), [&](const DropColumn& c) { return c.Column == box->Placement.Column; });
  if (it == DropColumns.end()) {
    DropColumns.push_back(DropColumn{box->Placement.Column, {}});
    it = DropColumns.end() - 1;
  }
  it->Boxes.push_back(box);
  // UpdateDropColumns stacks from the lowest row up and needs this order.
  std::stable_sort(it->Boxes.begin(), it->Boxes.end(), [](DropBox* a, DropBox* b) { return a->Row < b->Row; });
}

void BoardMotion::UpdateDropColumns(bool immediate) {
  const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(BoxType::DropBox));
  const int h = meta ? meta->H : 4;
  for (DropColumn& column : DropColumns) {
    int next = 0;
    int k = 0;
    for (DropBox* box : column.Boxes) {
      if (!box || !box->IsActive) continue;
      // Boxes only fall. With height 4 and boxes at rows 0, 4 and 8, an inactive middle box leaves
      // next at 4, so the top one gets row 4. Storing the row now keeps the next Tick from
      // starting the fall again.
      if (next < box->Row) {
        box->Row = next;
        const float y = static_cast<float>(next) * RowHeight + (box->SitsOnRowBase() ? 0.f : RowLift);
        box->StartFall(y, static_cast<float>(k) * 0.05f, immediate);
        ++k;
      }
      next = box->Row + h;
    }
  }
}

// ---- ladybugs ----

engine::Routine BoardMotion::CreateLadyBugMove(const std::vector<GoodsBox*>* boxes, std::function<void()> done) {
  LadyBugGoods.clear();
  LadyBugTargets.clear();
  std::string name;
  if (boxes) {
    for (GoodsBox* box : *boxes) {
      if (!box || !box->IsOpen()) continue;
      GoodsLayer* front = box->GetLayer(0);
      if (!front || box->TryGetLayerMatch(0, name)) continue;
      for (Goods* g : *front) {
        if (!g || g->IsAnimating()) continue;
        if (g->HasLadyBug) LadyBugGoods.push_back(g);
        else if (!g->IsCovered()) LadyBugTargets.push_back(g);
      }
    }
  }
  GameUtil::Shuffle(LadyBugGoods);
  GameUtil::Shuffle(LadyBugTargets);
  flights_ = 0;
  for (size_t i = 0; i < LadyBugGoods.size() && i < LadyBugTargets.size(); ++i) {
    GoodsLadyBug* bug = LadyBugGoods[i]->DetachLadyBug();
    if (!bug) continue;
    // Counted before the call: if the callback ran at once on a count of 0, the later increment
    // would never be taken back and the wait below would not end.
    ++flights_;
    LadyBugTargets[i]->AttachLadyBug(bug, [this] { flights_ = std::max(0, flights_ - 1); });
  }
  // No goods pointer is kept in these lists across frames, and boxes is not read after this point
  // either.
  LadyBugGoods.clear();
  LadyBugTargets.clear();
  co_yield engine::NextFrame{};
  while (flights_ > 0) co_yield engine::NextFrame{};
  if (done) done();
}
