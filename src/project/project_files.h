#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "project/zip_archive.h"

// File-level rules of a project's working folder and project file that need no document.

// The five layout pages, filled into the working folder whenever a project is created, opened
// or saved under a new id.
const QStringList& LayoutPageNames();

// The name a project is saved under: the given path with its extension replaced by ".pf5"
// ("map.zip" and "map" both give "map.pf5").
QString ProjectFileTarget(const QString& path);

// The project id named by the first data file of the folder (sorted by name): a plain file
// "zorvocustomusermap_N.js" whose N is a whole decimal number above 0. 0 when there is none.
qint64 FindDataFileId(const QString& folder);

// Replaces `target` by a copy of `source` without ever leaving a broken or missing target: the
// copy is written next to the target and renamed over it only when complete. On failure the
// previous target is untouched.
bool ReplaceFileFrom(const QString& source, const QString& target, QString* error = nullptr);

// What a document names in its working folder; the packing rule keeps only these icons and media.
struct TktProjectReferences {
  bool hasMarker = false;          // the icon folder is kept (possibly empty) when true
  QStringList iconPaths;           // markers' icon paths, then icon legend keys' image paths
  QStringList infoboxHtmls;        // infoboxes of markers, paths, curves, polygons, rects, circles
  QString shareImagePath;          // the share picture, relative, or empty
  // For publishing: the files the page loads by name.
  qint64 projectId = 0;            // names the data file
  qint64 mapId = 0;                // names the map template's scripts
  QString picture;                 // the background picture, relative, or empty
  QString tiles;                   // the picture's tile levels, relative, or empty when untiled
  QString tilesFormat;             // the tiles' file name extension
};

// The archive entries of a working folder under the packing rule: everything but the page's
// editing script (the installation supplies it when the project is opened), except that the
// icon folder holds only referenced icons and the media folder only media that an infobox
// refers to (without regard to case) and the share picture. References that climb out of the
// folder are ignored.
std::vector<TktArchiveEntry> ProjectArchiveEntries(const QString& workingFolder,
                                                   const TktProjectReferences& references);

// Moves the contents of `source` into `destination` (both existing folders), replacing what is
// there; falls back to copying when a move is not possible. False when an entry could not be
// placed.
bool MoveFolderContents(const QString& source, const QString& destination);
