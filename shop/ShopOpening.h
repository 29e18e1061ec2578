#pragma once
// What the coin shop is opened with: the special offer asked for, or not.
// The gem shop has no offer and reads nothing.
namespace shop {

struct ShopOpening {
    bool showBuyAd = false;
};

} // namespace shop
