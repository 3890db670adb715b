// Every installed sample project, exported to GeoJSON and CSV and imported into a copy of itself
// without overlays, gives the same document: all of it apart from ids for GeoJSON, the fields a
// table carries for CSV. Reads the samples where the build installed them.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "model/json_writer.h"
#include "model/overlay_export.h"
#include "model/overlay_import.h"
#include "project/project_ops.h"
#include "shell/folders.h"

namespace {

// Only *.pf5 files directly in the folder are listed, sorted by name, so samples run in the same
// order each time.
QStringList Samples() {
  return QDir(QStringLiteral(PF_INSTALL_DIR "/files/system/samples"))
      .entryList({QStringLiteral("*.pf5")}, QDir::Files, QDir::Name);
}

// The whole user map is written inside one object. Two maps compare equal when their texts are the
// same line by line.
std::string DataText(const TktUserMap& map) {
  TktJsonWriter w(true);
  w.BeginObject();
  map.SaveToJson(w);
  w.EndObject();
  return w.Take();
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  const QStringList x = QString::fromStdString(a).split(QStringLiteral("\r\n"));
  const QStringList y = QString::fromStdString(b).split(QStringLiteral("\r\n"));
  for (int i = 0; i < std::max(x.size(), y.size()); ++i)
    if (x.value(i) != y.value(i))
      return QStringLiteral("line %1:\n  %2\n  %3").arg(i + 1).arg(x.value(i), y.value(i)).toStdString();
  return {};
}

template <class F>
void ForEachOverlayList(TktUserMap& map, F&& f) {
  map.Map.ForEachList([&](auto& list) {
    // The legend list is left out of every helper here. Emptied keeps it, and it is compared as it
    // stands.
    if constexpr (!std::is_same_v<std::decay_t<decltype(list)>, TktMapLegendList>) f(list);
  });
}

// The overlays numbered 1, 2, 3 ... in list order, as an import into empty lists numbers them.
TktUserMap Renumbered(TktUserMap map) {
  // The count restarts at 1 for each list, e.g. markers 17, 4, 9 become 1, 2, 3.
  ForEachOverlayList(map, [](auto& list) {
    int id = 0;
    for (auto& item : list) item.Id = ++id;
  });
  return map;
}

// Everything outside the overlay lists is kept, so the import lands in a map with the source's
// picture, categories and settings.
TktUserMap Emptied(TktUserMap map) {
  ForEachOverlayList(map, [](auto& list) { list.Clear(); });
  return map;
}

// What a table keeps of the overlays: the styles beyond fill and stroke colour take their
// defaults, and unnamed overlays are named as drawn ones are.
TktUserMap TableFields(TktUserMap map) {
  ForEachOverlayList(map, [](auto& list) {
    for (auto& item : list) {
      using Item = std::decay_t<decltype(item)>;
      // Starts from an item with only its id, so every field not copied below keeps its default on
      // both sides of the comparison.
      Item plain(item.Id);
      plain.CategoryId = item.CategoryId;
      // An unnamed item gets its kind's namePrefix followed by its id, so id 3 ends in "3" and
      // matches the name an import assigns.
      plain.Name = item.Name.isEmpty() ? TktUtf8Text(QString::fromLatin1(OverlayKindInfo(Item::kKind).namePrefix) +
                                                      QString::number(item.Id))
                                        : item.Name;
      // Point items keep a position and label text. Shaped items keep their points, their stroke
      // and, where the kind has one, their fill.
      if constexpr (std::is_same_v<Item, TktMarkerItem> || std::is_same_v<Item, TktMapLabelItem>) {
        plain.X = item.X;
        plain.Y = item.Y;
        plain.Label.Text = item.Label.Text;
      } else {
        plain.Points = item.Points;
        plain.Style.Stroke = item.Style.Stroke;
        if constexpr (Item::kHasFill) plain.Fill = item.Fill;
      }
      if constexpr (std::is_same_v<Item, TktMarkerItem>) plain.Icon.Path = item.Icon.Path;
      // Link, link target and infobox are kept only for item types built on TktLinkFields.
      if constexpr (std::is_base_of_v<TktLinkFields, Item>) {
        plain.Link = item.Link;
        plain.LinkTarget = item.LinkTarget;
        plain.Infobox = item.Infobox;
      }
      item = plain;
    }
  });
  return map;
}

TktUserMap ImportInto(const TktUserMap& empty, const QByteArray& bytes, const TktIconLookup& icons) {
  TktUserMap copy = empty;
  const TktImportTable table = ReadImportTable(bytes);
  const TktImportMapping mapping = GuessImportMapping(table);
  const TktImportPlan plan = PlanImport(table, mapping, copy, icons);
  // EXPECT rather than ASSERT lets the import still run, so the document comparison reports too.
  // Only the first five plan errors are printed.
  EXPECT_TRUE(plan.Ready(mapping)) << plan.errors.mid(0, 5).join(QLatin1Char('\n')).toStdString();
  ApplyImport(plan, mapping, copy);
  return copy;
}

TEST(SampleOverlayData, ExportThenImportIntoACopyWithoutOverlays) {
  const QStringList samples = Samples();
  // The count is fixed at ten, so a missing or extra sample fails here before any import.
  ASSERT_EQ(samples.size(), 10) << "the samples are built by the pf_samples target";
  for (const QString& name : samples) {
    SCOPED_TRACE(name.toStdString());
    QTemporaryDir root;
    // Each sample gets fresh user folders under its own temporary root, so one import cannot
    // affect the next.
    TktFolders folders = TktFolders::Build(QStringLiteral(PF_INSTALL_DIR), root.path() + QStringLiteral("/user/"));
    folders.CreateUserFolders();
    TktOpenResult opened =
        OpenProjectFile(folders, QStringLiteral(PF_INSTALL_DIR "/files/system/samples/") + name, false);
    ASSERT_TRUE(opened) << opened.detail.toStdString();
    const TktUserMap& source = opened.project->UserMap;
    int overlays = 0;
    // The copy exists because ForEachOverlayList needs a non-const map.
    TktUserMap counted = source;
    ForEachOverlayList(counted, [&](auto& list) { overlays += list.Count(); });
    EXPECT_GT(overlays, 0);
    const TktIconLookup icons = FolderIconLookup(folders.PreviewFolder);

    const TktUserMap fromGeo = ImportInto(Emptied(source), ExportOverlaysGeoJson(source), icons);
    // GeoJSON must bring back the whole document. Only the ids differ, so the source is renumbered
    // the way an import into empty lists numbers them.
    EXPECT_EQ(FirstDifference(DataText(fromGeo), DataText(Renumbered(source))), "");

    const TktUserMap fromCsv = ImportInto(Emptied(source), ExportOverlaysCsv(source), icons);
    // A table keeps fewer fields, so both sides go through TableFields before they are compared.
    EXPECT_EQ(FirstDifference(DataText(TableFields(fromCsv)), DataText(TableFields(Renumbered(source)))), "");
  }
}

}  // namespace
