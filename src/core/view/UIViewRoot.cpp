/*
 * Builds the canvases that views are placed on and runs what is shared around them: the input
 * block, the dimming mask, toasts, the loading screen, the black cover and the syncing sign. Build
 * creates the whole tree while its root is inactive and switches it on at the end, so Awake finds
 * the fields it needs filled. The input block and the mask are counted, so a call that raises one
 * needs a matching call to lower it. A check before rendering compares sizes every frame; a change
 * clears the cached sizes and the mask snapshot before the manager resizes its views.
 */
#include "src/core/view/UIViewRoot.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/EngineStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/PlayerLink.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_POP.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/GameControllerLink.h"
#include "src/core/view/LoadingScreen.h"
#include "src/core/view/UIMgr.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

RectTransform* RootRectOf(GameObject* go) { return go ? dynamic_cast<RectTransform*>(&go->transform()) : nullptr; }

// Pass stretch = false for an object that keeps a size of its own, as the syncing sign and its
// parts do.
GameObject* Child(const std::string& name, GameObject* parent, bool stretch = true) {
  GameObject* go = engine::UISystem::CreateUIObject(name, parent);
  if (stretch)
    if (RectTransform* r = RootRectOf(go)) r->StretchToParent();
  return go;
}

// A child drawn on its own above the views (sorting layer "Overlay").
engine::Canvas* OverlayCanvas(GameObject* go, int order) {
  auto* c = go->AddComponent<engine::Canvas>();
  c->SetOverrideSorting(true);
  c->SetSortingLayerName("Overlay");
  c->SetSortingOrder(order);
  return c;
}

}  // namespace

UIViewRoot* UIViewRoot::Build(const std::string& name) {
  Layers::InstallProjectLayers();  // "Overlay" and "UI1".."UI10" must exist before canvases name them
  GameObject* rootGo = engine::UISystem::CreateRootCanvas(name, 0);
  // Stays off until the last field is set. Awake reads BackCanvas, MiddleCanvas, BgCanvas,
  // LoadingBackdrop and LogoRect; if it ran as soon as the component is added, they would be
  // empty, the separate canvases would not be kept across scene loads and the logo would not be
  // moved.
  rootGo->SetActive(false);
  // Orders -200, -100 and 0 stack the back canvas lowest, then the middle one, then the root
  // canvas.
  GameObject* backGo = engine::UISystem::CreateRootCanvas("BackCanvas", -200);
  // The back layer's views (the background picture) lie behind the scene: the board draws over them.
  backGo->GetComponent<engine::Canvas>()->drawBeforeScene = true;
  GameObject* middleGo = engine::UISystem::CreateRootCanvas("MiddleCanvas", -100);
  // On a desktop the window may have any shape: the whole design rectangle stays in view, centred,
  // and the scenes' backdrops fill the rest.
  if (ScreenUtil::IsDesktop())
    for (GameObject* go : {rootGo, backGo, middleGo})
      if (auto* scaler = go->GetComponent<engine::CanvasScaler>())
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Fit;

  auto* root = rootGo->AddComponent<UIViewRoot>();
  root->UICanvas = rootGo->GetComponent<engine::Canvas>();
  root->BackCanvas = RootRectOf(backGo);
  root->MiddleCanvas = RootRectOf(middleGo);

  // The mask: a full-screen raw image on its own canvas, placed below the top masked view. A root
  // canvas of its own, not fitted: it dims the whole window, the bars beside the fitted design
  // rectangle of a wide window included.
  GameObject* bgGo = engine::UISystem::CreateRootCanvas("ui_bg", 0);
  root->BgCanvas = bgGo->GetComponent<engine::Canvas>();
  root->BgCanvas->SetSortingLayerName("UI9");
  auto* bg = engine::UISystem::CreateUIObject("ui_bg_image", bgGo)->AddComponent<engine::RawImage>();
  if (RectTransform* r = RootRectOf(bg->gameObject())) r->StretchToParent();
  bg->SetColor(ClearedMaskColor());
  // The mask only dims; it takes no pointer hits. Stopping input is the work of UIBlock.
  bg->raycastTarget = false;
  root->ui_bg = bg;

  root->RootTransform = RootRectOf(Child("ViewRoot", rootGo));

  GameObject* notice = Child("NoticeRoot", rootGo);
  OverlayCanvas(notice, 30000);
  root->NoticeRoot = RootRectOf(notice);

  const LoadingScreenParts loading = BuildLoadingScreen(rootGo);
  root->Loading = loading.loading->ref();
  root->LoadingBackdrop = loading.backdrop->ref();
  root->LoadingRect = loading.picture;
  root->LogoRect = loading.logo;
  root->LoadingPro = loading.bar;
  root->LoadingLabel = loading.label;

  GameObject* cover = Child("GameLoading", rootGo);
  OverlayCanvas(cover, 31500);
  // The cover is fully black but starts at alpha 0, and FadeGameLoading changes nothing but that
  // alpha. It does not block pointers, even when opaque.
  auto* cg = cover->AddComponent<engine::CanvasGroup>();
  cg->alpha = 0.f;
  cg->blocksRaycasts = false;
  auto* coverImg = cover->AddComponent<engine::UIImage>();
  coverImg->SetColor(engine::Color::black());
  coverImg->raycastTarget = false;
  root->GameLoadingCg = cg;

  GameObject* syncing = Child("ui_syncing", rootGo, false);
  OverlayCanvas(syncing, 32000);
  syncing->SetActive(false);
  root->ui_syncing = RootRectOf(syncing);
  GameObject* syncIcon = Child("sync_trans", syncing, false);
  RootRectOf(syncIcon)->SetSizeDelta({80.f, 80.f});
  syncIcon->AddComponent<engine::UIImage>();
  root->sync_trans = RootRectOf(syncIcon);
  GameObject* syncText = Child("sync_tmpu", syncing, false);
  RootRectOf(syncText)->SetAnchoredPosition({0.f, -80.f});
  RootRectOf(syncText)->SetSizeDelta({600.f, 60.f});
  root->sync_tmpu = syncText->AddComponent<engine::RichText>();

  GameObject* block = Child("UIBlock", rootGo);
  // The highest order given here, above notices (30000), the cover (31500) and the syncing sign
  // (32000). It is also the largest signed 16-bit value, so a new overlay has to go below it.
  OverlayCanvas(block, 32767);
  // The raycaster and the image together form the full-screen surface that catches pointer hits;
  // the image has the same cleared colour as the idle mask.
  block->AddComponent<engine::GraphicRaycaster>();
  block->AddComponent<engine::UIImage>()->SetColor(ClearedMaskColor());
  block->SetActive(false);
  root->UIBlock = block->ref();

  rootGo->SetActive(true);
  return root;
}

void UIViewRoot::Awake() {
  Adopt(this);
  // Only objects without a parent are marked to survive scene loads; one that has a parent lives
  // and dies with it.
  for (GameObject* go : {gameObject(), BackCanvas ? BackCanvas->gameObject() : nullptr,
                         MiddleCanvas ? MiddleCanvas->gameObject() : nullptr, LoadingBackdrop.GetAlive(),
                         BgCanvas ? BgCanvas->gameObject() : nullptr})
    if (go && !go->transform().parent()) GameObject::DontDestroyOnLoad(go);
  RootRect = RootRectOf(gameObject());
  engine::Engine& engine = engine::Engine::Current();
  // The callbacks hold a Ref and not a bare pointer, so one that fires after the root is gone does
  // nothing. The returned ids are kept because OnDestroy needs them to unregister.
  beforeRenderSystem_ = engine.AddSystem(engine::FramePhase::BeforeRender, [ref = engine::Ref<UIViewRoot>(this)] {
    if (UIViewRoot* r = ref.GetAlive()) r->CheckResize();
  }, 1100);
  pauseListener_ = engine.onApplicationPause.Add([ref = engine::Ref<UIViewRoot>(this)](bool paused) {
    if (UIViewRoot* r = ref.GetAlive()) r->OnApplicationPause(paused);
  });
  focusListener_ = engine.onApplicationFocus.Add([ref = engine::Ref<UIViewRoot>(this)](bool focused) {
    if (UIViewRoot* r = ref.GetAlive()) r->OnApplicationFocus(focused);
  });
  // Has to come before the logo is moved, which reads the top inset.
  ScreenUtil::RefreshSafeArea();
  if (RectTransform* logo = LogoRect.GetAlive()) {
    glm::vec2 p = logo->anchoredPosition();
    // With an inset factor of 0.05 and a root 2000 units high the logo moves down by 100. The
    // shift is added to the current position, so running this twice would lower the logo twice.
    p.y -= ScreenUtil::TopInsetFactor() * GetSize().y;
    logo->SetAnchoredPosition(p);
  }
}

void UIViewRoot::Start() {
  // InstanceIfAlive does not bring the resource manager into being. Without it, or without the
  // template, CommonPop stays empty and ShowCommonPop and HideCommonPop do nothing.
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_POP) : nullptr;
  RectTransform* container = RootTransform.GetAlive();
  if (!tpl || !container) return;
  GameObject* go = tpl->Instantiate(container->gameObject());
  CommonPopBase* pop = go ? go->GetComponent<CommonPopBase>() : nullptr;
  if (!pop) {
    if (go) Log::Error("UIViewRoot: the common pop template has no UICommonPop component");
    return;
  }
  CommonPop = engine::Ref<CommonPopBase>(pop);
  engine::Canvas* canvas = UICanvas.GetAlive();
  pop->Init(canvas ? canvas->worldCamera() : nullptr);
  pop->SetPosition(0.f, -200.f);
}

void UIViewRoot::OnDestroy() {
  Release(this);
  // Tweens are stopped first, so that none goes on writing to the mask or a toast while the
  // objects are torn down.
  if (MaskTween) MaskTween->Kill();
  MaskTween.reset();
  for (ToastItem& t : Toasts)
    if (t.sequence) t.sequence->Kill();
  if (GameObject* b = LoadingBackdrop.GetAlive()) GameObject::Destroy(b);
  // The mask's canvas is a root of its own, not a child, so it would not go away with this object.
  if (engine::Canvas* c = BgCanvas.GetAlive()) GameObject::Destroy(c->gameObject());
  if (engine::Engine* engine = &engine::Engine::Current()) {
    if (beforeRenderSystem_ >= 0) engine->RemoveSystem(beforeRenderSystem_);
    if (pauseListener_ >= 0) engine->onApplicationPause.Remove(pauseListener_);
    if (focusListener_ >= 0) engine->onApplicationFocus.Remove(focusListener_);
  }
}

void UIViewRoot::Update() {
  if (engine::Input::Current().GetKeyDown(engine::KeyCode::F10)) UIMgr::Instance().OpenView<UIViews::ShowLogo>();
}

// ---- input block ----

void UIViewRoot::BlockInput() {
  // Blocks nest: after two BlockInput calls and one UnblockInput the count is 1 and input stays
  // blocked.
  ++BlockCount;
  if (GameObject* b = UIBlock.GetAlive()) b->SetActive(BlockCount > 0);
}

void UIViewRoot::UnblockInput() {
  // Clamped at zero, so a surplus unblock does no harm later. At -1 the next BlockInput would only
  // reach 0 and leave input open.
  BlockCount = std::max(0, BlockCount - 1);
  if (GameObject* b = UIBlock.GetAlive()) b->SetActive(BlockCount > 0);
}

// ---- mask ----

void UIViewRoot::SetMaskOrder(int sortingLayerId, int sortingOrder) {
  if (engine::Canvas* c = BgCanvas.GetAlive()) {
    c->SetSortingLayerID(sortingLayerId);
    c->SetSortingOrder(sortingOrder);
  }
}

// The latest kind applies to the whole mask. HideMask lowers the count but keeps the kind, so a
// Texture mask raised over a Normal one stays textured until the next ShowMask or until the count
// reaches zero.
void UIViewRoot::ShowMask(UIBgMode kind, bool immediate) {
  ++MaskCount;
  MaskKind = kind;
  ApplyMask(immediate);
}

void UIViewRoot::HideMask(bool immediate) {
  MaskCount = std::max(0, MaskCount - 1);
  ApplyMask(immediate);
}

void UIViewRoot::ApplyMask(bool immediate) {
  // A fade still running is stopped first, even for an immediate change; otherwise it would keep
  // writing its own colour over the new one.
  if (MaskTween) MaskTween->Kill();
  MaskTween.reset();
  engine::RawImage* bg = ui_bg.GetAlive();
  if (!bg) return;
  // Nothing masked is left: the mask fades out in 0.1 s, against 0.35 s for fading in.
  if (MaskCount <= 0) {
    if (immediate) bg->SetColor(ClearedMaskColor());
    else {
      auto t = engine::ColorTo(bg, ClearedMaskColor(), 0.1f);
      t->SetEase(engine::Ease::Linear);
      MaskTween = t;
    }
    return;
  }
  const engine::Color target = MaskKind == UIBgMode::Texture ? TextureMaskColor() : NormalMaskColor();
  if (immediate) bg->SetColor(target);
  else MaskTween = engine::ColorTo(bg, target, 0.35f);
  // Also reached from HideMask while masked views remain, so the picture is taken anew for what is
  // then on screen.
  if (MaskKind == UIBgMode::Texture) CaptureMaskSnapshot();
}

void UIViewRoot::CaptureMaskSnapshot() {
  engine::RawImage* bg = ui_bg.GetAlive();
  if (!bg) return;
  const glm::ivec2 screen = engine::RenderSystem::ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  // Made once at screen size and reused for later captures; Resize drops it, so the next capture
  // gets one of the new size.
  if (!MaskSnapshot) MaskSnapshot = engine::RenderTexture::Create(screen.x, screen.y, 0);
  engine::RenderSystem& rs = engine::RenderSystem::Get();
  // Without graphics, or if the target cannot be created, nothing is drawn, but the image is still
  // given the texture at the end.
  if (rs.hasGraphics() && MaskSnapshot->Create()) {
    // What is behind: the scene's cameras, then the interface without the mask itself.
    const bool wasEnabled = bg->enabled();
    bg->SetEnabled(false);
    engine::RenderContext& ctx = rs.context();
    const glm::ivec4 viewport(0, 0, MaskSnapshot->width(), MaskSnapshot->height());
    ctx.InvalidateState();
    ctx.SetTarget(MaskSnapshot->framebuffer(), viewport);
    ctx.Clear(true, true, engine::Color::black());
    engine::UISystem& ui = engine::UISystem::Current();
    ui.PrepareFrame();  // the drawing order without the mask, whatever was prepared before
    ui.RenderPass(true);  // the backdrops the scene draws over
    std::vector<engine::Camera*> cameras;
    // The interface camera, when there is one, is rendered alone. Otherwise the cameras without a
    // target of their own are used, that is, those that draw to the screen.
    if (engine::Camera* cam = UICamera.GetAlive()) cameras.push_back(cam);
    else
      for (engine::Camera* cam : engine::Camera::allCameras())
        if (!cam->targetTexture) cameras.push_back(cam);
    for (engine::Camera* cam : cameras) {
      // Each camera is lent the snapshot for one render and then reset to no target. A camera with
      // its own texture would lose it here, which is why the list above leaves such cameras out.
      cam->targetTexture = MaskSnapshot;
      rs.RenderCamera(*cam);
      cam->targetTexture.reset();
    }
    ctx.InvalidateState();
    // The same target is set again after the cameras, this time without a clear, so the interface
    // is drawn over what they rendered.
    ctx.SetTarget(MaskSnapshot->framebuffer(), viewport);
    ui.RenderPass(false);
    ctx.InvalidateState();
    // Framebuffer 0 is the window itself; later drawing must not land in the snapshot.
    ctx.SetTarget(0, {0, 0, screen.x, screen.y});
    bg->SetEnabled(wasEnabled);
    // The order prepared above lacks the mask. It is prepared again now that the image is back in
    // its former state, so the coming frame includes it.
    ui.PrepareFrame();
  }
  bg->SetTexture(MaskSnapshot);
}

// ---- toasts ----

UIViewRoot::ToastItem* UIViewRoot::TakeToast() {
  // Finished toasts are reused. An entry whose object was destroyed is skipped but never erased,
  // so the indices held by running toasts stay right.
  for (ToastItem& t : Toasts)
    if (!t.inUse && t.rect.GetAlive()) return &t;
  RectTransform* parent = NoticeRoot.GetAlive();
  if (!parent) return nullptr;
  GameObject* go = nullptr;
  if (toastTemplate) go = toastTemplate->Instantiate(parent->gameObject());
  // No template, or a failed one: a plain box with a text child stands in. The child is named
  // notice_txt because the lookup below finds the label by that name in both cases.
  if (!go) {
    go = engine::UISystem::CreateUIObject("notice", parent->gameObject());
    RootRectOf(go)->SetSizeDelta({900.f, 120.f});
    GameObject* label = engine::UISystem::CreateUIObject("notice_txt", go);
    RootRectOf(label)->StretchToParent();
    label->AddComponent<engine::Text>();
  }
  ToastItem item;
  item.rect = RootRectOf(go);
  item.group = UIUtil::GetOrAddComponent<engine::CanvasGroup>(go);
  GameObject* label = go->Find("notice_txt");
  item.text = label ? label->GetComponent<engine::TextGraphic>() : nullptr;
  Toasts.push_back(std::move(item));
  return &Toasts.back();
}

void UIViewRoot::ShowToast(const std::string& text, bool isKey) {
  if (text.empty()) return;
  ToastItem* item = TakeToast();
  if (!item) return;
  item->inUse = true;
  if (engine::TextGraphic* label = item->text.GetAlive()) {
    auto* legacy = dynamic_cast<engine::Text*>(label);
    // A key goes through the language manager only when the label is a legacy Text; any other
    // label shows the string as it came.
    if (isKey && legacy) LanguageMgr::Instance().SetTextLegacy(legacy, text);
    else label->SetText(text);
  }
  // Used without a null test, because TakeToast returns only items whose rectangle is alive.
  RectTransform* rect = item->rect.GetAlive();
  engine::CanvasGroup* group = item->group.GetAlive();
  rect->gameObject()->SetActive(true);
  // A reused toast was left 100 units up and faded out, so its position and alpha are put back
  // before it plays again.
  rect->SetAnchoredPosition({0.f, 0.f});
  if (group) group->alpha = 1.f;
  // The callback keeps the index and not the pointer: a later toast may grow the vector and move
  // its items.
  const size_t index = static_cast<size_t>(item - Toasts.data());
  // The toast rests for 0.3 s, then rises 100 units and fades during the same 2 s. The callback
  // follows both, so the item is free again after 2.3 s.
  engine::SequencePtr seq = engine::MakeSequence();
  seq->AppendInterval(0.3f);
  auto move = engine::AnchorPosAxisTo(rect, engine::Axis::Y, 100.f, 2.f);
  move->SetEase(engine::Ease::OutSine);
  seq->Append(move);
  if (group) {
    auto fade = engine::FadeTo(group, 0.f, 2.f);
    fade->SetEase(engine::Ease::OutQuad);
    seq->Join(fade);
  }
  seq->AppendCallback([ref = engine::Ref<UIViewRoot>(this), index] {
    UIViewRoot* root = ref.GetAlive();
    if (!root || index >= root->Toasts.size()) return;
    ToastItem& t = root->Toasts[index];
    if (RectTransform* r = t.rect.GetAlive()) r->gameObject()->SetActive(false);
    t.inUse = false;
  });
  item->sequence = seq;
}

// ---- loading, cover, syncing, common pop ----

void UIViewRoot::ShowLoading() {
  if (GameObject* l = Loading.GetAlive()) l->SetActive(true);
  if (GameObject* b = LoadingBackdrop.GetAlive()) b->SetActive(true);
  if (engine::UIImage* bar = LoadingPro.GetAlive()) bar->SetFillAmount(0.f);
  if (engine::TextGraphic* label = LoadingLabel.GetAlive()) label->SetText(LoadingPercentText(0.f));
}

// The bar runs on time alone, not on real loading progress: from empty it fills evenly in 3 s, so
// it stands at half after 1.5 s. The label is rewritten from the bar's fill on each tween update,
// and the task ends with the tween.
engine::Routine UIViewRoot::LoadingProgressTask() {
  engine::UIImage* bar = LoadingPro.GetAlive();
  if (!bar) co_return;
  auto t = engine::FillAmountTo(bar, 1.f, 3.f);
  t->SetEase(engine::Ease::Linear);
  t->OnUpdate([ref = engine::Ref<UIViewRoot>(this)] {
    UIViewRoot* r = ref.GetAlive();
    engine::UIImage* b = r ? r->LoadingPro.GetAlive() : nullptr;
    if (engine::TextGraphic* label = r ? r->LoadingLabel.GetAlive() : nullptr; label && b)
      label->SetText(LoadingPercentText(b->fillAmount()));
  });
  co_yield engine::WaitForTween(t);
}

void UIViewRoot::HideLoading() {
  if (GameObject* l = Loading.GetAlive()) l->SetActive(false);
  if (GameObject* b = LoadingBackdrop.GetAlive()) b->SetActive(false);
}

engine::Routine UIViewRoot::FadeGameLoading(bool show) {
  engine::CanvasGroup* cg = GameLoadingCg.GetAlive();
  if (!cg) co_return;
  // Starts from the opposite end whatever the alpha was, so a fade begun during another one jumps
  // there first.
  cg->alpha = show ? 0.f : 1.f;
  auto t = engine::FadeTo(cg, show ? 1.f : 0.f, 0.2f);
  t->SetEase(engine::Ease::Linear);
  co_yield engine::WaitForTween(t);
}

// Pass the same block value when showing and when hiding. Showing with true and hiding with false
// leaves BlockCount one too high, and input stays blocked.
void UIViewRoot::ShowSyncing(bool show, bool block) {
  RectTransform* s = ui_syncing.GetAlive();
  if (show) {
    if (s) s->gameObject()->SetActive(true);
    if (engine::TextGraphic* t = sync_tmpu.GetAlive()) t->SetText("");
    if (block) BlockInput();
  } else {
    if (s) s->gameObject()->SetActive(false);
    if (block) UnblockInput();
  }
}

void UIViewRoot::ShowCommonPop(const PopParam& param) {
  if (CommonPopBase* pop = CommonPop.GetAlive()) {
    // The pop is handed a copy, so nothing it does to the parameters reaches the caller's.
    PopParam copy = param;
    pop->Show(copy);
  }
}

void UIViewRoot::HideCommonPop() {
  if (CommonPopBase* pop = CommonPop.GetAlive()) pop->Hide();
}

// ---- sizes ----

namespace {
// Compares the squared length, so a vector shorter than 0.00001 counts as zero.
bool IsZero(glm::vec2 v) { return v.x * v.x + v.y * v.y < 1e-10f; }
}  // namespace

glm::vec2 UIViewRoot::GetSize() {
  // Zero means not measured yet. Resize sets it back to zero to force a new reading, and a
  // rectangle that still measures zero is simply read again on the next call.
  if (IsZero(RootSize))
    if (RectTransform* r = RootRect.GetAlive()) RootSize = r->rect().size();
  return RootSize;
}

glm::vec2 UIViewRoot::GetMiddleSize() {
  if (IsZero(MiddleSize))
    if (RectTransform* r = MiddleCanvas.GetAlive()) MiddleSize = r->rect().size();
  return MiddleSize;
}

// ---- app events ----

void UIViewRoot::OnApplicationPause(bool paused) {
  // The first pause event, whichever way it goes, is only noted. Later ones count as leaving the
  // app (paused) or as a hot launch (resumed).
  if (!PauseSeen) {
    PauseSeen = true;
    return;
  }
  if (!paused) {
    Port<PlayerLink>::Get().TrackHotLaunch();
    return;
  }
  const std::string scene(SceneIdName(SceneSwitcher::GetCurrentScene()));
  const int level = Port<PlayerLink>::Get().CurrentLevel();
  SDKInterface::TrackTA("app_exit", [&](TaProperties& p) {
    p.Add("exit_mode", "pause");
    p.Add("exit_scene_or_dlg", scene);
    p.Add("level_id", level);
  });
  Port<GameControllerLink>::Get().CancelDrag();
}

void UIViewRoot::OnApplicationFocus(bool focused) {
  // Focus can go without a pause, so a drag is cancelled here as well; when both events arrive it
  // is cancelled twice.
  if (!focused) Port<GameControllerLink>::Get().CancelDrag();
}

// ---- resize ----

void UIViewRoot::CheckResize() {
  RectTransform* r = RootRect.GetAlive();
  if (!r) return;
  const glm::vec2 size = r->sizeDelta();
  const glm::ivec2 screen = engine::UISystem::Current().screenSize();
  // The screen is compared too, because a scaled canvas can keep its size in units while the
  // window changes in pixels, and the snapshot depends on the pixels.
  if (size.x == LastRootWidth && size.y == LastRootHeight && screen == LastScreenSize) return;
  const bool first = LastRootWidth == 0.f && LastRootHeight == 0.f;
  // Stored before Resize runs, so the same change is handled once and not again on the next frame.
  LastRootWidth = size.x;
  LastRootHeight = size.y;
  LastScreenSize = screen;
  Resize(first);
}

void UIViewRoot::Resize(bool first) {
  // The cached sizes go first, because GetSize below has to measure the new rectangle.
  RootSize = glm::vec2(0.f);
  MiddleSize = glm::vec2(0.f);
  if (!first) {
    ScreenUtil::LoadBannerHeight(true);
    SDKInterface::UpdateBannerLayout();
  }
  MaskSnapshot.reset();
  // Has to precede ResizeAll, so that views fitting themselves to the safe area work from the new
  // screen.
  ScreenUtil::RefreshScreen();
  if (RectTransform* pic = LoadingRect.GetAlive()) {
    const glm::vec2 root = GetSize();
    const glm::vec2 picSize = pic->sizeDelta();
    float s = 1.f;
    // Enlarges the picture only when the root is taller in proportion. A root of 1000 x 2400 and a
    // picture of 1000 x 2000 give 2.4 > 2, so s = 1.2 and the picture covers 1200 x 2400.
    // Otherwise, or with a size of zero, the scale stays 1.
    if (root.x > 0 && picSize.x > 0 && picSize.y > 0 && root.y / root.x > picSize.y / picSize.x) s = root.y / picSize.y;
    pic->SetLocalScale({s, s, 1.f});
  }
  // Tested first, so that a resize does not create the manager, and with it all its controllers,
  // before anything else needs it.
  if (UIMgr::HasInstance()) UIMgr::Instance().ResizeAll();
  Port<GameControllerLink>::Get().Initialize();
}
