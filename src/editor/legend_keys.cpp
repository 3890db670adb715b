#include "editor/legend_keys.h"

#include <QSet>
#include <QStringList>
#include <utility>

#include "model/user_map.h"
#include "model/values.h"
#include "shell/text_helpers.h"

namespace LegendKeys {

namespace {

int LargestKeyId(const TktMapLegendItem& legend) { return legend.Items.NextId() - 1; }

// "#RRGGBB,0.5": one symbol of a line or an area, as the pass tells them apart.
QString ColorPair(TColor color, double opacity) { return ColorToText(color) + QLatin1Char(',') + RealText(opacity); }

void SplitPair(const QString& pair, TColor& color, double& opacity) {
  const qsizetype comma = pair.indexOf(QLatin1Char(','));
  color = TextToColor(pair.left(comma));
  bool ok = false;
  opacity = pair.mid(comma + 1).toDouble(&ok);
  if (!ok) opacity = 1;
}

template <class List, class Read>
void CollectPairs(const List& list, QStringList& pairs, Read read) {
  for (int i = 0; i < list.Count(); ++i) {
    const QString pair = read(list.Item(i));
    if (!pairs.contains(pair)) pairs.append(pair);
  }
}

}  // namespace

void InitNewLegend(TktMapLegendItem& legend) {
  legend.Name = QStringLiteral("Legend ") + QString::number(legend.Id);
  legend.Items.Clear();
  TktMapLegendKeyItem& key = legend.Items.GetOrAdd(1);
  key.Type = kKeyText;
  key.Text = QStringLiteral("Map Legend");
}

int AddKey(TktMapLegendItem& legend) {
  const int id = legend.Items.NextId();
  TktMapLegendKeyItem& key = legend.Items.GetOrAdd(id);
  key.Text = QStringLiteral("Item ") + QString::number(id);
  key.Type = kKeyIcon;
  return id;
}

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

bool ExchangeKeys(TktMapLegendItem& legend, int first, int second) {
  const int count = legend.Items.Count();
  if (first < 0 || second < 0 || first >= count || second >= count || first == second) return false;
  TktMapLegendKeyItem& a = legend.Items.Item(first);
  TktMapLegendKeyItem& b = legend.Items.Item(second);
  std::swap(a, b);
  std::swap(a.Id, b.Id);
  return true;
}

int GenerateKeys(TktMapLegendItem& legend, const TktMap& map, TktKeySource source) {
  int next = LargestKeyId(legend) + 1;
  int added = 0;
  if (source == TktKeySource::Markers) {
    // Icon paths compared without regard to case; the first spelling met is the one kept.
    QSet<QString> seen;
    QStringList paths;
    for (int i = 0; i < map.Markers.Count(); ++i) {
      const QString& path = map.Markers.Item(i).Icon.Path;
      if (seen.contains(path.toLower())) continue;
      seen.insert(path.toLower());
      paths.append(path);
    }
    for (const QString& path : paths) {
      TktMapLegendKeyItem& key = legend.Items.GetOrAdd(next);
      key.Type = kKeyIcon;
      key.Image = path;
      key.Text = QStringLiteral("item ") + QString::number(next);
      ++next;
      ++added;
    }
    return added;
  }
  QStringList pairs;
  if (source == TktKeySource::LineColors) {
    auto stroke = [](const auto& item) { return ColorPair(item.Style.Stroke, item.Style.StrokeOpacity); };
    CollectPairs(map.MapPaths, pairs, stroke);
    CollectPairs(map.MapCurves, pairs, stroke);
  } else {
    auto fill = [](const auto& item) { return ColorPair(item.Fill, item.FillOpacity); };
    CollectPairs(map.MapPolys, pairs, fill);
    CollectPairs(map.MapRects, pairs, fill);
    CollectPairs(map.MapCircles, pairs, fill);
  }
  for (const QString& pair : pairs) {
    TktMapLegendKeyItem& key = legend.Items.GetOrAdd(next);
    TColor color = 0;
    double opacity = 1;
    SplitPair(pair, color, opacity);
    if (source == TktKeySource::LineColors) {
      key.Type = kKeyLine;
      key.Stroke = color;
    } else {
      key.Type = kKeyBox;
      key.Fill = color;
    }
    key.Opacity = opacity;
    key.Text = QStringLiteral("Item ") + QString::number(next);
    ++next;
    ++added;
  }
  return added;
}

QString GeneratedMessage(TktKeySource source, int count) {
  return QString::number(count) + (source == TktKeySource::Markers ? QStringLiteral(" items added to legend.")
                                                                   : QStringLiteral(" item(s) added to legend."));
}

}  // namespace LegendKeys
