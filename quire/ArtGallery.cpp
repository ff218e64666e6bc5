/*
 * Runs the ANSI-art gallery menu. ArtGallery copies the menu screen resource into a work file and
 * records it in MenuScreenFile. It then loops: a wipe, the screen played, and a light bar over the
 * eleven entries. Entries 0 to 9 play picture r + 1 through ShowPicture, and entry 10 ends the
 * loop, after which the work file is deleted. On E, ShowPicture asks for a file name, and
 * ExtractPicture copies the picture resource's bytes to BaseDir + name through SaveFileReplacing;
 * a failure is shown by ReportSaveFailure.
 */
#include "quire/ArtGallery.h"

#include <unistd.h>

#include <string>

#include "console/zConsole.h"
#include "quire/HotKeys.h"
#include "quire/InputDialog.h"
#include "quire/LightBar.h"
#include "quire/ProgramState.h"
#include "quire/Resources.h"
#include "quire/ScreenPlayer.h"
#include "quire/ScreenWipes.h"
#include "util/RunTime.h"
#include "util/zFileIO.h"
#include "util/zStrings.h"

const char* const GalleryEntries[11] = {
    "b b s  a r t  1", "b b s  a r t  2", "b b s  a r t  3", "b b s  a r t  4",
    "b b s  a r t  5", "b b s  a r t  6", "b b s  a r t  7", "b b s  a r t  8",
    "b b s  a r t  9", "b b s  a r t  X", "[ b a c k ]"};

const char* const GalleryPrompt =
    "p r e s s  e  t o  e x t r a c t. a n y  o t h e r  k e y  t o  c o n t i n u e";

namespace {

constexpr LongInt kBackEntry = 10;
constexpr Byte kPromptRow = 25;
constexpr Byte kPromptAttr = 112;  // black on grey
constexpr Byte kPromptWidth = 79;

// Picture 3 is the resource "art3"; ShowPicture and ExtractPicture both find pictures through this
// name.
std::string PictureName(int N) { return "art" + IntToText(N).Str(); }

// A failed save is told on the prompt's row under the picture, and waits
// for a key so the reader sees it before the menu comes back.
void ReportSaveFailure(const std::string& FileName, const std::string& Error) {
  // The message is cut to 79 characters and padded to 79 on the next line, so it fully covers the
  // 79-character prompt it replaces.
  const ShortString text = Copy(ShortString("cannot save " + FileName + ": " + Error), 1, kPromptWidth);
  WriteAt(1, kPromptRow, kPromptAttr, PadRight(text, kPromptWidth, ' '));
  ReadKey();
}

// The picture n: played, then the offer to save it.
void ShowPicture(int N) {
  ShowResource(PictureName(N));
  WriteAt(1, kPromptRow, kPromptAttr, GalleryPrompt);
  // UpperStr makes a lower-case e count as well; any other key goes straight back to the menu.
  if (UpperStr(ShortString(ReadKey())) != "E") return;
  // Picture 4 offers "ansi_art4.ans"; a cancelled dialog or an empty name saves nothing.
  std::string name = "ansi_art" + IntToText(N).Str() + ".ans";
  if (!InputDialog(15, 12, 67, 17, " s a v e   a n s i ", "f i l e n a m e :", name) || name.empty())
    return;
  std::string error;
  if (!ExtractPicture(N, name, error)) ReportSaveFailure(name, error);
}

}  // namespace

bool ExtractPicture(int N, const std::string& FileName, std::string& Error) {
  return SaveFileReplacing(
      BaseDir + FileName,
      [N] {
        TResourceStream picture(PictureName(N));
        std::string bytes(picture.Size(), '\0');
        // The buffer is sized to the reported size, then cut to the count Read returns, so a short
        // read leaves no trailing zero bytes in the file.
        bytes.resize(picture.Read(bytes.data(), bytes.size()));
        return bytes;
      },
      Error);
}

void ArtGallery() {
  // A non-empty ScreenSuffix picks the second set of bar colours and the suffixed menu screen.
  const bool ascii = !ScreenSuffix.empty();
  TBar bar;
  for (const char* entry : GalleryEntries) bar.Add(entry);
  bar.HighColor = ascii ? "|15|16" : "|11|16";
  bar.NormalColor = ascii ? "|07|16" : "|03|16";
  bar.ScrollTrackAttr = ascii ? 0 : 16;
  bar.ScrollThumbAttr = ascii ? 7 : 8;
  bar.AnimLowerAttr = ascii ? 15 : 11;
  bar.AnimUpperAttr = bar.AnimLowerAttr;
  bar.OnKey = GlobalHotKey;

  const std::string screen = WorkFile("menu3.ans");
  WriteResource("ansi" + ScreenSuffix, screen);
  MenuScreenFile = screen;

  // start keeps the highlighted entry between rounds: choosing entry 3 shows picture 4 and reopens
  // the bar on entry 3. A negative result resets it to 0 and loops again.
  LongInt start = 0;
  for (bool done = false; !done;) {
    RandomWipe();
    PlayScreen(screen, DisplaySpeed);
    const LongInt r = bar.Open(53, 8, 18, 11, start);
    start = r < 0 ? 0 : r;
    if (r >= 0 && r < kBackEntry)
      ShowPicture(static_cast<int>(r) + 1);
    else if (r == kBackEntry)
      done = true;
  }
  // Deleted only after the loop ends through the back entry.
  unlink(screen.c_str());
}
