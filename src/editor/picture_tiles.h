#pragma once

#include <QString>

#include <functional>

#include "model/user_map.h"

class QWidget;

// Cuts the picture of a map into tiles in the background when the map wants them (a big picture,
// or tiles asked for before), with a small progress window whose Cancel stops the work; the map
// stays usable meanwhile and its page shows the picture whole until the tiles are there. On
// success `done` is called on the window's thread with the tiles and whether they were made just
// now. A run still going for an earlier map is cancelled first. Nothing happens for other maps.
void StartPictureTiles(QWidget* window, const QString& workingFolder, const TktMap& map,
                       std::function<void(const TktMapTiles& tiles, bool madeNow)> done);

// Stops a run that is still going (the project is closed or replaced).
void CancelPictureTiles(QWidget* window);
