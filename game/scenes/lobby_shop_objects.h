#pragma once

#include "engine/core/game_object.h"

namespace brontel {

class LobbyManager;
class ShopController;

// The shop's two panels, filled into the lobby's store and coin panels (made when the lobby has none) and
// placed under `parent`, both hidden, each with a ShopController, a menu animation, a result box
// ("MsgPanel") and a shortage dialog ("BuyMsgPanel" with its store button "StoreBt" and "GotoCoinStoreBt"):
//   "StorePanel"  the item shop: tabs "ItemTab", "WeaponTab", "CoinTab", lists "TopContent/ItemContent" and
//                 "TopContent/WeaponContent", the inactive entry template "ShopItemTemplate" (ShopItem with a
//                 button); its `coinPanel` is the coin panel
//   "CoinPanel"   the gold and gem pages: the lobby's coin title, list "Content" and the inactive entry
//                 template "CoinItemTemplate" (CoinItem, CoinItemPrefab and a button "BuyBt")
// The lobby's shop fields left unset are set; `lobbyManager` is `lobby`.
struct LobbyShopObjects {
  ShopController* itemShop = nullptr;
  ShopController* coinShop = nullptr;
};

LobbyShopObjects BuildLobbyShopObjects(engine::Transform* parent, LobbyManager& lobby);

}  // namespace brontel
