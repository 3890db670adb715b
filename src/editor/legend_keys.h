#pragma once

#include <QString>

#include "model/legends.h"

struct TktMap;

// What the legend panel does to a legend's keys, without widgets. The keys of a legend are
// numbered 1, 2, 3 ... in display order, and every operation here keeps them so.
namespace LegendKeys {

// The overlays a key generation pass reads.
enum class TktKeySource { Markers, LineColors, FillColors };

// A new legend as "Add Legends" makes it: the name "Legend " + id and one text key.
void InitNewLegend(TktMapLegendItem& legend);
// Appends a key with the largest id + 1, the text "Item " + id, an icon key with the default
// picture. Returns the new id.
int AddKey(TktMapLegendItem& legend);
// Removes the key with this id and lowers every larger id by one, so that no gap is left.
// Returns the position the key had, -1 when there is none.
int DeleteKey(TktMapLegendItem& legend, int id);
// Exchanges the contents of the keys at two positions; each id stays at its position.
bool ExchangeKeys(TktMapLegendItem& legend, int first, int second);
// Appends one key per distinct symbol that the map's overlays of `source` use, numbered on
// from the largest key id, with the text of the first overlay's own name or its category's
// ("Item " + id without either). A symbol the legend already has a key of is skipped
// (counted in `skipped`). Returns how many were added.
int GenerateKeys(TktMapLegendItem& legend, const TktMap& map, TktKeySource source, int* skipped = nullptr);
// What the user is told after a pass that added or skipped keys.
QString GeneratedMessage(int added, int skipped);

}  // namespace LegendKeys
