#include "tests/support/ScriptedPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/testing/Harness.h"
#include "src/board/BoxComponents.h"
#include "src/board/GameController.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/core/ui/ScreenUtil.h"

namespace testplay {
namespace {

constexpr int kMaxBoxes = 48;
constexpr int kMaxSlots = 4;

// What the player knows of the board: per box its front (goods by the number of the name they match
// with, every gift alike; 0 for an empty slot) and which of the layers behind comes forward next.
// The layers behind never change by a move, so they are read once and shared.
struct BoxInfo {
  GoodsBox* box = nullptr;
  int slots = 0;
  bool canPick = false;
  bool canDrop = false;
  std::vector<std::array<int16_t, kMaxSlots>> layers;      // every layer as read
  std::vector<std::array<bool, kMaxSlots>> covered;         // goods that cannot be picked up
};

struct State {
  std::array<std::array<int16_t, kMaxSlots>, kMaxBoxes> front{};
  std::array<std::array<bool, kMaxSlots>, kMaxBoxes> covered{};
  std::array<uint8_t, kMaxBoxes> next{};  // the layer that comes forward when the front empties

  uint64_t Hash(int boxes) const {
    uint64_t h = 1469598103934665603ull;
    for (int b = 0; b < boxes; ++b)
      for (int s = 0; s < kMaxSlots; ++s) h = (h ^ uint64_t(uint16_t(front[b][s]))) * 1099511628211ull;
    for (int b = 0; b < boxes; ++b) h = (h ^ next[b]) * 1099511628211ull;
    return h;
  }
};

struct Board {
  std::vector<BoxInfo> boxes;
  State start;
  int Count() const { return static_cast<int>(boxes.size()); }

  bool FrontEmpty(const State& st, int b) const {
    for (int s = 0; s < boxes[b].slots; ++s)
      if (st.front[b][s]) return false;
    return true;
  }
  // An emptied front is replaced by the next layer that holds goods.
  void Advance(State& st, int b) const {
    const BoxInfo& info = boxes[b];
    while (FrontEmpty(st, b) && st.next[b] < info.layers.size()) {
      st.front[b] = info.layers[st.next[b]];
      st.covered[b] = info.covered[st.next[b]];
      ++st.next[b];
    }
  }
  int FreeFront(const State& st, int b) const {
    int n = 0;
    for (int s = 0; s < boxes[b].slots; ++s)
      if (!st.front[b][s]) ++n;
    return n;
  }
  // The one name of every taken front slot (0 when they differ or all are empty) and how many.
  int OneName(const State& st, int b, int& count) const {
    int name = 0;
    count = 0;
    for (int s = 0; s < boxes[b].slots; ++s) {
      const int n = st.front[b][s];
      if (!n) continue;
      if (name && n != name) return 0;
      name = n;
      ++count;
    }
    return name;
  }
  bool Pickable(const State& st, int b, int s) const {
    return boxes[b].canPick && st.front[b][s] && !st.covered[b][s];
  }
  // The board one move on: the goods moves, a full front of one name clears, empty fronts advance.
  bool Apply(State& st, int from, int fromSlot, int to, int toSlot) const {
    const int16_t name = st.front[from][fromSlot];
    st.front[from][fromSlot] = 0;
    st.covered[from][fromSlot] = false;
    st.front[to][toSlot] = name;
    bool cleared = boxes[to].slots >= 3;
    for (int s = 0; s < boxes[to].slots && cleared; ++s) cleared = st.front[to][s] == name;
    if (cleared)
      for (int s = 0; s < boxes[to].slots; ++s) st.front[to][s] = 0;
    Advance(st, from);
    Advance(st, to);
    return cleared;
  }
  int FirstFree(const State& st, int b) const {
    for (int s = 0; s < boxes[b].slots; ++s)
      if (!st.front[b][s]) return s;
    return -1;
  }
  // Every move of the board: (from, slot, to, the target's first free slot).
  template <class F>
  void ForEachMove(const State& st, const std::vector<std::array<bool, kMaxSlots>>& shown, F&& f) const {
    for (int a = 0; a < Count(); ++a)
      for (int s = 0; s < boxes[a].slots; ++s) {
        if (!Pickable(st, a, s) || !shown[a][s]) continue;
        for (int b = 0; b < Count(); ++b) {
          if (b == a || !boxes[b].canDrop) continue;
          int t = -1;
          for (int k = 0; k < boxes[b].slots && t < 0; ++k)
            if (!st.front[b][k] && shown[b][k]) t = k;
          if (t >= 0) f(a, s, b, t);
        }
      }
  }
  // The first moves of the shortest ways to a cleared triple: a breadth-first search over the
  // boards met (at most `limit` of them) from the start. Empty when no way was found.
  std::vector<int> FirstMovesToTriple(const std::vector<std::array<int, 4>>& firsts,
                                      const std::vector<std::array<bool, kMaxSlots>>& shown, size_t limit) const {
    struct Node {
      State st;
      int first;
    };
    std::unordered_set<uint64_t> met{start.Hash(Count())};
    std::vector<Node> level, next;
    std::vector<int> found;
    for (size_t m = 0; m < firsts.size(); ++m) {
      const auto& f = firsts[m];
      State n = start;
      if (Apply(n, f[0], f[1], f[2], f[3])) found.push_back(int(m));
      else if (met.insert(n.Hash(Count())).second) level.push_back({n, int(m)});
    }
    while (found.empty() && !level.empty() && met.size() < limit) {
      next.clear();
      for (const Node& node : level) {
        ForEachMove(node.st, shown, [&](int a, int s, int b, int t) {
          if (met.size() >= limit) return;
          State n = node.st;
          if (Apply(n, a, s, b, t)) {
            if (std::find(found.begin(), found.end(), node.first) == found.end()) found.push_back(node.first);
            return;
          }
          if (found.empty() && met.insert(n.Hash(Count())).second) next.push_back({n, node.first});
        });
      }
      level.swap(next);
    }
    return found;
  }
  // How good a board is to play on: triples one move away, pairs with room, free front slots; a
  // front full of mixed goods is in the way and a board without a free slot is lost.
  int Evaluate(const State& st) const {
    int free = 0, ready = 0, pairs = 0, singles = 0, mixedFull = 0;
    for (int i = 0; i < Count(); ++i) {
      if (!boxes[i].canDrop) continue;
      const int f = FreeFront(st, i);
      free += f;
      int count = 0;
      const int name = OneName(st, i, count);
      if (f == 0 && !name) ++mixedFull;
      if (!name || f == 0) continue;
      if (count == boxes[i].slots - 1) {
        bool third = false;
        for (int j = 0; j < Count() && !third; ++j)
          for (int s = 0; s < boxes[j].slots && !third && j != i; ++s) third = Pickable(st, j, s) && st.front[j][s] == name;
        if (third) ++ready;
        else ++pairs;
      } else {
        ++singles;
      }
    }
    if (free == 0 && ready == 0) return -100000;
    return 150 * ready + 40 * pairs + 10 * singles + 25 * free - 60 * mixedFull;
  }
};

Board ReadBoard(const GameController& gc, std::vector<std::string>& names) {
  Board board;
  auto id = [&names](const Goods* g) -> int16_t {
    const std::string n = g->IsGift ? std::string("#gift") : g->EntityName;
    auto it = std::find(names.begin(), names.end(), n);
    if (it == names.end()) it = names.insert(names.end(), n);
    return static_cast<int16_t>(it - names.begin() + 1);
  };
  for (GoodsBox* b : gc.Boxes) {
    if (!b || !b->IsActive || board.Count() >= kMaxBoxes) continue;
    BoxInfo info;
    info.box = b;
    info.slots = std::min(kMaxSlots, b->GetSlotCount());
    info.canPick = b->IsOpen() && !b->IsLocked();
    info.canDrop = !b->IsLocked() && b->GetFixedGoodsCount() == 0;
    for (int l = 0; l < b->GetLayerCount(); ++l) {
      std::array<int16_t, kMaxSlots> layer{};
      std::array<bool, kMaxSlots> cov{};
      if (const GoodsLayer* gl = b->GetLayer(l))
        for (int k = 0; k < info.slots && k < static_cast<int>(gl->size()); ++k)
          if (const Goods* g = (*gl)[static_cast<size_t>(k)]) {
            layer[size_t(k)] = id(g);
            cov[size_t(k)] = g->IsCovered();
          }
      info.layers.push_back(layer);
      info.covered.push_back(cov);
    }
    const int i = board.Count();
    board.boxes.push_back(std::move(info));
    if (!board.boxes[i].layers.empty()) {
      board.start.front[i] = board.boxes[i].layers[0];
      board.start.covered[i] = board.boxes[i].covered[0];
      board.start.next[i] = 1;
    }
  }
  return board;
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(engine::testing::Harness& harness, GameController& controller)
    : harness_(harness), gc_(controller) {}

void ScriptedPlayer::StepFrames(int frames) {
  harness_.Step(frames, frameSeconds);
  framesRun_ += frames;
}

void ScriptedPlayer::Emit(Moment m) const {
  if (onMoment) onMoment(m);
}

void ScriptedPlayer::Press(glm::vec2 p) {
  engine::Input& in = engine::Input::Current();
  if (useTouch) {
    in.InjectTouch(0, p, engine::TouchPhase::Began);
  } else {
    in.InjectMouseMove(p);
    in.InjectMouseButton(0, true);
  }
  touchDown_ = true;
}

void ScriptedPlayer::MoveTo(glm::vec2 p) {
  engine::Input& in = engine::Input::Current();
  if (useTouch) in.InjectTouch(0, p, engine::TouchPhase::Moved);
  else in.InjectMouseMove(p);
}

void ScriptedPlayer::Release(glm::vec2 p) {
  engine::Input& in = engine::Input::Current();
  if (useTouch) {
    in.InjectTouch(0, p, engine::TouchPhase::Ended);
  } else {
    in.InjectMouseMove(p);
    in.InjectMouseButton(0, false);
  }
  touchDown_ = false;
}

std::optional<glm::vec2> ScriptedPlayer::SlotScreenPoint(GoodsBox* box, int slot) const {
  engine::GameObject* root = box && box->GetRoot() ? box->GetRoot()->gameObject() : nullptr;
  if (!root) return std::nullopt;
  for (GoodsSlotCollider* c : root->GetComponentsInChildren<GoodsSlotCollider>()) {
    if (c->Index != slot) continue;
    const engine::BoxCollider* collider = c->GetComponent<engine::BoxCollider>();
    if (!collider) return std::nullopt;
    const glm::vec2 p(gc_.WorldToScreenPoint(c->transform().TransformPoint(collider->center)));
    const glm::ivec2 screen = GameController::ScreenSize();
    if (p.x < 1.f || p.y < 1.f || p.x > float(screen.x) - 1.f || p.y > float(screen.y) - 1.f) return std::nullopt;
    return p;
  }
  return std::nullopt;
}

bool ScriptedPlayer::BoardWon() const { return !gc_.Boxes.empty() && gc_.CountGoods() == 0; }

bool ScriptedPlayer::WaitUntilReady(int maxFrames) {
  auto ready = [this] {
    if (gc_.State != GameState::Play || gc_.PauseCount > 0 || gc_.PropInUseCount > 0) return false;
    if (gc_.Motion.MoveRowTween) return false;
    for (GoodsBox* b : gc_.Boxes)
      if (b && b->IsActive && (b->IsBusy() || !b->AreAllGoodsIdle())) return false;
    return true;
  };
  for (int i = 0; i < maxFrames; ++i) {
    if (ready()) return true;
    if (gc_.State == GameState::Lose || gc_.State == GameState::End) return false;
    StepFrames(1);
  }
  return ready();
}

std::optional<PlannedMove> ScriptedPlayer::ChooseMove() const {
  std::vector<std::string> names;
  const Board board = ReadBoard(gc_, names);
  const Goods* guide = gc_.GuideGoods;
  // Screen points of every front slot, none where the slot is off the screen.
  std::vector<std::array<bool, kMaxSlots>> shown(board.boxes.size());
  for (int i = 0; i < board.Count(); ++i)
    for (int s = 0; s < board.boxes[i].slots; ++s) shown[i][s] = SlotScreenPoint(board.boxes[i].box, s).has_value();

  // Every move the player may make now.
  std::vector<std::array<int, 4>> firsts;
  board.ForEachMove(board.start, shown, [&](int i, int s, int j, int t) {
    GoodsBox* from = board.boxes[i].box;
    if (guide && from->GetGoods(0, s) != guide) return;
    if (std::find(refused_.begin(), refused_.end(), std::pair<const GoodsBox*, int>(from, s)) != refused_.end()) return;
    firsts.push_back({i, s, j, t});
  });
  // The moves on a shortest way to a triple, when one is found; else every move.
  const std::vector<int> way = board.FirstMovesToTriple(firsts, shown, 60000);
  std::optional<PlannedMove> best;
  for (size_t m = 0; m < firsts.size(); ++m) {
    if (!way.empty() && std::find(way.begin(), way.end(), int(m)) == way.end()) continue;
    const auto [i, s, j, target] = firsts[m];
    GoodsBox* from = board.boxes[i].box;
    const Goods* goods = from->GetGoods(0, s);
    State next = board.start;
    const bool cleared = board.Apply(next, i, s, j, target);
    int score = board.Evaluate(next) + (cleared ? 100000 : 0);
    // A board seen before: the player would go round in circles.
    if (seen_.count(next.Hash(board.Count()))) score -= 5000;
    for (const auto& [g, left] : recent_)
      if (g == goods) score -= left == board.boxes[j].box ? 400 : 150;
    if (!best || score > best->score) best = PlannedMove{from, s, board.boxes[j].box, target, cleared, score};
  }
  return best;
}

void ScriptedPlayer::RememberBoard() {
  std::vector<std::string> names;
  const Board board = ReadBoard(gc_, names);
  seen_.insert(board.start.Hash(board.Count()));
}

bool ScriptedPlayer::MakeMove(const PlannedMove& move) {
  const std::optional<glm::vec2> a = SlotScreenPoint(move.from, move.fromSlot);
  if (!a) return false;
  const int movesBefore = gc_.Moves;
  Press(*a);
  StepFrames(1);
  if (!gc_.IsDragging()) {
    Release(*a);
    StepFrames(1);
    return false;
  }
  Emit(Moment::Lifted);
  std::optional<glm::vec2> b = SlotScreenPoint(move.to, move.toSlot);
  for (int f = 1; f < dragFrames && b; ++f) {
    MoveTo(*a + (*b - *a) * (float(f) / float(dragFrames)));
    StepFrames(1);
    // Scroll rows move on: aim at where the slot is now.
    b = SlotScreenPoint(move.to, move.toSlot);
  }
  const glm::vec2 end = b.value_or(*a);
  MoveTo(end);
  StepFrames(1);
  Release(end);
  StepFrames(1);
  const bool counted = gc_.Moves > movesBefore;
  if (counted) Emit(Moment::Dropped);
  return counted;
}

PlayResult ScriptedPlayer::PlayLevel(int maxMoves, int maxFrames) {
  PlayResult r;
  framesRun_ = 0;
  recent_.clear();
  refused_.clear();
  seen_.clear();
  auto stop = [&](const std::string& why) {
    r.won = BoardWon();
    r.lost = gc_.State == GameState::Lose;
    r.frames = framesRun_;
    r.timeLeft = gc_.TimeLeft;
    r.log += why + "\n";
    return r;
  };
  while (framesRun_ < maxFrames) {
    if (BoardWon()) {
      Emit(Moment::Won);
      return stop("won");
    }
    if (!WaitUntilReady(std::max(1, std::min(900, maxFrames - framesRun_)))) {
      if (BoardWon()) {
        Emit(Moment::Won);
        return stop("won");
      }
      return stop(gc_.State == GameState::Lose ? "lost" : "the board never came to rest");
    }
    if (r.moves >= maxMoves) return stop("out of moves");
    RememberBoard();
    std::optional<PlannedMove> move = ChooseMove();
    if (!move) return stop("no move left");
    GoodsBox* from = move->from;
    const Goods* goods = from->GetGoods(0, move->fromSlot);
    const std::string name = goods ? goods->EntityName : std::string();
    r.log += "move " + std::to_string(r.moves + 1) + ": " + name + " box " + std::to_string(from->Placement.Serial) +
             " slot " + std::to_string(move->fromSlot) + " -> box " + std::to_string(move->to->Placement.Serial) +
             " slot " + std::to_string(move->toSlot) + (move->completesTriple ? " (triple)" : "") + "\n";
    if (!MakeMove(*move)) {
      refused_.emplace_back(from, move->fromSlot);
      r.log += "  refused\n";
      if (refused_.size() > 20) return stop("every move refused");
      continue;
    }
    refused_.clear();
    ++r.moves;
    recent_.emplace_back(goods, from);
    if (recent_.size() > 6) recent_.erase(recent_.begin());
    if (move->completesTriple) {
      ++r.triples;
      WaitUntilReady(600);
      Emit(Moment::Cleared);
    }
  }
  return stop("out of frames");
}

}  // namespace testplay
