#pragma once

#include <QString>
#include <QStringList>

class TktIconCategoryList;

// The icon chooser's page: which icons a category lists, and the HTML page made from the
// "markerlist.txt" template.

// Rows of the category list before the catalogue's categories.
enum TktIconListRow { kIconsAll = 0, kIconsRecent = 1, kIconsCustom = 2, kIconsFirstCatalogue = 3 };

// The category list's texts: "( All Icons )", "( Recent )", "( Custom Icons )", then the
// catalogue's category names.
QStringList IconCategoryNames(const TktIconCategoryList& catalogue);

// The icon names of a row. All: every file of the icon folder (sorted by name); Recent: the
// recent names; Custom: the pictures of the icon folder (.jpg, .png, .svg in any letter case)
// that no catalogue category names, that is the user's own; a catalogue row: its list split at
// commas.
QStringList IconNamesForRow(int row, const TktIconCategoryList& catalogue, const QString& iconFolder,
                            const QStringList& recent);

// The page: the template with its placeholders filled. Each icon becomes one list entry whose id
// is the icon name (escaped for HTML) and whose picture is the icon file's address.
QString BuildMarkerListPage(const QString& pageTemplate, int pageWidth, const QStringList& names,
                            const QString& iconFolder);

// Reads the template, writes the page (UTF-8 with a byte-order mark). False, leaving the page
// as it was, when the template cannot be read or the page cannot be written.
bool WriteMarkerListPage(const QString& templatePath, const QString& pagePath, int pageWidth,
                         const QStringList& names, const QString& iconFolder);
