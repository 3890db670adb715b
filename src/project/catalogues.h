#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The four catalogues the editor reads from its installation folder at start: installed map
// templates, their categories for the new-project wizard, the ids installed from template
// packages, and the icon categories of the marker icon chooser. Missing or unreadable files
// leave a list as it was; nothing is reported.

// An ordered list that owns its items, keyed by an id unique within the list.
template <class T>
class TktCatalogueList {
 public:
  int Count() const { return int(m_items.size()); }
  T& Item(int index) { return *m_items[size_t(index)]; }
  const T& Item(int index) const { return *m_items[size_t(index)]; }
  int IndexOfId(int id) const {
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i]->id == id) return int(i);
    return -1;
  }
  T* FindById(int id) {
    const int index = IndexOfId(id);
    return index < 0 ? nullptr : m_items[size_t(index)].get();
  }
  const T* FindById(int id) const { return const_cast<TktCatalogueList*>(this)->FindById(id); }
  // Appends a new item with that id when there is none yet.
  T& GetOrAdd(int id) {
    if (T* item = FindById(id)) return *item;
    m_items.push_back(std::make_unique<T>());
    m_items.back()->id = id;
    return *m_items.back();
  }
  void Delete(int index) { m_items.erase(m_items.begin() + index); }
  void Clear() { m_items.clear(); }

 private:
  std::vector<std::unique_ptr<T>> m_items;
};

struct TktTemplateItem {
  int id = 0;  // the map id, also the name of the template's folder
  QString title;
  QString subtitle;
  bool deprecated = false;
};

struct TktTemplateCategory {
  int id = 0;
  QString name;
  QString templates;  // template ids, ranges expanded: "1,2,3,7"
};

struct TktInstalledItem {
  int id = 0;
};

struct TktIconCategory {
  int id = 0;
  QString name;
  QString icons;  // icon file names joined by commas, as the file gives them
};

class TktTemplateList : public TktCatalogueList<TktTemplateItem> {
 public:
  // Clears the list and adds one item per template folder of `mapsFolder` (sorted by name)
  // whose user map file has a "title". Folders whose name is not a whole number or whose file
  // is not valid JSON are skipped.
  void Load(const QString& mapsFolder);
};

class TktTemplateCategoryList : public TktCatalogueList<TktTemplateCategory> {
 public:
  // Adds the categories of "category.js"; elements that are not objects or lack an "id" are
  // skipped.
  void Load(const QString& path);
};

class TktInstalledList : public TktCatalogueList<TktInstalledItem> {
 public:
  // Adds the ids of "installedmap.js".
  void Load(const QString& path);
};

class TktIconCategoryList : public TktCatalogueList<TktIconCategory> {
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
