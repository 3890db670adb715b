/*
 * Adds the File menu commands that import overlays from a spreadsheet or GeoJSON file and export
 * every overlay to one. The menu refreshes whether both commands are enabled each time it opens,
 * and each command checks again for an open project when it runs. An import opens the file,
 * rejects it if it is too large, parses it into a table, lets the user map its columns in the
 * import dialog, and applies the plan as a single edit of the document. An export hands the whole
 * map to the model's writer. Failures are shown in a prompt, and successes in the status bar for
 * ten seconds.
 */
#include "editor/overlay_data_commands.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QStatusBar>

#include "dialogs/frm_import_overlays.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "model/overlay_export.h"
#include "shell/folders.h"
#include "shell/localization.h"

namespace {

// Looks up the localized text under "OverlayImportTexts." plus the key, and passes the English
// wording along as the second argument of Value.
QString Text(const char* key, const char* english) {
  return Localization().Value(QStringLiteral("OverlayImportTexts.") + QLatin1String(key), QString::fromUtf8(english));
}

// Larger files are not tables someone keeps by hand; reading them whole would only cost memory.
constexpr qint64 kMaxImportFile = 512ll * 1024 * 1024;

}  // namespace

void AddOverlayDataCommands(TfrmMain& window, QMenu& file) {
  // Both actions are parented to the window, so they are deleted with it and not with the menu.
  auto* import = new QAction(QStringLiteral("Import Overlays..."), &window);
  import->setObjectName(QStringLiteral("acFileImportOverlays"));
  import->setToolTip(QStringLiteral("Add markers and shapes from a spreadsheet (CSV) or GeoJSON file"));
  auto* exportData = new QAction(QStringLiteral("Export Overlays..."), &window);
  exportData->setObjectName(QStringLiteral("acFileExportOverlays"));
  exportData->setToolTip(QStringLiteral("Write every overlay to a spreadsheet (CSV) or GeoJSON file"));
  file.addAction(import);
  file.addAction(exportData);
  // The lambda keeps the action pointers and a reference to the window, so it must not outlive the
  // window; each connection below uses the window as its context object for that reason.
  auto refresh = [&window, import, exportData] {
    const bool open = window.Project() != nullptr;
    import->setEnabled(open);
    exportData->setEnabled(open);
  };
  // Sets the state once now, because aboutToShow only fires when the menu is opened.
  refresh();
  QObject::connect(&file, &QMenu::aboutToShow, &window, refresh);
  QObject::connect(import, &QAction::triggered, &window, [&window] {
    // The enabled state is only refreshed when the menu opens, so a command that fires with no
    // project open does nothing.
    if (!window.Project()) return;
    const QString path = QFileDialog::getOpenFileName(
        &window, Text("OpenTitle", "Import Overlays"), QString(),
        Text("OpenFilter", "Spreadsheets and GeoJSON (*.csv *.tsv *.txt *.geojson *.json);;All files (*)"));
    // An empty path means the user cancelled the file dialog.
    if (!path.isEmpty()) ImportOverlaysFromFile(window, path);
  });
  QObject::connect(exportData, &QAction::triggered, &window, [&window] {
    if (!window.Project()) return;
    const QString path = QFileDialog::getSaveFileName(&window, Text("SaveTitle", "Export Overlays"), QString(),
                                                      Text("SaveFilter", "CSV (*.csv);;GeoJSON (*.geojson)"));
    if (!path.isEmpty()) ExportOverlaysToFile(window, path);
  });
}

// Every exit before the dialog tells the user why through Prompts().Inform and then returns false.
// After the dialog, a cancelled dialog, an unready plan or a plan with no rows returns false
// without any message.
bool ImportOverlaysFromFile(TfrmMain& window, const QString& path) {
  TktProject* project = window.Project();
  if (!project) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    window.Prompts().Inform(&window, Text("CannotRead", "%1 cannot be read (%2).").arg(path, file.errorString()));
    return false;
  }
  // The limit is checked only after the open has succeeded. The MB figure is the shift by 20:
  // 536870912 >> 20 gives 512.
  if (file.size() > kMaxImportFile) {
    window.Prompts().Inform(&window, Text("TooLarge", "%1 is larger than %2 MB.").arg(path).arg(kMaxImportFile >> 20));
    return false;
  }
  // The whole file is read into memory at once, which the size check above bounds.
  TktImportTable table = ReadImportTable(file.readAll());
  if (table.fatal) {
    // A fatal table lists every error it found, one per line, in the message.
    window.Prompts().Inform(&window, Text("NotATable", "%1 cannot be imported: %2").arg(path, table.errors.join(QLatin1Char('\n'))));
    return false;
  }
  // The table is moved into the dialog and is not used again here.
  TfrmImportOverlays dialog(path, std::move(table), Doc::Map(*project), FolderIconLookup(Folders().PreviewFolder), &window);
  if (window.Prompts().Exec(dialog) != QDialog::Accepted) return false;
  const TktImportPlan& plan = dialog.Plan();
  const TktImportMapping& mapping = dialog.Mapping();
  // Both conditions must hold, so a mapping the plan cannot use, or a table with no usable rows,
  // imports nothing.
  if (!plan.Ready(mapping) || plan.rows.empty()) return false;
  TktImportOutcome outcome;
  // One change of the whole document: one undo step, and the page is loaded again once.
  const bool done = window.Edits().Apply(
      Text("UndoLabel", "Import Overlays"),
      [&](TktUserMap& map) {
        // The outcome is captured by reference so its counts can be reported after Apply returns.
        outcome = ApplyImport(plan, mapping, map);
        // The lambda reports a change only when at least one overlay was added or updated.
        return outcome.added + outcome.updated > 0;
      },
      TktPageUpdate::Reload());
  // When done is false, the lists and command states are not refreshed.
  if (!done) return false;
  // One import can add or change many entries, so every side bar list is refilled rather than
  // single entries.
  window.RefillAllLists();
  window.RefreshCommandStates();
  window.statusBar()->showMessage(Text("Imported", "%1 overlays added, %2 updated, %3 rows skipped")
                                      .arg(outcome.added)
                                      .arg(outcome.updated)
                                      .arg(plan.badRows),
                                  10000);
  return true;
}

// Writes the project's whole map. The writer fills the error text, which is shown together with
// the path.
bool ExportOverlaysToFile(TfrmMain& window, const QString& path) {
  TktProject* project = window.Project();
  if (!project) return false;
  QString error;
  if (!ExportOverlaysFile(Doc::Map(*project), path, &error)) {
    window.Prompts().Inform(&window, Text("CannotWrite", "%1 cannot be written (%2).").arg(path, error));
    return false;
  }
  window.statusBar()->showMessage(Text("Exported", "Overlays written to %1").arg(path), 10000);
  return true;
}
