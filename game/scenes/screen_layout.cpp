/*
 * Places the screen's objects by name, from one table of rows that give a rectangle for an object
 * name and, mostly, its parent's name. ApplyScreenLayout first adds the canvases, start buttons
 * and captions the lobby lacks, then walks the world's objects, and Find picks the first matching
 * row for Apply to turn into a RectLayout. Captions for bare buttons are collected during the walk
 * and created after it. An object that already has a RectLayout is passed over, so a later call
 * handles just the objects added since.
 */
#include "game/scenes/screen_layout.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"
#include "game/network/ui_main.h"

namespace brontel {

namespace {

using engine::Vector2;

// One row of the table: the object it applies to, its rectangle, and the looks to give it where it
// has none of its own.
struct Place {
  // Both names are views that own no text, so they must point at literals or static strings that
  // live as long as the table.
  std::string_view name;
  std::string_view parent;  // empty: under any parent
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
  Vector2 position;
  Vector2 size;
  int fontSize = 0;  // a label still at the default size gets this one
  // Applied together with fontSize, so an alignment on a row whose fontSize is 0 has no effect.
  engine::Text::Anchor align = engine::Text::Anchor::MiddleCenter;
  // A bare button (no picture, no label) gets a picture and this caption, so a person can read it.
  const char* caption = nullptr;
  bool dialog = false;    // a panel without a picture gets a dark backdrop
  bool textOnly = false;  // only an object with a UI text (a tank's world label shares the name)
  int gridColumns = 0;    // above zero: the widgets inside are laid in a grid of cells of gridCell
  Vector2 gridCell;
};

// Anchors are fractions of the parent's rectangle, x from left to right and y from bottom to top,
// so {0, 1} is the top left corner. Offsets from a top anchor therefore have a negative y to reach
// into the parent.
constexpr Vector2 kBottomLeft{0, 0};
constexpr Vector2 kBottomRight{1, 0};
constexpr Vector2 kBottom{0.5f, 0};
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kTopRight{1, 1};
constexpr Vector2 kTop{0.5f, 1};
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kRight{1, 0.5f};
constexpr Vector2 kLeft{0, 0.5f};

// Puts both anchors on one point, so `size` is the full size and `position` runs from that point
// to the object's centre. In PopupPanel, OkBt with the bottom anchor, position {-120, 55} and size
// {200, 64} spans x -220 to -20 from the middle and y 23 to 87 above the bottom edge.
Place At(std::string_view name, std::string_view parent, Vector2 anchor, Vector2 position, Vector2 size,
         int fontSize = 0) {
  return Place{name, parent, anchor, anchor, kCentre, position, size, fontSize};
}
// Stretches between two fractions of the parent with no offset, so the object follows the parent's
// size. TopContent, from {0.03, 0.04} to {0.97, 0.84} of the 1000 by 600 StorePanel, becomes 940
// by 480 and leaves 96 units at the top for the tabs.
Place Fill(std::string_view name, std::string_view parent, Vector2 from, Vector2 to) {
  return Place{name, parent, from, to, kCentre, Vector2::zero(), Vector2::zero()};
}

// Centred on its parent; the flag makes Apply add a backdrop, unless the object already draws
// something.
Place Dialog(std::string_view name, std::string_view parent, Vector2 size) {
  Place p = At(name, parent, kCentre, Vector2::zero(), size);
  p.dialog = true;
  return p;
}
// The caption is a fallback: Apply asks for it when no text is found under the button, so a button
// with its own label keeps that one.
Place Bt(std::string_view name, std::string_view parent, Vector2 anchor, Vector2 position, Vector2 size,
         const char* caption) {
  Place p = At(name, parent, anchor, position, size);
  p.caption = caption;
  return p;
}
// A 50 by 50 button whose centre is 35 in from the top right corner, which leaves a margin of 10
// on both sides.
Place Close(std::string_view name, std::string_view parent) {
  return Bt(name, parent, kTopRight, {-35, -35}, {50, 50}, "X");
}
// Takes the row by value and returns a changed copy, as the helpers below do, so they can be
// nested around At or Fill. The row's size has to hold the columns together with the spacing of 10
// that Apply sets.
Place Grid(Place p, int columns, Vector2 cell) {
  p.gridColumns = columns;
  p.gridCell = cell;
  return p;
}
Place TextOnly(Place p) {
  p.textOnly = true;
  return p;
}
// Gives a font size to a row from Fill, which has no parameter for one.
Place Sized(Place p, int fontSize) {
  p.fontSize = fontSize;
  return p;
}
Place Aligned(Place p, engine::Text::Anchor align) {
  p.align = align;
  return p;
}
// The text then starts at the left edge of its rectangle, not at its position: LanguageRow, 200
// wide and centred at x -200, starts at x -300 in a panel that reaches from -320 to 320.
Place Left(Place p) {
  return Aligned(p, engine::Text::Anchor::MiddleLeft);
}

// The lobby's dialogs: centred, each with its title, texts and buttons inside it.
void AddLobbyDialogs(std::vector<Place>& t) {
  // The second argument names the direct parent, which is what keeps repeated names apart: "Title"
  // in InfoPanel, ShopItemTemplate and DailyRewardPopup are three rows. Renaming a panel means
  // changing its own row and the rows of its children, or the children find no match and get no
  // layout.
  const std::vector<Place> rows = {
      // The title overlay: guest play first, then the account form, clear of the start buttons.
      Dialog("TitleMain", "Title", {560, 520}),
      Bt("GuestLoginBt", "TitleMain", kCentre, {0, 160}, {420, 70}, "Play as Guest · 게스트로 시작"),
      Left(At("IDCaption", "TitleMain", kCentre, {-165, 75}, {190, 56}, 18)),
      At("IDField", "TitleMain", kCentre, {95, 75}, {250, 56}),
      Left(At("PASSCaption", "TitleMain", kCentre, {-165, 5}, {190, 56}, 18)),
      At("PASSField", "TitleMain", kCentre, {95, 5}, {250, 56}),
      Bt("LoginBt", "TitleMain", kCentre, {-108, -70}, {204, 60}, "Log In · 로그인"),
      Bt("RegisterBt", "TitleMain", kCentre, {108, -70}, {204, 60}, "Sign Up · 가입"),
      Bt("LoginFBBt", "TitleMain", kCentre, {0, -145}, {420, 60}, "Facebook"),
      Close("TitleCloseBt", "TitleMain"),
      Bt("TermsBt", "TitleMain", kBottomLeft, {140, 30}, {240, 40}, "Terms · 약관"),
      Bt("PrivacyBt", "TitleMain", kBottomRight, {-140, 30}, {240, 40}, "Privacy · 개인정보"),
      Fill("LoadingWindow", "TitleMain", {0, 0}, {1, 1}),
      Dialog("TitleMsgPanel", "TitleMain", {500, 300}),
      At("TitleMsgDesc", "TitleMsgPanel", kTop, {0, -90}, {460, 140}, 26),
      Bt("TitleMsgOK", "TitleMsgPanel", kBottom, {-110, 55}, {190, 60}, "OK"),
      Bt("TitleMsgOK2", "TitleMsgPanel", kBottom, {110, 55}, {190, 60}, "OK"),
      Dialog("InfoPanel", "Title", {900, 600}),
      At("Title", "InfoPanel", kTop, {0, -45}, {780, 60}, 34),
      Aligned(At("Content", "InfoPanel", kCentre, {0, -30}, {840, 480}, 20), engine::Text::Anchor::UpperLeft),
      Close("TermsCloseBt", "InfoPanel"),
      Dialog("RegisterPanel", "Title", {560, 560}),
      Left(At("EmailCaption", "RegisterPanel", kCentre, {-165, 180}, {190, 56}, 18)),
      At("EmailField", "RegisterPanel", kCentre, {105, 180}, {290, 56}),
      Left(At("RegisterIdCaption", "RegisterPanel", kCentre, {-165, 110}, {190, 56}, 18)),
      At("RegisterIdField", "RegisterPanel", kCentre, {105, 110}, {290, 56}),
      Left(At("RegisterPassCaption", "RegisterPanel", kCentre, {-165, 40}, {190, 56}, 18)),
      At("RegisterPassField", "RegisterPanel", kCentre, {105, 40}, {290, 56}),
      Left(At("RegisterRePassCaption", "RegisterPanel", kCentre, {-165, -30}, {190, 56}, 18)),
      At("RegisterRePassField", "RegisterPanel", kCentre, {105, -30}, {290, 56}),
      Bt("SignUpBt", "RegisterPanel", kCentre, {0, -130}, {300, 64}, "Sign Up · 가입"),
      Close("RegisterCloseBt", "RegisterPanel"),
      Dialog("RegisterMsgPanel", "RegisterPanel", {480, 260}),
      At("RegisterMsgText", "RegisterMsgPanel", kTop, {0, -80}, {440, 120}, 26),
      Bt("RegisterMsgOK", "RegisterMsgPanel", kBottom, {0, 50}, {190, 60}, "OK"),

      // The lobby's message box and reward popup.
      Dialog("MsgPanel", "LobbyRoot", {600, 320}),
      At("MsgDesc", "MsgPanel", kTop, {0, -100}, {540, 160}, 26),
      Bt("MsgOK", "MsgPanel", kBottom, {-120, 55}, {200, 64}, "OK"),
      Bt("MsgCancel", "MsgPanel", kBottom, {120, 55}, {200, 64}, "Cancel · 취소"),
      Dialog("PopupPanel", "LobbyRoot", {620, 420}),
      At("Desc", "PopupPanel", kTop, {0, -60}, {560, 60}, 30),
      At("Desc2", "PopupPanel", kTop, {0, -120}, {560, 50}, 24),
      At("Diamond", "PopupPanel", kCentre, {0, 10}, {110, 110}),
      At("Gold", "PopupPanel", kCentre, {0, 10}, {110, 110}),
      At("Item", "PopupPanel", kCentre, {0, 10}, {110, 110}),
      At("ItemValue", "PopupPanel", kCentre, {0, -75}, {300, 50}, 30),
      At("OkBt", "PopupPanel", kBottom, {-120, 55}, {200, 64}),
      At("CoinShopBt", "PopupPanel", kBottom, {120, 55}, {200, 64}),
      Close("CloseBt", "PopupPanel"),

      // Settings: language, music, effects and joystick rows of two choices each.
      Dialog("SettingsPanel", "LobbyRoot", {640, 500}),
      At("KorBt", "SettingsPanel", kCentre, {20, 160}, {190, 58}),
      At("EngBt", "SettingsPanel", kCentre, {220, 160}, {190, 58}),
      At("MusicOnBt", "SettingsPanel", kCentre, {20, 90}, {190, 58}),
      At("MusicOffBt", "SettingsPanel", kCentre, {220, 90}, {190, 58}),
      At("SfxOnBt", "SettingsPanel", kCentre, {20, 20}, {190, 58}),
      At("SfxOffBt", "SettingsPanel", kCentre, {220, 20}, {190, 58}),
      At("JoystickLockBt", "SettingsPanel", kCentre, {20, -50}, {190, 58}),
      At("JoystickUnlockBt", "SettingsPanel", kCentre, {220, -50}, {190, 58}),
      Left(At("LanguageRow", "SettingsPanel", kCentre, {-200, 160}, {200, 58}, 26)),
      Left(At("MusicRow", "SettingsPanel", kCentre, {-200, 90}, {200, 58}, 26)),
      Left(At("SfxRow", "SettingsPanel", kCentre, {-200, 20}, {200, 58}, 26)),
      Left(At("JoystickRow", "SettingsPanel", kCentre, {-200, -50}, {200, 58}, 26)),
      At("LoginBt", "SettingsPanel", kCentre, {0, -135}, {300, 60}),
      At("TermsLabel", "SettingsPanel", kBottomLeft, {160, 35}, {280, 36}, 20),
      At("PrivacyLabel", "SettingsPanel", kBottomRight, {-160, 35}, {280, 36}, 20),
      Close("CloseBt", "SettingsPanel"),

      // The shops: tabs along the top, the entries listed below them.
      Dialog("StorePanel", "LobbyRoot", {1000, 600}),
      At("ItemTab", "StorePanel", kTopLeft, {120, -45}, {200, 56}),
      At("WeaponTab", "StorePanel", kTopLeft, {330, -45}, {200, 56}),
      At("CoinTab", "StorePanel", kTopLeft, {540, -45}, {200, 56}),
      Close("StoreCloseBt", "StorePanel"),
      Fill("TopContent", "StorePanel", {0.03f, 0.04f}, {0.97f, 0.84f}),
      Dialog("CoinPanel", "LobbyRoot", {1000, 600}),
      At("CoinTitle", "CoinPanel", kTop, {0, -45}, {400, 60}, 36),
      At("CoinTitleImg", "CoinPanel", kTopLeft, {60, -45}, {56, 56}),
      At("RubyTitleImg", "CoinPanel", kTopLeft, {124, -45}, {56, 56}),
      Close("CoinCloseBt", "CoinPanel"),
      Fill("Content", "CoinPanel", {0.03f, 0.04f}, {0.97f, 0.84f}),
      Left(At("Title", "ShopItemTemplate", kLeft, {190, 0}, {220, 40}, 22)),
      Left(At("Desc", "ShopItemTemplate", kLeft, {530, 0}, {400, 40}, 16)),
      At("Thumb", "ShopItemTemplate", kLeft, {40, 0}, {40, 40}),
      At("CoinImage", "ShopItemTemplate", kRight, {-170, 0}, {30, 30}),
      At("CoinValue", "ShopItemTemplate", kRight, {-110, 0}, {80, 40}, 22),
      At("RubyImage", "ShopItemTemplate", kRight, {-70, 0}, {30, 30}),
      At("RubyValue", "ShopItemTemplate", kRight, {-30, 0}, {50, 40}, 22),
      At("Thumb", "CoinItemTemplate", kLeft, {40, 0}, {40, 40}),
      At("RubyThumb", "CoinItemTemplate", kLeft, {100, 0}, {32, 32}),
      At("Num", "CoinItemTemplate", kLeft, {240, 0}, {200, 40}, 22),
      At("RubyNum", "CoinItemTemplate", kCentre, {0, 0}, {200, 40}, 22),
      At("Money", "CoinItemTemplate", kRight, {-260, 0}, {200, 40}, 22),
      At("BuyBt", "CoinItemTemplate", kRight, {-80, 0}, {140, 40}),

      // The daily bonus: the days in a grid of five columns.
      Dialog("DailyRewardPanel", "LobbyRoot", {1000, 600}),
      At("DailyTitle", "DailyRewardPanel", kTop, {0, -45}, {600, 60}, 34),
      Close("CloseBt", "DailyRewardPanel"),
      Grid(At("Content", "DailyRewardPanel", kCentre, {0, -30}, {5 * 180 - 10, 3 * 150 - 10}), 5, {170, 140}),
      At("Day", "DailyRewardCell", kTop, {0, -20}, {160, 32}, 22),
      At("Item", "DailyRewardCell", kCentre, {0, 0}, {64, 64}),
      At("Value", "DailyRewardCell", kBottom, {0, 20}, {160, 32}, 22),
      Dialog("DailyRewardPopup", "LobbyRoot", {560, 380}),
      At("Title", "DailyRewardPopup", kTop, {0, -55}, {500, 60}, 32),
      At("RubyImg", "DailyRewardPopup", kCentre, {0, 20}, {110, 110}),
      At("CoinImg", "DailyRewardPopup", kCentre, {0, 20}, {110, 110}),
      At("ItemImg", "DailyRewardPopup", kCentre, {0, 20}, {110, 110}),
      At("Value", "DailyRewardPopup", kCentre, {0, -70}, {300, 50}, 30),
      At("OkBt", "DailyRewardPopup", kBottom, {0, 50}, {200, 64}),

      // The level-up panel: the new level between its icons, the new figures below.
      Dialog("LevelUpPanel", "LobbyRoot", {600, 460}),
      At("LevelUpText", "LevelUpPanel", kTop, {0, -55}, {500, 70}, 44),
      At("LevelIcon", "LevelUpPanel", kCentre, {-160, 50}, {110, 110}),
      At("GradeIcon", "LevelUpPanel", kCentre, {160, 50}, {110, 110}),
      At("LevelValue", "LevelUpPanel", kCentre, {0, 50}, {160, 60}, 40),
      At("AttackValue", "LevelUpPanel", kCentre, {0, -45}, {500, 44}, 26),
      At("HpValue", "LevelUpPanel", kCentre, {0, -95}, {500, 44}, 26),
      Bt("LevelUpCloseBt", "LevelUpPanel", kBottom, {0, 50}, {200, 64}, "OK"),

      // The ranking: one row per record, rank, flag, name, level and score in columns.
      Dialog("RankingPanel", "LobbyRoot", {900, 620}),
      At("RankingTitle", "RankingPanel", kTop, {0, -45}, {600, 60}, 34),
      Close("RankingCloseBt", "RankingPanel"),
      Fill("RankContent", "RankingPanel", {0.04f, 0.04f}, {0.96f, 0.85f}),
      At("Rank", "RankingRow", kLeft, {45, 0}, {80, 40}, 22),
      At("Flag", "RankingRow", kLeft, {120, 0}, {48, 32}),
      Left(At("Name", "RankingRow", kLeft, {320, 0}, {320, 40}, 22)),
      At("Level", "RankingRow", kRight, {-230, 0}, {120, 40}, 22),
      At("Score", "RankingRow", kRight, {-80, 0}, {160, 40}, 22),

      // The matchmaking panel and the shops' own message boxes.
      Dialog("MatchPanel", "LobbyRoot", {500, 320}),
      At("Earth", "MatchPanel", kCentre, {0, 30}, {160, 160}),
      At("Wifi", "MatchPanel", kBottom, {0, 45}, {60, 60}),
  };
  t.insert(t.end(), rows.begin(), rows.end());
  // The lobby's buttons: a column down the left, the rarer ones above the start buttons on the right, the
  // add buttons beside gold and gems in the header. Positions are on the screen, made relative to the
  // column's top left corner (10, 600).
  struct Spot {
    // Like the names in Place, a literal: the row made from it keeps a view of this text after the
    // array is gone.
    const char* name;
    Vector2 centre;
    Vector2 size;
    const char* caption;
  };
  // Centres are counted from the bottom left of the screen. Neighbours in a column are 68 apart
  // and 58 high, which leaves gaps of 10.
  const Spot spots[] = {
      {"SettingsBt", {110, 570}, {190, 58}, "Settings · 설정"},
      {"ShopBt", {110, 502}, {190, 58}, "Shop · 상점"},
      {"DailyBt", {110, 434}, {190, 58}, "Daily · 출석"},
      {"VideoRewardBt", {110, 366}, {190, 58}, "Video · 광고"},
      {"RankingBt", {110, 298}, {190, 58}, "Ranking · 랭킹"},
      {"LogOutBt", {110, 230}, {190, 58}, "Log Out · 로그아웃"},
      {"ShareBt", {1170, 560}, {190, 58}, "Share · 공유"},
      {"ReviewBt", {1170, 492}, {190, 58}, "Review · 평가"},
      {"TermsBt", {1170, 424}, {190, 58}, "Terms · 약관"},
      {"PrivacyBt", {1170, 356}, {190, 58}, "Privacy · 개인정보"},
      {"CoinAddBt", {1015, 670}, {40, 40}, "+"},
      {"RubyAddBt", {1195, 670}, {40, 40}, "+"},
  };
  // The corner (10, 600) comes from the LobbyButtons row: on a screen 720 high its centre is at
  // (110, 320), and half of its 200 by 560 size leads to x 10 and y 600. SettingsBt at (110, 570)
  // thus becomes {100, -30}, and CoinAddBt at (1015, 670) becomes {1005, 70}, outside the column
  // though still its child. Moving or resizing the LobbyButtons row shifts these buttons too,
  // unless the two constants change with it.
  for (const Spot& spot : spots) {
    t.push_back(Bt(spot.name, "LobbyButtons", kTopLeft, {spot.centre.x - 10, spot.centre.y - 600}, spot.size,
                   spot.caption));
  }
  // The two shops have message boxes with the same names, so each box needs a row per shop.
  for (const char* shop : {"StorePanel", "CoinPanel"}) {
    t.push_back(Dialog("MsgPanel", shop, {560, 300}));
    t.push_back(Dialog("BuyMsgPanel", shop, {560, 300}));
  }
  // Find compares just the direct parent's name, so one set of rows serves the boxes of both
  // shops. These rows also match inside the lobby's own MsgPanel, whose children keep clear of
  // them by other names: MsgDesc, MsgOK and MsgCancel.
  t.push_back(At("Desc", "MsgPanel", kTop, {0, -90}, {500, 140}, 26));
  t.push_back(At("OkBt", "MsgPanel", kBottom, {0, 50}, {200, 60}));
  t.push_back(At("Desc", "BuyMsgPanel", kTop, {0, -90}, {500, 140}, 26));
  t.push_back(At("StoreBt", "BuyMsgPanel", kBottom, {-120, 50}, {200, 60}));
  t.push_back(At("GotoCoinStoreBt", "BuyMsgPanel", kBottom, {120, 50}, {200, 60}));
  t.push_back(Close("CloseBt", "BuyMsgPanel"));
}

// Built on the first call and kept for the rest of the program, so pointers to its rows stay
// valid. The order of the rows matters because Find stops at the first match: a row with an empty
// parent hides later rows of the same name, so a row for a particular parent has to stand before
// it.
const std::vector<Place>& Table() {
  static const std::vector<Place> table = [] {
    std::vector<Place> t = {
        // The lobby: the header along the top, the start buttons at the bottom right.
        At("NameLabel", "", kTopLeft, {230, -40}, {420, 56}, 30),
        At("LobbyTitle", "LobbyRoot", kTop, {0, -120}, {900, 110}, 72),
        At("LobbySubtitle", "LobbyRoot", kTop, {0, -210}, {900, 60}, 34),
        // The lobby's own buttons stack in a column down the left side, clear of the start buttons.
        At("LobbyButtons", "", kLeft, {110, -40}, {200, 560}),
        // The cover meant to hide the lobby until the backend is ready: nothing in the scenes marks it ready
        // yet, so it would stay up for good; it gets no area rather than blacking the lobby out.
        At("BlackPanel", "LobbyRoot", kCentre, {0, 0}, {0, 0}),
        // The header: each figure under its small caption, the add buttons beside gold and gems.
        At("Header", "LobbyRoot", kTop, {0, -40}, {1280, 80}),
        At("LevelCaption", "Header", kLeft, {470, 22}, {130, 24}, 16),
        At("LevelText", "Header", kLeft, {470, -10}, {130, 40}, 28),
        At("LevelBar", "Header", kLeft, {615, -10}, {140, 16}),
        At("ScoreCaption", "Header", kLeft, {780, 22}, {150, 24}, 16),
        At("ScoreText", "Header", kLeft, {780, -10}, {150, 40}, 28),
        At("CoinCaption", "Header", kLeft, {930, 22}, {140, 24}, 16),
        At("CoinText", "Header", kLeft, {930, -10}, {140, 40}, 28),
        At("DiamondCaption", "Header", kLeft, {1110, 22}, {140, 24}, 16),
        At("DiamondText", "Header", kLeft, {1110, -10}, {140, 40}, 28),
        Left(At("DebugText", "Header", kBottomLeft, {240, -15}, {460, 24}, 14)),
        At("RewardText", "VideoRewardBt", kLeft, {45, 0}, {80, 40}, 20),
        Fill("RewardTimeSlider", "VideoRewardBt", {0.5f, 0.1f}, {0.98f, 0.9f}),
        At("StartBt", "", kBottomRight, {-190, 220}, {320, 100}),
        At("StartMultiBt", "", kBottomRight, {-190, 90}, {320, 100}),
        At("LoadingDots", "LoadPanel", kCentre, {0, 0}, {160, 40}),
        Fill("Caption", "StartBt", {0, 0}, {1, 1}),
        // The label a labelled lobby button carries fills it.
        TextOnly(Sized(Fill("Label", "", {0, 0}, {1, 1}), 22)),
        Fill("Caption", "StartMultiBt", {0, 0}, {1, 1}),

        // The match: scores along the top, sticks at the bottom corners, weapons along the bottom middle.
        At("LeftScore", "HUD", kTop, {-300, -40}, {120, 60}, 40),
        At("RightScore", "HUD", kTop, {300, -40}, {120, 60}, 40),
        At("LeftVsSlider", "HUD", kTop, {-120, -40}, {220, 22}),
        At("RightVsSlider", "HUD", kTop, {120, -40}, {220, 22}),
        At("LeftFlag", "HUD", kTop, {-390, -40}, {60, 40}),
        At("RightFlag", "HUD", kTop, {390, -40}, {60, 40}),
        At("ScoreValue", "HUD", kTopRight, {-150, -100}, {260, 44}, 28),
        At("CoinValue", "HUD", kTopRight, {-150, -150}, {260, 44}, 28),
        At("CoinDestination", "HUD", kTopRight, {-60, -150}, {40, 40}),
        At("StartNum", "HUD", kCentre, {0, 60}, {300, 200}, 140),
        At("CountImg", "HUD", kCentre, {0, 60}, {200, 200}),
        At("DeathText", "HUD", kCentre, {0, 120}, {800, 70}, 40),
        At("SpawnDelayText", "HUD", kCentre, {0, 40}, {800, 60}, 32),
        At("BulletDesc", "HUD", kBottom, {0, 190}, {700, 44}, 26),
        At("SettingsButton", "HUD", kTopLeft, {60, -60}, {80, 80}),
        At("SettingsPanel", "HUD", kCentre, {0, 0}, {520, 360}),
        At("SettingsClose", "SettingsPanel", kTopRight, {-40, -40}, {60, 60}),
        At("SoundButton", "SettingsPanel", kCentre, {0, 50}, {300, 80}),
        At("LeaveButton", "SettingsPanel", kCentre, {0, -70}, {300, 80}),
        Fill("FixedPanel", "HUD", {0, 0}, {1, 1}),
        At("MoveJoystick", "FixedPanel", kBottomLeft, {190, 190}, {240, 240}),
        At("FireJoystick", "FixedPanel", kBottomRight, {-190, 190}, {240, 240}),
        Fill("LeftFloatingPanel", "HUD", {0, 0}, {0.45f, 0.75f}),
        Fill("RightFloatingPanel", "HUD", {0.55f, 0}, {1, 0.75f}),
        Fill("MoveFloatingJoystick", "LeftFloatingPanel", {0, 0}, {1, 1}),
        Fill("FireFloatingJoystick", "RightFloatingPanel", {0, 0}, {1, 1}),
        At("WeaponPanel", "HUD", kBottom, {0, 70}, {7 * 86, 86}),
        At("ItemPanel", "HUD", kRight, {-60, 60}, {86, 4 * 86}),
        Fill("Icon", "", {0.2f, 0.2f}, {0.8f, 0.8f}),

        // The result windows: the figures in the middle, the buttons in a row below them.
        At("WinWindow", "GameoverCanvas", kCentre, {0, 0}, {700, 440}),
        At("LoseWindow", "GameoverCanvas", kCentre, {0, 0}, {700, 440}),
        Fill("LeftInfoPanel", "MultiPlayIntroPanel", {0.05f, 0.55f}, {0.35f, 0.9f}),
        Fill("RightInfoPanel", "MultiPlayIntroPanel", {0.65f, 0.55f}, {0.95f, 0.9f}),
    };
    // The buttons' order from left to right. ScreenKeyButtons gives the keys 1 to 7 to these names
    // in the same order, so a change here needs one there. The array is local, but its literals
    // outlive it, so the views in the rows stay valid.
    const char* weapons[7] = {"WeaponNormal", "WeaponLandMine",      "WeaponGrenade", "WeaponThrough",
                              "WeaponGuided", "WeaponTrippleGuided", "WeaponNuclear"};
    // Static because the rows keep views of these strings: a local std::string would be destroyed
    // when the lambda returns, and the names in the table would dangle.
    static const std::string numbers[6] = {"WeaponNum0", "WeaponNum1", "WeaponNum2",
                                           "WeaponNum3", "WeaponNum4", "WeaponNum5"};
    static const std::string items[4] = {"Item0", "Item1", "Item2", "Item3"};
    // Subtracting 3 centres the seven buttons: they run from x -258 to 258 in steps of 86, and at
    // 78 wide leave gaps of 8. The stock labels in the next loop subtract 2, as they start one
    // weapon later: WeaponNum0 at x -172 stands over WeaponLandMine, and WeaponNormal has no
    // number.
    for (int i = 0; i < 7; ++i)
      t.push_back(At(weapons[i], "WeaponPanel", kCentre, {static_cast<float>(i - 3) * 86, 0}, {78, 78}));
    // The stock of each special weapon over its button.
    for (int i = 0; i < 6; ++i)
      t.push_back(At(numbers[i], "WeaponPanel", kTop, {static_cast<float>(i - 2) * 86, 16}, {70, 26}, 22));
    // The first centre lies half a cell, 43, below the panel's top, and the others follow at -129,
    // -215 and -301, which fills the panel's height of 4 * 86 = 344.
    for (int i = 0; i < 4; ++i)
      t.push_back(At(items[i], "ItemPanel", kTop, {0, -43 - static_cast<float>(i) * 86}, {78, 78}));
    AddLobbyDialogs(t);
    // Both result windows are 700 by 440 and hold the same children, so they share these
    // positions. The three buttons are 200 wide and 220 apart, which leaves gaps of 20.
    for (const char* window : {"WinWindow", "LoseWindow"}) {
      t.push_back(At("Score", window, kTop, {0, -70}, {600, 60}, 40));
      t.push_back(At("XP", window, kTop, {0, -140}, {600, 50}, 32));
      t.push_back(At("Coin", window, kTop, {0, -200}, {600, 50}, 32));
      t.push_back(At("DoubleScore", window, kTop, {0, -260}, {300, 50}));
      t.push_back(At("LeaveButton", window, kBottom, {-220, 70}, {200, 80}));
      t.push_back(At("RestartButton", window, kBottom, {0, 70}, {200, 80}));
      t.push_back(At("QuitButton", window, kBottom, {220, 70}, {200, 80}));
    }
    return t;
  }();
  return table;
}

// Returns the first row that fits the object's name, its text where the row asks for one, and its
// direct parent, or null when no row does. The result points into the static table and stays valid
// after the call.
const Place* Find(const engine::GameObject& go) {
  const engine::Transform* parent = go.transform().parent();
  for (const Place& p : Table()) {
    if (p.name != go.name) continue;
    // Tested before the parent, so an object named "Label" without a text component falls through
    // to the later rows.
    if (p.textOnly && go.GetComponent<engine::Text>() == nullptr) continue;
    // A row with an empty parent fits at any depth, also for a root object. A row that names a
    // parent cannot fit a root object, and the null test keeps that case from being dereferenced.
    if (!p.parent.empty() && (parent == nullptr || parent->gameObject().name != p.parent)) continue;
    return &p;
  }
  return nullptr;
}

const engine::Color kButtonColor{0.24f, 0.32f, 0.46f, 1.0f};
const engine::Color kBackdropColor{0.08f, 0.1f, 0.16f, 0.94f};

// Returns whether the object needs a caption label made under it (made after the walk over the objects).
bool Apply(engine::GameObject& go, const Place& p) {
  // Added without looking for an existing one, so the caller has to pass an object that has no
  // RectLayout yet.
  auto* layout = go.AddComponent<engine::RectLayout>();
  layout->anchorMin = p.anchorMin;
  layout->anchorMax = p.anchorMax;
  layout->pivot = p.pivot;
  layout->anchoredPosition = p.position;
  layout->sizeDelta = p.size;
  // A font size of 14 is taken to mean that nobody chose one; a label with another size keeps both
  // its size and its alignment. DebugText has 14 in its row as well, which leaves the size as it
  // is but still sets the alignment to the left.
  if (auto* text = go.GetComponent<engine::Text>();
      text != nullptr && p.fontSize > 0 && text->fontSize == 14) {
    text->fontSize = p.fontSize;
    text->alignment = p.align;
  }
  // The daily bonus shows how the numbers fit: five cells of 170 with four gaps of 10 make 890,
  // the 5 * 180 - 10 of its row, and three cells of 140 with two gaps make 440, the 3 * 150 - 10.
  if (p.gridColumns > 0) {
    auto* grid = go.AddComponent<engine::GridLayout>();
    grid->columns = p.gridColumns;
    grid->cellSize = p.gridCell;
    grid->spacing = Vector2(10, 10);
  }
  auto* image = go.GetComponent<engine::Image>();
  // Graphic is a wider test than Image: a panel that draws in some other way gets no backdrop
  // either. A dialog that gets its backdrop here skips the button branch, so the button colour
  // cannot replace it.
  if (p.dialog && go.GetComponent<engine::Graphic>() == nullptr) {
    go.AddComponent<engine::Image>()->color = kBackdropColor;
  } else if (go.GetComponent<engine::Button>() != nullptr) {
    // A button picture nobody coloured or gave a sprite would show its object's name under its caption.
    if (image == nullptr && go.GetComponent<engine::Graphic>() == nullptr) {
      go.AddComponent<engine::Image>()->color = kButtonColor;
    } else if (image != nullptr && image->sprite == nullptr && image->color == engine::Color::white()) {
      // White without a sprite counts as untouched; a picture with its own colour or sprite keeps
      // its look.
      image->color = kButtonColor;
    }
  }
  // A true result is a request, not a label already made: ApplyScreenLayout creates the label once
  // its walk is over.
  return p.caption != nullptr && go.GetComponentInChildren<engine::Text>(true) == nullptr;
}

// Makes a centred text under `parent`. Its size of 30 differs from the 14 that Apply takes as
// unset, so a table row will not resize it, and a caller that wants another size sets it on the
// result.
engine::GameObject* Label(const char* name, engine::Transform& parent, const char* text) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent);
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->alignment = engine::Text::Anchor::MiddleCenter;
  label->fontSize = 30;
  // The label lies over its button, so it must not take the presses meant for the button.
  label->raycastTarget = false;
  return go;
}

// The lobby the client has today holds only what its start needs, with no canvas: its root gets one, and so
// does each of its widgets that stands outside it, and the start buttons become buttons a person can press
// (the phone's buttons run the same UIMain handlers).
void FurnishLobby(engine::World& world, engine::GameObject& root) {
  // Any canvas found in the world ends the function here. The one added to the root below
  // therefore also keeps a second call from adding the titles again.
  if (engine::Object::FindObjectOfType<engine::Canvas>() != nullptr) return;
  engine::World::CreationBatch batch(world);
  // Has to come before the widget loop: a widget under the root then finds this canvas among its
  // parents and gets none of its own.
  root.AddComponent<engine::Canvas>();
  engine::Transform& r = root.transform();
  // The name of the game is the lobby's backdrop: drawn first, under every panel.
  Label("LobbySubtitle", r, "탱크 배틀 · Tank Battle")->transform().SetAsFirstSibling();
  engine::GameObject* title = Label("LobbyTitle", r, "BRONTEL");
  title->GetComponent<engine::Text>()->fontSize = 72;
  // Done after the subtitle's move, so the title ends up in front of it in the order of siblings.
  title->transform().SetAsFirstSibling();
  UIMain* ui = engine::Object::FindObjectOfType<UIMain>();
  // The widgets and the press handlers all come from UIMain, so without one the lobby gets its
  // canvas and titles and nothing more.
  if (ui == nullptr) return;
  // Entries may be null. lobbyName is a component and not an object, so it is tested before its
  // object is taken.
  for (engine::GameObject* widget :
       {ui->startBt.get(), ui->startMultiBt.get(), ui->lobbyLoadPanel.get(), ui->lobbyLoginPanel.get(),
        ui->matchPanel.get(), ui->lobbyName ? &ui->lobbyName->gameObject() : nullptr}) {
    if (widget != nullptr && widget->GetComponentInParent<engine::Canvas>() == nullptr)
      widget->AddComponent<engine::Canvas>();
  }
  struct StartButton {
    engine::GameObject* object;
    const char* caption;
    // A member function of UIMain, bound to the instance found above when the listener is added.
    void (UIMain::*press)();
    engine::Color color;
  };
  const StartButton buttons[2] = {
      {ui->startBt.get(), "Single Player · 싱글", &UIMain::Play, {0.95f, 0.6f, 0.15f, 1}},
      {ui->startMultiBt.get(), "Multiplayer · 멀티", &UIMain::Play_Multi, {0.2f, 0.65f, 0.95f, 1}}};
  for (const StartButton& b : buttons) {
    // A button that is already there keeps its own listeners, picture and caption; adding another
    // would run the press handler a second time.
    if (b.object == nullptr || b.object->GetComponent<engine::Button>() != nullptr) continue;
    if (b.object->GetComponent<engine::Image>() == nullptr)
      b.object->AddComponent<engine::Image>()->color = b.color;
    b.object->AddComponent<engine::Button>()->onClick.AddListener(ui, b.press);
    // Created before ApplyScreenLayout walks the objects, so the table's "Caption" rows for
    // StartBt and StartMultiBt can place it.
    Label("Caption", b.object->transform(), b.caption);
  }
}

// Captions the lobby's panels have no object for: the settings rows, the panels' titles, the header's
// figures, the names of the title overlay's fields.
void LabelLobbyPanels(engine::World& world, engine::GameObject& root) {
  struct Caption {
    // A path from the lobby's root, with a slash between levels. Its last part has to equal the
    // parent in the table row of the same name, or the caption is made but not placed.
    const char* panel;
    const char* name;
    const char* text;
  };
  static constexpr Caption kCaptions[] = {
      {"SettingsPanel", "LanguageRow", "Language · 언어"},
      {"SettingsPanel", "MusicRow", "Music · 음악"},
      {"SettingsPanel", "SfxRow", "Effects · 효과음"},
      {"SettingsPanel", "JoystickRow", "Joystick · 조이스틱"},
      {"DailyRewardPanel", "DailyTitle", "Daily Bonus · 출석 보상"},
      {"RankingPanel", "RankingTitle", "Ranking · 랭킹"},
      {"Header", "LevelCaption", "Level · 레벨"},
      {"Header", "ScoreCaption", "Score · 점수"},
      {"Header", "CoinCaption", "Gold · 골드"},
      {"Header", "DiamondCaption", "Gems · 보석"},
      {"Title/TitleMain", "IDCaption", "ID · 아이디"},
      {"Title/TitleMain", "PASSCaption", "Password · 비밀번호"},
      {"Title/RegisterPanel", "EmailCaption", "E-mail · 이메일"},
      {"Title/RegisterPanel", "RegisterIdCaption", "ID · 아이디"},
      {"Title/RegisterPanel", "RegisterPassCaption", "Password · 비밀번호"},
      {"Title/RegisterPanel", "RegisterRePassCaption", "Again · 다시 입력"},
  };
  engine::World::CreationBatch batch(world);
  engine::Transform& r = root.transform();
  // The header and the button columns are drawn before the panels, which open over them as dialogs.
  for (const char* underPanels : {"LobbyButtons", "Header"}) {
    // Each move goes to the very front, so the last one wins. With the titles moved by
    // FurnishLobby, the order becomes Header, LobbyButtons, LobbyTitle, LobbySubtitle and then the
    // panels.
    if (engine::Transform* t = r.Find(underPanels)) t->SetAsFirstSibling();
  }
  for (const Caption& c : kCaptions) {
    engine::Transform* panel = r.Find(c.panel);
    // A missing panel is skipped, and so is a caption that already exists, which lets this run
    // again without making doubles.
    if (panel == nullptr || panel->Find(c.name) != nullptr) continue;
    auto* label = engine::GameObject::Create(c.name, panel)->AddComponent<engine::Text>();
    // No font size is set here, unlike in Label, so that Apply can give the caption the size and
    // alignment of its table row.
    label->text = c.text;
    label->raycastTarget = false;
  }
  // A ranking row is a list entry: a faint band that stacks under the one before it.
  if (engine::Transform* panel = r.Find("RankingPanel")) {
    // The test for a Graphic leaves a row with its own picture alone and keeps a repeated call
    // from adding a second band.
    if (engine::Transform* row = panel->Find("RankingRow");
        row != nullptr && row->gameObject().GetComponent<engine::Graphic>() == nullptr) {
      auto* band = row->gameObject().AddComponent<engine::Image>();
      band->color = engine::Color(1, 1, 1, 0.06f);
      band->raycastTarget = false;
    }
  }
}

}  // namespace

// The order of the steps matters: the lobby is furnished and labelled first, so the walk also
// reaches the objects made there and gives them their rectangles. A world without a "LobbyRoot"
// goes straight to the walk.
void ApplyScreenLayout(engine::World& world) {
  engine::World::Scope scope(world);
  if (engine::GameObject* lobby = engine::GameObject::Find("LobbyRoot")) {
    FurnishLobby(world, *lobby);
    LabelLobbyPanels(world, *lobby);
  }
  // Creating labels inside the walk would add objects to the set being walked, so the buttons are
  // noted here and served afterwards. The pointers are used right after the walk, with nothing
  // destroyed in between.
  std::vector<std::pair<engine::GameObject*, const char*>> captions;
  world.ForEachObject([&captions](engine::GameObject& go) {
    // An existing layout wins over the table. This also makes repeated calls harmless to positions
    // changed since the first one.
    if (go.GetComponent<engine::RectLayout>() != nullptr) return true;
    const Place* p = Find(go);
    // Find gives null for an object without a row, which then stays as it is.
    if (p != nullptr && Apply(go, *p)) captions.emplace_back(&go, p->caption);
    return true;
  });
  if (captions.empty()) return;
  engine::World::CreationBatch batch(world);
  for (const auto& [button, caption] : captions) {
    engine::GameObject* label = Label("Caption", button->transform(), caption);
    // Replaces the 30 set by Label with a size that suits the smaller buttons.
    label->GetComponent<engine::Text>()->fontSize = 22;
    // Laid out directly with a row made on the spot, since the walk is over. That row has a font
    // size of 0, so the 22 set above stays, and no caption, so the result of Apply can be ignored.
    Apply(*label, Fill("Caption", "", {0, 0}, {1, 1}));
  }
}

// Pairs keys with the names of the objects they stand for: 1 to 7 are the weapons in panel order,
// then 8, 9 and 0 are Item0, Item1 and Item2. The names have to match those in the table.
// "LeaveButton" occurs there under SettingsPanel and both result windows, so this name alone does
// not tell which one is meant.
std::vector<std::pair<engine::KeyCode, std::string>> ScreenKeyButtons() {
  using engine::KeyCode;
  return {{KeyCode::Alpha1, "WeaponNormal"},  {KeyCode::Alpha2, "WeaponLandMine"},
          {KeyCode::Alpha3, "WeaponGrenade"}, {KeyCode::Alpha4, "WeaponThrough"},
          {KeyCode::Alpha5, "WeaponGuided"},  {KeyCode::Alpha6, "WeaponTrippleGuided"},
          {KeyCode::Alpha7, "WeaponNuclear"}, {KeyCode::Alpha8, "Item0"},
          {KeyCode::Alpha9, "Item1"},         {KeyCode::Alpha0, "Item2"},
          {KeyCode::Escape, "LeaveButton"}};
}

}  // namespace brontel
