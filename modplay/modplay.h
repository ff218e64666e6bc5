// modplay: the magazine's music library. A shared object that plays one
// tracker module (XM, MOD and whatever else the decoder knows) in the
// background on an ALSA output device. The program loads it at run time and
// calls it from one thread only; the library renders on a thread of its own.
//
// Nothing here ever writes to stdout or stderr: the screen is in raw mode.
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define MODPLAY_EXPORT __attribute__((visibility("default")))
#else
#define MODPLAY_EXPORT
#endif

// Bits of MODPLAY_MusicLoad's flags. The program passes 774, all four of them.
// Other bits are ignored.
enum : int32_t {
  // Wide stereo image: the mixer widens the module's panning to 150 %.
  // Without it the module's own panning is used as it stands (100 %).
  MODPLAY_MUSIC_SURROUND = 2,
  // Loop for ever. Without it the module plays once and then falls silent.
  MODPLAY_MUSIC_LOOP = 4,
  // Every MODPLAY_MusicPlay starts from the first row of the first order.
  // Without it a second MODPLAY_MusicPlay carries on where playing stands.
  MODPLAY_MUSIC_POSRESET = 256,
  // Volume ramping on every volume change (no clicks). Without it changes are
  // immediate.
  MODPLAY_MUSIC_RAMP = 512,
};

#ifdef __cplusplus
extern "C" {
#endif

// Opens the output device and starts the render thread. Device -1 is the
// system's default output ("default"); a number N >= 0 is card N through
// ALSA's converting plug-in ("plughw:N"); anything below -1 fails. Freq is the
// output rate in Hz (8000 to 192000, else failure); the device gets 16-bit
// stereo at that rate. Flags are reserved and ignored. Returns non-zero when
// ready, zero when no device could be opened. Init while already initialised
// keeps the device it has and returns non-zero.
MODPLAY_EXPORT int32_t MODPLAY_Init(int32_t device, int32_t freq, int32_t flags);

// Fades out and frees any module, stops the render thread, closes the device
// and releases ALSA's cached configuration. Harmless without Init and twice.
MODPLAY_EXPORT void MODPLAY_Free(void);

// Loads a module, replacing (and freeing) the one loaded before; it does not
// start playing. Mem 0: path names a file (offset and length ignored).
// Mem non-zero: path points to a block in memory, the module being the length
// bytes from path + offset. Flags: the MODPLAY_MUSIC_* bits above. Returns
// non-zero on success, zero for a missing, empty or unknown file, for an XM
// or MOD shorter than its headers declare (cut or damaged), and before Init.
MODPLAY_EXPORT int32_t MODPLAY_MusicLoad(int32_t mem, const char* path, int32_t offset, int32_t length,
                                         int32_t flags);

// Starts the loaded module; it plays on by itself. Nothing without a module.
MODPLAY_EXPORT void MODPLAY_MusicPlay(void);

// Stops the module with a short fade and frees it; also when none is loaded.
MODPLAY_EXPORT void MODPLAY_MusicFree(void);

// Global volume 0 (silent) to 100 (full, the start value); values outside are
// clamped. It holds across modules and across Free and Init.
MODPLAY_EXPORT void MODPLAY_SetVolume(int32_t volume);
MODPLAY_EXPORT int32_t MODPLAY_GetVolume(void);

// The entries' types, for looking them up by name.
typedef int32_t (*MODPLAY_InitProc)(int32_t device, int32_t freq, int32_t flags);
typedef void (*MODPLAY_FreeProc)(void);
typedef int32_t (*MODPLAY_MusicLoadProc)(int32_t mem, const char* path, int32_t offset, int32_t length,
                                         int32_t flags);
typedef void (*MODPLAY_MusicPlayProc)(void);
typedef void (*MODPLAY_MusicFreeProc)(void);
typedef void (*MODPLAY_SetVolumeProc)(int32_t volume);
typedef int32_t (*MODPLAY_GetVolumeProc)(void);

#ifdef __cplusplus
}
#endif
