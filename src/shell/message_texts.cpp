/*
 * Holds the English text of every message with its key, and translates a shown text by matching it
 * against those English texts. Patterns is built once from the table and turns each text into an
 * anchored regular expression, with a capture wherever the text has a "%n". TranslateWhole tries
 * the patterns in table order, looks up "MessageTexts.<key>" in the shared Localization engine and
 * puts the captured values into the translation by placeholder. TranslatedMessage tries the whole
 * text first and then each of its lines.
 */
#include "shell/message_texts.h"

#include <QRegularExpression>
#include <QStringList>

#include "shell/localization.h"

const std::vector<TktMessageText>& MessageTexts() {
  // Order matters: the first entry whose English matches a text decides its key. So of two entries
  // with the same English text ("ExportedJpeg" and "Exported"), the earlier one is the one looked
  // up.
  static const std::vector<TktMessageText> texts = {
      // Projects
      {"ProjectDoesNotExist", "Project does not exist!"},
      {"ProjectNotValid", "This is not a valid project file or corrupted!"},
      {"ProjectMissingDataFile", "Project is invalid or missing datafile!"},
      // A data file that is not one complete document (model/data_file.cpp words them)
      {"MapDataEndsEarly", "The map data is damaged: the text ends inside the document, at byte %1."},
      {"MapDataNotJson", "The map data is damaged: the text is not valid JSON, at byte %1."},
      {"MapDataNotObject", "The map data is damaged: the document is not an object, at byte %1."},
      {"MapDataNotClosed", "The map data is damaged: the script call is not closed, at byte %1."},
      {"MapDataTextAfter", "The map data is damaged: unexpected text after the document, at byte %1."},
      {"UnableToSaveProject", "Unable to save project!"},
      {"UpdateSucceeded", "Updated successfully!"},
      {"UpdateFailed", "Update Failed!"},
      {"AskSaveProject", "Do you want to save current project?"},
      {"UnableToLoadPicture", "Unable to load the picture!"},
      {"UnableToSaveSettings", "Unable to save the settings to\n%1"},
      {"SettingsElsewhere", "The installation folder cannot be written, so your settings are kept in\n%1"},
      {"UnableToLoadLanguage", "Unable to load the language file!"},
      // Editing
      {"ZoomConflictMax", "This conflict with the predefined zoom setting, please select a zoom level equal or "
                          "greater than predefined zoom."},
      {"ZoomConflictMin", "This conflict with the predefined zoom setting, please select a zoom level equal or "
                          "smaller than predefined zoom."},
      {"HtmlEditorResets", "Infobox contents will be reset if you switch to HTML Code Editor, continue anyway?"},
      {"DeleteSeveral", "Are you sure you want to delete the %1 selected items?"},
      {"DeleteMarker", "Are you sure you want to delete this marker?"},
      {"DeleteMapLabel", "Are you sure you want to delete this label?"},
      {"DeleteMapPath", "Are you sure you want to delete this path?"},
      {"DeleteMapPoly", "Are you sure you want to delete this polygon?"},
      {"DeleteMapRect", "Are you sure you want to delete this rectangle?"},
      {"DeleteMapCurve", "Are you sure you want to delete this curve?"},
      {"DeleteMapLegend", "Are you sure you want to delete this legend?"},
      {"DeleteMapCircle", "Are you sure you want to delete this circle?"},
      {"DeleteAllMarker", "Are you sure you want to delete all marker(s)?"},
      {"DeleteAllMapLabel", "Are you sure you want to delete all label(s)?"},
      {"DeleteAllMapPath", "Are you sure you want to delete all path(s)?"},
      {"DeleteAllMapPoly", "Are you sure you want to delete all polygon(s)?"},
      {"DeleteAllMapRect", "Are you sure you want to delete all rectangle(s)?"},
      {"DeleteAllMapCurve", "Are you sure you want to delete all curve(s)?"},
      {"DeleteAllMapLegend", "Are you sure you want to delete all legend(s)?"},
      {"DeleteAllMapCircle", "Are you sure you want to delete all circle(s)?"},
      {"InvalidWidth", "Invalid width: enter a whole number of pixels from %1 to %2."},
      {"InvalidHeight", "Invalid height: enter a whole number of pixels from %1 to %2."},
      {"InvalidOpacity", "'%1' is not a valid opacity: enter a whole number from 0 to 100."},
      {"IconsAdded", "%1 icon(s) added to [Custom Icons] category!"},
      {"MediaNotCopied", "Unable to copy the picture into the media folder."},
      {"MediaNotResized", "Unable to resize the picture to %1 x %2 pixels."},
      {"MediaNoMemory", "Not enough memory to resize the picture."},
      {"MediaNotWritten", "Unable to write the resized picture."},
      {"MediaNotWrittenToFolder", "Unable to write the resized picture into the media folder."},
      // Shapefiles
      {"ShapefileMissing", "Please specific the Shapefile!"},
      {"ShapefileWidthInvalid", "The width parameter is invalid!"},
      {"ShapefileHeightInvalid", "The height parameter is invalid!"},
      // Publishing, export, sharing
      {"UnableToPublish", "Unable to publish map!"},
      {"FilesNotWritten", "These files could not be written:"},
      {"MoreFiles", "... and %1 more"},
      {"ChooseFolder", "Please choose a folder to publish"},
      {"CheckNothingFound", "Nothing found: every overlay has a name, every picture a text, targets and texts are "
                            "large and clear enough, links are web, mail or telephone links."},
      {"CheckFindings", "%1 things visitors may stumble over (the map is published all the same):"},
      {"PublishIntoForeignFolder", "The folder %1 holds files that were not written by an earlier publication.\n"
                                   "Publish into it anyway? Files with the names of the map's files are replaced; "
                                   "all other files stay."},
      {"UnableToWriteExportPage", "Unable to write the export page (%1)."},
      {"UnableToWriteFile", "Unable to write %1 (%2)."},
      {"ExportedJpeg", "Interactive Image exported to %1."},
      {"Exported", "Interactive Image exported to %1."},
      {"Copied", "Interactive Image copied to clipboard"},
      {"OutOfMemory", "We cannot export this interactive image because of insufficient free memory (RAM), \r\n"
                      "please free up some memory or shrink the interactive image publish size."},
      {"NoInternet", "This feature requires internet connection, please connect to internet"},
      {"NoServer", "We encountered some issues in connecting to our server,\r\nthis may due to firewall blocking or "
                   "server unavailable, please try again later."},
      {"ShareIncomplete", "The share is incomplete: %1 of %2 files were not stored."},
      {"ShareTryAgain", "Do you want to try again?"},
      // FTP upload (the client's own failures; the server's replies stay as it sent them)
      {"FtpListingTooLarge", "The folder listing of the server is larger than %1 MB and was not read."},
      {"FtpIncompleteUpload", "%1 did not arrive whole: the server has %2 of its %3 bytes."},
      // Legends
      {"LegendKeysAdded", "%1 key(s) added to the legend."},
      {"LegendKeysAddedSkipped", "%1 key(s) added to the legend, %2 skipped: the legend already has them."},
      // Commands that say what they did in the status bar
      {"MapUpdated", "The map of the project was updated from the installed template."},
      {"MapNotUpdated", "The map of the project could not be updated from the installed template."},
      {"MapViewMoved", "The map view was moved to latitude %1, longitude %2."},
  };
  return texts;
}

namespace {

// The compiled form of one message text.
struct Pattern {
  QString key;
  QRegularExpression english;  // the text, "%n" as a capture
  // "Unable to write %1 (%2)." gives the order "%1", "%2"; capture i + 1 belongs to order[i].
  QStringList order;           // the "%n" of each capture, in the text's order
};

const std::vector<Pattern>& Patterns() {
  // An immediately called lambda builds the whole list on the first translation and lets the
  // vector be const.
  static const std::vector<Pattern> patterns = [] {
    std::vector<Pattern> out;
    // Only one digit follows the %, so placeholders run from %0 to %9.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    for (const TktMessageText& t : MessageTexts()) {
      const QString english = QString::fromUtf8(t.english);
      Pattern p{QString::fromLatin1(t.key), {}, {}};
      QString re = QStringLiteral("^");
      qsizetype at = 0;
      for (auto m = placeholder.globalMatch(english); m.hasNext();) {
        const QRegularExpressionMatch hit = m.next();
        // Literal text between placeholders is escaped, so "(", "." or "?" in the English match
        // only themselves. Each placeholder becomes a greedy capture that may be empty: "Unable to
        // write a (b) (c)." against "Unable to write %1 (%2)." captures "a (b)" and "c", because
        // the first capture takes as much as it can.
        re += QRegularExpression::escape(english.mid(at, hit.capturedStart() - at)) + QStringLiteral("(.*)");
        p.order << hit.captured(0);
        at = hit.capturedEnd();
      }
      re += QRegularExpression::escape(english.mid(at)) + QStringLiteral("$");
      p.english.setPattern(re);
      // Lets a captured value span line breaks, so a value holding a path list or several lines
      // still matches.
      p.english.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
      out.push_back(std::move(p));
    }
    return out;
  }();
  return patterns;
}

// The translation of one known text, or a null string.
QString TranslateWhole(const QString& text) {
  // Every pattern is tried in turn, and the first match returns; later patterns are never
  // consulted for that text.
  const TdsLocalization& engine = Localization();
  for (const Pattern& p : Patterns()) {
    const QRegularExpressionMatch m = p.english.match(text);
    if (!m.hasMatch()) continue;
    const QString key = QStringLiteral("MessageTexts.") + p.key;
    // A known text with no translation in the current language comes back as itself, not as null,
    // so TranslatedMessage does not go on to split it into lines.
    if (!engine.Contains(key)) return text;
    QString translated = engine.Value(key);
    // Values go in by their placeholder, whatever order the translation puts them in; values
    // are never read as placeholders themselves.
    QString out;
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    qsizetype at = 0;
    // Example: English "Unable to write %1 (%2)." matched by "Unable to write a.txt (denied)."
    // with the translation "%2: %1" gives "denied: a.txt". The output is built from the
    // translation piece by piece, so a "%1" inside a captured value is copied as it is and never
    // replaced again.
    for (auto h = placeholder.globalMatch(translated); h.hasNext();) {
      const QRegularExpressionMatch hit = h.next();
      out += translated.mid(at, hit.capturedStart() - at);
      const qsizetype index = p.order.indexOf(hit.captured(0));
      // A placeholder that the English text does not have stays in the output as written.
      out += index >= 0 ? m.captured(int(index) + 1) : hit.captured(0);
      at = hit.capturedEnd();
    }
    return out + translated.mid(at);
  }
  // A null string, unlike an empty one, tells the caller that no pattern matched.
  return {};
}

}  // namespace

QString TranslatedMessage(const QString& text) {
  // The whole text is tried first, so a message known as several lines gets its translation with
  // the line breaks the translation has.
  const QString whole = TranslateWhole(text);
  if (!whole.isNull()) return whole;
  QStringList lines = text.split(QLatin1Char('\n'));
  // A single line that is not a known message comes back unchanged.
  if (lines.size() == 1) return text;
  for (QString& line : lines) {
    // After the split at "\n", lines of a "\r\n" text end in "\r". It is removed for matching and
    // put back afterwards, so the line endings stay as they were.
    const bool cr = line.endsWith(QLatin1Char('\r'));
    const QString translated = TranslateWhole(cr ? line.chopped(1) : line);
    // Unknown lines stay as they were, so known message lines inside other text are still
    // translated.
    if (!translated.isNull()) line = translated + (cr ? QStringLiteral("\r") : QString());
  }
  return lines.join(QLatin1Char('\n'));
}
