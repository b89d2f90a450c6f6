#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/autoplay_policy.h"
#include "content/ui/ui_paths.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/core/game.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/play/box.h"
#include "game/play/carrot_fly.h"
#include "game/play/game_scene.h"
#include "game/ui/panels/ui_free_level_up.h"
#include "game/ui/panels/ui_offline_prohit.h"
#include "game/ui/panels/ui_reward.h"
#include "game/ui/panels/ui_store.h"
#include "game/ui/panels/ui_super_shop.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace paths = content::ui::paths;

namespace app {

namespace {
constexpr const char* kCards[] = {paths::SliceCard, paths::AutoCard1, paths::AutoCard2,
                                  paths::AutoCard3, paths::AutoCard4};
constexpr int kFinger = 0;
constexpr const char* kTabs[] = {"Tabs/FruitButton", "Tabs/KnifeButton", "Tabs/BoardButton"};
constexpr const char* kScrolls[] = {"FruitScroll", "KnifeScroll", "BoardScroll"};
constexpr const char* kViews[] = {"FruitsView", "KnifesView", "BoardsView"};

game::UIMain* Main() {
  game::UIManager* ui = game::UIManager::Instance();
  return ui ? ui->Get<game::UIMain>() : nullptr;
}
}  // namespace

Autoplay::Autoplay(engine::World& world, double tapEvery, bool play, std::vector<std::string> taps)
    : world_(world),
      ui_(world, world.Find("Global/UIRoot")),
      rewards_(world),
      progress_(world, ui_),
      tapEvery_(tapEvery),
      play_(play) {
  for (std::string& path : taps) plan_.push_back({std::move(path), kPanelFrames, {}});
}

bool Autoplay::LogIn() {
  engine::SceneObject* button = ui_.Find(paths::LoginButton);
  if (!button || !button->ActiveInHierarchy()) return false;
  const std::string why = ui_.Press(paths::LoginButton);
  if (!why.empty()) {
    engine::log::Info("autoplay: cannot log in yet: {}", why);
    return false;
  }
  wait_ = 90;  // the loading bar
  return true;
}

bool Autoplay::RunPlan() {
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  if (plan_.empty()) return false;
  Step step = std::move(plan_.front());
  plan_.pop_front();
  wait_ = step.waitFrames;
  if (step.path == "-") return true;  // a pause for what the last tap started
  if (step.path.starts_with('+')) {   // a panel opened as the game opens it
    ShowPanel(std::string_view(step.path).substr(1));
    return true;
  }
  if (step.before) step.before();
  const std::string why = ui_.Press(step.path);
  if (!why.empty() && !play_) {
    // A screenshot's tap that cannot reach its object yet (the loading screen still covers it)
    // is tried again.
    engine::log::Info("--tap waits: {}", why);
    plan_.push_front(std::move(step));
    return true;
  }
  if (!why.empty()) {
    engine::log::Info("autoplay: {}", why);
    // A trip that cannot go on closes what it opened.
    const bool inStore = step.path.rfind(paths::Store, 0) == 0;
    const bool inSuper = step.path.rfind(paths::SuperShop, 0) == 0;
    plan_.clear();
    if (inStore) plan_.push_back({std::string(paths::Store) + "CloseButton", kPanelFrames, {}});
    if (inSuper) plan_.push_back({std::string(paths::SuperShop) + "CloseButton", kPanelFrames, {}});
  }
  return true;
}

void Autoplay::ShowPanel(std::string_view spec) {
  const std::size_t colon = spec.find(':');
  const std::string name(spec.substr(0, colon));
  game::UIManager* manager = game::UIManager::Instance();
  game::UIMain* main = manager ? manager->Get<game::UIMain>() : nullptr;
  // The panels a screenshot brings up the way the game does (a box's reward, the offers).
  game::UIBase* panel = nullptr;
  if (main && name == "UIReward") panel = main->Get<game::UIReward>();
  if (main && name == "UIOfflineProhit") panel = main->Get<game::UIOfflineProhit>();
  if (main && name == "UIFreeLevelUp") panel = main->Get<game::UIFreeLevelUp>();
  // The flying carrot, as a box's end shows it: +CarrotFly (gold) or +CarrotFly:1 (diamonds).
  if (engine::Button* button = main ? main->carrotFlyButton.Get() : nullptr;
      button && name == "CarrotFly") {
    if (auto* carrot = button->Owner().GetComponent<game::CarrotFly>()) {
      const bool diamonds = colon != std::string_view::npos && spec.substr(colon + 1) == "1";
      carrot->rewardType = diamonds ? game::RewardType::Diamond : game::RewardType::Gold;
      button->Owner().SetActive(true);
      return;
    }
  }
  if (!panel) {
    engine::log::Error("--tap +{}: the main screen has no panel {}", spec, name);
    return;
  }
  if (colon == std::string_view::npos) return panel->OnShow();
  panel->OnShow(game::UiArg(std::atof(std::string(spec.substr(colon + 1)).c_str())));
}

engine::SceneObject* Autoplay::Found(std::string_view path) const {
  auto it = std::find_if(found_.begin(), found_.end(),
                         [path](const FoundPath& f) { return f.path == path; });
  if (it != found_.end())
    if (engine::SceneObject* o = it->object.Get(); o && !o->IsDestroyPending()) return o;
  engine::SceneObject* o = ui_.Find(path);
  if (!o) return nullptr;
  if (it == found_.end()) it = found_.insert(found_.end(), {std::string(path), {}});
  it->object = engine::Ref<engine::SceneObject>(o);
  return o;
}

bool Autoplay::Visible(std::string_view path) const {
  engine::SceneObject* o = Found(path);
  return o && o->ActiveInHierarchy();
}

bool Autoplay::Press(std::string_view path) {
  if (!ui_.Press(path).empty()) return false;
  quietUntil_ = frames_ + 2;
  return true;
}

bool Autoplay::AnswerDialog() {
  const bool offline = Visible(paths::Offline);
  const bool offer = Visible(paths::FreeLevelUp);
  if (!offline && !offer) {
    dialogSince_ = -1;
    videoTried_ = false;
    return false;
  }
  if (dialogSince_ < 0) dialogSince_ = frames_;
  // A card held behind the offer still stops when its line is no longer the one to buy (or is
  // out of reach), so the hold never runs into a shortage.
  if (holdLine_ >= 0) Buy();
  // The offer is read first; a hold goes on behind the free level-up until it is answered.
  if (frames_ - dialogSince_ < kReadFrames || frames_ % kDialogFrames != 0) return true;
  game::UserData& record = game::PlayerComponent::Instance()->GetUserData();
  const bool videos = game::Game::Verssion() != game::VersionDefine::CostVersion;
  if (offline) {
    Release();
    // The biggest claim the player can pay for; closing is the last resort.
    game::UIMain* main = game::UIManager::Instance()->Get<game::UIMain>();
    auto* panel = main ? main->Get<game::UIOfflineProhit>() : nullptr;
    if (panel && record.DiamondNumber() >= panel->price && Press(paths::OfflineDiamond))
      return true;
    // A video the host did not play to the end leaves the dialog open: it is not asked again.
    if (videos && !videoTried_ && Press(paths::OfflineVideo)) {
      videoTried_ = true;
      return true;
    }
    Press(paths::OfflineClose);
    return true;
  }
  const bool claim = videos && !videoTried_;
  const char* answer = claim ? paths::FreeClaim : paths::FreeClose;
  if (holdLine_ < 0) {
    if (Press(answer) && claim) videoTried_ = true;  // Press checks, as below
    return true;
  }
  if (ui_.Check(answer).empty()) Release();  // the release first, the tap after it
  return true;
}

void Autoplay::Release() {
  if (holdLine_ < 0) return;
  world_.System<engine::Input>().PointerUp(kFinger, holdPoint_);
  holdLine_ = -1;
  quietUntil_ = frames_ + 2;
}

int Autoplay::WantedUpgrade() const {
  game::UserData& record = game::PlayerComponent::Instance()->GetUserData();
  const double played = std::max(1.0, world_.GetTime().time);
  const double slicesPerSecond = std::max(0.5, record.sliceNum / played);
  const auto up = autoplay::BestAffordableUpgrade(record.Current(), slicesPerSecond);
  return up ? up->line : -1;
}

void Autoplay::Buy() {
  const int line = WantedUpgrade();
  if (line == holdLine_) return;  // holding the right card, or nothing to buy
  if (holdLine_ >= 0) {
    Release();
    return;
  }
  const char* card = kCards[line];
  if (!ui_.Check(card).empty()) return;
  holdPoint_ = ui_.ScreenPoint(*ui_.Find(card));
  world_.System<engine::Input>().PointerDown(kFinger, holdPoint_);
  holdLine_ = line;
}

bool Autoplay::BoxWaiting(engine::vec3& screen) const {
  game::GameScene* scene = game::GameScene::Instance();
  game::PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
  engine::Camera* cam = engine::Camera::Main(world_);
  engine::SceneObject* onBoard = station ? station->curFruit.Get() : nullptr;
  auto* box = onBoard ? onBoard->GetComponent<game::Box>() : nullptr;
  if (!box || !cam || !box->Enabled() || box->task) return false;
  screen = cam->WorldToScreenPoint(box->GetTransform().TransformPoint(box->tapBounds.center));
  return true;
}

void Autoplay::Frame() {
  if (!loggedIn_) {
    game::UIManager* manager = game::UIManager::Instance();
    game::UIBase* main = manager ? manager->Registry().Peek<game::UIMain>() : nullptr;
    loggedIn_ = main && main->Owner().ActiveSelf();  // somebody else logged in
    if (!loggedIn_) {
      loggedIn_ = LogIn();
      return;
    }
  }
  if (!play_) {  // screenshots of an open panel: only the given taps
    RunPlan();
    return;
  }
  ++frames_;
  progress_.Watch();
  due_ = std::min(due_ + 1.0 / 60.0, tapEvery_ + 1.0);  // a field tap that waits does not pile up
  if (frames_ < quietUntil_) return;
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return;
  // The reward loop first. A held card is let go before a reward panel or tip is answered: one
  // finger does one thing at a time.
  if (holdLine_ >= 0) {
    if (Visible(paths::Reward) || Visible(paths::RewardTip)) return Release();
  } else if (rewards_.Frame()) {
    return;  // a reward panel or tip has the player's attention
  }
  if (AnswerDialog()) return;
  // A shopping trip: the finger leaves the card first, then taps its way through the shops.
  if (wait_ > 0 || !plan_.empty()) {
    if (holdLine_ >= 0) return Release();
    RunPlan();
    return;
  }
  engine::vec3 box(0.0f);
  if (BoxWaiting(box)) {
    if (holdLine_ >= 0) return Release();
    Tap(box);
    return;
  }
  if (TakeProgressStep()) return;
  if (frames_ >= nextShop_) {  // dialogs and rewards may hold the trip up; it is not skipped
    nextShop_ = frames_ + kShopFrames;
    PlanShopping();
    if (!plan_.empty()) return Release();
  }
  if (buyUpgrades_) Buy();
  if (due_ + 1e-9 < tapEvery_) return;  // sums of 1/60 miss a whole interval by a hair
  if (holdLine_ >= 0) {
    due_ = tapEvery_;  // the finger is on a card: the field tap waits for it
    return;
  }
  due_ -= tapEvery_;
  Tap({world_.Screen().width / 2.0f, world_.Screen().height / 2.0f, 0.0f});
}

bool Autoplay::BoxComing() const {
  game::GameScene* scene = game::GameScene::Instance();
  game::PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
  for (engine::SceneObject* o : {station ? station->curFruit.Get() : nullptr,
                                 station ? station->curPreFruit.Get() : nullptr})
    if (o && o->GetComponent<game::Box>()) return true;
  return false;
}

bool Autoplay::TakeProgressStep() {
  // A box on the board or on its way is opened before the field is rebuilt.
  if (frames_ < nextProgress_ || BoxComing()) return false;
  const std::string_view path = progress_.Next(WantedUpgrade() >= 0);
  if (path.empty()) {
    nextProgress_ = frames_ + autoplay::ProgressPlayer::kDecideFrames;
    return false;
  }
  // One finger: the card is let go first, the tap comes a few frames later.
  if (holdLine_ >= 0) {
    Release();
    return true;
  }
  nextProgress_ = frames_ + autoplay::ProgressPlayer::kDecideFrames;
  if (!Press(path)) engine::log::Info("autoplay: {}", ui_.Check(path));
  return true;
}

void Autoplay::PlanShopping() {
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData() || player->GetUserData().currentScene != 0) return;
  // A box on the board or on its way is opened first: a new fruit put in use now would take the
  // box's place in the queue.
  if (BoxComing()) return;
  // Upgrades pay for themselves and come first: the shops get what is left when none is
  // affordable.
  if (buyUpgrades_ && WantedUpgrade() >= 0) return;
  if (!PlanStorePurchase()) PlanGoldOffer();
}

bool Autoplay::PlanStorePurchase() {
  game::UIMain* main = Main();
  auto* store = main ? main->Get<game::UIStore>() : nullptr;
  if (!store) return false;
  game::UserData& record = game::PlayerComponent::Instance()->GetUserData();
  const double gold = record[0].goldNumber;
  const double diamonds = record.DiamondNumber();
  // The cheapest affordable entry not owned: gold prices first, then diamond prices.
  const game::ShopItem* best = nullptr;
  for (game::PriceType currency : {game::PriceType::Gold, game::PriceType::Diamond}) {
    const double budget = currency == game::PriceType::Gold ? gold : diamonds;
    for (game::ShopType kind :
         {game::ShopType::Fruit, game::ShopType::Knife, game::ShopType::Board})
      for (const auto& ref : store->Items(kind)) {
        const game::ShopItem* item = ref.Get();
        if (!item || item->HasState() != 0 || item->priceType != currency || item->price > budget)
          continue;
        if (!best || item->price < best->price) best = item;
      }
    if (best) break;
  }
  if (!best) return false;
  const int k = static_cast<int>(best->shopType);
  const std::string base = paths::Store;
  const std::string cell =
      base + kScrolls[k] + "/" + kViews[k] + "/Item" + std::to_string(best->id);
  engine::Ref<game::UIStore> storeRef(store);
  const int id = best->id;
  const game::ShopType kind = best->shopType;
  plan_.push_back({paths::ShopButton, kPanelFrames, {}});
  plan_.push_back({base + kTabs[k], 4, {}});
  plan_.push_back({cell + "/UseButton", kPanelFrames, [storeRef, kind, id] {
                     game::UIStore* s = storeRef.Get();
                     if (!s) return;
                     const auto& items = s->Items(kind);
                     engine::ScrollArea* scroll =
                         kind == game::ShopType::Fruit   ? s->fruitScroll.Get()
                         : kind == game::ShopType::Knife ? s->knifeScroll.Get()
                                                         : s->boardScroll.Get();
                     if (scroll && static_cast<std::size_t>(id) < items.size() && items[id])
                       scroll->ScrollIntoView(items[id]->Owner());
                   }});
  plan_.push_back({base + "CloseButton", kPanelFrames, {}});
  ++purchases_;
  return true;
}

bool Autoplay::PlanGoldOffer() {
  game::UIMain* main = Main();
  auto* shop = main ? main->Get<game::UISuperShop>() : nullptr;
  auto* store = main ? main->Get<game::UIStore>() : nullptr;
  if (!shop || !store || !main->superShopButton ||
      !main->superShopButton->Owner().ActiveInHierarchy())
    return false;
  game::UserData& record = game::PlayerComponent::Instance()->GetUserData();
  const double gold = record[0].goldNumber;
  // The next item wanted: the cheapest gold entry not owned.
  double next = std::numeric_limits<double>::infinity();
  for (game::ShopType kind : {game::ShopType::Fruit, game::ShopType::Knife, game::ShopType::Board})
    for (const auto& ref : store->Items(kind))
      if (const game::ShopItem* item = ref.Get();
          item && item->HasState() == 0 && item->priceType == game::PriceType::Gold)
        next = std::min(next, item->price);
  if (!(next > gold) || !std::isfinite(next)) return false;
  const double perSecond = game::ProhitHelper::GetProhitPreSec();
  const auto& offers = shop->GoldItems();
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const game::SuperShopItem* offer = offers[i].Get();
    if (!offer || offer->price > record.DiamondNumber()) continue;
    // It pays off when its gold closes the gap to the next item.
    if (gold + perSecond * offer->value * 3600.0 < next) continue;
    const std::string base = paths::SuperShop;
    plan_.push_back({paths::SuperShopButton, kPanelFrames, {}});
    plan_.push_back(
        {base + "GoldContent/Offer" + std::to_string(i + 1) + "/BuyButton", kPanelFrames, {}});
    plan_.push_back({base + "CloseButton", kPanelFrames, {}});
    ++purchases_;
    return true;
  }
  return false;
}

void Autoplay::Tap(engine::vec3 screen) {
  auto& input = world_.System<engine::Input>();
  input.PointerDown(kFinger, {screen.x, screen.y});
  input.PointerUp(kFinger, {screen.x, screen.y});
  quietUntil_ = frames_ + 2;
}

}  // namespace app
