/*
 * Binds the music library at run time. The library is written out as a working file, opened with
 * dlopen, and its entries are stored in the MusicLib pointers. After that it is initialised and
 * the first module starts. PlayMusic and ToggleMusic share the globals MusicPlaying, ModuleFile
 * and MusicLibHandle. Both do nothing while Silent or MusicUnavailable is set or no handle is
 * held, so after a failed bind the music simply stays off. TracksMenu draws its header, then lets
 * the reader pick one of five module resources until close is chosen.
 */
#include "quire/Music.h"

#include <dlfcn.h>

#include "console/m_Input_Linux.h"
#include "console/zConsole.h"
#include "quire/LightBar.h"
#include "quire/ProgramState.h"
#include "quire/Resources.h"
#include "quire/ScreenPlayer.h"

namespace MusicLib {
MODPLAY_InitProc MODPLAY_Init = nullptr;
MODPLAY_FreeProc MODPLAY_Free = nullptr;
MODPLAY_MusicLoadProc MODPLAY_MusicLoad = nullptr;
MODPLAY_MusicPlayProc MODPLAY_MusicPlay = nullptr;
MODPLAY_MusicFreeProc MODPLAY_MusicFree = nullptr;
MODPLAY_SetVolumeProc MODPLAY_SetVolume = nullptr;
MODPLAY_GetVolumeProc MODPLAY_GetVolume = nullptr;
}  // namespace MusicLib

namespace {

// Pieces of the header's ANSI: an escape sequence, and a run of one character.
std::string E(const char* s) { return std::string("\x1b[") + s; }
// Builds a run of n copies of one byte, for example R(3, FB) gives three FB bytes. C is the
// single-byte case of R.
std::string R(size_t n, unsigned char c) { return std::string(n, static_cast<char>(c)); }
std::string C(unsigned char c) { return R(1, c); }

constexpr unsigned char FB = 0xDB;  // full block
constexpr unsigned char LH = 0xDC;  // lower half block
constexpr unsigned char UH = 0xDF;  // upper half block
constexpr unsigned char S1 = 0xB0;  // the shades, lightest to heaviest
constexpr unsigned char S2 = 0xB1;
constexpr unsigned char S3 = 0xB2;

// Returns null when the symbol is absent. The caller then checks each required pointer.
template <typename F>
F Entry(void* lib, const char* name) {
  return reinterpret_cast<F>(dlsym(lib, name));
}

// Writes the two lines at the cursor and sets MusicUnavailable. Releasing the handle is left to
// the caller.
void Unbound(const ShortString& why) {
  WriteLine("Error loading DLL");
  WriteLine(why);
  MusicUnavailable = true;
}

// Runs after every dlclose, so no pointer is left pointing into the closed library.
void ForgetEntries() {
  MusicLib::MODPLAY_Init = nullptr;
  MusicLib::MODPLAY_Free = nullptr;
  MusicLib::MODPLAY_MusicLoad = nullptr;
  MusicLib::MODPLAY_MusicPlay = nullptr;
  MusicLib::MODPLAY_MusicFree = nullptr;
  MusicLib::MODPLAY_SetVolume = nullptr;
  MusicLib::MODPLAY_GetVolume = nullptr;
}

// Loads the module file and starts it; false when the library refuses it.
bool LoadAndPlay(const std::string& file) {
  // A zero return from MusicLoad means the module was refused. MusicPlaying then stays as the
  // caller left it, which is false in both callers.
  if (MusicLib::MODPLAY_MusicLoad(0, file.c_str(), 0, 0, kMusicLoadFlags) == 0) return false;
  MusicLib::MODPLAY_MusicPlay();
  MusicPlaying = true;
  return true;
}

}  // namespace

// Each line joins escape sequences and character runs, and is sent to the terminal unchanged.
// Music_test checks every line's length and bytes, so any change here must be matched there.
const std::string TracksHeader[10] = {
    E("31m") + R(2, FB) + E("1;41m") + R(3, FB) + C(S3) + C(S2) + C(S1) + E("0;30;41m") + R(2, ' ') +
        E("1;31m") + "Tracks..." + E("0;30;41m") + R(21, ' ') + E("31m") + R(2, LH) + C(FB) + C(LH) +
        E("1;37m") + C(S1) + E("0;31;41m") + R(5, ' ') + E("1m") + C(S3) + C(UH) + E("0;31;40m") + C(FB) +
        E("37m") + " " + C(S1) + E("31m") + " " + E("37m") + " ",
    E("31m") + C(S3) + C(FB) + E("1;41m") + C(FB) + E("0;31;40m") + R(17, FB) + E("41m") + R(2, FB) + C(LH) +
        C(FB) + R(9, LH) + R(2, ' ') + R(9, FB) + E("30m") + " " + E("31m") + R(4, FB) + " " + E("1m") + C(S3) +
        E("0;31;40m") + R(2, FB) + E("37m") + " " + C(S3) + C(S1),
    E("31m") + C(S3) + C(FB) + E("1;41m") + C(FB) + E("0;31;40m") + R(8, FB) + E("30;41m") + R(9, ' ') +
        E("31m") + R(24, FB) + E("30m") + " " + E("31m") + R(4, FB) + C(LH) + E("1m") + C(S1) + E("0;31;40m") +
        R(2, FB) + E("37m") + " " + C(FB) + C(S3),
    E("31m") + C(S2) + R(4, FB) + E("30;41m") + R(46, ' ') + E("31;40m") + R(2, FB) + E("37m") + " " + C(UH) +
        C(FB),
    E("31m") + C(S1) + R(5, FB) + E("30;41m") + R(28, ' ') + E("31;40m") + R(18, FB) + C(UH) + E("37m") + " " +
        C(FB) + E("1;47m") + C(S1) + E("40m") + C(S1) + E("0m"),
    E("31m") + C(S1) + R(33, FB) + E("30;41m") + " " + E("31;40m") + R(15, FB) + E("1;41m") + C(FB) +
        E("0;31;40m") + C(FB) + E("37m") + " " + R(3, FB),
    E("1;31m") + " " + E("0;30;41m") + R(34, ' ') + E("31;40m") + R(11, FB) + E("1;41m") + C(S1) + C(S2) +
        C(S3) + C(FB) + C(UH) + E("0;31;40m") + C(FB) + E("37m") + " " + R(2, FB),
    E("1;31m") + " " + E("0;30;41m") + R(13, ' ') + E("31;40m") + R(33, FB) + R(4, UH) + E("37m") + " " +
        C(LH) + R(2, FB),
    E("31m") + " " + E("37m") + R(4, LH) + E("1m") + C(LH) + E("0;37;40m") + R(4, LH) + E("1m") + R(2, LH) +
        E("0;37;40m") + R(2, LH) + E("1m") + C(LH) + E("0;37;40m") + R(33, LH) + R(4, FB) + R(2, UH) + " ",
    R(8, UH) + E("1m") + R(2, UH) + E("0;37;40m") + R(3, UH) + E("1m") + C(UH) + E("0;37;40m") + R(34, UH) +
        R(7, ' ') + E("23C") + " ",
};

// Indexes 0 to 4 match the resources "music1" to "music5" in TracksMenu. Index 5 closes the menu.
const char* const TracksMenuEntries[6] = {"k e s t r e l   t h e m e", "n i g h t   c a r r i e r",
                                          "b l o c k   s h a d o w s", "d i a l   t o n e",
                                          "l a s t   c a l l e r",     "[ c l o s e ]"};

void BindMusicLibrary() {
  const std::string file = WorkFile("modplay.so");
  // Set before the resource is written, so MusicLibFile names the file even if writing it throws.
  MusicLibFile = file;
  WriteResource("modplayl", file);
  LoadMusicLibrary(file);
}

void LoadMusicLibrary(const std::string& LibFile) {
  MusicLibFile = LibFile;
  // With RTLD_LAZY, a missing function is not caught at load time. The checks on the entries below
  // catch it instead.
  MusicLibHandle = dlopen(LibFile.c_str(), RTLD_LAZY);
  if (!MusicLibHandle) {
    const char* why = dlerror();
    Unbound(why ? why : "");
    return;
  }
  MusicLib::MODPLAY_Init = Entry<MODPLAY_InitProc>(MusicLibHandle, "MODPLAY_Init");
  MusicLib::MODPLAY_Free = Entry<MODPLAY_FreeProc>(MusicLibHandle, "MODPLAY_Free");
  MusicLib::MODPLAY_MusicLoad = Entry<MODPLAY_MusicLoadProc>(MusicLibHandle, "MODPLAY_MusicLoad");
  MusicLib::MODPLAY_MusicPlay = Entry<MODPLAY_MusicPlayProc>(MusicLibHandle, "MODPLAY_MusicPlay");
  MusicLib::MODPLAY_MusicFree = Entry<MODPLAY_MusicFreeProc>(MusicLibHandle, "MODPLAY_MusicFree");
  MusicLib::MODPLAY_SetVolume = Entry<MODPLAY_SetVolumeProc>(MusicLibHandle, "MODPLAY_SetVolume");
  MusicLib::MODPLAY_GetVolume = Entry<MODPLAY_GetVolumeProc>(MusicLibHandle, "MODPLAY_GetVolume");
  // A library without one of the entries the program calls would crash at
  // the first call: it counts as one that did not load.
  if (!MusicLib::MODPLAY_Init || !MusicLib::MODPLAY_Free || !MusicLib::MODPLAY_MusicLoad ||
      !MusicLib::MODPLAY_MusicPlay || !MusicLib::MODPLAY_MusicFree) {
    ShortString why = "a music entry is missing";
    // After a failed dlsym, dlerror holds the loader's text, such as "undefined symbol:
    // MODPLAY_...". The fixed text is used only when it holds none.
    if (const char* err = dlerror()) why = err;
    dlclose(MusicLibHandle);
    MusicLibHandle = nullptr;
    ForgetEntries();
    Unbound(why);
    return;
  }
  // On a failed Init the device is freed and the library unloaded here. Unbound is not called, so
  // only "Init failed" is written.
  if (MusicLib::MODPLAY_Init(-1, 44100, 0) == 0) {
    WriteLine("Init failed");
    MusicLib::MODPLAY_Free();
    dlclose(MusicLibHandle);
    MusicLibHandle = nullptr;
    ForgetEntries();
    MusicUnavailable = true;
    return;
  }
  // Goes through PlayMusic's guards, so the first module starts just like a later track choice.
  PlayMusic("music1");
}

void ReleaseMusicLibrary() {
  // After a failed bind the handle is null, so exit calls nothing in the library.
  if (!MusicLibHandle) return;
  // Order matters: the module, then the device, then the library, each released before what it
  // depends on.
  MusicLib::MODPLAY_MusicFree();
  MusicLib::MODPLAY_Free();
  dlclose(MusicLibHandle);
  MusicLibHandle = nullptr;
  ForgetEntries();
  MusicPlaying = false;
}

void PlayMusic(const std::string& ResourceName) {
  if (Silent || MusicUnavailable || !MusicLibHandle) return;
  const std::string file = WorkFile("music.mod");
  // The library holds the module it plays in memory, so the file can be
  // rewritten under it.
  WriteResource(ResourceName, file);
  ModuleFile = file;
  // Cleared before freeing, so if the new load is refused MusicPlaying stays false.
  MusicPlaying = false;
  // Frees any module already loaded before loading the new one. On the first call this happens
  // even though nothing was loaded yet.
  MusicLib::MODPLAY_MusicFree();
  LoadAndPlay(file);
}

void ToggleMusic() {
  if (Silent || MusicUnavailable || !MusicLibHandle) return;
  // Stopping frees the module outright. Turning music back on reloads ModuleFile from disk, so it
  // replays the last track written.
  if (MusicPlaying) {
    MusicPlaying = false;
    MusicLib::MODPLAY_MusicFree();
    return;
  }
  LoadAndPlay(ModuleFile);
}

void TracksMenu(TBarKeyProc OnKey) {
  TracksMenuOpen = true;
  // Draws rows 1 to 10 with a 10 ms pause between rows, so the header appears line by line.
  for (int line = 1; line <= 10; ++line) {
    MoveCursor(1, static_cast<Byte>(line));
    WriteText(TracksHeader[line - 1]);
    SleepMs(10);
  }
  {
    // Scoped so the bar is destroyed before the screen is cleared and the menu redrawn.
    TBar bar;
    for (const char* entry : TracksMenuEntries) bar.Add(entry);
    bar.HighColor = "|14|20";
    bar.NormalColor = "|12|20";
    bar.AnimLowerAttr = 78;
    bar.AnimUpperAttr = 78;
    bar.ScrollTrackAttr = 0;
    bar.ScrollThumbAttr = 8;
    bar.OnKey = OnKey;
    static const char* const kTracks[5] = {"music1", "music2", "music3", "music4", "music5"};
    LongInt start = 0;
    for (bool closed = false; !closed;) {
      // Results other than 0 to 5 neither play nor close, so the bar reopens. The reopening entry
      // is clamped first, so a negative result starts at the first entry.
      if (start < 0) start = 0;
      if (start > 6) start = 6;
      const LongInt r = bar.Open(6, 2, 35, 6, start);
      start = r;
      if (r >= 0 && r <= 4) {
        PlayMusic(kTracks[r]);
      } else if (r == 5) {
        closed = true;
      }
    }
  }
  // Cleared before the redraw. PlayScreen is given 10000 instead of DisplaySpeed, so the current
  // menu comes back at once.
  TracksMenuOpen = false;
  SetForeground(7);
  ClearScreen();
  PlayScreen(MenuScreenFile, 10000);
}
