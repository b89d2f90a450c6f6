#include "app/autoplay.h"

#include <algorithm>
#include <limits>

#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/play/box.h"
#include "game/play/game_scene.h"
#include "game/ui/panels/ui_store.h"
#include "game/ui/panels/ui_super_shop.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace app {

namespace {
constexpr const char* kLoginButton = "UIStart/LoginButton";
constexpr const char* kStore = "UIMain/UIStore/Card/";
constexpr const char* kSuperShop = "UIMain/UISuperShop/Card/";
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
      tapEvery_(tapEvery),
      play_(play) {
  for (std::string& path : taps) plan_.push_back({std::move(path), kPanelFrames, {}});
}

bool Autoplay::LogIn() {
  engine::SceneObject* button = ui_.Find(kLoginButton);
  if (!button || !button->ActiveInHierarchy()) return false;
  const std::string why = ui_.Press(kLoginButton);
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
  if (step.before) step.before();
  const std::string why = ui_.Press(step.path);
  if (!why.empty()) {
    engine::log::Info("autoplay: {}", why);
    // A trip that cannot go on closes what it opened.
    const bool inStore = step.path.rfind(kStore, 0) == 0;
    const bool inSuper = step.path.rfind(kSuperShop, 0) == 0;
    plan_.clear();
    if (inStore) plan_.push_back({std::string(kStore) + "CloseButton", kPanelFrames, {}});
    if (inSuper) plan_.push_back({std::string(kSuperShop) + "CloseButton", kPanelFrames, {}});
  }
  wait_ = step.waitFrames;
  return true;
}

void Autoplay::Frame() {
  if (!loggedIn_) {
    loggedIn_ = LogIn();
    return;
  }
  if (rewards_.Frame()) return;  // a reward panel or tip has the player's attention
  if (RunPlan()) return;
  if (!play_) return;
  game::GameScene* scene = game::GameScene::Instance();
  game::PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
  engine::Camera* cam = engine::Camera::Main(world_);
  if (!station || !cam) return;
  engine::SceneObject* onBoard = station->curFruit.Get();
  if (auto* box = onBoard ? onBoard->GetComponent<game::Box>() : nullptr) {
    if (box->Enabled() && !box->task)
      Tap(cam->WorldToScreenPoint(box->GetTransform().TransformPoint(box->tapBounds.center)));
    return;
  }
  if (++frames_ % kShopFrames == 0) PlanShopping();
  due_ += 1.0 / 60.0;
  if (due_ + 1e-9 < tapEvery_) return;  // sums of 1/60 miss a whole interval by a hair
  due_ -= tapEvery_;
  Tap({world_.Screen().width / 2.0f, world_.Screen().height / 2.0f, 0.0f});
}

void Autoplay::PlanShopping() {
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData() || player->GetUserData().currentScene != 0) return;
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
  const std::string base = kStore;
  const std::string cell =
      base + kScrolls[k] + "/" + kViews[k] + "/Item" + std::to_string(best->id);
  engine::Ref<game::UIStore> storeRef(store);
  const int id = best->id;
  const game::ShopType kind = best->shopType;
  plan_.push_back({"UIMain/RightColumn/ShopButton", kPanelFrames, {}});
  plan_.push_back({base + kTabs[k], 4, {}});
  plan_.push_back({cell + "/UseButton", kPanelFrames, [storeRef, kind, id] {
                     game::UIStore* s = storeRef.Get();
                     if (!s) return;
                     const auto& items = s->Items(kind);
                     engine::ScrollRect* scroll =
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
    const std::string base = kSuperShop;
    plan_.push_back({"UIMain/RightColumn/SuperShopButton", kPanelFrames, {}});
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
  input.PointerDown(0, {screen.x, screen.y});
  input.PointerUp(0, {screen.x, screen.y});
}

}  // namespace app
