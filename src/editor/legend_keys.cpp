/*
 * Edits a legend's keys: sets up a new legend with one text key, adds, deletes and exchanges keys,
 * and generates keys from the map's overlays. Generation collects distinct symbols in overlay
 * order, either a marker's icon path or a "colour,opacity" text for lines and areas. It skips
 * symbols the legend already shows and appends one key for each of the rest, with text from
 * KeyText. Deleting and exchanging keep the key ids tied to their positions.
 */
#include "editor/legend_keys.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "editor/overlay_kinds.h"

#include "model/user_map.h"
#include "model/values.h"
#include "shell/caption_texts.h"
#include "shell/text_helpers.h"

namespace LegendKeys {

namespace {

// "#RRGGBB,0.5": one symbol of a line or an area, as the pass tells them apart.
QString ColorPair(TColor color, double opacity) { return ColorToText(color) + QLatin1Char(',') + RealText(opacity); }

void SplitPair(const QString& pair, TColor& color, double& opacity) {
  const qsizetype comma = pair.indexOf(QLatin1Char(','));
  color = TextToColor(pair.left(comma));
  bool ok = false;
  opacity = pair.mid(comma + 1).toDouble(&ok);
  if (!ok) opacity = 1;
}

// One symbol the pass found, with the text its key gets.
struct TktFound {
  QString symbol;
  QString text;
};

// The key's text: the user's own name of the first overlay with the symbol; its category's name
// when the overlay only has the name the editor gave it ("Marker 3"); empty when neither.
template <class Item>
QString KeyText(const Item& item, const TktMap& map, TktKind kind) {
  const QString prefix = QLatin1String(KindInfo(kind).namePrefix);
  const QString name = QString(item.Name).trimmed();
  bool number = false;
  // A name counts as the editor's own when it is empty, or when it is the prefix followed by an
  // integer: "<prefix>3" qualifies and "<prefix>A" does not.
  const bool given = name.isEmpty() || (name.startsWith(prefix) && (name.mid(prefix.size()).toInt(&number), number));
  if (!given) return name;
  // The category's name is used only when it is non-empty after trimming; otherwise the given
  // name, possibly empty, is returned.
  if (item.CategoryId != 0)
    if (const auto* category = map.CategoryLegend.CategoryItems.FindById(item.CategoryId))
      if (!QString(category->Name).trimmed().isEmpty()) return QString(category->Name).trimmed();
  return name;
}

// The first overlay with a symbol sets its text, and later ones with the same symbol add nothing.
// Because found is shared between calls, a curve with the same pair as a path adds no second
// entry.
template <class List, class Read>
void CollectPairs(const List& list, const TktMap& map, TktKind kind, QList<TktFound>& found, Read read) {
  for (int i = 0; i < list.Count(); ++i) {
    const QString pair = read(list.Item(i));
    const bool known = std::any_of(found.begin(), found.end(), [&](const TktFound& f) { return f.symbol == pair; });
    if (!known) found.append({pair, KeyText(list.Item(i), map, kind)});
  }
}

}  // namespace

// Clears all keys and leaves a single text key with id 1.
void InitNewLegend(TktMapLegendItem& legend) {
  legend.Name = QStringLiteral("Legend ") + QString::number(legend.Id);
  legend.Items.Clear();
  TktMapLegendKeyItem& key = legend.Items.GetOrAdd(1);
  key.Type = kKeyText;
  // A default the user reads on the map: in the language he works in.
  key.Text = CaptionText("NewLegendTitle");
}

// Appends an icon key under the next id with placeholder text and returns that id.
int AddKey(TktMapLegendItem& legend) {
  const int id = legend.Items.NextId();
  TktMapLegendKeyItem& key = legend.Items.GetOrAdd(id);
  key.Text = QStringLiteral("Item ") + QString::number(id);
  key.Type = kKeyIcon;
  return id;
}

// Returns the position removed, or -1 for an unknown id; ids above the deleted one move down by
// one, so ids 1, 2, 3, 4 with 2 deleted become 1, 2, 3.
int DeleteKey(TktMapLegendItem& legend, int id) {
  const int position = legend.Items.IndexOfId(id);
  if (position < 0) return -1;
  legend.Items.Delete(position);
  for (int i = 0; i < legend.Items.Count(); ++i) {
    TktMapLegendKeyItem& key = legend.Items.Item(i);
    if (key.Id > id) --key.Id;
  }
  return position;
}

// The whole records are swapped and then their ids are swapped back, so each position keeps its id
// and only the content moves; indices out of range or equal give false.
bool ExchangeKeys(TktMapLegendItem& legend, int first, int second) {
  const int count = legend.Items.Count();
  if (first < 0 || second < 0 || first >= count || second >= count || first == second) return false;
  TktMapLegendKeyItem& a = legend.Items.Item(first);
  TktMapLegendKeyItem& b = legend.Items.Item(second);
  std::swap(a, b);
  std::swap(a.Id, b.Id);
  return true;
}

// Returns the number of keys added; skipped, when given, counts the symbols found that the legend
// already had.
int GenerateKeys(TktMapLegendItem& legend, const TktMap& map, TktKeySource source, int* skipped) {
  int added = 0;
  if (skipped) *skipped = 0;
  // What the legend already shows, in the form the pass compares.
  QSet<QString> present;
  for (int i = 0; i < legend.Items.Count(); ++i) {
    const TktMapLegendKeyItem& key = legend.Items.Item(i);
    // Icon paths are compared in lower case, while colour pairs are compared as exact text, so
    // they must be built by the same ColorPair formatting.
    if (source == TktKeySource::Markers && key.Type == kKeyIcon) present.insert(QString(key.Image).toLower());
    if (source == TktKeySource::LineColors && key.Type == kKeyLine) present.insert(ColorPair(key.Stroke, key.Opacity));
    if (source == TktKeySource::FillColors && key.Type == kKeyBox) present.insert(ColorPair(key.Fill, key.Opacity));
  }
  if (source == TktKeySource::Markers) {
    // Icon paths compared without regard to case; the first spelling met is the one kept.
    QSet<QString> seen;
    QList<TktFound> icons;
    for (int i = 0; i < map.Markers.Count(); ++i) {
      const TktMarkerItem& marker = map.Markers.Item(i);
      const QString& path = marker.Icon.Path;
      // Duplicate icon paths are dropped without regard to case, before the check against the
      // legend.
      if (seen.contains(path.toLower())) continue;
      seen.insert(path.toLower());
      icons.append({path, KeyText(marker, map, TktKind::Marker)});
    }
    for (const TktFound& icon : icons) {
      if (present.contains(icon.symbol.toLower())) {
        if (skipped) ++*skipped;
        continue;
      }
      const int next = legend.Items.NextId();
      TktMapLegendKeyItem& key = legend.Items.GetOrAdd(next);
      key.Type = kKeyIcon;
      key.Image = icon.symbol;
      // An empty key text becomes "Item n", with n the key's new id.
      key.Text = icon.text.isEmpty() ? QStringLiteral("Item ") + QString::number(next) : icon.text;
      ++added;
    }
    return added;
  }
  QList<TktFound> pairs;
  if (source == TktKeySource::LineColors) {
    auto stroke = [](const auto& item) { return ColorPair(item.Style.Stroke, item.Style.StrokeOpacity); };
    CollectPairs(map.MapPaths, map, TktKind::MapPath, pairs, stroke);
    CollectPairs(map.MapCurves, map, TktKind::MapCurve, pairs, stroke);
  } else {
    auto fill = [](const auto& item) { return ColorPair(item.Fill, item.FillOpacity); };
    CollectPairs(map.MapPolys, map, TktKind::MapPoly, pairs, fill);
    CollectPairs(map.MapRects, map, TktKind::MapRect, pairs, fill);
    CollectPairs(map.MapCircles, map, TktKind::MapCircle, pairs, fill);
  }
  for (const TktFound& found : pairs) {
    if (present.contains(found.symbol)) {
      if (skipped) ++*skipped;
      continue;
    }
    const QString& pair = found.symbol;
    const int next = legend.Items.NextId();
    TktMapLegendKeyItem& key = legend.Items.GetOrAdd(next);
    TColor color = 0;
    double opacity = 1;
    // The pair text is parsed back into the colour and the opacity the key stores.
    SplitPair(pair, color, opacity);
    if (source == TktKeySource::LineColors) {
      key.Type = kKeyLine;
      key.Stroke = color;
    } else {
      key.Type = kKeyBox;
      key.Fill = color;
    }
    key.Opacity = opacity;
    key.Text = found.text.isEmpty() ? QStringLiteral("Item ") + QString::number(next) : found.text;
    ++added;
  }
  return added;
}

// The skip count is mentioned only when it is non-zero.
QString GeneratedMessage(int added, int skipped) {
  if (skipped == 0) return QStringLiteral("%1 key(s) added to the legend.").arg(added);
  return QStringLiteral("%1 key(s) added to the legend, %2 skipped: the legend already has them.").arg(added).arg(skipped);
}

}  // namespace LegendKeys
