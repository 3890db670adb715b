/*
 * Carries selected map overlays through the clipboard as one JSON document. The document holds the
 * overlays' lists plus, base64-encoded, the media and icon files they refer to. Copying builds a
 * fresh TktMap from the chosen ids, writes out its non-empty lists and reads the files from the
 * project folder. Pasting parses that document back into a TktClipboardOverlays and accepts only
 * two-part mapmedia or mapicons paths. PlaceClipboardFiles then writes the files into the target
 * project, renaming clashing media and rewriting the pasted infoboxes to match, and OffsetOverlays
 * shifts the pasted positions.
 */
#include "editor/overlay_clipboard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QSaveFile>

#include "editor/kind_lists.h"
#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/values.h"

namespace {

constexpr qint64 kFileLimit = 64ll * 1024 * 1024;  // a file larger than this is not carried
const QString kMediaPrefix = QStringLiteral("%_BASE_%mapmedia/");

// Media file names that an infobox refers to.
QStringList MediaNames(const QString& html) {
  // Captures the name after the media prefix, up to a quote, angle bracket, whitespace, ')', '?',
  // '#', backslash or slash. So a reference ending "mapmedia/pic.png?v=2" yields "pic.png". The
  // prefix matches in any case.
  static const QRegularExpression reference(QStringLiteral("%_BASE_%mapmedia/([^\"'<>\\s)?#\\\\/]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  for (auto it = reference.globalMatch(html); it.hasNext();) names << it.next().captured(1);
  return names;
}

// Relative paths of the files that the overlays need besides the document.
QStringList UsedFiles(TktMap& lists) {
  QStringList files;
  auto addMedia = [&](const QString& html) {
    for (const QString& name : MediaNames(html)) files << QStringLiteral("mapmedia/") + name;
  };
  // Markers are scanned here for both their icon and their infobox, so the pass below skips marker
  // lists.
  for (const auto& m : lists.Markers) {
    if (m.Icon.Path.View().starts_with("mapicons/")) files << m.Icon.Path;
    addMedia(m.Infobox);
  }
  lists.ForEachList([&](auto& list) {
    using Item = typename std::decay_t<decltype(list)>::ItemType;
    if constexpr (std::is_base_of_v<TktLinkFields, Item> && !std::is_same_v<Item, TktMarkerItem>)
      for (const auto& item : list) addMedia(item.Infobox);
  });
  for (const auto& legend : lists.MapLegends)
    for (const auto& key : legend.Items)
      if (key.Image.View().starts_with("mapicons/")) files << key.Image;
  files.removeDuplicates();
  return files;
}

// A relative path that stays inside the project folder.
bool SafeRelative(const QString& path) {
  // Accepts only "mapmedia/<name>" or "mapicons/<name>": no leading slash, backslash or colon,
  // exactly two parts, and a name that is not empty, "." or "..". So "mapicons/pin.png" passes,
  // while "mapmedia/a/b.png" and "../x" do not.
  if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) ||
      path.contains(QLatin1Char(':')))
    return false;
  const QStringList parts = path.split(QLatin1Char('/'));
  if (parts.size() != 2) return false;
  if (parts[0] != QLatin1String("mapmedia") && parts[0] != QLatin1String("mapicons")) return false;
  return parts[1] != QLatin1String(".") && parts[1] != QLatin1String("..") && !parts[1].isEmpty();
}

QString Utf8(const TktJsonValue& v) { return JsonString(v); }

}  // namespace

int TktClipboardOverlays::Count() const {
  int n = 0;
  lists.ForEachList([&](const auto& list) { n += list.Count(); });
  return n;
}

QByteArray OverlaysToClipboardBytes(TktUserMap& map, const TktOverlayRefs& items, const QString& projectFolder) {
  // Each (kind, id) pair is copied into the matching list of a fresh map. Ids that are not found
  // are skipped, and an id listed twice is copied only once.
  TktMap copied;
  for (const auto& [kind, id] : items) {
    WithMapList(map.Map, kind, [&](auto& list) {
      const auto* item = list.FindById(id);
      if (!item) return;
      WithMapList(copied, kind, [&](auto& target) {
        // The kinds already agree, but the type test is still needed because the generic lambda is
        // compiled for every list type.
        if constexpr (std::is_same_v<std::decay_t<decltype(target)>, std::decay_t<decltype(list)>>)
          if (!target.FindById(id)) target.GetOrAdd(id) = *item;
      });
    });
  }
  // Writes {"plotforge": 1, "map": {...}, "files": {path: base64}}, leaving empty lists out of
  // "map".
  TktJsonWriter w;
  w.BeginObject();
  w.Integer("plotforge", 1);
  w.BeginObject("map");
  copied.ForEachList([&](const auto& list) {
    if (list.Count() > 0) list.SaveToJson(w);
  });
  w.EndObject();
  w.BeginObject("files");
  // Only files of the copied overlays are carried. Each is read by plain concatenation with
  // projectFolder, so that folder string has to end with a separator.
  for (const QString& relative : UsedFiles(copied)) {
    QFile f(projectFolder + relative);
    // A file over 64 MiB, or one that cannot be opened (including a missing one), is left out, and
    // the overlays are still copied with their references.
    if (f.size() > kFileLimit || !f.open(QIODevice::ReadOnly)) continue;
    w.Text(relative.toStdString(), QString::fromLatin1(f.readAll().toBase64()));
  }
  w.EndObject();
  w.EndObject();
  const std::string text = w.Take();
  return QByteArray(text.data(), qsizetype(text.size()));
}

// The data gets the overlay format plus plain text listing the found overlays' names, one per
// line. The caller receives the new QMimeData.
QMimeData* OverlaysToMime(TktUserMap& map, const TktOverlayRefs& items, const QString& projectFolder) {
  auto* mime = new QMimeData;
  mime->setData(QLatin1String(kOverlayMimeType), OverlaysToClipboardBytes(map, items, projectFolder));
  QStringList names;
  for (const auto& [kind, id] : items)
    WithMapList(map.Map, kind, [&](auto& list) {
      if (const auto* item = list.FindById(id)) names << item->Name;
    });
  mime->setText(names.join(QLatin1Char('\n')));
  return mime;
}

// Fails on anything that is not an object with a "plotforge" member and a "map" object, on any
// list that fails to load, and when no overlay results. `out` is assigned only on success, so a
// failed paste leaves it unchanged.
bool OverlaysFromClipboardBytes(const QByteArray& bytes, TktClipboardOverlays& out) {
  TktJsonDocument doc;
  if (!doc.Parse(bytes) || !doc.IsObject()) return false;
  const TktJsonValue& root = doc.Root();
  const TktJsonValue* version = FindJsonMember(root, "plotforge");
  const TktJsonValue* map = FindJsonMember(root, "map");
  if (!version || !map || !map->IsObject()) return false;
  TktClipboardOverlays read;
  bool ok = true;
  read.lists.ForEachList([&](auto& list) { ok = ok && list.LoadFromJson(*map); });
  if (!ok || read.Count() == 0) return false;
  // "files" is optional, and an entry with a rejected path or a non-string value is dropped on its
  // own without failing the paste.
  if (const TktJsonValue* files = FindJsonMember(root, "files"); files && files->IsObject()) {
    for (auto it = files->MemberBegin(); it != files->MemberEnd(); ++it) {
      const QString relative = QString::fromUtf8(it->name.GetString(), int(it->name.GetStringLength()));
      if (!SafeRelative(relative) || !it->value.IsString()) continue;
      read.files.insert(relative, QByteArray::fromBase64(Utf8(it->value).toLatin1()));
    }
  }
  out = std::move(read);
  return true;
}

bool OverlaysFromMime(const QMimeData* mime, TktClipboardOverlays& out) {
  if (!mime || !mime->hasFormat(QLatin1String(kOverlayMimeType))) return false;
  return OverlaysFromClipboardBytes(mime->data(QLatin1String(kOverlayMimeType)), out);
}

void PlaceClipboardFiles(TktClipboardOverlays& pasted, const QString& projectFolder) {
  QMap<QString, QString> renamed;  // media name -> name written
  for (auto it = pasted.files.cbegin(); it != pasted.files.cend(); ++it) {
    const QString relative = it.key();
    const QString folder = relative.section(QLatin1Char('/'), 0, 0);
    const QString name = relative.section(QLatin1Char('/'), 1);
    QDir().mkpath(projectFolder + folder);
    QString target = name;
    // Tries the original name, then name_2, name_3 and so on, stopping at a name that is free or
    // already holds identical bytes. A media "photo.jpg" that clashes with a different file gets
    // "photo_2.jpg" next.
    for (int n = 2;; ++n) {
      QFile existing(projectFolder + folder + QLatin1Char('/') + target);
      if (!existing.exists()) break;
      if (existing.open(QIODevice::ReadOnly) && existing.readAll() == it.value()) break;
      // Icons of one installation share names and content; a different icon keeps the one here.
      if (folder == QLatin1String("mapicons")) {
        target.clear();
        break;
      }
      // completeBaseName keeps all but the last suffix, so "a.tar.gz" becomes "a.tar_2.gz".
      const QFileInfo info(name);
      target = info.completeBaseName() + QStringLiteral("_%1").arg(n) +
               (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
    }
    if (target.isEmpty()) continue;
    QSaveFile out(projectFolder + folder + QLatin1Char('/') + target);
    // A name chosen because it already holds the same bytes exists, so nothing is written.
    // QSaveFile writes to a temporary file, and commit moves it into place.
    if (!QFileInfo::exists(out.fileName()) && out.open(QIODevice::WriteOnly)) {
      out.write(it.value());
      out.commit();
    }
    if (folder == QLatin1String("mapmedia") && target != name) renamed.insert(name, target);
  }
  if (renamed.isEmpty()) return;
  auto rewrite = [&](TktUtf8Text& infobox) {
    QString html = infobox;
    for (auto r = renamed.cbegin(); r != renamed.cend(); ++r)
      html.replace(kMediaPrefix + r.key(), kMediaPrefix + r.value(), Qt::CaseInsensitive);
    if (infobox != html) infobox = html;
  };
  pasted.lists.ForEachList([&](auto& list) {
    using Item = typename std::decay_t<decltype(list)>::ItemType;
    if constexpr (std::is_base_of_v<TktLinkFields, Item>)
      for (auto& item : list) rewrite(item.Infobox);
  });
}

// Markers and map labels move through X and Y, and every list whose items have a Points text moves
// vertex by vertex.
void OffsetOverlays(TktMap& lists, double dx, double dy) {
  auto movePoints = [&](TktUtf8Text& points) {
    // Points hold space-separated "y,x" pairs, so with dx = 1 and dy = 2 the vertex "10,20"
    // becomes RealText(12) + "," + RealText(21). A vertex without a comma or with a non-number is
    // kept as it is, and runs of spaces collapse to one space on rejoin.
    QStringList vertices = points.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& v : vertices) {
      const int comma = v.indexOf(QLatin1Char(','));
      bool okY = false, okX = false;
      const double y = v.left(comma).toDouble(&okY);
      const double x = v.mid(comma + 1).toDouble(&okX);
      if (comma < 0 || !okY || !okX) continue;
      v = RealText(y + dy) + QLatin1Char(',') + RealText(x + dx);
    }
    points = vertices.join(QLatin1Char(' '));
  };
  for (auto& m : lists.Markers) {
    m.X += dx;
    m.Y += dy;
  }
  for (auto& l : lists.MapLabels) {
    l.X += dx;
    l.Y += dy;
  }
  lists.ForEachList([&](auto& list) {
    using Item = typename std::decay_t<decltype(list)>::ItemType;
    // The requires-expression picks, at compile time, the lists whose item type has a Points
    // member.
    if constexpr (requires(Item i) { i.Points; })
      for (auto& item : list) movePoints(item.Points);
  });
}
