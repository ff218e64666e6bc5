// The binding to the music library carried inside the executable, the module
// changes and the tracks menu.
#pragma once

#include <string>

#include "modplay/modplay.h"
#include "quire/LightBar.h"

// The library's entries under their own names, looked up once it is loaded;
// null before. The program is not linked against the library: it is loaded
// from the file written at start-up.
namespace MusicLib {
extern MODPLAY_InitProc MODPLAY_Init;
extern MODPLAY_FreeProc MODPLAY_Free;
extern MODPLAY_MusicLoadProc MODPLAY_MusicLoad;
extern MODPLAY_MusicPlayProc MODPLAY_MusicPlay;
extern MODPLAY_MusicFreeProc MODPLAY_MusicFree;
extern MODPLAY_SetVolumeProc MODPLAY_SetVolume;
extern MODPLAY_GetVolumeProc MODPLAY_GetVolume;
}  // namespace MusicLib

// The flags every module is loaded with: surround, loop, position reset, ramp.
constexpr int32_t kMusicLoadFlags = 774;

// The start-up step (only without --silent): the library resource written to
// the working file "modplay.so", loaded, its entries looked up, initialised,
// and "music1" started. On failure "Error loading DLL" and the loader's
// message, or "Init failed", are written at the cursor, MusicUnavailable
// becomes true and the program goes on without music.
void BindMusicLibrary();

// The binding step over a library file already on disk (BindMusicLibrary
// writes it first); MusicLibFile := LibFile.
void LoadMusicLibrary(const std::string& LibFile);

// Part of ExitProgram, only while MusicPlaying: the module and the device
// freed, the library unloaded.
void ReleaseMusicLibrary();

// Writes the module resource to the working file "music.mod" and plays it.
// Nothing with --silent or without a library.
void PlayMusic(const std::string& ResourceName);

// The hot key P: the module stopped, or the last one loaded anew and started.
void ToggleMusic();

// The ten lines of the header drawn above the tracks bar, sent as they are.
extern const std::string TracksHeader[10];

// The six entries: five tracks and "[ c l o s e ]".
extern const char* const TracksMenuEntries[6];

// The hot keys T and M: the tracks header and its bar, which carries OnKey
// (the global hot keys), until "[ c l o s e ]" is chosen, then the current
// menu screen again at once.
void TracksMenu(TBarKeyProc OnKey);
