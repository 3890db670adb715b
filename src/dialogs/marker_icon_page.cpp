/*
 * Decides which icon file names each category row of the icon chooser lists, and renders them into
 * the chooser's HTML page. The row texts from IconCategoryNames share their order with
 * TktIconListRow, so a row index selects both a text and a name list. BuildMarkerListPage fills
 * the template's placeholders with one list entry per name, and WriteMarkerListPage reads the
 * template and saves the finished page.
 */
#include "dialogs/marker_icon_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

#include "project/catalogues.h"

QStringList IconCategoryNames(const TktIconCategoryList& catalogue) {
  // These three fixed rows come first, so row 3 is catalogue item 0.
  QStringList names{QStringLiteral("( All Icons )"), QStringLiteral("( Recent )"), QStringLiteral("( Custom Icons )")};
  for (int i = 0; i < catalogue.Count(); ++i) names << catalogue.Item(i).Name;
  return names;
}

QStringList IconNamesForRow(int row, const TktIconCategoryList& catalogue, const QString& iconFolder,
                            const QStringList& recent) {
  if (row == kIconsRecent) return recent;
  if (row >= kIconsFirstCatalogue) {
    // A row past the last category gives no names; empty names from doubled or trailing commas are
    // dropped.
    if (row - kIconsFirstCatalogue >= catalogue.Count()) return {};
    QStringList names = SplitCommaText(catalogue.Item(row - kIconsFirstCatalogue).Icons);
    names.removeAll(QString());
    return names;
  }
  const QStringList files = QDir(iconFolder).entryList(QDir::Files, QDir::Name);
  if (row == kIconsAll) return files;
  // Catalogue names are lowercased so the custom-icon test ignores letter case.
  QSet<QString> stock;
  for (int i = 0; i < catalogue.Count(); ++i)
    for (const QString& name : SplitCommaText(catalogue.Item(i).Icons)) stock.insert(name.toLower());
  QStringList custom;
  for (const QString& file : files) {
    const QString ext = QFileInfo(file).suffix().toUpper();
    if ((ext == QLatin1String("JPG") || ext == QLatin1String("PNG") || ext == QLatin1String("SVG")) &&
        !stock.contains(file.toLower()))
      custom << file;
  }
  return custom;
}

QString BuildMarkerListPage(const QString& pageTemplate, int pageWidth, const QStringList& names,
                            const QString& iconFolder) {
  QString list;
  for (const QString& name : names) {
    // The file path is folder + name with no separator added, turned into a percent-encoded file
    // URL and then HTML-escaped for the attribute.
    const QString src = QUrl::fromLocalFile(iconFolder + name).toString(QUrl::FullyEncoded);
    list += QStringLiteral("<li id=\"%1\" onclick=\"testAction(this.id);\"><div><img src=\"%2\"/></div></li>\r\n")
                .arg(name.toHtmlEscaped(), src.toHtmlEscaped());
  }
  QString page = pageTemplate;
  // The page width is reduced by 10, e.g. 800 gives "790".
  page.replace(QStringLiteral("%_PAGE_WIDTH_%"), QString::number(pageWidth - 10));
  page.replace(QStringLiteral("%_ICON_WIDTH_%"), QStringLiteral("32"));
  page.replace(QStringLiteral("%_ICON_HEIGHT_%"), QStringLiteral("32"));
  page.replace(QStringLiteral("%_ICON_LIST_%"), list);
  return page;
}

bool WriteMarkerListPage(const QString& templatePath, const QString& pagePath, int pageWidth,
                         const QStringList& names, const QString& iconFolder) {
  QFile in(templatePath);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QString page = BuildMarkerListPage(QString::fromUtf8(in.readAll()), pageWidth, names, iconFolder);
  QSaveFile out(pagePath);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // These three bytes are the UTF-8 byte-order mark; QSaveFile replaces the page only on commit,
  // so a failure leaves the old page.
  out.write("\xEF\xBB\xBF");
  out.write(page.toUtf8());
  return out.commit();
}
