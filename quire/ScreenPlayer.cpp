#include "quire/ScreenPlayer.h"

#include "console/zConsole.h"

const Byte SgrFgColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};
const Byte SgrBgAttr[8] = {0x00, 0x40, 0x20, 0x60, 0x10, 0x50, 0x30, 0x70};
const char* const PipeCodeSequence[24] = {
    "\x1b[0;30m", "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m", "\x1b[0;31m", "\x1b[0;35m",
    "\x1b[0;33m", "\x1b[0;37m", "\x1b[1;30m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m",
    "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m", "\x1b[40m",   "\x1b[44m",
    "\x1b[42m",   "\x1b[46m",   "\x1b[41m",   "\x1b[45m",   "\x1b[43m",   "\x1b[47m"};

PlayerPauseProc PlayerPause = Delay;

void PlayScreen(const std::string& /*FileName*/, LongInt /*Speed*/) {}

void PlayScreenNoPause(const std::string& FileName) { PlayScreen(FileName, 0); }
