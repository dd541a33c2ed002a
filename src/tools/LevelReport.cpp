// The level editor's report: levels built on the real board, their empty slots counted per layer,
// a picture of each board and a sheet of all levels.
#include <exception>
#include <fstream>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "src/core/Log.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/LevelReportPort.h"
#include "src/levels/LevelRepository.h"
#include "src/player/strategy/ExcelUtil.h"
#include "src/tools/EditorGuard.h"
#include "src/tools/MapEditorMgr.h"
#include "src/tools/UILevelEditorView.h"

namespace {

constexpr int kPictureWidth = 720, kPictureHeight = 1280;
// Frames a level may take to stand on the board before it is measured as it is.
constexpr int kBuildFrames = 120;

// The board of one measurement: torn down when the measurement ends, however it ends.
struct BoardGuard {
  ~BoardGuard() {
    if (built) Port<LevelReportPort>::Get().TearDown();
  }
  bool built = false;
};

// Input blocked and the editor hidden for an all-levels run; both given back however it ends.
class RunGuard {
 public:
  explicit RunGuard(engine::Ref<UILevelEditorView> view) : view_(view) {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
      root->BlockInput();
      blocked_ = true;
    }
    SetCanvas(false);
  }
  ~RunGuard() {
    if (blocked_)
      if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
    SetCanvas(true);
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  void SetCanvas(bool on) {
    if (UILevelEditorView* v = view_.GetAlive())
      if (engine::Canvas* c = v->GetCanvas()) c->SetEnabled(on);
  }
  engine::Ref<UILevelEditorView> view_;
  bool blocked_ = false;
};

void WritePicture(const levels::LevelData& level, engine::RenderTexture& target) {
  std::optional<std::filesystem::path> path = DataFileLoader::WorkingFilePath("ScreenShot", std::to_string(level.Id), "png");
  if (!path) return;
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  std::shared_ptr<engine::Texture2D> shot = engine::ScreenCapture::CaptureRenderTexture(target);
  if (!shot) {
    Log::Error("LevelReport: no picture of level " + std::to_string(level.Id) + " (no graphics)");
    return;
  }
  const std::vector<uint8_t> png = shot->EncodeToPNG();
  shot.reset();  // the readback goes as soon as it is encoded
  std::ofstream out(*path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) Log::Error("LevelReport: could not write " + path->string());
}

}  // namespace

void UILevelEditorView::StartReport(bool allLevels) {
  if (Reporting()) return;
  engine::Ref<UILevelEditorView> self(this);
  report_ = FrameTask::Start(allLevels ? ReportAllLevels(self) : ReportCurrentLevel(self), false);
}

engine::Routine UILevelEditorView::CountEmptySlots(std::optional<levels::LevelData> level, int variant, std::vector<int>* counts,
                                                   std::shared_ptr<engine::RenderTexture> target, std::string* error) {
  // Nothing here throws out of the routine: a failure is handed back in `error` and the board is
  // torn down all the same.
  BoardGuard board;
  LevelReportPort& port = Port<LevelReportPort>::Get();
  auto fail = [&](const std::exception& e) {
    if (error) *error = e.what();
  };
  if (level) {
    board.built = true;
    try {
      if (!port.Build(*level, variant))
        throw std::runtime_error(engine::FormatComposite("关卡{0}无法生成", engine::Args{level->Id}));
    } catch (const std::exception& e) {
      fail(e);
      co_return;
    }
    for (int i = 0; i < kBuildFrames && !port.Ready(); ++i) co_yield engine::NextFrame{};
    try {
      const std::vector<int> layers = port.CountEmptySlots();
      if (counts) counts->insert(counts->end(), layers.begin(), layers.end());
    } catch (const std::exception& e) {
      fail(e);
      co_return;
    }
  }
  if (!target || !level) co_return;
  engine::Camera* camera = port.BoardCamera();
  if (!camera) {
    Log::Info("LevelReport: level " + std::to_string(level->Id) + " has no board camera; counted without a picture");
    co_return;
  }
  camera->targetTexture = target;
  co_yield engine::NextFrame{};
  try {
    WritePicture(*level, *target);
  } catch (const std::exception& e) {
    fail(e);
  }
  if (engine::Camera* still = port.BoardCamera()) still->targetTexture.reset();
}

engine::Routine UILevelEditorView::ReportCurrentLevel(engine::Ref<UILevelEditorView> self) {
  std::vector<int> counts;
  MapEditorMgr& m = MapEditorMgr::Instance();
  std::optional<levels::LevelData> level;
  if (LevelData* current = m.GetCurrentLevel()) level = *current;
  // The record measured is the selected variant: the trial gets that variant's own index.
  const int variant = m.SelectedVariantIndex();
  std::string error;
  co_yield CountEmptySlots(level, variant, &counts, nullptr, &error);
  if (!error.empty()) {
    EditorGuard::Report(std::runtime_error(error));
    co_return;
  }
  if (UILevelEditorView* v = self.GetAlive()) v->ShowInfo(true, CurrentLevelText(counts));
}

engine::Routine UILevelEditorView::ReportAllLevels(engine::Ref<UILevelEditorView> self) {
  std::vector<std::vector<int>> levels;
  bool failed = false;
  {
    RunGuard run(self);
    auto target = engine::RenderTexture::Create(kPictureWidth, kPictureHeight, 24);
    for (int id = 1;; ++id) {
      std::optional<levels::LevelData> level;
      try {
        level = levels::LevelRepository::LoadLevel(id, 0);
      } catch (const std::exception& e) {
        EditorGuard::Report(e);
        failed = true;
        break;
      }
      if (!level) break;
      levels.emplace_back();
      // Variant 0 of each file is measured, so the trial is told variant 0.
      std::string error;
      co_yield CountEmptySlots(level, 0, &levels.back(), target, &error);
      if (!error.empty()) {
        EditorGuard::Report(std::runtime_error(error));
        failed = true;
        break;
      }
    }
  }
  if (failed) co_return;
  try {
    ExcelUtil::WriteSheet((DataFileLoader::WorkingFolder() / "LevelReport.xlsx").string(), ReportRows(levels));
  } catch (const std::exception& e) {
    EditorGuard::Report(e);
  }
}

std::string UILevelEditorView::CurrentLevelText(const std::vector<int>& counts) {
  const int n = static_cast<int>(counts.size());
  long long sum = 0;
  for (int c : counts) sum += c;
  const long long average = n > 0 ? sum / n : 0;
  std::string text = engine::FormatComposite("总层数：{0}，平均空格数：{1}\n", engine::Args{n, static_cast<int>(average)});
  for (int i = 0; i < n; ++i)
    text += engine::FormatComposite("第{0}层：{1}\n", engine::Args{i + 1, counts[static_cast<size_t>(i)]});
  return text;
}

std::vector<std::vector<std::string>> UILevelEditorView::ReportRows(const std::vector<std::vector<int>>& levels) {
  size_t deepest = 0;
  for (const std::vector<int>& l : levels) deepest = std::max(deepest, l.size());
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> header{"关卡", "层数", "平均空格数"};
  for (size_t k = 1; k <= deepest; ++k) header.push_back(engine::FormatComposite("第{0}层", engine::Args{static_cast<int>(k)}));
  rows.push_back(std::move(header));
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::vector<int>& l = levels[i];
    long long sum = 0;
    for (int c : l) sum += c;
    std::vector<std::string> row{std::to_string(i + 1), std::to_string(l.size()),
                                 l.empty() ? std::string("-") : std::to_string(sum / static_cast<long long>(l.size()))};
    for (int c : l) row.push_back(std::to_string(c));
    rows.push_back(std::move(row));
  }
  return rows;
}
