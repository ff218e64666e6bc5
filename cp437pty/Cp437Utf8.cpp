#include "cp437pty/Cp437Utf8.h"

namespace {

// The PC's glyph for every byte. 0x00 is the blank it shows; the controls
// among the first 32 never reach this table (Cp437IsControl).
constexpr char32_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

constexpr uint8_t kEsc = 0x1B, kBel = 0x07, kCan = 0x18, kSub = 0x1A;

}  // namespace

char32_t Cp437CodePoint(uint8_t Byte) { return kCp437[Byte]; }

int Cp437ByteOf(char32_t CodePoint) {
  for (int b = 0; b < 256; ++b)
    if (kCp437[b] == CodePoint) return b;
  return -1;
}

void AppendUtf8(std::string& Out, char32_t CodePoint) {
  if (CodePoint < 0x80) {
    Out += static_cast<char>(CodePoint);
  } else if (CodePoint < 0x800) {
    Out += static_cast<char>(0xC0 | (CodePoint >> 6));
    Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (CodePoint >> 12));
    Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
  }
}

namespace {

// A byte outside sequences: a control or ASCII as it is, else its glyph.
void AppendCharacter(uint8_t Byte, std::string& Out) {
  if (Cp437IsControl(Byte) || Byte == 0x7F || (Byte >= 0x20 && Byte < 0x7F))
    Out += static_cast<char>(Byte);
  else
    AppendUtf8(Out, Cp437CodePoint(Byte));
}

}  // namespace

void Cp437ToUtf8::StepGround(uint8_t Byte, std::string& Out) {
  state_ = Byte == kEsc ? State::Escape : State::Ground;
  AppendCharacter(Byte, Out);
}

void Cp437ToUtf8::Step(uint8_t Byte, std::string& Out) {
  // Within a sequence a byte of the upper half is no part of it: the
  // sequence is given up and the byte is a character (except in a string,
  // which it belongs to).
  const bool sequenceByte = Byte < 0x80;
  switch (state_) {
    case State::Ground:
      StepGround(Byte, Out);
      return;
    case State::Escape:
    case State::EscapeIntermediate:
    case State::Csi:
      if (!sequenceByte || Byte == kCan || Byte == kSub) {
        StepGround(Byte, Out);  // CAN and SUB cancel the sequence
        return;
      }
      Out += static_cast<char>(Byte);
      if (Byte == kEsc) {
        state_ = State::Escape;
      } else if (Byte < 0x20 || Byte == 0x7F) {
        // a control inside a sequence is carried out and the sequence goes on
      } else if (state_ == State::Escape) {
        if (Byte == '[')
          state_ = State::Csi;
        else if (Byte == 'P' || Byte == 'X' || Byte == '^' || Byte == '_')
          state_ = State::String;
        else if (Byte == ']')
          state_ = State::TextString;  // an OSC: its string is a title, text to translate
        else if (Byte < 0x30)
          state_ = State::EscapeIntermediate;
        else
          state_ = State::Ground;
      } else if (state_ == State::EscapeIntermediate) {
        if (Byte >= 0x30) state_ = State::Ground;
      } else if (Byte >= 0x40) {
        state_ = State::Ground;  // the final byte of a CSI sequence
      }
      return;
    case State::String:
    case State::TextString:
      // ESC ends the string as it starts a sequence: ESC "\" is the
      // string terminator, and any other sequence is one of its own.
      if (state_ == State::TextString)
        AppendCharacter(Byte, Out);
      else
        Out += static_cast<char>(Byte);
      if (Byte == kEsc)
        state_ = State::Escape;
      else if (Byte == kBel || Byte == kCan || Byte == kSub)
        state_ = State::Ground;
      return;
  }
}

void Cp437ToUtf8::Translate(const char* Data, size_t Len, std::string& Out) {
  Out.reserve(Out.size() + Len * 3);
  for (size_t i = 0; i < Len; ++i) Step(static_cast<uint8_t>(Data[i]), Out);
}

std::string Cp437ToUtf8::Translate(const std::string& Data) {
  std::string out;
  Translate(Data.data(), Data.size(), out);
  return out;
}
