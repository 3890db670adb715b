// Temporary stand-in for the document records until the model and project libraries land.
#include "editor/doc_access.h"

#include <QFile>
#include <vector>

#include "editor/page_calls.h"
#include "editor/page_message.h"

class TktUserMap {
 public:
  struct Item {
    qint32 id = 0;
    QString name;
    qint32 category = 0;
    QString points;
    double x = 0, y = 0;
  };
  std::vector<Item> lists[8];
  std::vector<Item>& List(TktKind k) { return lists[int(k)]; }
  Item* Find(TktKind k, qint32 id) {
    for (Item& i : List(k))
      if (i.id == id) return &i;
    return nullptr;
  }
};

class TktProject {
 public:
  qint64 id = 1;
  bool modified = false;
  QString path;
  TktUserMap map;
};

struct TktTemplateItems::Items {};
TktTemplateItems::TktTemplateItems() : m_items(std::make_unique<Items>()) {}
TktTemplateItems::~TktTemplateItems() = default;

void TktProjectDeleter::operator()(TktProject* project) const { delete project; }

namespace Doc {
TktProjectPtr OpenProjectFile(const QString& path, QString& error, const Progress&) {
  if (!QFile::exists(path)) {
    error = QStringLiteral("Project does not exist!");
    return nullptr;
  }
  TktProjectPtr p(new TktProject);
  p->path = path;
  return p;
}
bool SaveProjectFile(TktProject& p, const QString& path, QString& saved, const Progress&) {
  saved = path;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  p.modified = false;
  return true;
}
bool RenewProjectId(TktProject& p) {
  p.id += 1;
  return true;
}
bool UpdateTemplateMap(TktProject&) { return true; }
void WriteDataFile(TktProject&) {}
void SetProjectPath(TktProject& p, const QString& path) { p.path = path; }
QSize PublishSize(TktUserMap&) { return QSize(600, 500); }
void SetPublishSize(TktUserMap&, const QSize&) {}
QColor BackgroundColor(TktUserMap&) { return Qt::white; }
void SetBackgroundColor(TktUserMap&, const QColor&) {}
QString MapTitle(TktUserMap&) { return QStringLiteral("My Map"); }
std::array<bool, 4> ZoomFlags(TktUserMap&) { return {true, true, true, false}; }

qint64 ProjectId(const TktProject& p) { return p.id; }
bool Modified(const TktProject& p) { return p.modified; }
void SetModified(TktProject& p, bool m) { p.modified = m; }
QString ProjectPath(const TktProject& p) { return p.path; }
TktUserMap& Map(TktProject& p) { return p.map; }
QString MapCaption(TktProject&) { return QStringLiteral("Custom Image #0"); }
int Count(TktUserMap& m, TktKind k) { return int(m.List(k).size()); }
qint32 IdAt(TktUserMap& m, TktKind k, int i) { return m.List(k)[size_t(i)].id; }
bool Exists(TktUserMap& m, TktKind k, qint32 id) { return m.Find(k, id) != nullptr; }
QString Name(TktUserMap& m, TktKind k, qint32 id) {
  auto* i = m.Find(k, id);
  return i ? i->name : QString();
}
void SetName(TktUserMap& m, TktKind k, qint32 id, const QString& n) {
  if (auto* i = m.Find(k, id)) i->name = n;
}
qint32 Category(TktUserMap& m, TktKind k, qint32 id) {
  auto* i = m.Find(k, id);
  return i ? i->category : 0;
}
void SetCategory(TktUserMap& m, TktKind k, qint32 id, qint32 c) {
  if (auto* i = m.Find(k, id)) i->category = c;
}
QString EntryText(TktUserMap& m, TktKind k, qint32 id) {
  auto* i = m.Find(k, id);
  if (!i) return QString();
  return QStringLiteral("\"%1\":{\"name\":%2}").arg(id).arg(PageCalls::JsString(i->name));
}
bool Delete(TktUserMap& m, TktKind k, qint32 id) {
  auto& l = m.List(k);
  for (auto it = l.begin(); it != l.end(); ++it)
    if (it->id == id) {
      l.erase(it);
      return true;
    }
  return false;
}
int CategoryCount(TktUserMap&) { return 0; }
qint32 CategoryIdAt(TktUserMap&, int) { return 0; }
QString CategoryNameAt(TktUserMap&, int) { return QString(); }
bool AddFromPage(TktUserMap& m, TktKind k, qint32 id, const TktPageMessage& msg, TktTemplateItems&,
                 const QString&) {
  auto* i = m.Find(k, id);
  if (!i) {
    m.List(k).push_back({});
    i = &m.List(k).back();
    i->id = id;
  }
  i->name = QLatin1String(KindInfo(k).namePrefix) + QString::number(id);
  if (msg.points) i->points = *msg.points;
  return true;
}
bool MoveFromPage(TktUserMap& m, TktKind k, qint32 id, const TktPageMessage& msg) {
  auto* i = m.Find(k, id);
  if (!i) return false;
  if (msg.points) i->points = *msg.points;
  return true;
}
void SetEditingView(TktUserMap&, double, double, double) {}
void SetOwnView(TktUserMap&, double, double, double) {}
void SetMaxZoom(TktUserMap&, int) {}
void SetMinZoom(TktUserMap&, int) {}
}  // namespace Doc
