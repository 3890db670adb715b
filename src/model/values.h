#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "shell/text_helpers.h"

// Value encodings shared by every record of the map document: real-number text, "px" lengths,
// word tables and the escaping of texts that are sent to the map page.

// A word table: the stored value is the word's position, counted from 0. A word that is not in
// the table is held as kWordOutside and written back as an empty string.
struct TktWordTable {
  const char* const* words;
  int count;

  // Position of `word` (letter case ignored) or kWordOutside.
  int Find(std::string_view word) const;
  int Find(const QString& word) const;
  // The word at `value`, or "" outside the table.
  const char* Word(int value) const;
};

constexpr int kWordOutside = -1;

const TktWordTable& BorderStyleWords();     // "none", "solid", "dashed", "dotted"
const TktWordTable& WordWrapWords();        // "normal", "break-word"
const TktWordTable& OverflowWords();        // "visible", "hidden", "scroll", "auto", "inherit"
const TktWordTable& InfoboxTriggerWords();  // "onmouseover", "onmouseclick"
const TktWordTable& LabelPositionWords();   // "top", "bottom", "left", "right", "center"

enum TktBorderStyle { kBorderNone = 0, kBorderSolid = 1, kBorderDashed = 2, kBorderDotted = 3 };
enum TktWordWrap { kWordWrapNormal = 0, kWordWrapBreakWord = 1 };
enum TktOverflow {
  kOverflowVisible = 0, kOverflowHidden = 1, kOverflowScroll = 2, kOverflowAuto = 3,
  kOverflowInherit = 4
};
enum TktInfoboxTrigger { kTriggerMouseOver = 0, kTriggerMouseClick = 1 };
enum TktLabelPosition {
  kLabelTop = 0, kLabelBottom = 1, kLabelLeft = 2, kLabelRight = 3, kLabelCenter = 4
};

// Real numbers as files and page calls carry them: "." as separator, up to 15 significant
// digits, fixed-point from 0.00001 up to 15 integer digits, otherwise scientific with a
// capital E and a bare exponent (1E-6, 1.5E20). Not-a-number and infinities are written as 0
// so that the output always stays valid JSON.
void AppendReal(std::string& out, double value);
// The same written at `out`, which has room for 32 bytes; returns the end.
char* PutReal(char* out, double value);
QString RealText(double value);
QString PxText(int value);     // "12px"
QString PxText(double value);  // "640.5px"

// Reading "px" values: every "px" in any letter case is removed, the rest is read as a decimal
// number (surrounding blanks allowed). False when it is not one; infinities and NaN are refused.
bool ParsePxInt(std::string_view text, int& value);
bool ParsePxReal(std::string_view text, double& value);
bool ParsePxInt(const QString& text, int& value);
bool ParsePxReal(const QString& text, double& value);

// A list member name read as a decimal integer (optional sign, digits, 32-bit range).
bool ParseDecimalId(std::string_view text, int& id);

// Escapes a text for a JSON string literal in a page call: \b \t \n \f \r, backslash before
// '"', '/' and '\', \u00XX (upper-case hex) for the other characters below 32; everything
// else is left as it is.
QString JsonEscape(const QString& text);
// "\"" + JsonEscape(text) + "\""
QString JsonQuote(const QString& text);

// The CSS box-shadow value of the infobox, container box and legend styles. It is stored in
// the style object's "boxShadow" member as its CSS text, never as an object of its own.
struct TktBoxShadow {
  int HorizontalOffset = 10;
  int VerticalOffset = 10;
  TColor Color = 0x000000;
  int BlurRadius = 0;
  int Spread = 0;
  bool Inset = false;

  TktBoxShadow() = default;
  TktBoxShadow(int h, int v, int blur, int spread, TColor color = 0, bool inset = false)
      : HorizontalOffset(h), VerticalOffset(v), Color(color), BlurRadius(blur), Spread(spread),
        Inset(inset) {}

  void Assign(const TktBoxShadow& source) { *this = source; }
  // "10px 10px 0px 0px #000000" (+ " inset").
  QString ToCssText() const;
  // Applies a CSS text as read from a document. "none" and texts of fewer than two tokens leave
  // the shadow as it is.
  void ReadCssText(const QString& text);

  bool operator==(const TktBoxShadow&) const = default;
};
