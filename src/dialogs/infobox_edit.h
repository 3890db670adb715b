#pragma once

#include <QString>

// The description editor's toolbar actions as operations on a text and its selection, so that
// they behave the same whatever editor control shows the text.
struct TktTextSelection {
  QString Text;
  int Start = 0;   // selection start (the caret when Length is 0)
  int Length = 0;

  bool operator==(const TktTextSelection&) const = default;
};

// Selected text becomes prefix + text + suffix; without a selection prefix + suffix is inserted
// at the caret. The wrapped text stays selected for further formatting.
void WrapSelection(TktTextSelection& edit, const QString& prefix, const QString& suffix);

// Selected lines become an unordered list, one item per line; without a selection an empty
// list is inserted with the caret in its item.
void MakeUnorderedList(TktTextSelection& edit);

// Removes the nearest tag before the caret together with its closing tag after the caret (a
// "<br/>" alone). False when nothing was removed.
bool RemoveFormatting(TktTextSelection& edit);
