#include "quire/Music.h"

namespace MusicLib {
MODPLAY_InitProc MODPLAY_Init = nullptr;
MODPLAY_FreeProc MODPLAY_Free = nullptr;
MODPLAY_MusicLoadProc MODPLAY_MusicLoad = nullptr;
MODPLAY_MusicPlayProc MODPLAY_MusicPlay = nullptr;
MODPLAY_MusicFreeProc MODPLAY_MusicFree = nullptr;
MODPLAY_SetVolumeProc MODPLAY_SetVolume = nullptr;
MODPLAY_GetVolumeProc MODPLAY_GetVolume = nullptr;
}  // namespace MusicLib


const std::string TracksHeader[10];
const char* const TracksMenuEntries[6] = {"k e s t r e l   t h e m e", "n i g h t   c a r r i e r",
                                          "b l o c k   s h a d o w s", "d i a l   t o n e",
                                          "l a s t   c a l l e r",     "[ c l o s e ]"};

void BindMusicLibrary() {}
void LoadMusicLibrary(const std::string&) {}
void ReleaseMusicLibrary() {}
void PlayMusic(const std::string&) {}
void ToggleMusic() {}
void TracksMenu() {}
