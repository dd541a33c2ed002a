#include "tests/support/ScriptedPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/testing/Harness.h"
#include "src/board/BoxComponents.h"
#include "src/board/BoxKinds.h"
#include "src/board/GameController.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/levels/LevelRecords.h"

namespace testplay {
namespace {

constexpr int kMaxBoxes = 24;
constexpr int kMaxSlots = 4;

// A slot of the model: the number of the goods' name (0 for an empty slot), whether it is still
// wrapped as a gift (every gift matches every other gift; a cleared triple of gifts unwraps in place
// into the goods inside) and its covers. A lock chain stays on its goods, which can only clear in
// place; a ladybug leaves its goods after the next move and lands on another one.
using Cell = uint16_t;
constexpr Cell kNameMask = 0x03FF;
constexpr Cell kGift = 0x0400;
constexpr Cell kChained = 0x0800;
constexpr Cell kBug = 0x1000;
inline int NameOf(Cell c) { return c & kNameMask; }
inline int KeyOf(Cell c) { return !NameOf(c) ? 0 : (c & kGift) ? int(kNameMask) + 1 : NameOf(c); }
inline bool Uncovered(Cell c) { return NameOf(c) != 0 && !(c & (kChained | kBug)); }

using Row = std::array<Cell, kMaxSlots>;

// What the player knows of a box: its front slots that lie on the screen, whether it gives and
// takes goods once its chain (if any) is broken, and every layer as read. The layers behind never
// change by a move, so they are read once and shared by every board of a search.
struct BoxInfo {
  GoodsBox* box = nullptr;
  bool dropBox = false;  // emptying it lets the column above fall
  int slots = 0;
  bool canPick = false;
  bool canDrop = false;
  std::array<bool, kMaxSlots> shown{};
  std::vector<Row> layers;
  std::vector<int> behind;  // goods in the layers from k on
  // A switch box opens and closes on its timer: shut now or not, the seconds to its next turn and
  // the seconds between turns.
  bool switching = false;
  bool shut = false;
  float turnIn = 0.f;
  float period = 1.f;
};

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

struct State {
  std::array<Row, kMaxBoxes> front{};
  std::array<uint8_t, kMaxBoxes> next{};   // the layer that comes forward when the front empties
  std::array<uint8_t, kMaxBoxes> links{};  // links left of the box's chain: it is shut until 0
  int8_t chainTarget = -1;                 // the chained box the next elimination breaks a link of
  uint16_t moves = 0;                      // moves made since the board was read (the clock of the switch boxes)
  uint8_t phase = 0;                       // which switch boxes are shut now, a bit each

  uint64_t Hash(int boxes) const {
    uint64_t h = 1469598103934665603ull;
    for (int b = 0; b < boxes; ++b) {
      for (int s = 0; s < kMaxSlots; ++s) h = Mix(h, front[b][s]);
      h = Mix(h, uint64_t(next[b]) | uint64_t(links[b]) << 8);
    }
    h = Mix(h, phase);
    return h;
  }
};

// A move of the model: the goods on slot s of box a to slot t of box b.
struct Step {
  int a = 0, s = 0, b = 0, t = 0;
};

struct Board {
  std::vector<BoxInfo> boxes;
  State start;
  bool hasBugs = false;
  int Count() const { return static_cast<int>(boxes.size()); }

  bool FrontEmpty(const State& st, int b) const {
    for (int s = 0; s < kMaxSlots; ++s)
      if (st.front[b][s]) return false;
    return true;
  }
  // An emptied front is replaced by the next layer that holds goods; true when one came forward.
  bool Advance(State& st, int b) const {
    const BoxInfo& info = boxes[b];
    bool advanced = false;
    while (FrontEmpty(st, b) && st.next[b] < info.layers.size()) {
      st.front[b] = info.layers[st.next[b]];
      ++st.next[b];
      advanced = true;
    }
    return advanced;
  }
  // The game time a move takes, from the press to a board at rest.
  static constexpr float kMoveSeconds = 1.1f;
  // Whether a switch box is shut when the next move starts.
  bool Shut(const State& st, int b) const {
    const BoxInfo& info = boxes[size_t(b)];
    if (!info.switching) return false;
    const float left = info.turnIn - float(st.moves) * kMoveSeconds;
    const int turns = left > 0.f ? 0 : 1 + int(-left / info.period);
    return info.shut != (turns % 2 == 1);
  }
  bool Open(const State& st, int b) const { return boxes[b].canPick && st.links[b] == 0 && !Shut(st, b); }
  bool Takes(const State& st, int b) const { return boxes[b].canDrop && st.links[b] == 0 && !Shut(st, b); }
  bool Pickable(const State& st, int b, int s) const { return Open(st, b) && boxes[b].shown[s] && Uncovered(st.front[b][s]); }
  bool FrontMatched(const State& st, int b) const {
    const int n = boxes[b].slots;
    if (n < 3) return false;
    const int key = KeyOf(st.front[b][0]);
    for (int s = 0; s < n; ++s)
      if (!key || KeyOf(st.front[b][s]) != key) return false;
    return true;
  }
  int GoodsLeft(const State& st) const {
    int n = 0;
    for (int b = 0; b < Count(); ++b) {
      for (int s = 0; s < boxes[b].slots; ++s) n += st.front[b][s] != 0;
      n += boxes[b].behind[st.next[b]];
    }
    return n;
  }
  // An elimination breaks a link of one chained box: the one it broke the last link of, else the
  // first still chained.
  void BreakChainLink(State& st) const {
    if (st.chainTarget < 0 || st.links[size_t(st.chainTarget)] == 0) {
      st.chainTarget = -1;
      for (int b = 0; b < Count() && st.chainTarget < 0; ++b)
        if (st.links[b] > 0) st.chainTarget = int8_t(b);
      if (st.chainTarget < 0) return;
    }
    if (--st.links[size_t(st.chainTarget)] == 0) st.chainTarget = -1;
  }
  // Clears the matched front of box b: a triple of gifts unwraps into the goods inside, any other
  // triple leaves and the next layer comes forward. The new front may match again. Returns the
  // eliminations.
  int Eliminate(State& st, int b) const {
    int eliminations = 0;
    while (FrontMatched(st, b) && eliminations < 8) {
      ++eliminations;
      if (st.front[b][0] & kGift) {
        for (int s = 0; s < boxes[b].slots; ++s) st.front[b][s] = Cell(NameOf(st.front[b][s]));
      } else {
        st.front[b].fill(0);
        Advance(st, b);
      }
      BreakChainLink(st);
    }
    return eliminations;
  }
  // After a move every ladybug on an open front that is not a match leaves its goods for another
  // uncovered goods there, never one that is still moving (the goods just dropped, or a layer that
  // just came forward). With no more such goods than bugs the landing is certain; otherwise it is
  // chance, and the model frees the bugs' goods only.
  void HopBugs(State& st, int moved, int movedSlot, int busyA, int busyB) const {
    std::array<Cell*, 16> holders{}, targets{};
    size_t h = 0, t = 0;
    for (int b = 0; b < Count(); ++b) {
      if (!Open(st, b) || FrontMatched(st, b)) continue;
      for (int s = 0; s < boxes[b].slots; ++s) {
        Cell& c = st.front[b][s];
        if ((c & kBug) && h < holders.size()) holders[h++] = &c;
        else if (Uncovered(c) && b != busyA && b != busyB && !(b == moved && s == movedSlot) && t < targets.size())
          targets[t++] = &c;
      }
    }
    if (h == 0) return;
    if (t <= h) {
      for (size_t i = 0; i < t; ++i) {
        *holders[i] = Cell(*holders[i] & ~kBug);
        *targets[i] = Cell(*targets[i] | kBug);
      }
    } else {
      for (size_t i = 0; i < h; ++i) *holders[i] = Cell(*holders[i] & ~kBug);
    }
  }
  // The board one move on: the goods moves, a full front of one kind clears, the emptied front
  // advances, ladybugs hop. Returns the eliminations.
  int Apply(State& st, const Step& m) const {
    const Cell c = st.front[m.a][m.s];
    st.front[m.a][m.s] = 0;
    st.front[m.b][m.t] = c;
    const int eliminations = Eliminate(st, m.b);
    if (st.moves < 0xFFFF) ++st.moves;
    st.phase = 0;
    for (int b = 0, bit = 0; b < Count() && bit < 8; ++b)
      if (boxes[size_t(b)].switching) st.phase = uint8_t(st.phase | (Shut(st, b) ? 1 << bit++ : 0));
    const bool fromAdvanced = Advance(st, m.a);
    if (hasBugs) HopBugs(st, m.b, m.t, fromAdvanced ? m.a : -1, eliminations ? m.b : -1);
    return eliminations;
  }
  // The first free slot of box b that lies on the screen; -1 when there is none.
  int DropSlot(const State& st, int b) const {
    for (int k = 0; k < boxes[b].slots; ++k)
      if (!st.front[b][k] && boxes[b].shown[k]) return k;
    return -1;
  }
  // Every move of the board, one per kind of goods and box it leaves (two of a kind on one front
  // are the same move) and one per box it lands in (every empty box alike).
  template <class F>
  void ForEachMove(const State& st, F&& f) const {
    std::array<int, kMaxBoxes> targets{};
    int n = 0;
    bool emptyTaken = false;
    for (int b = 0; b < Count(); ++b) {
      if (!Takes(st, b) || DropSlot(st, b) < 0) continue;
      const bool empty = FrontEmpty(st, b);
      if (empty && emptyTaken) continue;
      emptyTaken |= empty;
      targets[size_t(n++)] = b;
    }
    for (int a = 0; a < Count(); ++a) {
      if (!Open(st, a)) continue;
      for (int s = 0; s < boxes[a].slots; ++s) {
        if (!Pickable(st, a, s)) continue;
        bool twin = false;
        for (int k = 0; k < s && !twin; ++k) twin = Pickable(st, a, k) && st.front[a][k] == st.front[a][s];
        if (twin) continue;
        for (int i = 0; i < n; ++i)
          if (targets[size_t(i)] != a) f(Step{a, s, targets[size_t(i)], DropSlot(st, targets[size_t(i)])});
      }
    }
  }
  // An estimate of the moves to the cheapest triple: for a box that can hold it and a kind, the
  // goods of other kinds to move off its front, and for each goods of the kind still missing the
  // cheapest to bring: one move from an open front, or, from a layer behind, one more for every
  // goods in front of it. kNoTriple when no triple is in reach.
  static constexpr int kNoTriple = 1 << 20;
  static constexpr int kKinds = 128;
  static int KindOf(Cell c) { return (c & kGift) ? kKinds - 1 : std::min(NameOf(c), kKinds - 2); }
  // The fewest goods in a drop box that is open: emptying one lets the column above it fall, which
  // brings the boxes above the screen's top into play. kNoTriple when there is none.
  int DropCost(const State& st) const {
    int best = kNoTriple;
    for (int b = 0; b < Count(); ++b) {
      if (!boxes[b].dropBox || !Open(st, b)) continue;
      int n = boxes[b].behind[st.next[b]];
      for (int s = 0; s < boxes[b].slots; ++s) n += st.front[b][s] != 0;
      if (n > 0) best = std::min(best, n);
    }
    return best;
  }
  // A board with hardly a free slot left comes to a dead end easily: the search goes there last.
  int CrowdCost(const State& st) const {
    int free = 0;
    for (int b = 0; b < Count(); ++b)
      if (Takes(st, b))
        for (int s = 0; s < boxes[b].slots; ++s) free += !st.front[b][s] && boxes[b].shown[s];
    return free >= 2 ? 0 : 3 * (2 - free);
  }
  int TripleCost(const State& st) const {
    // The three cheapest goods of each kind to bring, with the boxes they are in. Only the kinds on
    // the board get a list (in the order first offered): this runs for every board a search meets.
    struct Source {
      int cost, box;
    };
    using Sources = std::array<Source, 4>;
    static constexpr Sources kNone{{{kNoTriple, -1}, {kNoTriple, -1}, {kNoTriple, -1}, {kNoTriple, -1}}};
    std::array<uint8_t, kKinds> listOf;
    listOf.fill(0xFF);
    std::array<Sources, kKinds> cheapest;
    std::array<uint8_t, kKinds> kindOfList;
    int lists = 0;
    auto offer = [&](int kind, int cost, int box) {
      uint8_t& at = listOf[size_t(kind)];
      if (at == 0xFF) {
        at = uint8_t(lists);
        kindOfList[size_t(lists)] = uint8_t(kind);
        cheapest[size_t(lists++)] = kNone;
      }
      Sources& list = cheapest[at];
      if (cost >= list.back().cost) return;  // the list is in cost order
      for (size_t i = 0; i < list.size(); ++i)
        if (cost < list[i].cost) {
          for (size_t j = list.size() - 1; j > i; --j) list[j] = list[j - 1];
          list[i] = Source{cost, box};
          return;
        }
    };
    for (int x = 0; x < Count(); ++x) {
      if (!Open(st, x)) continue;
      int dig = 0;
      for (int s = 0; s < boxes[x].slots; ++s) {
        const Cell c = st.front[x][s];
        if (!c) continue;
        ++dig;
        if (Uncovered(c) && boxes[x].shown[s]) offer(KindOf(c), 1, x);
      }
      for (size_t l = st.next[x]; l < boxes[x].layers.size() && l < size_t(st.next[x]) + 2; ++l) {
        int here = 0;
        for (int s = 0; s < boxes[x].slots; ++s)
          if (const Cell c = boxes[x].layers[l][s]) {
            ++here;
            if (!(c & kChained)) offer(KindOf(c), dig + 1, x);
          }
        dig += here;
      }
    }
    // The least over the boxes and kinds; a candidate is dropped as soon as it costs the best so
    // far, so the order they are tried in does not change the result.
    int best = kNoTriple;
    for (int b = 0; b < Count(); ++b) {
      if (boxes[b].slots < 3 || (!Open(st, b) && !Takes(st, b))) continue;
      std::array<int, kMaxSlots> kindAt;
      kindAt.fill(-1);
      int goods = 0, stuck = 0;
      for (int s = 0; s < boxes[b].slots; ++s)
        if (const Cell c = st.front[b][s]) {
          ++goods;
          kindAt[size_t(s)] = KindOf(c);
          stuck += (c & kChained) != 0;
        }
      const bool takes = Takes(st, b), open = Open(st, b);
      auto consider = [&](int kind) {
        const int have = int(std::count(kindAt.begin(), kindAt.end(), kind));
        const int others = goods - have;
        if (others > 0 && (stuck > 0 || !open)) return;
        if (have < boxes[b].slots && !takes) return;
        int cost = others;
        int missing = boxes[b].slots - have;
        const uint8_t at = listOf[size_t(kind)];
        for (const Source& src : at == 0xFF ? kNone : cheapest[at]) {
          if (missing == 0 || cost >= best) break;
          if (src.box == b || src.cost >= kNoTriple) continue;
          cost += src.cost;
          --missing;
        }
        if (missing == 0) best = std::min(best, cost);
      };
      if (goods == 0) {
        for (int i = 0; i < lists; ++i)
          if (cheapest[size_t(i)][2].cost < kNoTriple) consider(kindOfList[size_t(i)]);
      } else {
        for (int s = 0; s < boxes[b].slots; ++s)
          if (kindAt[size_t(s)] >= 0) consider(kindAt[size_t(s)]);
      }
    }
    return best;
  }
  // How promising a move looks before it is made: completing a triple first, then adding to a
  // front of one kind, opening the next layer, an empty box; parking among other kinds last, and
  // breaking up a front of one kind is worst.
  int MoveScore(const State& st, const Step& m) const {
    const int key = KeyOf(st.front[m.a][m.s]);
    int same = 0, other = 0;
    for (int k = 0; k < boxes[m.b].slots; ++k)
      if (const int x = KeyOf(st.front[m.b][k])) (x == key ? same : other)++;
    int score;
    if (other == 0 && same == boxes[m.b].slots - 1) score = 100000;
    else if (other == 0 && same > 0) score = 2000 * same;
    else if (other == 0) score = 150;
    else score = -100 * other;
    int srcSame = 0, srcOther = 0;
    for (int k = 0; k < boxes[m.a].slots; ++k)
      if (k != m.s)
        if (const int x = KeyOf(st.front[m.a][k])) (x == key ? srcSame : srcOther)++;
    if (srcSame + srcOther == 0) score += st.next[m.a] < boxes[m.a].layers.size() ? 800 : 300;
    else if (srcOther == 0) score -= 3000;
    return score;
  }
};

// A search for the way to the next elimination: best first (weighted A*), each board met once, at
// most `budget` boards, guided by an estimate of the moves the cheapest triple still needs (see
// Board::TripleCost). Plan chains such searches until the board is clear or one finds nothing.
struct Planner {
  struct Node {
    State st;
    int parent = -1;
    Step step;
    int g = 0;
  };
  Planner(const Board& b, size_t limit, std::function<bool(const Step&)> allowed)
      : board(b), budget(limit), firstAllowed(std::move(allowed)) {}
  const Board& board;
  size_t budget;
  std::function<bool(const Step&)> firstAllowed;
  size_t searched = 0;  // boards met, over every search

  // The way from `from` to its next elimination; empty when none was found. With no triple in
  // reach, the way to emptying a drop box instead (the board changes beyond the model then).
  std::vector<Step> NextElimination(const State& from, bool first) {
    const bool toDrop = board.TripleCost(from) >= Board::kNoTriple;
    if (toDrop && board.DropCost(from) >= Board::kNoTriple) return {};
    auto estimate = [&](const State& n) { return toDrop ? board.DropCost(n) : board.TripleCost(n); };
    std::vector<Node> nodes;
    nodes.reserve(1024);
    std::unordered_set<uint64_t> met;
    using Entry = std::pair<int, int>;  // (priority, node), lowest first
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    nodes.push_back(Node{from, -1, {}, 0});
    met.insert(from.Hash(board.Count()));
    open.emplace(0, 0);
    auto way = [&](int i, const Step& last) {
      std::vector<Step> steps{last};
      for (; nodes[size_t(i)].parent >= 0; i = nodes[size_t(i)].parent) steps.push_back(nodes[size_t(i)].step);
      std::reverse(steps.begin(), steps.end());
      return steps;
    };
    while (!open.empty() && nodes.size() < budget) {
      const int i = open.top().second;
      open.pop();
      const State st = nodes[size_t(i)].st;
      const int g = nodes[size_t(i)].g;
      std::optional<std::vector<Step>> found;
      board.ForEachMove(st, [&](const Step& m) {
        if (found || nodes.size() >= budget) return;
        if (first && i == 0 && firstAllowed && !firstAllowed(m)) return;
        State n = st;
        if (board.Apply(n, m) > 0 || (toDrop && board.FrontEmpty(n, m.a) && board.boxes[size_t(m.a)].dropBox)) {
          found = way(i, m);
          return;
        }
        if (!met.insert(n.Hash(board.Count())).second) return;
        const int h = estimate(n);
        if (h >= Board::kNoTriple) return;
        nodes.push_back(Node{n, i, m, g + 1});
        open.emplace(g + 1 + 2 * h + board.CrowdCost(n), int(nodes.size()) - 1);
      });
      if (found) {
        searched += nodes.size();
        return *found;
      }
    }
    searched += nodes.size();
    return {};
  }
};

// The boxes with a front slot on the screen (`shown` tells which slots), as the model reads them.
Board ReadBoard(const GameController& gc, std::vector<std::string>& names, const std::function<bool(GoodsBox*, int)>& shown) {
  Board board;
  auto cell = [&](const Goods* g) -> Cell {
    auto it = std::find(names.begin(), names.end(), g->EntityName);
    if (it == names.end()) it = names.insert(names.end(), g->EntityName);
    Cell c = Cell(it - names.begin() + 1) & kNameMask;
    if (g->IsGift) c |= kGift;
    if (g->HasLockChain) c |= kChained;
    if (g->HasLadyBug) c |= kBug;
    return c;
  };
  for (GoodsBox* b : gc.Boxes) {
    if (!b || !b->IsActive || board.Count() >= kMaxBoxes) continue;
    BoxInfo info;
    info.box = b;
    info.dropBox = b->GetBoxType() == BoxType::DropBox;
    info.slots = std::min(kMaxSlots, b->GetSlotCount());
    bool any = false;
    for (int s = 0; s < info.slots; ++s) any |= info.shown[size_t(s)] = shown(b, s);
    if (!any) continue;
    // A chained box is shut until its last link breaks; then it plays as its kind.
    const bool chained = b->GetChainLinks() > 0;
    info.canPick = chained || (b->IsOpen() && !b->IsLocked());
    info.canDrop = (chained || !b->IsLocked()) && b->GetFixedGoodsCount() == 0;
    if (const auto* sw = dynamic_cast<const SwitchBox*>(b)) {
      // Its own lock aside, it plays as a normal box while it is open.
      info.switching = true;
      info.shut = sw->Closed;
      info.turnIn = sw->TimeLeft;
      info.period = sw->Period;
      const bool otherLocks = b->IsBusy() || b->BlockCount > (sw->Closed ? 1 : 0) + (chained ? 1 : 0);
      info.canPick = !otherLocks || chained;
      info.canDrop = info.canPick;
    }
    for (int l = 0; l < b->GetLayerCount(); ++l) {
      Row layer{};
      if (const GoodsLayer* gl = b->GetLayer(l))
        for (int k = 0; k < info.slots && k < static_cast<int>(gl->size()); ++k)
          if (const Goods* g = (*gl)[static_cast<size_t>(k)]) {
            layer[size_t(k)] = cell(g);
            board.hasBugs |= (layer[size_t(k)] & kBug) != 0;
          }
      // Empty layers leave the box as the play goes on: the model never sees them.
      if (l > 0 && std::all_of(layer.begin(), layer.end(), [](Cell c) { return c == 0; })) continue;
      info.layers.push_back(layer);
    }
    info.behind.assign(info.layers.size() + 1, 0);
    for (int l = int(info.layers.size()) - 1; l >= 0; --l)
      info.behind[size_t(l)] =
          info.behind[size_t(l) + 1] +
          int(std::count_if(info.layers[size_t(l)].begin(), info.layers[size_t(l)].end(), [](Cell c) { return c != 0; }));
    const int i = board.Count();
    board.start.links[size_t(i)] = uint8_t(std::clamp(b->GetChainLinks(), 0, 255));
    const std::vector<GoodsBox*>& chained_ = gc.LockChainBoxes;
    if (gc.LockChainTarget >= 0 && gc.LockChainTarget < int(chained_.size()) && chained_[size_t(gc.LockChainTarget)] == b)
      board.start.chainTarget = int8_t(i);
    board.boxes.push_back(std::move(info));
    if (!board.boxes[size_t(i)].layers.empty()) {
      board.start.front[size_t(i)] = board.boxes[size_t(i)].layers[0];
      board.start.next[size_t(i)] = 1;
    }
  }
  return board;
}

// What a board holds, for telling whether the play went as planned: each box and its goods from
// the front on, the chains' links. Where the ladybugs land is chance: they are left out, and each
// move of a plan is checked before it is made.
uint64_t Signature(const Board& board, const State& st) {
  uint64_t h = 1469598103934665603ull;
  for (int b = 0; b < board.Count(); ++b) {
    const BoxInfo& info = board.boxes[size_t(b)];
    h = Mix(h, reinterpret_cast<uintptr_t>(info.box));
    h = Mix(h, st.links[size_t(b)]);
    for (Cell c : st.front[size_t(b)]) h = Mix(h, Cell(c & ~kBug));
    for (size_t l = st.next[size_t(b)]; l < info.layers.size(); ++l)
      for (Cell c : info.layers[l]) h = Mix(h, Cell(c & ~kBug));
  }
  return h;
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
    // A finger there must reach this slot: another box's collider in front of it (a row stepping
    // over, a drop box above the screen's top) would take the press or the drop.
    if (gc_.Drag.PickSlotAt(glm::vec3(p, 0.f)) != c) return std::nullopt;
    return p;
  }
  return std::nullopt;
}

bool ScriptedPlayer::BoardWon() const { return !gc_.Boxes.empty() && gc_.CountGoods() == 0; }

std::string ScriptedPlayer::DescribeBoard() const {
  std::string out;
  for (const GoodsBox* b : gc_.Boxes) {
    if (!b || b->CountGoods() == 0) continue;
    out += "box " + std::to_string(b->Placement.Serial) + " " + levels::BoxTypeName(static_cast<int>(b->GetBoxType()));
    if (!b->IsActive) out += " inactive";
    if (!b->IsOpen()) out += " closed";
    if (b->IsBlocked()) out += " blocked";
    if (b->GetChainLinks() > 0) out += " chained(" + std::to_string(b->GetChainLinks()) + ")";
    std::string hidden;
    for (int s = 0; s < b->GetSlotCount(); ++s)
      if (!SlotScreenPoint(const_cast<GoodsBox*>(b), s)) hidden += (hidden.empty() ? "" : ",") + std::to_string(s);
    if (!hidden.empty()) out += " out of reach(" + hidden + ")";
    out += ":";
    for (int l = 0; l < b->GetLayerCount(); ++l) {
      const GoodsLayer* layer = b->GetLayer(l);
      out += " [";
      for (size_t k = 0; layer && k < layer->size(); ++k) {
        const Goods* g = (*layer)[k];
        if (k) out += ",";
        out += !g ? std::string("-") : (g->IsCovered() ? "*" : "") + (g->IsGift ? std::string("#gift") : g->EntityName);
      }
      out += "]";
    }
    out += "\n";
  }
  return out;
}

bool ScriptedPlayer::WaitUntilReady(int maxFrames) {
  auto ready = [this] {
    if (gc_.State != GameState::Play || gc_.PauseCount > 0 || gc_.PropInUseCount > 0) return false;
    if (gc_.Motion.MoveRowTween || gc_.IsLadyBugMoving() || gc_.Motion.LadyBugMovesPending > 0) return false;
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

// A plan's model as its steps so far leave it: each way to the next elimination is searched from
// the state the ways before it end in, exactly as when they are all searched at once.
struct ScriptedPlayer::PlanChain {
  Board board;
  State st;
  size_t steps = 0;
  bool ended = false;

  void Add(std::vector<PlanStep>& plan, const Step& m, const State& before, const State& after, int eliminations) const {
    PlannedMove move{board.boxes[size_t(m.a)].box, m.s, board.boxes[size_t(m.b)].box, m.t, eliminations > 0,
                     board.MoveScore(before, m)};
    plan.push_back(PlanStep{move, Signature(board, after)});
  }
  // Appends the way to the next elimination; false when there is none (the chain has ended). A way
  // that eliminates nothing (to a drop box) is the chain's last.
  bool Extend(Planner& planner, std::vector<PlanStep>& plan) {
    if (ended || board.GoodsLeft(st) == 0 || steps >= 1000) return !(ended = true);
    const std::vector<Step> way = planner.NextElimination(st, steps == 0);
    if (way.empty()) return !(ended = true);
    int eliminations = 0;
    for (const Step& m : way) {
      const State before = st;
      const int e = board.Apply(st, m);
      eliminations += e;
      Add(plan, m, before, st, e);
      ++steps;
    }
    ended = eliminations == 0;
    return true;
  }
};

std::vector<ScriptedPlayer::PlanStep> ScriptedPlayer::MakePlan(std::shared_ptr<PlanChain>* rest) const {
  auto chain = std::make_shared<PlanChain>();
  chain->board = ReadBoard(gc_, names_, [this](GoodsBox* b, int s) { return SlotScreenPoint(b, s).has_value(); });
  chain->st = chain->board.start;
  const Board& board = chain->board;
  const Goods* guide = gc_.GuideGoods;
  // The first move: the guided goods while a guide shows, never a move the board refused or a box
  // a drop missed.
  auto allowed = [&](const Step& m) {
    GoodsBox* from = board.boxes[size_t(m.a)].box;
    if (guide && from->GetGoods(0, m.s) != guide) return false;
    if (std::find(refused_.begin(), refused_.end(), std::pair<const GoodsBox*, int>(from, m.s)) != refused_.end()) return false;
    return std::find(missed_.begin(), missed_.end(), board.boxes[size_t(m.b)].box) == missed_.end();
  };
  Planner planner(board, planBudget, allowed);
  std::vector<PlanStep> plan;
  chain->Extend(planner, plan);
  if (rest) *rest = chain->ended ? nullptr : chain;
  if (!plan.empty()) return plan;
  // No way to an elimination was found: the most promising move to a board not met in this play,
  // else the most promising move.
  std::optional<Step> pick;
  int pickScore = 0;
  State pickState;
  int pickEliminations = 0;
  board.ForEachMove(board.start, [&](const Step& m) {
    if (!allowed(m)) return;
    State n = board.start;
    const int e = board.Apply(n, m);
    const int score = board.MoveScore(board.start, m) - (seen_.count(Signature(board, n)) ? 100000 : 0);
    if (!pick || score > pickScore) pick = m, pickScore = score, pickState = n, pickEliminations = e;
  });
  if (pick) chain->Add(plan, *pick, board.start, pickState, pickEliminations);
  return plan;
}

bool ScriptedPlayer::ExtendPlan() {
  if (!chain_) return false;
  Planner planner(chain_->board, planBudget, nullptr);
  const bool extended = chain_->Extend(planner, plan_);
  if (chain_->ended) chain_.reset();
  return extended;
}

std::optional<PlannedMove> ScriptedPlayer::ChooseMove() const {
  const std::vector<PlanStep> plan = MakePlan();
  if (plan.empty()) return std::nullopt;
  return plan.front().move;
}

uint64_t ScriptedPlayer::BoardSignature() const {
  const Board board = ReadBoard(gc_, names_, [this](GoodsBox* b, int s) { return SlotScreenPoint(b, s).has_value(); });
  return Signature(board, board.start);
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
  // A target that went off the screen on the way: the goods is let go off the board, so it goes
  // back to its slot.
  const glm::vec2 end = b.value_or(glm::vec2(0.5f, 0.5f));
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
  int sinceTriple = 0;
  const int movesAtStart = gc_.Moves;
  framesRun_ = 0;
  refused_.clear();
  missed_.clear();
  seen_.clear();
  plan_.clear();
  chain_.reset();
  auto stop = [&](const std::string& why) {
    r.won = BoardWon();
    r.lost = gc_.State == GameState::Lose;
    r.frames = framesRun_;
    r.timeLeft = gc_.TimeLeft;
    r.moves = gc_.Moves - movesAtStart;
    r.stop = why;
    r.log += why + "\n";
    return r;
  };
  uint64_t expected = 0;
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
      return stop(gc_.State == GameState::Lose ? (gc_.TimeLeft <= 0.f ? "lost: time up" : "lost: no move")
                                               : "the board never came to rest");
    }
    if (gc_.Moves - movesAtStart >= maxMoves) return stop("out of moves");
    // The plan holds while the board is the one it foresaw; otherwise (a ladybug landed elsewhere,
    // a row stepped, a box fell) it is made again from the board as it is.
    const uint64_t now = BoardSignature();
    seen_.insert(now);
    auto playable = [this](const PlannedMove& m) {
      const Goods* g = m.from->GetGoods(0, m.fromSlot);
      return g && !g->IsCovered() && !m.to->GetGoods(0, m.toSlot) && m.from->GetChainLinks() <= 0 && m.to->GetChainLinks() <= 0 &&
             SlotScreenPoint(m.from, m.fromSlot) && SlotScreenPoint(m.to, m.toSlot);
    };
    if (plan_.empty() && now == expected) ExtendPlan();
    if (plan_.empty() || now != expected || !playable(plan_.front().move)) {
      plan_ = MakePlan(&chain_);
      ++r.plans;
    }
    // No move now: a switch box may open, a row step or a box fall within a few seconds.
    for (int waited = 0; plan_.empty() && waited < 6 * 60 && gc_.State == GameState::Play; waited += 30) {
      StepFrames(30);
      if (WaitUntilReady(600)) plan_ = MakePlan(&chain_);
    }
    if (plan_.empty()) return stop(gc_.State == GameState::Lose ? "lost: no move" : "no move left");
    const PlanStep step = plan_.front();
    plan_.erase(plan_.begin());
    expected = step.expected;
    const PlannedMove& move = step.move;
    GoodsBox* from = move.from;
    const Goods* goods = from->GetGoods(0, move.fromSlot);
    const std::string name = goods ? goods->EntityName : std::string();
    r.log += "move " + std::to_string(gc_.Moves - movesAtStart + 1) + ": " + name + " box " +
             std::to_string(from->Placement.Serial) + " slot " + std::to_string(move.fromSlot) + " -> box " +
             std::to_string(move.to->Placement.Serial) + " slot " + std::to_string(move.toSlot) +
             (move.completesTriple ? " (triple)" : "") + "\n";
    const int eliminationsBefore = gc_.ComboSteps;
    if (!MakeMove(move)) {
      refused_.emplace_back(from, move.fromSlot);
      plan_.clear();
      chain_.reset();
      r.log += "  refused\n";
      if (refused_.size() > 20) return stop("every move refused");
      continue;
    }
    refused_.clear();
    // The drop must have taken the goods out of its box; one that came back (the target was not
    // where the finger let go) is counted by the game but changed nothing.
    bool left = true;
    if (const GoodsLayer* front = from->GetLayer(0)) left = std::find(front->begin(), front->end(), goods) == front->end();
    if (!left) {
      missed_.push_back(move.to);
      plan_.clear();
      chain_.reset();
      r.log += "  missed the target\n";
    } else {
      missed_.clear();
    }
    WaitUntilReady(600);
    const int cleared = gc_.ComboSteps - eliminationsBefore;
    for (int k = 0; k < cleared; ++k) Emit(Moment::Cleared);
    r.triples += cleared;
    if (cleared > 0) sinceTriple = 0;
    else if (++sinceTriple >= maxMovesWithoutTriple)
      return stop("no triple in " + std::to_string(maxMovesWithoutTriple) + " moves");
  }
  return stop("out of frames");
}

}  // namespace testplay
