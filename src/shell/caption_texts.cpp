#include "shell/caption_texts.h"

#include <cstring>

#include "shell/localization.h"

const std::vector<TktCaptionText>& CaptionTexts() {
  static const std::vector<TktCaptionText> texts = {
      // The main window's title: "Plotforge - <long name> ( ... ) - [ <project> ]"
      {"ProductLongName", "Interactive Image Map Editor"},
      {"Untitled", "Untitled"},
      // The picture template's name, shown above the map until the map has a title
      {"CustomImage", "Custom Image"},
      // The published size under "Published Map"
      {"MapSize", "%1 x %2 pixels"},
      // The category drop-downs of the panels
      {"NoCategory", "No Category"},
      {"AddNewCategory", "Add New..."},
      // The first key of a new legend
      {"NewLegendTitle", "Map Legend"},
  };
  return texts;
}

QString CaptionText(const char* key) {
  for (const TktCaptionText& t : CaptionTexts())
    if (std::strcmp(t.key, key) == 0)
      return Localization().Value(QStringLiteral("CaptionTexts.") + QLatin1String(key), QString::fromUtf8(t.english));
  return QString::fromLatin1(key);
}

QString TranslatedCaption(const QString& text) {
  for (const TktCaptionText& t : CaptionTexts())
    if (text == QLatin1String(t.english)) return CaptionText(t.key);
  return text;
}
