#pragma once

#include <QString>

class QMenu;
class TfrmMain;

// File › Import Overlays... and File › Export Overlays...: overlays from a spreadsheet (CSV) or
// GeoJSON file into the open project, and every overlay out to one.

// Adds both commands to the File menu; they are enabled while a project is open.
void AddOverlayDataCommands(TfrmMain& window, QMenu& file);

// Reads `path`, lets the user map its columns in the import dialog (run through the window's
// prompts) and adds the overlays as one undo step. False when nothing was imported (the file
// could not be read, the dialog was cancelled, no project is open).
bool ImportOverlaysFromFile(TfrmMain& window, const QString& path);
// Writes every overlay of the open project to `path` (CSV, or GeoJSON for ".geojson"/".json").
bool ExportOverlaysToFile(TfrmMain& window, const QString& path);
