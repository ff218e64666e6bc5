// The light-bar list menu every menu of the magazine runs on: entries drawn
// over the menu's screen, one of them highlighted with an animated colour
// bar, moved with the arrow keys, found by typing, chosen with Enter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/m_ConsoleTypes.h"

// One entry. Extra travels with Text when the entries are sorted; nothing
// reads it.
struct TBItem {
  std::string Text;
  std::string Extra;
};

// Plain procedures, not methods: the callbacks carry no object.
using TBarIndexProc = void (*)(LongInt Index);
using TBarKeyProc = void (*)(char Key, LongInt Index);

// What Open returns when a key other than Enter leaves it.
constexpr LongInt kBarEsc = -998;
constexpr LongInt kBarBackspace = -997;
constexpr LongInt kBarLeft = -996;
constexpr LongInt kBarRight = -995;
constexpr LongInt kBarPlus = -994;
constexpr LongInt kBarMinus = -993;
constexpr LongInt kBarStar = -992;
constexpr LongInt kBarSlash = -991;

class TBar {
 public:
  TBar();
  virtual ~TBar();

  TBar(const TBar&) = delete;
  TBar& operator=(const TBar&) = delete;

  LongInt ItemIndex = 0;               // the highlighted entry, from 0
  std::string HighColor = "|23|00";    // pipe prefix of the highlighted row
  std::string NormalColor = "|07|16";  // pipe prefix of every other row
  LongInt ItemCount = 0;               // Add: the number of entries; Clear: -1
  bool ShowMore = false;
  Byte MoreX = 1;
  Byte MoreY = 1;
  std::string MoreColor = "|08|16";
  bool ExtendedKeys = false;  // + - * / and Backspace leave Open; no type-ahead
  std::string SearchText;     // the type-ahead text, upper case
  bool ScrollBar = false;
  char ScrollTrackChar = char(176);
  char ScrollThumbChar = char(178);
  TTextAttr ScrollTrackAttr = 8;
  TTextAttr ScrollThumbAttr = 15;
  TTextAttr AnimLowerAttr = 15;
  TTextAttr AnimUpperAttr = 15;
  Byte SearchX = 0;  // 0: the type-ahead text is not shown
  Byte SearchY = 0;
  TTextAttr SearchAttr = 7;
  LongInt SearchStart = 0;
  std::vector<TBItem> Items;
  TBarIndexProc OnMove = nullptr;   // each time the highlighted row is drawn
  TBarIndexProc OnEnter = nullptr;  // when Enter chooses an entry
  TBarKeyProc OnKey = nullptr;      // every ordinary key, Esc and Enter included

  void Add(const std::string& Text);
  void Clear();
  // Runs the menu in the rectangle of Width columns and Rows rows at (X, Y),
  // starting on entry Start, until a key leaves it. The chosen index, or
  // kBarEsc, kBarLeft, kBarRight (and the other codes with ExtendedKeys).
  LongInt Open(Byte X, Byte Y, Byte Width, Byte Rows, LongInt Start);
  void Sort();  // by Text, byte by byte; equal texts keep their order
};
