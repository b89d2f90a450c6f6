// The store, the super shop and the settings panel, driven through the UI driver the way a
// player taps them, with a stand-in host activity where videos and payments are needed.

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "content/ui/ui_paths.h"
#include "engine/input/input.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_driver.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/nrbf/base64.h"
#include "game/core/player_prefs_serializer.h"
#include "game/core/scene_extensions.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/record_store.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_start.h"
#include "game/host/host_fixture.h"
#include "game/play/box.h"
#include "game/play/game_scene.h"
#include "game/play/knife_ctrl.h"
#include "game/play/player_input.h"
#include "game/play/scene_helper.h"
#include "game/ui/panels/ui_setting.h"
#include "game/ui/panels/ui_store.h"
#include "game/ui/panels/ui_super_shop.h"
#include "game/ui/ui_tip.h"
#include "support/login.h"

namespace paths = content::ui::paths;

namespace game::test {
namespace {

constexpr const char* kSetting = "UIMain/UISetting/Card/";

/// A logged-in game with the host `host` (none: a desktop run) and the three panels.
struct Shops : HostWorld {
  explicit Shops(std::shared_ptr<FakeHost> h = nullptr) : HostWorld(std::move(h)) {}

  UIMain& Main() { return *UIManager::Instance()->Get<UIMain>(); }
  UIStore& Store() { return *Main().Get<UIStore>(); }
  UISuperShop& Super() { return *Main().Get<UISuperShop>(); }
  UISetting& Setting() { return *Main().Get<UISetting>(); }
  PlayerComponent& Player() { return *PlayerComponent::Instance(); }
  PlayerData& Scene0() { return Record()[0]; }
  std::string TipText() { return UIManager::Instance()->Get<UITip>()->text->GetText(); }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
  }
  /// Frames until `done` holds (true) or `limit` seconds pass (false).
  template <class F>
  bool RunUntil(F done, float limit) {
    for (int i = 0; i <= static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      Frame();
    }
    return false;
  }
  PlayerScene& Station() { return *GameScene::Instance()->CurrentScene; }
  /// The treasure box on the board, enabled and waiting for its tap; null when none.
  Box* BoxOnBoard() {
    engine::SceneObject* item = Station().curFruit.Get();
    Box* box = item && item->CompareTag(Box::kTag) ? item->GetComponent<Box>() : nullptr;
    return box && box->Enabled() ? box : nullptr;
  }
  /// A finger's tap on the box, at its screen point through the main camera.
  void TapBox(Box& box) {
    const engine::vec3 centre = box.GetTransform().TransformPoint({0.0f, 0.1f, 0.0f});
    const engine::vec2 at(engine::Camera::Main(world)->WorldToScreenPoint(centre));
    auto& in = world.System<engine::Input>();
    in.PointerDown(0, at);
    in.PointerUp(0, at);
    Frame();
    Frame();
  }
  /// Whether a price button shows the face of a price that can be paid (green, else grey).
  static bool Green(const engine::Button& button, const PriceFace& face) {
    const engine::SpritePtr shown = button.Owner().GetComponent<engine::Image>()->sprite;
    EXPECT_TRUE(shown == face.Sprite(true) || shown == face.Sprite(false));
    return shown == face.Sprite(true);
  }
  void OpenStore() {
    ui.Tap(paths::ShopButton);
    Run(0.6f);
  }
  ShopItem& Item(ShopType kind, int id) {
    return *Store().Items(kind)[static_cast<std::size_t>(id)];
  }
  /// The path of a cell's child, after opening its tab and scrolling it into view.
  std::string Cell(ShopType kind, int id, const std::string& child = "UseButton") {
    static const char* tabs[] = {"Tabs/FruitButton", "Tabs/KnifeButton", "Tabs/BoardButton"};
    static const char* lists[] = {"FruitScroll/FruitsView", "KnifeScroll/KnifesView",
                                  "BoardScroll/BoardsView"};
    const int k = static_cast<int>(kind);
    if (!ui.Find(std::string(paths::Store) + lists[k])->ActiveInHierarchy())
      ui.Tap(std::string(paths::Store) + tabs[k]);
    engine::ScrollArea* scroll = kind == ShopType::Fruit   ? Store().fruitScroll.Get()
                                 : kind == ShopType::Knife ? Store().knifeScroll.Get()
                                                           : Store().boardScroll.Get();
    scroll->ScrollIntoView(Item(kind, id).Owner());
    return std::string(paths::Store) + lists[k] + "/Item" + std::to_string(id) + "/" + child;
  }
  void TapCell(ShopType kind, int id) { ui.Tap(Cell(kind, id)); }
  /// Which of "NoHave", "NoUse", the in-use face is shown.
  int Face(ShopType kind, int id) {
    engine::SceneObject& button = Item(kind, id).useButton->Owner();
    for (int c = 0; c < 3; ++c)
      if (button.GetTransform().GetChild(c)->Owner().ActiveSelf()) return c;
    return -1;
  }
  std::string FaceText(ShopType kind, int id, const char* path) {
    // Shown within its cell (the cell's list may be on a closed tab).
    engine::SceneObject& cell = Item(kind, id).Owner();
    engine::SceneObject* o = SceneExtensions::FindInChild(&cell, path);
    for (engine::SceneObject* p = o; p && p != &cell; p = p->Parent())
      if (!p->ActiveSelf()) return "(hidden)";
    return o ? o->GetComponent<engine::Text>()->GetText() : "(missing)";
  }
  /// A tap on the reward tip that announces a purchase (a tap anywhere on it closes it); false
  /// when none shows.
  bool CloseTip() {
    engine::SceneObject* tip = ui.Find(paths::RewardTip);
    if (!tip || !tip->ActiveSelf()) return false;
    ui.Tap(paths::RewardTip);
    Run(0.6f);
    return true;
  }
  void VideoAnswer(const char* method = "OnShowVideoSuccessed") {
    Send(method, "7");
    Frame();
  }

  engine::UiDriver ui{world, world.Find("Global/UIRoot")};
};

std::shared_ptr<FakeHost> Host(bool ads, bool shop) {
  auto h = std::make_shared<FakeHost>();
  h->ads = ads;
  h->shop = shop;
  return h;
}

// ---- Store -----------------------------------------------------------------------------------

TEST(Store, ANewSaveShowsItsItemsInUseTheRandomEntriesAndThePrices) {
  Shops w;
  w.OpenStore();
  EXPECT_EQ(w.Face(ShopType::Fruit, 1), 2);
  EXPECT_EQ(w.Face(ShopType::Knife, 1), 2);
  EXPECT_EQ(w.Face(ShopType::Board, 0), 2);
  for (ShopType kind : {ShopType::Fruit, ShopType::Knife}) {
    EXPECT_EQ(w.Face(kind, 0), 0) << "owned but not in use: the random face";
    EXPECT_EQ(w.FaceText(kind, 0, "RandomFace/Label"), "免费");
  }
  EXPECT_EQ(w.FaceText(ShopType::Fruit, 2, "GoldFace/PriceText"), "2K");
  EXPECT_EQ(w.FaceText(ShopType::Fruit, 12, "DiamondFace/PriceText"), "30");
  EXPECT_EQ(w.FaceText(ShopType::Fruit, 31, "GoldFace/PriceText"), "(hidden)") << "a mission";
  EXPECT_TRUE(
      SceneExtensions::FindInChild(&w.Item(ShopType::Fruit, 31).Owner(), "Lock")->ActiveSelf());
  EXPECT_EQ(w.Store().balance.goldText->GetText(), "0");
  EXPECT_EQ(w.Store().Items(ShopType::Fruit).size(), 37u);
}

TEST(Store, TheRandomEntryIsUsedWithoutPayingAndBoughtItemsGoOnTheStation) {
  Shops w;
  w.Player().ChangeGold(0, 50000);
  w.OpenStore();
  w.TapCell(ShopType::Fruit, 0);
  EXPECT_EQ(w.Scene0().currentFruit, 0);
  EXPECT_EQ(w.Face(ShopType::Fruit, 0), 2);
  EXPECT_EQ(w.Scene0().goldNumber, 50000);
  // A knife bought with gold is in use at once and on the station's holder.
  w.TapCell(ShopType::Knife, 2);
  EXPECT_TRUE(w.CloseTip()) << "the purchase is announced";
  EXPECT_EQ(w.Scene0().goldNumber, 0);
  EXPECT_EQ(w.Scene0().currentKnife, 2);
  EXPECT_EQ(w.Face(ShopType::Knife, 1), 1);
  engine::SceneObject* holder = GameScene::Instance()->CurrentScene->curKnife.Get();
  ASSERT_GT(holder->GetTransform().ChildCount(), 0);
  EXPECT_EQ(holder->GetTransform().GetChild(0)->Owner().Name(), SceneHelper::GetKnife(2).name);
  // The owned knife 1 is used again with a tap on its icon.
  w.ui.Tap(w.Cell(ShopType::Knife, 1, "IconButton"));
  EXPECT_EQ(w.Scene0().currentKnife, 1);
  // The knife stands still while the store is open and chops again once it closes.
  const int slices = w.Record().sliceNum;
  w.Run(3);
  EXPECT_EQ(w.Record().sliceNum, slices);
  w.ui.Tap(std::string(paths::Store) + "CloseButton");
  w.Run(4);
  EXPECT_GT(w.Record().sliceNum, slices);
}

// A purchase adds the item to the owned list and puts it in use: the station builds the new
// model once, and the model in use stays as it is while only the list grows.
TEST(Store, APurchaseBuildsTheNewModelOnce) {
  struct Case {
    ShopType kind;
    int id;
  };
  for (const Case c : {Case{ShopType::Knife, 2}, Case{ShopType::Board, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Shops w;
    w.Player().ChangeGold(0, 1e9);
    w.OpenStore();
    PlayerScene& station = w.Station();
    const bool knife = c.kind == ShopType::Knife;
    const auto model = [&station, knife]() -> engine::SceneObject* {
      if (!knife) return station.curBoard.Get();
      engine::Transform& holder = station.curKnife->GetTransform();
      return holder.ChildCount() > 0 ? &holder.GetChild(0)->Owner() : nullptr;
    };
    // At each of the purchase's events: whether the station still shows the model it had.
    std::vector<bool> kept;
    engine::SceneObject* const before = model();
    EventComponent::Instance()->RegisterEvent(
        knife ? EventID::KnifesChange : EventID::BoardsChange,
        [&](const PlayerDataPtr&) { kept.push_back(model() == before); });
    w.TapCell(c.kind, c.id);
    w.CloseTip();
    const std::string name =
        knife ? SceneHelper::GetKnife(c.id).name : SceneHelper::GetBoard(c.id).name;
    EXPECT_EQ(model()->Name(), name);
    // The list grows (the model stays), then the choice changes (the new model).
    EXPECT_EQ(kept, (std::vector<bool>{true, false}));
  }
}

TEST(Store, AGoldPriceIsPaidExactlyOnceAndAShortageChangesNothing) {
  struct Case {
    double gold;
    bool bought;
  };
  for (const Case c : {Case{2000, true}, Case{1999, false}}) {
    SCOPED_TRACE(c.gold);
    Shops w;
    w.Player().ChangeGold(0, c.gold);
    w.OpenStore();
    const engine::vec2 at = w.ui.ScreenPoint(*w.ui.Find(w.Cell(ShopType::Fruit, 2)));
    w.ui.TapScreen(at);
    w.ui.TapScreen(at);  // a double tap: the second lands on the announcement (or asks again)
    EXPECT_EQ(w.CloseTip(), false) << "the second tap closed it";
    EXPECT_EQ(w.Scene0().goldNumber, c.bought ? 0 : c.gold);
    EXPECT_EQ(w.Scene0().currentFruit, c.bought ? 2 : 1);
    EXPECT_EQ(std::count(w.Scene0().FruitIds.begin(), w.Scene0().FruitIds.end(), 2),
              c.bought ? 1 : 0);
    if (!c.bought) {
      EXPECT_EQ(w.TipText(), "金币不足");
    }
  }
}

TEST(Store, APriceButtonIsGreenWhileItsPriceCanBePaidAndGreyWhileNot) {
  Shops w;
  w.OpenStore();
  ASSERT_NE(w.Store().priceFace.Sprite(true), w.Store().priceFace.Sprite(false));
  struct Entry {
    ShopType kind;
    int id;
  };
  const Entry cucumber{ShopType::Fruit, 2};  // 2K gold
  const Entry banana{ShopType::Fruit, 3};    // 12K gold
  const Entry board{ShopType::Board, 1};     // 30K gold
  const Entry gems{ShopType::Fruit, 12};     // 30 diamonds
  const auto faces = [&](std::initializer_list<Entry> entries) {
    std::string out;
    for (const Entry& e : entries)
      out += Shops::Green(*w.Item(e.kind, e.id).useButton, w.Store().priceFace) ? 'G' : '-';
    return out;
  };
  // A new save, nothing to spend: every price is grey; the free entries are green, a mission
  // entry (never bought here) grey.
  EXPECT_EQ(faces({cucumber, banana, board, gems}), "----");
  EXPECT_EQ(faces({{ShopType::Fruit, 0}, {ShopType::Knife, 0}, {ShopType::Fruit, 31}}), "GG-");
  // The faces follow the balances, also for the tabs not shown.
  const struct {
    double gold;
    float diamonds;
    const char* shown;
  } steps[] = {{1999, 29, "----"}, {2000, 29, "G---"}, {30000, 30, "GGGG"}, {12000, 0, "GG--"}};
  for (const auto& step : steps) {
    w.Player().ChangeGold(0, step.gold);
    w.Player().ChangeDiamond(step.diamonds);
    EXPECT_EQ(faces({cucumber, banana, board, gems}), step.shown) << step.gold;
  }
  // A closed store catches up when it opens again: what changed while it was hidden shows.
  w.ui.Tap(std::string(paths::Store) + "CloseButton");
  w.Run(0.6f);
  ASSERT_FALSE(w.Store().Owner().ActiveSelf());
  w.Player().ChangeGold(0, 30000);
  w.Player().ChangeDiamond(30);
  w.OpenStore();
  EXPECT_EQ(faces({cucumber, banana, board, gems}), "GGGG");
  w.Player().ChangeGold(0, 12000);
  w.Player().ChangeDiamond(0);
  EXPECT_EQ(faces({cucumber, banana, board, gems}), "GG--");
  // The price label's outline goes grey with its button.
  engine::Text& label = *SceneExtensions::FindInChild<engine::Text>(
      &w.Item(ShopType::Fruit, 12).useButton->Owner(), "DiamondFace/PriceText");
  const engine::vec4 greyOutline = label.outlineColor;
  w.Player().ChangeDiamond(30);
  EXPECT_NE(label.outlineColor, greyOutline);
  // Buying with exactly the price leaves nothing: the next entry goes grey.
  w.TapCell(cucumber.kind, cucumber.id);
  EXPECT_TRUE(w.CloseTip());
  EXPECT_EQ(w.Scene0().goldNumber, 10000);
  EXPECT_EQ(w.Face(cucumber.kind, cucumber.id), 2);
  EXPECT_EQ(faces({banana, board}), "--");
}

TEST(Store, ATapDuringTheOpeningBuysOnceAndATapThatBecomesADragBuysNothing) {
  Shops w;
  w.Player().ChangeGold(0, 1e9);
  w.ui.Tap(paths::ShopButton);
  w.Run(0.1f);  // the pop-in is still scaling
  w.TapCell(ShopType::Fruit, 3);
  EXPECT_EQ(w.Scene0().goldNumber, 1e9 - 12000);
  w.Run(0.6f);
  EXPECT_TRUE(w.CloseTip());
  // A press on a cell that moves up the list scrolls it and buys nothing.
  const std::string cell = w.Cell(ShopType::Fruit, 4);
  engine::SceneObject* content = w.Store().fruitsView.Get();
  const float before = content->GetTransform().LocalPosition().y;
  const engine::vec2 at = w.ui.ScreenPoint(*w.ui.Find(cell));
  auto& in = w.world.System<engine::Input>();
  in.PointerDown(0, at);
  w.Frame();
  for (int i = 1; i <= 6; ++i) {
    in.PointerMove(0, at + engine::vec2(0, 30.0f * static_cast<float>(i)));
    w.Frame();
  }
  in.PointerUp(0, at + engine::vec2(0, 180));
  w.Run(0.5f);
  EXPECT_GT(content->GetTransform().LocalPosition().y, before + 100);
  EXPECT_EQ(w.Scene0().goldNumber, 1e9 - 12000);
  EXPECT_EQ(w.Face(ShopType::Fruit, 4), 0);
}

TEST(Store, AVideoEntryCountsEachWatchedVideoOnceAndIsUsedAtItsPrice) {
  Shops w(Host(true, true));  // AdsAndCostVersion: video entries stay
  ASSERT_EQ(Game::Verssion(), "AdsAndCostVersion");
  w.OpenStore();
  const char* count = "VideoFace/PriceText";
  EXPECT_EQ(w.FaceText(ShopType::Fruit, 9, count), "0/3");
  const std::string cell = w.Cell(ShopType::Fruit, 9);
  w.ui.Tap(cell);
  w.ui.Tap(cell);  // a double tap asks twice; one answer grants once
  EXPECT_EQ(w.host->Count("showRewardVideoAd(7)"), 2);
  w.VideoAnswer();
  w.VideoAnswer();  // the same success twice
  EXPECT_EQ(w.FaceText(ShopType::Fruit, 9, count), "1/3");
  w.VideoAnswer("OnShowVideoFailed");
  w.ui.Tap(cell);
  w.VideoAnswer("OnShowVideoFailed");  // a video not watched to the end counts nothing
  EXPECT_EQ(w.FaceText(ShopType::Fruit, 9, count), "1/3");
  w.ui.Tap(cell);
  w.VideoAnswer();
  EXPECT_EQ(w.FaceText(ShopType::Fruit, 9, count), "2/3");
  EXPECT_EQ(w.Scene0().currentFruit, 1);
  w.ui.Tap(cell);
  w.VideoAnswer();
  EXPECT_EQ(w.Record().FruitAdsNum[9], 3);
  EXPECT_EQ(w.Scene0().currentFruit, 9);
  EXPECT_EQ(w.Face(ShopType::Fruit, 9), 2);
}

TEST(Store, TheTotalVideosBadgeGrantsWithoutUsingOnTheNextRefresh) {
  Shops w(Host(true, false));  // AdsVersion: prices as they stand
  ASSERT_EQ(Game::Verssion(), "AdsVersion");
  w.OpenStore();
  w.Player().ChangeWatchAds(9);
  w.TapCell(ShopType::Fruit, 0);  // any change of the fruits refreshes the list
  EXPECT_EQ(w.FaceText(ShopType::Fruit, 19, "Badge/Text"), "累计观看视频\r\n9/10");
  // The tenth video, for another entry, makes it owned at the next refresh, not in use.
  w.TapCell(ShopType::Knife, 4);
  w.VideoAnswer();
  EXPECT_EQ(w.Record().watchAdsNum, 10);
  w.TapCell(ShopType::Fruit, 1);
  EXPECT_EQ(w.Face(ShopType::Fruit, 19), 1);
  EXPECT_EQ(w.Scene0().currentFruit, 1);
}

TEST(Store, TheVariantsConvertVideoPricesOnceAtSetUp) {
  struct Case {
    std::shared_ptr<FakeHost> host;
    PriceType ads, addAds;
    double adsPrice, addAdsPrice;
  };
  const Case cases[] = {
      {nullptr, PriceType::Diamond, PriceType::Diamond, 60, 50},      // CostVersion
      {Host(true, true), PriceType::Ads, PriceType::Diamond, 3, 50},  // AdsAndCost
      {Host(true, false), PriceType::Ads, PriceType::AddAds, 3, 10},  // AdsVersion
  };
  for (const Case& c : cases) {
    Shops w(c.host);
    SCOPED_TRACE(Game::Verssion());
    // A second set-up (a reincarnation's "InitScene") does not multiply again.
    EventComponent::Instance()->SendEvent(EventID::InitScene, w.Record().GetPlayerDataPtr(0));
    const ShopItem& ads = w.Item(ShopType::Fruit, 9);
    const ShopItem& addAds = w.Item(ShopType::Fruit, 19);
    EXPECT_EQ(ads.priceType, c.ads);
    EXPECT_EQ(ads.price, c.adsPrice);
    EXPECT_EQ(addAds.priceType, c.addAds);
    EXPECT_EQ(addAds.price, c.addAdsPrice);
    if (c.ads == PriceType::Diamond) {
      EXPECT_EQ(w.FaceText(ShopType::Fruit, 9, "DiamondFace/PriceText"), "60");
      w.Player().ChangeDiamond(59);
      w.OpenStore();
      w.TapCell(ShopType::Fruit, 9);
      EXPECT_EQ(w.TipText(), "钻石不足");
      w.Player().ChangeDiamond(60);
      w.TapCell(ShopType::Fruit, 9);
      EXPECT_EQ(w.Record().DiamondNumber(), 0.0f);
      EXPECT_EQ(w.Scene0().currentFruit, 9);
    }
  }
}

TEST(Store, GetItemGrantsAMissionEntryAndTheMultipleShowsAllItsDigits) {
  Shops w;
  EventComponent::Instance()->SendEvent(EventID::GetItem, ShopType::Board, std::int32_t{21});
  EXPECT_EQ(w.Face(ShopType::Board, 21), 1);
  EXPECT_EQ(w.Scene0().currentBoard, 0) << "granting does not use";
  EXPECT_FALSE(
      SceneExtensions::FindInChild(&w.Item(ShopType::Board, 21).Owner(), "Lock")->ActiveSelf());
  for (const auto& [multiple, digits] :
       std::vector<std::pair<int, std::size_t>>{{7, 1}, {25, 2}, {125, 3}, {1234, 4}}) {
    w.Player().ChangeGoldMultiple(0, multiple);
    std::size_t shown = 0;
    for (const auto& img : w.Store().MultipleDigits().Images()) shown += img->Owner().ActiveSelf();
    EXPECT_EQ(shown, digits) << multiple;
  }
  // The log names the multiple once per value, however often the scene's state changes.
  engine::log::Capture log;
  for (int i = 0; i < 50; ++i) w.Player().ChangeGoldMultiple(0, i < 25 ? 1600 : 3200);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("the gold multiple is now 1600"));
}

// ---- The store and the station's box ----------------------------------------------------------

TEST(StoreAndBox, AFruitChosenWhileABoxIsOnTheBeltComesAfterTheBox) {
  // The box of the hundredth slice waits behind the fruit on the board, or already rides to the
  // board on the conveyor leg of the change, when the player buys a fruit and puts it in use.
  for (const bool riding : {false, true}) {
    SCOPED_TRACE(riding ? "the box riding to the board" : "the box waiting on the belt");
    Shops w;
    w.Player().ChangeGold(0, 1e6);
    w.Player().ChangeBoxNumber(0, 99);
    ASSERT_TRUE(w.RunUntil([&] { return w.Station().BoxOnTheBelt(); }, 5))
        << "the hundredth slice brings a box";
    const std::string bought = SceneHelper::GetFruit(3).name;
    if (riding) {
      w.Station().ToNextFruit();  // the knife at the end of the fruit
      w.Run(1.2f);                // knife out, and on the conveyor
    }
    w.ui.Tap(paths::ShopButton);
    w.Run(0.1f);
    ASSERT_TRUE(w.Station().BoxOnTheBelt());
    ASSERT_EQ(w.BoxOnBoard(), nullptr);
    w.TapCell(ShopType::Fruit, 3);
    EXPECT_TRUE(w.CloseTip());
    ASSERT_EQ(w.Scene0().currentFruit, 3);
    w.ui.Tap(w.Cell(ShopType::Fruit, 1, "IconButton"));  // an owned fruit used, then the new one
    w.ui.Tap(w.Cell(ShopType::Fruit, 3));
    EXPECT_EQ(w.Scene0().currentFruit, 3);
    w.ui.Tap(std::string(paths::Store) + "CloseButton");
    w.Run(0.6f);
    if (!riding) w.Station().ToNextFruit();

    ASSERT_TRUE(w.RunUntil([&] { return w.BoxOnBoard() != nullptr; }, 4)) << "the box is lost";
    w.TapBox(*w.BoxOnBoard());
    ASSERT_TRUE(w.RunUntil([] { return GameScene::Instance()->BoxesOpened() == 1; }, 3));
    ASSERT_TRUE(w.RunUntil(
        [&] { return w.Station().curFruit && w.Station().curFruit->Name() == bought; }, 4))
        << "the fruit chosen comes after the box";
    ASSERT_TRUE(w.RunUntil([&] { return PlayerInput::Instance()->Enabled(); }, 2));
    const std::int64_t cuts = w.Station().Knife()->CutsMade();
    w.Run(1.5f);
    EXPECT_GT(w.Station().Knife()->CutsMade(), cuts) << "the knife chops the fruit chosen";
    EXPECT_EQ(w.Station().curFruit->Name(), bought);
  }
}

TEST(StoreAndBox, AKnifeOrBoardChosenWhileABoxIsOnItsWayLeavesTheBoxToOpen) {
  enum Moment { kQueued, kRiding, kOnTheBoard };
  for (const Moment at : {kQueued, kRiding, kOnTheBoard}) {
    SCOPED_TRACE(at == kQueued ? "box queued" : at == kRiding ? "box riding" : "box on the board");
    Shops w;
    w.Player().ChangeGold(0, 1e6);
    w.Player().ChangeBoxNumber(0, 100);
    if (at != kQueued) w.Station().ToNextFruit();
    if (at == kRiding) w.Run(1.2f);
    if (at == kOnTheBoard) {
      ASSERT_TRUE(w.RunUntil([&] { return w.BoxOnBoard() != nullptr; }, 4));
    }
    w.ui.Tap(paths::ShopButton);
    w.Run(0.1f);
    ASSERT_TRUE(at == kOnTheBoard ? w.BoxOnBoard() != nullptr : w.Station().BoxOnTheBelt());
    w.TapCell(ShopType::Knife, 2);
    EXPECT_TRUE(w.CloseTip());
    w.TapCell(ShopType::Board, 1);
    EXPECT_TRUE(w.CloseTip());
    w.ui.Tap(std::string(paths::Store) + "CloseButton");
    w.Run(0.6f);
    // The new knife hangs on the holder at once and the new board lies under the box.
    engine::Transform& holder = w.Station().curKnife->GetTransform();
    EXPECT_EQ(holder.GetChild(0)->Owner().Name(), SceneHelper::GetKnife(2).name);
    EXPECT_EQ(w.Station().curBoard->Name(), SceneHelper::GetBoard(1).name);
    if (at == kQueued) w.Station().ToNextFruit();
    ASSERT_TRUE(w.RunUntil([&] { return w.BoxOnBoard() != nullptr; }, 4)) << "the box is lost";
    // The knife waits out beside the board until the box is opened.
    EXPECT_NEAR(holder.Position().x, w.Station().knifePoint.x + 1.0f, 1e-4f);
    EXPECT_FALSE(PlayerInput::Instance()->Enabled());
    w.TapBox(*w.BoxOnBoard());
    ASSERT_TRUE(w.RunUntil([] { return GameScene::Instance()->BoxesOpened() == 1; }, 3));
    ASSERT_TRUE(w.RunUntil([&] { return PlayerInput::Instance()->Enabled(); }, 4));
    const std::int64_t cuts = w.Station().Knife()->CutsMade();
    w.Run(1.5f);
    EXPECT_GT(w.Station().Knife()->CutsMade(), cuts) << "the new knife chops";
    EXPECT_EQ(holder.GetChild(0)->Owner().Name(), SceneHelper::GetKnife(2).name);
    EXPECT_EQ(w.Station().curBoard->Name(), SceneHelper::GetBoard(1).name);
  }
}

// ---- Super shop ------------------------------------------------------------------------------

TEST(SuperShop, TheLimitedOfferIsBoughtOnceAndAnAnswerWithNothingPendingGrantsNothing) {
  Shops w(Host(true, true));
  w.ui.Tap(paths::SuperShopButton);
  w.Run(0.6f);
  const std::string offer = std::string(paths::SuperShop) + "DiamondContent/Offer1/BuyButton";
  auto counter = [&] {
    return w.Super()
        .DiamondItems()[0]
        ->leftImage->Owner()
        .GetTransform()
        .GetChild(1)
        ->Owner()
        .GetComponent<engine::Text>()
        ->GetText();
  };
  EXPECT_EQ(counter(), "1  1");
  const auto green = [&](int offer) {
    return Shops::Green(*w.Super().DiamondItems()[static_cast<std::size_t>(offer)]->buyButton,
                        w.Super().priceFace);
  };
  EXPECT_TRUE(green(0)) << "paid with money: the button is never short of diamonds";
  w.Send("OnPaySuccessed", "1");  // an answer before any request
  w.Frame();
  EXPECT_EQ(w.Record().DiamondNumber(), 0.0f);
  w.ui.Tap(offer);
  w.ui.Tap(offer);  // a double tap: the second request replaces the first
  EXPECT_EQ(w.host->Count("pay(1,\"\")"), 2);
  w.Send("OnPaySuccessed", "1");
  w.Send("OnPaySuccessed", "1");
  w.Frame();
  EXPECT_EQ(w.Record().DiamondNumber(), 60.0f);
  EXPECT_EQ(w.TipText(), "支付成功");
  EXPECT_TRUE(w.CloseTip());
  EXPECT_TRUE(w.Record().isLimitShop);
  EXPECT_EQ(counter(), "0  1");
  EXPECT_FALSE(green(0));
  EXPECT_TRUE(green(1));
  w.ui.Tap(offer);
  EXPECT_EQ(w.host->Count("pay("), 2) << "bought today: no request";
  // A failed payment of another offer grants nothing.
  w.ui.Tap(std::string(paths::SuperShop) + "DiamondContent/Offer2/BuyButton");
  w.Send("OnPayFailed", "2");
  w.Frame();
  EXPECT_EQ(w.Record().DiamondNumber(), 60.0f);
  EXPECT_EQ(w.TipText(), "支付失败");
  // An order delivered from an earlier run grants as the purchase does.
  w.Send("PayOrderAttach", "2");
  w.Frame();
  EXPECT_EQ(w.Record().DiamondNumber(), 180.0f);
}

TEST(SuperShop, AGoldOfferGrantsHoursOfIncomeForDiamondsAndTheNightManagerStaysGone) {
  Shops w(Host(true, true));
  w.Player().ChangeSliceProhitLv(0, 40);
  w.Player().ChangeAutoProhitLv(0, 1, 10);
  const double perSecond = ProhitHelper::GetProhitPreSec();
  ASSERT_GT(perSecond, 0);
  w.ui.Tap(paths::SuperShopButton);
  w.Run(0.6f);
  const std::string gold = std::string(paths::SuperShop) + "GoldContent/Offer1/BuyButton";
  // The buttons of the two cheapest packs (20 and 60 diamonds), green or grey by the balance.
  const auto faces = [&] {
    std::string out;
    for (std::size_t i = 0; i < 2; ++i)
      out += Shops::Green(*w.Super().GoldItems()[i]->buyButton, w.Super().priceFace) ? 'G' : '-';
    return out;
  };
  EXPECT_EQ(faces(), "--");
  w.ui.Tap(gold);
  EXPECT_EQ(w.TipText(), "钻石不足");
  EXPECT_EQ(w.Scene0().goldNumber, 0);
  w.Player().ChangeDiamond(25);
  EXPECT_EQ(faces(), "G-");
  const double before = w.Scene0().goldNumber;
  w.ui.Tap(gold);
  EXPECT_EQ(w.Record().DiamondNumber(), 5.0f);
  EXPECT_EQ(faces(), "--");
  EXPECT_EQ(w.Scene0().goldNumber - before, perSecond * 2 * 3600);
  EXPECT_TRUE(w.CloseTip());

  EXPECT_EQ(w.Record().limitHours, 2);
  w.ui.Tap(std::string(paths::SuperShop) + "NightMgr/NightButton");
  EXPECT_EQ(w.host->Count("pay(7,\"\")"), 1);
  w.Send("OnPaySuccessed", "7");
  w.Frame();
  EXPECT_EQ(w.Record().limitHours, 8);
  EXPECT_FALSE(w.Super().nightMgr->ActiveSelf());
  for (int i = 0; i < 2; ++i) {
    EventComponent::Instance()->SendEvent(EventID::InitScene, w.Record().GetPlayerDataPtr(0));
    EXPECT_FALSE(w.Super().nightMgr->ActiveSelf());
  }
}

// ---- Settings --------------------------------------------------------------------------------

TEST(Setting, OwnedCountsCountersAndTwoIndependentSwitches) {
  Shops w;
  w.ui.Tap(paths::SettingButton);
  w.Run(0.6f);
  UISetting& s = w.Setting();
  EXPECT_EQ(s.fruitNumText->GetText(), "1/36");
  EXPECT_EQ(s.knifeNumText->GetText(), "1/11");
  EXPECT_EQ(s.boardNumText->GetText(), "1/22");
  for (int id = 2; id < 37; ++id) w.Player().AddFruit(0, id);
  EXPECT_EQ(s.fruitNumText->GetText(), "36/36");
  EXPECT_FLOAT_EQ(s.fruitNumSlider->FillAmount(), 1.0f);
  w.Player().ChangeSliceNum(12);
  w.Player().ChangeSlicePerfectNum(5);
  EXPECT_EQ(s.sliceNumText->GetText(), "12");
  EXPECT_EQ(s.slicePerfectText->GetText(), "5");

  AudioComponent& audio = *AudioComponent::Instance();
  const std::string music = std::string(kSetting) + "MusicRow/MusicButton";
  const std::string effects = std::string(kSetting) + "AudioRow/AudioButton";
  w.ui.Tap(music);
  EXPECT_EQ(audio.musicSource->Volume(), 0.0f);
  EXPECT_EQ(s.musicHnad->sprite, s.offSprite);
  EXPECT_EQ(audio.audioEffectSource->Volume(), 1.0f);
  w.ui.Tap(effects);
  EXPECT_EQ(audio.audioEffectSource->Volume(), 0.0f);
  w.ui.Tap(music);
  EXPECT_EQ(audio.musicSource->Volume(), 1.0f);
  EXPECT_EQ(s.musicHnad->sprite, s.onSprite);
  EXPECT_EQ(audio.audioEffectSource->Volume(), 0.0f) << "the music switch leaves effects alone";
  EXPECT_EQ(s.audioHnad->sprite, s.offSprite);
}

/// A store whose writes all fail (a full disk).
struct FullDisk : RecordStore {
  std::unique_ptr<UserData> Load() override { return nullptr; }
  bool Save(const UserData&) override { return false; }
};

/// A game whose record lives in a settings store of its own directory (or `store`).
struct StoredGame {
  explicit StoredGame(const std::filesystem::path& dir, std::shared_ptr<RecordStore> store = {}) {
    engine::log::SetStderr(false);
    content::BuildGlobal(world);
    PlayerComponent::Instance()->SetRecordStore(store ? store
                                                      : std::make_shared<SettingsRecordStore>(dir));
    testing_support::LogIn(world);
    ui = engine::UiDriver(world, world.Find("Global/UIRoot"));
  }
  ~StoredGame() { engine::log::SetStderr(true); }
  engine::World world;
  engine::UiDriver ui{world, nullptr};
};

TEST(Setting, TheSaveGoesOutAndComesBackThroughTheClipboardAndARefusedTextChangesNothing) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("idlechop-setting-import-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  StoredGame g(dir);
  PlayerComponent& player = *PlayerComponent::Instance();
  auto& clip = g.world.System<engine::Clipboard>();
  g.ui.Tap(paths::SettingButton);
  for (int i = 0; i < 40; ++i) g.world.Frame(1.0f / 60);

  player.ChangeGold(0, 1234);
  g.ui.Tap(std::string(kSetting) + "ExportButton");
  const std::string exported = *clip.GetText();
  EXPECT_EQ(DecodeStoredRecord(exported)[0].goldNumber, 1234);

  player.ChangeGold(0, 999);
  // A record the game could not save again: every scene one shared long list, which a save
  // writes once per scene, past the size a start reads.
  UserData shared = DecodeStoredRecord(exported);
  auto scene = std::make_shared<PlayerData>(shared[0]);
  scene->FruitIds.assign(80000, 0);
  for (int id = 0; id < 40; ++id) shared.playerDatas[id] = scene;
  const std::string tooLarge = nrbf::Base64Encode(EncodeUserData(shared));
  for (const std::string& bad : {std::string(), std::string("not base64 at all"),
                                 std::string("AAEAAAD/////AQAAAAAAAAAM"), tooLarge}) {
    clip.SetText(bad);
    g.ui.Tap(std::string(kSetting) + "ImportButton");
    EXPECT_EQ(UIManager::Instance()->Get<UITip>()->text->GetText(), "剪贴板里没有可用的存档");
    EXPECT_NE(g.ui.Check("UIMain/UISetting/ConfirmImport/Card/OkButton"), "");
    EXPECT_EQ(player.GetUserData()[0].goldNumber, 999) << bad.substr(0, 40);
  }
  // A good text asks first; cancelling keeps the record.
  clip.SetText("  " + exported + "\n");
  g.ui.Tap(std::string(kSetting) + "ImportButton");
  g.ui.Tap("UIMain/UISetting/ConfirmImport/Card/CancelButton");
  EXPECT_EQ(player.GetUserData()[0].goldNumber, 999);
  g.ui.Tap(std::string(kSetting) + "ImportButton");
  g.ui.Tap("UIMain/UISetting/ConfirmImport/Card/OkButton");
  EXPECT_EQ(player.GetUserData()[0].goldNumber, 1234);
  EXPECT_EQ(UIManager::Instance()->Get<UIMain>()->balance.goldText->GetText(), "1.23K");
  // Stored: the imported record, with the one it replaced as the backup.
  const auto gold = [](const std::filesystem::path& d) {
    engine::SettingsStore store(d, engine::RealFileSystem(),
                                engine::SettingsStore::Access::kInspect);
    return DecodeStoredRecord(*store.Get(kUserDataKey))[0].goldNumber;
  };
  EXPECT_EQ(gold(dir), 1234);
  const auto backup = dir / "backup-as-main";
  std::filesystem::create_directories(backup);
  engine::SettingsStore inspect(dir, engine::RealFileSystem(),
                                engine::SettingsStore::Access::kInspect);
  std::filesystem::copy_file(inspect.BackupPath(), backup / engine::SettingsStore::kFileName);
  EXPECT_EQ(gold(backup), 999);
  std::filesystem::remove_all(dir);
}

TEST(Setting, AnImportThatCannotKeepTheCurrentRecordChangesNothing) {
  StoredGame g({}, std::make_shared<FullDisk>());
  PlayerComponent& player = *PlayerComponent::Instance();
  player.ChangeGold(0, 1234);
  g.world.System<engine::Clipboard>().SetText(
      nrbf::Base64Encode(EncodeUserData(player.GetUserData())));
  player.ChangeGold(0, 999);
  g.ui.Tap(paths::SettingButton);
  for (int i = 0; i < 40; ++i) g.world.Frame(1.0f / 60);
  g.ui.Tap(std::string(kSetting) + "ImportButton");
  g.ui.Tap("UIMain/UISetting/ConfirmImport/Card/OkButton");
  EXPECT_EQ(player.GetUserData()[0].goldNumber, 999);
  EXPECT_EQ(UIManager::Instance()->Get<UITip>()->text->GetText(), "当前进度无法保存，没有导入");
}

}  // namespace
}  // namespace game::test
