// The four catalogues read from the installation folder, and the id range expansion.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <QXmlStreamReader>

#include "model/data_file.h"
#include "project/catalogues.h"
#include "project_test_util.h"

namespace {

TEST(ExpandIdRanges, Table) {
  // The expected strings also show that a reversed range such as 5-3 expands to nothing, that 1-1
  // gives a single id, and that a non-numeric range such as a-b leaves an empty entry while the
  // following 6 survives.
  const struct {
    const char* text;
    const char* expanded;
  } rows[] = {{"1-3,7,10-11", "1,2,3,7,10,11"},
              {"5-3", ""},
              {"4", "4"},
              {"1-1", "1"},
              {"1-5,7,12-14", "1,2,3,4,5,7,12,13,14"},
              {" 1 - 2 , 3", "1,,2,3"},    // blanks separate entries; a lone "-" is no range
              {"\"8 - 9\",10", "8,9,10"},   // quoted entries may hold blanks
              {"1-2-3", ""},                // "2-3" is not a whole number
              {"a-b,6", ",6"},
              {"1-2000000000", ""},         // a typo must not build gigabytes
              {"", ""}};
  for (const auto& row : rows) EXPECT_EQ(ExpandIdRanges(row.text), QString(row.expanded)) << row.text;
}

TEST(TemplateList, ScansTemplateFolders) {
  QTemporaryDir tmp;
  const QString maps = tmp.path() + "/maps/";
  const QByteArray prefix = "zorvocustom.initUserMap(";
  // Each template is a JavaScript call wrapping a JSON object in
  // maps/<id>/zorvocustomusermap_<id>.js. The expectations below show that only folders with a
  // numeric name and a file with a parsable title count.
  WriteFile(maps + "0/zorvocustomusermap_0.js", prefix + "{\"id\":0,\"title\":\"Custom Image\",\"subtitle\":\"Own picture\"});");
  WriteFile(maps + "12/zorvocustomusermap_12.js", prefix + "{\"title\":\"Old\",\"deprecated\":true});");
  WriteFile(maps + "13/zorvocustomusermap_13.js", prefix + "{\"subtitle\":\"no title\"});");
  WriteFile(maps + "14/zorvocustomusermap_14.js", prefix + "{\"title\":");              // broken JSON
  WriteFile(maps + "15/other.js", "x");                                                   // no user map file
  WriteFile(maps + "abc/zorvocustomusermap_abc.js", prefix + "{\"title\":\"named\"});");  // not a number
  // Junk bytes come before a UTF-8 byte order mark and there is no wrapping call; the test still
  // expects this template to load.
  WriteFile(maps + "16/zorvocustomusermap_16.js", "XXXXXXXXXXXXXXXXXXXXXXXX\xEF\xBB\xBF{\"title\":\"BOM\"}");
  TktTemplateList list;
  // A stale entry with id 99 goes in first, and the count of 3 afterwards shows that Load discards
  // it.
  list.GetOrAdd(99);  // loading starts from a clear list
  list.Load(maps);
  // Of the seven folders, only 0, 12 and 16 qualify: 13 lacks a title, 14 is broken, 15 has no
  // user map file and abc is not a number.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(0).Id, 0);
  EXPECT_EQ(list.Item(0).Title, "Custom Image");
  EXPECT_EQ(list.Item(0).Subtitle, "Own picture");
  EXPECT_FALSE(list.Item(0).Deprecated);
  const TktTemplateItem* old = list.FindById(12);
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->Deprecated);
  EXPECT_EQ(list.IndexOfId(16), 2);
  EXPECT_EQ(list.FindById(13), nullptr);

  TktTemplateList none;
  // A missing folder gives an empty list rather than an error.
  none.Load(tmp.path() + "/no-maps/");
  EXPECT_EQ(none.Count(), 0);
}

TEST(CategoryLists, ReadAndTolerant) {
  QTemporaryDir tmp;
  const QString path = tmp.path() + "/category.js";
  // The file holds a BOM, a non-object entry, an entry without an id, a repeated id 1 and text
  // after the object. The count of 2 and Item(0) being "Plans again" show that bad entries are
  // skipped and that the later id 1 overwrites the first one in its original place.
  WriteFile(path, "\xEF\xBB\xBF{\"category\":[{\"id\":1,\"name\":\"Plans\",\"templates\":\"1-3,7\"},"
                  "\"not an object\",{\"name\":\"no id\"},{\"id\":2,\"name\":\"Maps\",\"templates\":\"0\"},"
                  "{\"id\":1,\"name\":\"Plans again\",\"templates\":\"4\"}]};trailing");
  TktTemplateCategoryList categories;
  categories.Load(path);
  ASSERT_EQ(categories.Count(), 2);
  EXPECT_EQ(categories.Item(0).Name, "Plans again");
  EXPECT_EQ(categories.Item(0).Templates, "4");
  EXPECT_EQ(categories.Item(1).Templates, "0");

  // A missing file and then invalid JSON both leave the two categories loaded before.
  categories.Load(tmp.path() + "/missing.js");
  EXPECT_EQ(categories.Count(), 2);
  WriteFile(tmp.path() + "/broken.js", "{\"category\":[{\"id\":5");
  categories.Load(tmp.path() + "/broken.js");
  EXPECT_EQ(categories.Count(), 2) << "invalid JSON leaves the list unchanged";

  WriteFile(tmp.path() + "/iconcategory.js",
            "{\"category\":[{\"id\":3,\"name\":\"Pins\",\"icons\":\"icon013.svg,icon014.svg\"}]}");
  TktIconCategoryList icons;
  icons.Load(tmp.path() + "/iconcategory.js");
  ASSERT_EQ(icons.Count(), 1);
  EXPECT_EQ(icons.Item(0).Icons, "icon013.svg,icon014.svg");

  // The blank before 42 is tolerated and "x" is dropped, which leaves three ids with 42 third.
  WriteFile(tmp.path() + "/installedmap.js", "{\"installedmap\":\"3,17, 42,x\"};");
  TktInstalledList installed;
  installed.Load(tmp.path() + "/installedmap.js");
  ASSERT_EQ(installed.Count(), 3);
  EXPECT_EQ(installed.Item(2).Id, 42);
}

// The installation's own catalogues must be sound: every category names installed templates
// and every icon of an icon category exists.
TEST(InstalledContent, CataloguesMatchTheShippedFiles) {
  // Reads the content folder shipped in the source tree, not a temporary copy.
  const QString install = QStringLiteral(PF_SOURCE_DIR) + "/data/content/";
  TktTemplateList templates;
  templates.Load(install + "maps/");
  ASSERT_NE(templates.FindById(0), nullptr);
  EXPECT_FALSE(templates.FindById(0)->Title.isEmpty());

  TktTemplateCategoryList categories;
  categories.Load(install + "category.js");
  ASSERT_GE(categories.Count(), 1);
  // Every comma-separated id of every category must resolve to a loaded template, and each missing
  // id is reported separately.
  for (int i = 0; i < categories.Count(); ++i)
    for (const QString& id : categories.Item(i).Templates.split(',', Qt::SkipEmptyParts))
      EXPECT_NE(templates.FindById(id.toInt()), nullptr) << id.toStdString();

  TktInstalledList installed;
  installed.Load(install + "installedmap.js");

  TktIconCategoryList icons;
  icons.Load(install + "iconcategory.js");
  ASSERT_GE(icons.Count(), 4);
  QStringList listed;
  for (int i = 0; i < icons.Count(); ++i)
    for (const QString& icon : icons.Item(i).Icons.split(',', Qt::SkipEmptyParts)) {
      EXPECT_TRUE(QFileInfo::exists(install + "mapicons/" + icon)) << icon.toStdString();
      listed.append(icon);
    }
  // This is the converse check: every shipped icon file must appear in some category, so an added
  // icon without a category fails.
  const QStringList shipped = QDir(install + "mapicons").entryList({"icon*.svg"}, QDir::Files);
  EXPECT_GE(shipped.size(), 60);
  EXPECT_TRUE(shipped.contains("icon017.svg"));
  for (const QString& icon : shipped) EXPECT_TRUE(listed.contains(icon)) << "uncategorised " << icon.toStdString();
}

// Every stock icon is a well-formed 32 x 32 SVG that needs nothing outside itself.
TEST(InstalledContent, StockIconsAreSelfContainedSvg) {
  const QString folder = QStringLiteral(PF_SOURCE_DIR) + "/data/content/mapicons/";
  const QStringList icons = QDir(folder).entryList({"*.svg"}, QDir::Files, QDir::Name);
  ASSERT_GE(icons.size(), 60);
  // Sorted by name, the file at index i must be named after i+1 in three digits, so index 16 must
  // be icon017.svg; a gap or an extra SVG shifts the names and fails.
  for (int i = 0; i < icons.size(); ++i)
    EXPECT_EQ(icons[i], QString("icon%1.svg").arg(i + 1, 3, 10, QChar('0'))) << "numbered without gaps";
  for (const QString& icon : icons) {
    const QByteArray bytes = ReadFileBytes(folder + icon);
    QXmlStreamReader xml(bytes);
    ASSERT_TRUE(xml.readNextStartElement()) << icon.toStdString();
    EXPECT_EQ(xml.name(), QLatin1String("svg")) << icon.toStdString();
    EXPECT_EQ(xml.attributes().value("viewBox"), QLatin1String("0 0 32 32")) << icon.toStdString();
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << icon.toStdString() << ": " << xml.errorString().toStdString();
    // This is a plain substring test, so "href" anywhere, even inside a comment, fails.
    EXPECT_FALSE(bytes.contains("href")) << "no outside references in " << icon.toStdString();
    EXPECT_FALSE(bytes.contains("<text")) << "no font-dependent text in " << icon.toStdString();
  }
}

// The custom-picture template's document reads without failing and starts sensibly.
TEST(InstalledContent, CustomTemplateDocumentIsSound) {
  QString error;
  // On failure, error carries the reason, which the assertion prints.
  const auto doc = ReadDataFile(QStringLiteral(PF_SOURCE_DIR) + "/data/content/maps/0/zorvocustomusermap_0.js", &error);
  ASSERT_TRUE(doc) << error.toStdString();
  EXPECT_EQ(doc->Map.Id, 0);
  EXPECT_FALSE(doc->Title.isEmpty());
  EXPECT_FALSE(doc->Subtitle.isEmpty());
  EXPECT_FALSE(doc->Deprecated);
  EXPECT_EQ(doc->Map.Zoom, 1);
  EXPECT_EQ(doc->Map.ZoomSetting.Init.Zoom, 1);
  EXPECT_EQ(doc->Map.ZoomSetting.MinZoomLevel, 1);
  EXPECT_EQ(doc->Map.ZoomSetting.MaxZoomLevel, 20);
  EXPECT_EQ(doc->Map.Markers.Count(), 0);
}

}  // namespace
