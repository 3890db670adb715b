#pragma once

#include <QString>
#include <QStringList>

#include "model/item_list.h"

// The four catalogues the editor reads from its installation folder at start: installed map
// templates, their categories for the new-project wizard, the ids installed from template
// packages, and the icon categories of the marker icon chooser. Missing or unreadable files
// leave a list as it was; nothing is reported.

// Catalogue items live in the document's id-keyed list; they are never written back.
struct TktTemplateItem {
  int Id = 0;  // the map id, also the name of the template's folder
  QString Title;
  QString Subtitle;
  bool Deprecated = false;
  explicit TktTemplateItem(int id = 0) : Id(id) {}
  bool operator==(const TktTemplateItem&) const = default;
};

struct TktTemplateCategory {
  int Id = 0;
  QString Name;
  QString Templates;  // template ids, ranges expanded: "1,2,3,7"
  explicit TktTemplateCategory(int id = 0) : Id(id) {}
  bool operator==(const TktTemplateCategory&) const = default;
};

struct TktInstalledItem {
  int Id = 0;
  explicit TktInstalledItem(int id = 0) : Id(id) {}
  bool operator==(const TktInstalledItem&) const = default;
};

struct TktIconCategory {
  int Id = 0;
  QString Name;
  QString Icons;  // icon file names joined by commas, as the file gives them
  explicit TktIconCategory(int id = 0) : Id(id) {}
  bool operator==(const TktIconCategory&) const = default;
};

class TktTemplateList : public TktItemList<TktTemplateItem> {
 public:
  // Clears the list and adds one item per template folder of `mapsFolder` (sorted by name)
  // whose user map file has a "title". Folders whose name is not a whole number or whose file
  // is not valid JSON are skipped.
  void Load(const QString& mapsFolder);
};

class TktTemplateCategoryList : public TktItemList<TktTemplateCategory> {
 public:
  // Adds the categories of "category.js"; elements that are not objects or lack an "id" are
  // skipped.
  void Load(const QString& path);
};

class TktInstalledList : public TktItemList<TktInstalledItem> {
 public:
  // Adds the ids of "installedmap.js".
  void Load(const QString& path);
};

class TktIconCategoryList : public TktItemList<TktIconCategory> {
 public:
  // Adds the icon categories of "iconcategory.js".
  void Load(const QString& path);
};

// Splits a comma-separated text: blanks also separate entries, an entry in double quotes may
// hold them, and empty entries between two commas are kept.
QStringList SplitCommaText(const QString& text);

// Expands "1-3,7,10-11" into "1,2,3,7,10,11". A range whose last id is smaller than its first,
// or that is not made of two whole numbers, expands to nothing; other entries stay as they are.
QString ExpandIdRanges(const QString& text);
