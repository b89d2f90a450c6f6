#include "game/play/card_box.h"

#include <numeric>
#include <utility>

#include "engine/scene/world.h"
#include "game/play/card_reward.h"

namespace game {

namespace {

/// a + b for two values of the same alternative (the amounts of one reward type).
RewardValue Sum(const RewardValue& a, const RewardValue& b) {
  return std::visit(
      [&](const auto& x) -> RewardValue {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_arithmetic_v<T>) {
          if (const T* y = std::get_if<T>(&b)) return static_cast<T>(x + *y);
        }
        return b;
      },
      a);
}

}  // namespace

void CardBox::Reset(std::int32_t keys) {
  args.clear();
  isGetKey = false;
  KeyNum = keys;
  Shuffle();
  if (cardsView)
    for (CardReward* card : cardsView->ComponentsInTree<CardReward>(true)) card->InitCard();
}

bool CardBox::TakeKey() {
  if (KeyNum <= 0) return false;
  --KeyNum;
  if (onKeyChange) onKeyChange();
  return true;
}

bool CardBox::AddKeys(std::int32_t keys) {
  if (isGetKey) return false;
  KeyNum += keys;
  isGetKey = true;
  if (onKeyChange) onKeyChange();
  return true;
}

void CardBox::AddWon(RewardType type, RewardValue amount) {
  for (RewardTipArgs& entry : args) {
    if (const RewardType* t = std::get_if<RewardType>(&entry.kind); t && *t == type) {
      entry.value = Sum(entry.value, amount);
      return;
    }
  }
  args.push_back(RewardTipArgs::Announce(type, std::move(amount)));
}

void CardBox::Shuffle() {
  if (!cardsView) return;
  // The cards, in their current order; each takes the position drawn for it. A plain
  // Fisher-Yates permutation: every card can land anywhere, the last one included.
  std::vector<engine::Transform*> cards = cardsView->GetTransform().Children();
  std::vector<int> order(cards.size());
  std::iota(order.begin(), order.end(), 0);
  engine::Random& random = GetWorld().GetRandom();
  for (std::size_t i = order.size(); i > 1; --i)
    std::swap(order[i - 1], order[static_cast<std::size_t>(random.Range(0, static_cast<int>(i)))]);
  // Placing in the order of the target positions gives each card exactly its position.
  std::vector<engine::Transform*> byPosition(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i)
    byPosition[static_cast<std::size_t>(order[i])] = cards[i];
  for (std::size_t p = 0; p < byPosition.size(); ++p)
    byPosition[p]->SetChildIndex(static_cast<int>(p));
}

}  // namespace game
