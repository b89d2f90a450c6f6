#pragma once
// Paths of UI objects below "UIRoot" that code outside the panels reaches by name: the
// simulated player's taps and the tests that drive the screens through the UI driver. They
// follow data/ui/*.json; a path that the layout no longer has fails where it is tapped.

namespace content::ui::paths {

// The start screen.
inline constexpr const char* LoginButton = "UIStart/LoginButton";

// The main screen's buttons.
inline constexpr const char* ShopButton = "UIMain/RightColumn/ShopButton";
inline constexpr const char* SuperShopButton = "UIMain/RightColumn/SuperShopButton";
inline constexpr const char* SettingButton = "UIMain/RightColumn/SettingButton";
inline constexpr const char* TransLifeButton = "UIMain/RightColumn/TransLifeButton";
inline constexpr const char* LimitButton = "UIMain/RightColumn/LimitButton";
inline constexpr const char* LimitExitButton = "UIMain/RightColumn/LimitExitButton";
inline constexpr const char* TryItemTime = "UIMain/TryItem/TimeText";
inline constexpr const char* SkillItemTime = "UIMain/SkillItem/TimeText";

// The upgrade cards, slice line first.
inline constexpr const char* SliceCard = "UIMain/UIProhit/Row1/SliceProhit";
inline constexpr const char* AutoCard1 = "UIMain/UIProhit/Row1/AutoProhit1";
inline constexpr const char* AutoCard2 = "UIMain/UIProhit/Row2/AutoProhit2";
inline constexpr const char* AutoCard3 = "UIMain/UIProhit/Row2/AutoProhit3";
inline constexpr const char* AutoCard4 = "UIMain/UIProhit/Row2/AutoProhit4";

// Panels, and the prefixes of their children.
inline constexpr const char* Store = "UIMain/UIStore/Card/";
inline constexpr const char* SuperShop = "UIMain/UISuperShop/Card/";
inline constexpr const char* Offline = "UIMain/UIOfflineProhit";
inline constexpr const char* OfflineDiamond = "UIMain/UIOfflineProhit/Card/DiamondButton";
inline constexpr const char* OfflineVideo = "UIMain/UIOfflineProhit/Card/AdsButton";
inline constexpr const char* OfflineClose = "UIMain/UIOfflineProhit/Card/CloseButton";
inline constexpr const char* FreeLevelUp = "UIMain/UIFreeLevelUp";
inline constexpr const char* FreeClaim = "UIMain/UIFreeLevelUp/Card/AdsButton";
inline constexpr const char* FreeClose = "UIMain/UIFreeLevelUp/Card/ExitButton";
inline constexpr const char* Reward = "UIMain/UIReward";
inline constexpr const char* StageReward = "UIMain/UIReward/StageReward/";
inline constexpr const char* RewardTip = "UIMain/UIRewardTip";
inline constexpr const char* TransLife = "UIMain/UITransLife";
inline constexpr const char* NormalTrans = "UIMain/UITransLife/Card/NormalTrans";
inline constexpr const char* SuperTrans = "UIMain/UITransLife/Card/SuperTrans";
inline constexpr const char* TransLifeClose = "UIMain/UITransLife/Card/CloseButton";
inline constexpr const char* SliceMatch = "UIMain/UISliceMatch";
inline constexpr const char* JoinButton = "UIMain/UISliceMatch/Card/JointButton";
inline constexpr const char* SliceMatchClose = "UIMain/UISliceMatch/Card/CloseButton";
inline constexpr const char* TipText = "UITip/Text";

/// Every path above (a prefix without its last '/').
inline constexpr const char* All[] = {
    LoginButton,     ShopButton,   SuperShopButton, SettingButton, TransLifeButton, LimitButton,
    LimitExitButton, TryItemTime,  SkillItemTime,   SliceCard,     AutoCard1,       AutoCard2,
    AutoCard3,       AutoCard4,    Store,           SuperShop,     Offline,         OfflineDiamond,
    OfflineVideo,    OfflineClose, FreeLevelUp,     FreeClaim,     FreeClose,       Reward,
    StageReward,     RewardTip,    TransLife,       NormalTrans,   SuperTrans,      TransLifeClose,
    SliceMatch,      JoinButton,   SliceMatchClose, TipText};

}  // namespace content::ui::paths
