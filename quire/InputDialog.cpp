#include "quire/InputDialog.h"

ShortString EditExitKeys;
ShortString EditExtExitKeys;
char EditExitKey = '\0';
bool EditChanged = false;

void DrawField(const TFieldEdit&) {}
void DrawFieldTail(const TFieldEdit&) {}
ShortString InputField(Byte, Byte, Byte, Byte, Byte, Byte, Byte, char, const ShortString& Default) {
  return Default;
}
void DrawDialogFrame(Byte, Byte) {}
bool InputDialog(Byte, Byte, Byte, Byte, const std::string&, const std::string&, std::string&) {
  return false;
}
