// Small routines on short strings: case, search, padding and alignment,
// stripping and replacing, path slashes, words and line wrapping, pipe codes,
// and the number conversions every text reader of the program relies on.
// Nothing here keeps state or reports errors; a result that would pass 255
// characters keeps its first 255. Case rules are ASCII only.
#pragma once

#include <cstdint>

#include "util/ShortString.h"

// Case and search.
char LowerChar(char C);
ShortString UpperStr(const ShortString& S);
ShortString LowerStr(const ShortString& S);
int32_t PosNoCase(const ShortString& SubStr, const ShortString& S);  // 0 when absent or SubStr empty
bool ContainsNoCase(const ShortString& SubStr, const ShortString& S);
// The text between the first Before and the first After; "not found" when
// either is missing, empty when After does not start past the end of Before.
ShortString TextBetween(const ShortString& S, const ShortString& Before, const ShortString& After);

// Building, filling to a width and alignment.
ShortString RepeatChar(char Ch, uint8_t Count);
ShortString PadRight(const ShortString& S, uint8_t Width, char Ch);
ShortString PadLeft(const ShortString& S, uint8_t Width, char Ch);
ShortString PadCenter(const ShortString& S, uint8_t Width, char Ch);  // odd pad goes right
ShortString AlignRight(const ShortString& S, char Ch, int32_t Width);
ShortString AlignLeft(const ShortString& S, char Ch, int32_t Width);
ShortString CenterLine(const ShortString& S);  // centred in 80 columns, never cut
ShortString RightLine(const ShortString& S);   // right-aligned in 80 columns
ShortString ChooseStr(bool Flag, const ShortString& IfTrue, const ShortString& IfFalse);

// Deleting and replacing.
ShortString RemoveChar(const ShortString& S, char Ch);
ShortString StripLeft(const ShortString& S, char Ch);
ShortString StripRight(const ShortString& S, char Ch);
ShortString StripBoth(const ShortString& S, char Ch);
ShortString StripControl(const ShortString& S);  // drops #0..#31
// Every Find (matched ignoring case) replaced by Repl; S unchanged when Find
// is empty or Repl itself contains Find.
ShortString ReplaceText(const ShortString& S, const ShortString& Find, const ShortString& Repl);

// Path slashes.
ShortString AddSlash(const ShortString& S);
ShortString RemoveSlash(const ShortString& S);  // removes one trailing "/"

// Words and lines. With a space as Sep a run of spaces is one separator.
uint8_t WordCount(const ShortString& S, char Sep);
uint8_t WordPosition(uint8_t N, const ShortString& S, char Sep);
ShortString ExtractWord(uint8_t N, const ShortString& S, char Sep);
// Takes the next line of at most Width characters off the front of S.
ShortString WrapLine(ShortString& S, uint8_t Width, bool Justify);
// Widens a wrapped line to Width with byte-255 fillers after its spaces.
ShortString JustifyLine(const ShortString& Line, uint8_t Width);
// Splits S at its last space before column Width; returns that position or 0.
uint8_t SplitAtSpace(ShortString& S, ShortString& Rest, uint8_t Width);
// The first Len bytes of Buf, cut before the first #0 among them.
ShortString BufferToText(const void* Buf, uint8_t Len);

// Pipe codes: "|" and the two characters after it.
uint8_t VisibleLength(const ShortString& S);  // every "|" pair taken out, code or not
uint8_t PipePadWidth(const ShortString& S, uint8_t Width);
ShortString StripPipeCodes(const ShortString& S);  // only pairs "00" and 1..23 removed
ShortString DeletePipes(const ShortString& S);
ShortString PipeColor(uint8_t Color);  // "|00".."|15"; above 15 gives "|07"
ShortString HighlightFirst(const ShortString& S);  // S must not be empty

// Numbers and values.
// Leading blanks, optional sign, optional base prefix ("$", "x", "X", "0x",
// "0X" hex, "%" binary, "&" octal), digits of the base; 0 when no number.
int32_t TextToInt(const ShortString& S);
int32_t TextToIntDef(const ShortString& S, int32_t Default);
ShortString IntToText(int32_t N);
ShortString TwoDigits(int32_t N);
ShortString GroupThousands(int32_t N);
ShortString HexText(uint32_t Value, uint8_t Digits);  // exactly Digits lower-case digits
ShortString ByteHex(uint8_t B);
ShortString RealToText(double Value, uint8_t Decimals);  // right-aligned in 10 columns
ShortString YesNo(bool B);
