// The text viewer every article, tutorial, editorial and about text is read
// in: a window of the screen over the lines of a text file (pipe codes colour
// them and take no columns), scrolled by line, by page and sideways, with a
// scroll bar, a search with its highlight, saving, colour keys, a help box
// and a full-screen mode.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/m_ConsoleTypes.h"

// What one Run keeps of the search; it starts empty with every Run.
struct TViewerSearch {
  std::string FindText;  // the text last typed in the find dialog
  LongInt MatchPos = 0;  // 1-based position of the match in its line, pipe codes counted
  LongInt MatchLine = -1;  // 0-based line of the last match; -1 before one is found
  bool MatchShown = false;
};

class ttextviewer {
 public:
  // Create: the fields below get their starting values, then any buffered
  // console output is sent.
  ttextviewer();
  // Destroy: frees the lines; the screen is not touched.
  virtual ~ttextviewer();

  ttextviewer(const ttextviewer&) = delete;
  ttextviewer& operator=(const ttextviewer&) = delete;

  TConsoleImageRec ScreenImage{};         // nothing saves into it
  TConsoleImageRec* FullImage = nullptr;  // the screen from before full-screen mode, while it is on
  bool ImageSaved = false;                // ScreenImage holds a screen
  Byte ForeColor = 0;                     // text rows: (ForeColor + BackColor * 16) and 255
  Byte BackColor = 0;
  std::vector<std::string> Lines;  // as read, pipe codes included
  LongInt TopLine = 0;             // 0-based line on the window's top row
  LongInt LeftCol = 0;             // leading columns scrolled out, as drawn (pipe codes take none)
  bool ScrollBar = true;
  Byte BarFore = 14;  // track foreground, thumb background
  Byte BarBack = 4;   // track background, thumb foreground
  Byte WinX = 0;      // the window: columns WinX .. WinX + WinW - 1,
  Byte WinY = 25;     // rows WinY .. WinY + WinH (WinH + 1 rows)
  Byte WinW = 80;
  Byte WinH = 0;
  Byte SavedWinX = 0;  // the window kept while full-screen mode is on
  Byte SavedWinY = 0;
  Byte SavedWinW = 0;
  Byte SavedWinH = 0;
  LongInt SavedTopLine = 0;  // the top line when full-screen mode was switched on
  bool FullScreen = false;

  // Fills Lines from the file, split at CR, LF or CR LF; a name that does not
  // exist gives the one line " ". TopLine and LeftCol go back to 0. A file
  // that exists but cannot be read raises EInOutError.
  void Load(const std::string& FileName);
  // Shows the lines and handles keys until Tab, Enter or Esc; returns at
  // once, after blanking the window, when there is no line.
  void Run();
  void ClearView();  // the window in spaces of attribute 0
  void DrawScrollBar();

  // One pass's drawing: top bound, text rows, scroll bar, highlight.
  void DrawPass(const TViewerSearch& Search);
  // One key of the loop (an extended key's scan code is read here); False
  // when the key ends Run.
  bool HandleKey(char Key, TViewerSearch& Search);

  // The commands.
  void Find(TViewerSearch& Search);          // Ctrl+F: dialog, then the search from TopLine
  void RepeatFind(TViewerSearch& Search);    // Ctrl+G: the search from the line after the last match
  void ForgetFind(TViewerSearch& Search);    // Ctrl+Y
  void SearchFrom(LongInt First, TViewerSearch& Search);
  void HighlightMatch(const TViewerSearch& Search);
  void SaveLines();                          // Ctrl+S: dialog, then SaveLinesTo
  // Writes every line followed by LF to a temporary file beside FileName and
  // moves it over FileName; on failure nothing is replaced and the reason is
  // left in Error. True when saved.
  bool SaveLinesTo(const std::string& FileName, std::string& Error) const;
  void ResetView();             // Ctrl+R
  void ColorKey(char Key);      // "+", "-", "/", "*"
  void HelpBox();               // F1
  // F10: the first press keeps the screen in FullImage, the second draws it again.
  void ToggleFullScreen();
  void SaveFullImage();
  void RestoreFullImage();
  void RestoreImage();  // ScreenImage, when ImageSaved; nothing calls it

 private:
  // The row of the match's line as this pass drew it, columns 1..80: the
  // text row and the scroll bar over what the shadow screen held. The text
  // rows bypass the shadow screen, so the highlight takes its cells from here.
  std::array<TCharInfo, kConsoleCols + 1> matchRow_{};
  bool matchDrawn_ = false;  // the match's line is in the window
  Byte matchY_ = 0;          // its row
  // Where the row's characters landed: matchCols_[i] is the column of
  // character i + 1 of the string drawn, 0 when it has no cell. That string
  // is matchPrefix_ characters of colour codes, then the line's characters
  // from matchFrom_ (0-based) on, matchTaken_ of them.
  std::array<Byte, 256> matchCols_{};
  LongInt matchPrefix_ = 0;
  LongInt matchFrom_ = 0;
  LongInt matchTaken_ = 0;
};

// Gives Viewer the program's colours and the window of W columns and rows
// Y .. Y + H from column X.
void SetUpViewer(ttextviewer& Viewer, Byte X, Byte Y, Byte W, Byte H);

// Creates a viewer in the program's colours over the window of W columns and
// rows Y .. Y + H from column X (the low byte of each number), loads
// FileName, runs it and frees it.
void ViewTextFile(const std::string& FileName, LongInt X, LongInt Y, LongInt W, LongInt H);
