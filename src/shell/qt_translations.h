#pragma once

#include <QString>

// Qt's own texts follow the program's language: the names of keys in menus ("Entf" for "Del"),
// the buttons and captions of the standard dialogs. `languageId` is the language's name as the
// language catalogue gives it ("German"); Qt's translation for that language is used when it is
// installed, and a language without one (or English) gives Qt's built-in English. False when a
// translation was wanted but not found.
bool ApplyQtTranslations(const QString& languageId);
