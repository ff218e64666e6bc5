#include "quire/LightBar.h"

TBar::TBar() = default;
TBar::~TBar() = default;
void TBar::Add(const std::string& Text) {
  Items.push_back({Text, {}});
  ItemCount = LongInt(Items.size());
}
void TBar::Clear() {}
LongInt TBar::Open(Byte, Byte, Byte, Byte, LongInt) { return kBarEsc; }
void TBar::Sort() {}
