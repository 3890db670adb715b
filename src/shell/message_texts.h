#pragma once

#include <QString>
#include <vector>

// The texts of the program's message boxes, translated where they are shown. Each English text
// has a key; the language file holds its translation under "MessageTexts.<key>". Texts with
// "%1", "%2"... match any value there, which the translation receives in the same places.
struct TktMessageText {
  const char* key;
  const char* english;
};

// Every message text the program shows, in a table (the language test checks each language
// has them all).
const std::vector<TktMessageText>& MessageTexts();

// The text in the current language (Localization()): the whole text when it is a known
// message, else each of its lines that is one; unknown text stays as it is.
QString TranslatedMessage(const QString& text);
