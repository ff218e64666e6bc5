#include "quire/FramedBox.h"

const ShortString BoxFrames[8] = {};

TMenuBox::TMenuBox() = default;
TMenuBox::~TMenuBox() = default;
void TMenuBox::Open(Byte, Byte, Byte, Byte) {}
void TMenuBox::Close() {}
void TMenuBox::Hide() {}
void TMenuBox::Show() {}
void DrawBevelFrame(Byte, Byte, Byte, Byte, Byte) {}
void ShowFramedBox(Byte, Byte, Byte, Byte, Byte) {}
