#pragma once

#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/json_reader.h"
#include "model/json_writer.h"

// The one list of the map document: ordered, owning, keyed by an integer id that is unique
// within the list. Used by the eight overlay lists, the legend key and category lists, and
// any other id-keyed list (catalogues).
//
// An item type T provides:
//   explicit T(int id);                          int Id;
//   static constexpr const char* kListMember;    the list's member name in its owner's object
//   bool LoadFields(const TktJsonValue& own);    applies the members of its own object
//   (and a member table in model/record_rules.cpp, for lists that are read)
//   void SaveToJson(TktJsonWriter& list) const;  adds "<id>":{...} to the open list object
//   QString ToScriptText() const;                "\"<id>\":{...}" (only if the list's is used)
// and is copyable (Assign copies every field, the id included).
// The id for a new entry of a list holding `ids`: the largest id plus 1 (1 when none is
// positive). A list from elsewhere may already hold the largest 32-bit id; then the smallest
// positive id not taken, so that a new entry never lands on an existing one.
inline int NextFreeId(const std::vector<int>& ids) {
  int largest = 0;
  for (int id : ids) largest = std::max(largest, id);
  if (largest < INT32_MAX) return largest + 1;
  std::vector<int> sorted;
  for (int id : ids)
    if (id > 0) sorted.push_back(id);
  std::sort(sorted.begin(), sorted.end());
  int next = 1;
  for (int id : sorted) {
    if (id > next) break;
    if (id == next) ++next;
  }
  return next;
}

template <class T>
class TktItemList;
// Reads a list member (model/record_rules.cpp, for the document's item types).
template <class T>
bool LoadJsonItemList(TktItemList<T>& list, const TktJsonValue& owner);

template <class T>
class TktItemList {
 public:
  using ItemType = T;

  TktItemList() = default;
  TktItemList(const TktItemList& other) { Assign(other); }
  TktItemList& operator=(const TktItemList& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  TktItemList(TktItemList&&) noexcept = default;
  TktItemList& operator=(TktItemList&&) noexcept = default;

  int Count() const { return int(m_items.size()); }
  // The item at `index`, from 0. The caller passes a valid position.
  T& Item(int index) { return *m_items[size_t(index)]; }
  const T& Item(int index) const { return *m_items[size_t(index)]; }

  // Position of the item with this id, or -1. Ids are unique within a list; large lists answer
  // from an id -> position table. A hit is checked against the item it names and a miss is
  // confirmed by a scan, so callers that rename, swap or reorder items through Item() never get
  // a wrong answer: a stale table is rebuilt on the next lookup that finds it out of date.
  int IndexOfId(int id) const {
    if (m_items.size() < kIndexedFrom) return ScanForId(id);
    if (m_index.empty()) RebuildIndex();
    const auto found = m_index.find(id);
    if (found != m_index.end() && found->second < m_items.size() && m_items[found->second]->Id == id)
      return int(found->second);
    const int scanned = ScanForId(id);
    if (scanned >= 0 || found != m_index.end()) RebuildIndex();
    return scanned;
  }
  T* FindById(int id) {
    const int i = IndexOfId(id);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
  }
  const T* FindById(int id) const {
    const int i = IndexOfId(id);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
  }
  // The item with this id; a new item with its defaults, appended, when there is none.
  T& GetOrAdd(int id) {
    if (T* found = FindById(id)) return *found;
    return append(id);
  }
  // The id of a duplicate, a new legend or key (NextFreeId over the list's ids).
  int NextId() const {
    std::vector<int> ids;
    ids.reserve(m_items.size());
    for (const auto& item : m_items) ids.push_back(item->Id);
    return NextFreeId(ids);
  }

  // Frees the item at `index`; later items move up one place. The caller passes a valid position.
  void Delete(int index) {
    if (!m_index.empty()) m_index.erase(m_items[size_t(index)]->Id);
    m_items.erase(m_items.begin() + index);
    // Later items moved up one place.
    if (!m_index.empty())
      for (size_t k = size_t(index); k < m_items.size(); ++k) m_index[m_items[k]->Id] = k;
  }
  void Clear() {
    m_items.clear();
    m_index.clear();
  }
  // This list becomes a copy of `source`: own copies of its items, in its order.
  void Assign(const TktItemList& source) {
    if (this == &source) return;
    Clear();
    m_items.reserve(source.m_items.size());
    for (const auto& item : source.m_items) m_items.push_back(std::make_unique<T>(*item));
  }

  // Reads the list member of `owner` (its name is T::kListMember). Members are applied in
  // document order; their names must be decimal integers. Items already present are updated in
  // place, new ids are appended. Of two members naming the same id, the first is the one read.
  // False when the load must fail.
  bool LoadFromJson(const TktJsonValue& owner) { return LoadJsonItemList(*this, owner); }

  // For readers: appends an item with its defaults; the caller knows `id` is not in the list.
  T& AppendNew(int id) { return append(id); }

  // Adds the list member to the open object: one member per item, in list order.
  void SaveToJson(TktJsonWriter& w) const {
    w.BeginObject(T::kListMember);
    for (const auto& item : m_items) item->SaveToJson(w);
    w.EndObject();
  }

  // The items' script forms joined by "," (no braces).
  QString ToScriptText() const {
    QString s;
    for (size_t i = 0; i < m_items.size(); ++i) {
      if (i) s += QLatin1Char(',');
      s += m_items[i]->ToScriptText();
    }
    return s;
  }

  bool operator==(const TktItemList& other) const {
    if (m_items.size() != other.m_items.size()) return false;
    for (size_t i = 0; i < m_items.size(); ++i)
      if (!(*m_items[i] == *other.m_items[i])) return false;
    return true;
  }

  // Iteration over the items in list order.
  class const_iterator {
   public:
    using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
    explicit const_iterator(Base b) : m_b(b) {}
    const T& operator*() const { return **m_b; }
    const T* operator->() const { return m_b->get(); }
    const_iterator& operator++() {
      ++m_b;
      return *this;
    }
    bool operator!=(const const_iterator& o) const { return m_b != o.m_b; }
    bool operator==(const const_iterator& o) const { return m_b == o.m_b; }

   private:
    Base m_b;
  };
  class iterator {
   public:
    using Base = typename std::vector<std::unique_ptr<T>>::iterator;
    explicit iterator(Base b) : m_b(b) {}
    T& operator*() const { return **m_b; }
    T* operator->() const { return m_b->get(); }
    iterator& operator++() {
      ++m_b;
      return *this;
    }
    bool operator!=(const iterator& o) const { return m_b != o.m_b; }
    bool operator==(const iterator& o) const { return m_b == o.m_b; }

   private:
    Base m_b;
  };
  const_iterator begin() const { return const_iterator(m_items.begin()); }
  const_iterator end() const { return const_iterator(m_items.end()); }
  iterator begin() { return iterator(m_items.begin()); }
  iterator end() { return iterator(m_items.end()); }

 private:
  T& append(int id) {
    m_items.push_back(std::make_unique<T>(id));
    if (!m_index.empty()) m_index.emplace(id, m_items.size() - 1);
    return *m_items.back();
  }

  // Below this size a plain scan is as fast as the table and costs no memory.
  static constexpr size_t kIndexedFrom = 64;
  int ScanForId(int id) const {
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i]->Id == id) return int(i);
    return -1;
  }
  // First position of each id wins, as a scan from the front would find it.
  void RebuildIndex() const {
    m_index.clear();
    m_index.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) m_index.emplace(m_items[i]->Id, i);
  }

  std::vector<std::unique_ptr<T>> m_items;
  // id -> position, filled on the first lookup in a large list; a cache, never copied.
  mutable std::unordered_map<int, size_t> m_index;
};
