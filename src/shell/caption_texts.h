#pragma once

#include <QString>
#include <vector>

// Texts the program puts together in code rather than a window's own captions: parts of the
// window title, default names, entries of lists it fills, captions with values in them. The
// language file holds each under "CaptionTexts.<key>"; "%1", "%2"... are the values the program
// puts in, in the translation's own order.
struct TktCaptionText {
  const char* key;
  const char* english;
};

// Every such text (the language test checks each language has them all).
const std::vector<TktCaptionText>& CaptionTexts();

// The text of a key in the current language; its English text when the language has none.
QString CaptionText(const char* key);

// A text that may be one of the English texts above (a name a template or an older project
// wrote): its translation, else the text as it is.
QString TranslatedCaption(const QString& text);
