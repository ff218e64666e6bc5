#include "console/m_Output_Linux.h"

const ShortString PcToAnsiDigit("04261537");

TOutputLinux::TOutputLinux(bool AActive) : Active(AActive) {}
TOutputLinux::~TOutputLinux() {}
ShortString TOutputLinux::AnsiColor(Byte) const { return {}; }
void TOutputLinux::FlushBuffer() {}
void TOutputLinux::AppendRaw(const ShortString&) {}
void TOutputLinux::WriteDirect(const ShortString&) {}
void TOutputLinux::ChangeAttr(Byte) {}
void TOutputLinux::PlaceCursor(Byte, Byte) {}
void TOutputLinux::ClearWindow() {}
void TOutputLinux::SetWindow(Byte, Byte, Byte, Byte, bool) {}
void TOutputLinux::SetScreenRows(Byte) {}
void TOutputLinux::EraseLineEnd() {}
void TOutputLinux::PutChar(char) {}
void TOutputLinux::PutString(const ShortString&) {}
void TOutputLinux::PutLine(const ShortString&) {}
void TOutputLinux::PutStringAt(Byte, Byte, Byte, const ShortString&) {}
void TOutputLinux::PutPipeAt(Byte, Byte, Byte, LongInt, const ShortString&) {}
void TOutputLinux::PutPipe(const ShortString&) {}
char TOutputLinux::CharAt(Byte, Byte) const { return 0; }
Byte TOutputLinux::AttrAt(Byte, Byte) const { return 0; }
void TOutputLinux::SetRawMode(bool) {}
void TOutputLinux::GetImage(Byte, Byte, Byte, Byte, TConsoleImageRec&) {}
void TOutputLinux::PutImage(const TConsoleImageRec&) {}
void TOutputLinux::UnpackScreen(const void*, LongInt, LongInt, LongInt, LongInt) {}
void TOutputLinux::ImagePutCharAt(TConsoleImageRec&, LongInt, LongInt, Byte, char) {}
void TOutputLinux::ImagePutStringAt(TConsoleImageRec&, LongInt, LongInt, Byte, const ShortString&) {}
void TOutputLinux::ImagePutChar(TConsoleImageRec&, Byte, char) {}
void TOutputLinux::ImagePutString(TConsoleImageRec&, Byte, const ShortString&) {}
void TOutputLinux::ImagePlaceCursor(TConsoleImageRec&, LongInt, LongInt) {}
void TOutputLinux::ImageSetAttr(TConsoleImageRec&, Byte) {}
void TOutputLinux::ImageClear(TConsoleImageRec&) {}
void TOutputLinux::CopyImage(const TConsoleImageRec&, TConsoleImageRec&) {}
void TOutputLinux::ImagePutLine(const TConsoleLineRec&, TConsoleImageRec&, Word) {}
void TOutputLinux::PokeImageLine(const TConsoleImageRec&, Word) {}
