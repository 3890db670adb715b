/*
 * Checks a user map for things a visitor of the published page may stumble over: overlays without
 * a name, infobox pictures without alt text, links whose scheme is not http, https, mailto or tel,
 * clickable overlays under 24 x 24 px at the start view, and text under 4.5:1 contrast.
 * CheckBeforePublishing builds one Checker. Its constructor works out the pixels per map unit
 * once. Run then walks markers, map labels, each shape list, the infobox, the map legends and the
 * category legend in that order, so findings come out in that order. TktFinding turns each finding
 * into one line that starts with its kind word.
 */
#include "output/publish_check.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/user_map.h"
#include "shell/text_helpers.h"

namespace {

constexpr double kMinTarget = 24;    // CSS px, WCAG 2.2 target size (minimum)
constexpr double kMinContrast = 4.5;  // WCAG text contrast (AA)

double Channel(int v) {
  const double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance from 0 (black) to 1 (white), with green weighted most.
double Luminance(TColor c) {
  return 0.2126 * Channel(ColorRed(c)) + 0.7152 * Channel(ColorGreen(c)) + 0.0722 * Channel(ColorBlue(c));
}

// How many screen pixels one map unit spans at the map's start view: the picture (W x H pixels,
// s = min(360 / W, 170 / H) units a pixel) fitted into the map box at zoom 1, each zoom level
// doubling it. The published page opens at the map's own view.
double PixelsPerUnit(const TktUserMap& doc) {
  double w = doc.Map.Width;
  double h = doc.Map.Height;
  // The negated test also catches NaN sizes. When neither the picture nor the box has a positive
  // size, the result is 0, and Shape then skips every target check.
  if (!(w > 0 && h > 0)) {
    w = doc.Div.Style.Width;
    h = doc.Div.Style.Height;
  }
  if (!(w > 0 && h > 0)) return 0;
  // Worked example: a 720 x 340 picture gives s = min(0.5, 0.5) = 0.5. In a 720 x 340 box, fit =
  // min(720/360, 340/170) = 2, so there are 2 px a unit at zoom 1 and 4 px at zoom 2.
  const double s = std::min(360.0 / w, 170.0 / h);
  const double boxW = doc.Div.Style.Width > 0 ? doc.Div.Style.Width : std::round(w);
  const double boxH = doc.Div.Style.Height > 0 ? doc.Div.Style.Height : std::round(h);
  const double fit = std::min(boxW / (w * s), boxH / (h * s));
  // A non-finite zoom counts as 1, and the clamp keeps pow(2, zoom - 1) finite.
  const double zoom = std::isfinite(doc.Map.Zoom) ? std::clamp(doc.Map.Zoom, -30.0, 30.0) : 1;
  return fit * std::pow(2.0, zoom - 1);
}

// Starts inverted so the first point sets all four bounds. The points are kept in input order as
// (y, x) so that a circle's radius can be taken from its first two.
struct Extent {
  double minX = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
  int count = 0;
  QList<std::pair<double, double>> points;  // y, x
};

// Reads whitespace-separated "y,x" pairs after removing quotes. A pair with fewer than two fields,
// or with a field that is not a finite number, is skipped, and fields past the second are ignored.
// For example, "\"10,20\" 5,abc 30,40" gives count 2, x 20..40 and y 10..30.
Extent PointsExtent(const QString& points) {
  Extent e;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (const QString& part : points.split(blanks, Qt::SkipEmptyParts)) {
    const QStringList pair = QString(part).remove(QLatin1Char('"')).split(QLatin1Char(','));
    if (pair.size() < 2) continue;
    bool okY = false, okX = false;
    const double y = pair[0].toDouble(&okY);
    const double x = pair[1].toDouble(&okX);
    if (!okY || !okX || !std::isfinite(y) || !std::isfinite(x)) continue;
    e.minX = std::min(e.minX, x);
    e.maxX = std::max(e.maxX, x);
    e.minY = std::min(e.minY, y);
    e.maxY = std::max(e.maxY, y);
    e.points.append({y, x});
    ++e.count;
  }
  return e;
}

// Rounds to one decimal and prints up to 6 significant digits: 23.46 gives "23.5" and 24.0 gives
// "24".
QString Px(double v) { return QString::number(std::round(v * 10) / 10, 'g', 6); }

// The scheme a browser reads in a link, after dropping what its address parser drops; empty for
// an address without one (relative to the page, so of the page's own scheme).
QString LinkScheme(const QString& link) {
  // Tabs and line breaks are removed anywhere in the link, then control characters and spaces are
  // trimmed from both ends. So " java\tscript:x" yields "javascript", and "page.html" or
  // "//host/x" yields empty.
  QString cleaned;
  for (QChar c : link)
    if (c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) cleaned.append(c);
  int start = 0, end = int(cleaned.size());
  while (start < end && cleaned[start].unicode() <= 0x20) ++start;
  while (end > start && cleaned[end - 1].unicode() <= 0x20) --end;
  cleaned = cleaned.mid(start, end - start);
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
  const QRegularExpressionMatch m = scheme.match(cleaned);
  return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// An empty scheme is allowed because a relative address takes the page's own scheme.
bool AllowedLink(const QString& link) {
  const QString s = LinkScheme(link);
  return s.isEmpty() || s == QLatin1String("http") || s == QLatin1String("https") ||
         s == QLatin1String("mailto") || s == QLatin1String("tel");
}

// Collapses whitespace and cuts to 57 characters plus "...", so the result is never longer than
// 60.
QString Shorten(const QString& s) {
  QString one = s.simplified();
  return one.size() > 60 ? one.left(57) + QStringLiteral("...") : one;
}

// An attribute's value in one HTML tag, or a null string when the tag has none.
QString Attribute(const QString& tag, const char* name) {
  // The whitespace required before the name keeps "data-alt" from matching "alt". The value may be
  // double-quoted, single-quoted or bare.
  const QRegularExpression re(QStringLiteral("\\s%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(QLatin1String(name)),
                              QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(tag);
  if (!m.hasMatch()) return QString();
  // Whichever of the three alternatives matched supplies the value. A present but empty value
  // gives "" rather than null, so callers can tell an absent attribute from an empty one.
  for (int i = 1; i <= 3; ++i)
    if (m.capturedStart(i) >= 0) return m.captured(i).isNull() ? QStringLiteral("") : m.captured(i);
  return QStringLiteral("");
}

// Holds the document by reference, so it must not outlive it; findings pile up in m_findings
// across Run.
class Checker {
 public:
  explicit Checker(const TktUserMap& doc) : m_doc(doc), m_scale(PixelsPerUnit(doc)) {}

  QList<TktFinding> Run() {
    const TktMap& map = m_doc.Map;
    for (int i = 0; i < map.Markers.Count(); ++i) Marker(map.Markers.Item(i));
    for (int i = 0; i < map.MapLabels.Count(); ++i) MapLabel(map.MapLabels.Item(i));
    for (int i = 0; i < map.MapPaths.Count(); ++i) Shape(map.MapPaths.Item(i), false);
    for (int i = 0; i < map.MapPolys.Count(); ++i) Shape(map.MapPolys.Item(i), false);
    for (int i = 0; i < map.MapRects.Count(); ++i) Shape(map.MapRects.Item(i), false);
    for (int i = 0; i < map.MapCurves.Count(); ++i) Shape(map.MapCurves.Item(i), false);
    for (int i = 0; i < map.MapCircles.Count(); ++i) Shape(map.MapCircles.Item(i), true);
    const TktInfoboxStyle& ib = m_doc.InfoBox.Style;
    // The infobox and the category legend are settings, not items, so they get id 0 and Line
    // prints the list word alone.
    Contrast(QStringLiteral("infobox"), 0, QString(), ib.FontColor, ib.BackgroundColor);
    for (int i = 0; i < map.MapLegends.Count(); ++i) {
      const TktMapLegendItem& legend = map.MapLegends.Item(i);
      Contrast(QStringLiteral("maplegend"), legend.Id, legend.Name, legend.Style.FontColor,
               legend.Style.BackgroundColor);
    }
    if (map.CategoryLegend.Enable)
      Contrast(QStringLiteral("categorylegend"), 0, QString(), map.CategoryLegend.Style.FontColor,
               map.CategoryLegend.Style.BackgroundColor);
    return m_findings;
  }

 private:
  void Add(TktFindingKind kind, const QString& list, int id, const QString& name, const QString& detail) {
    m_findings.append(TktFinding{kind, list, id, name, detail});
  }

  // What a screen reader and the search call an overlay: its visible label, else its name.
  static QString VisibleName(const QString& label, const QString& name) {
    const QString l = label.trimmed();
    return l.isEmpty() ? name.trimmed() : l;
  }

  void Name(const QString& list, int id, const QString& name) {
    // Only an empty name is flagged; callers pass names already trimmed.
    if (name.isEmpty()) Add(TktFindingKind::NoName, list, id, name, QStringLiteral("no name or label"));
  }

  void Links(const QString& list, int id, const QString& name, const TktLinkFields& f) {
    const QString link = f.Link;
    if (!link.trimmed().isEmpty() && !AllowedLink(link))
      Add(TktFindingKind::LinkScheme, list, id, name, QStringLiteral("link \"%1\"").arg(Shorten(link)));
    const QString html = f.Infobox;
    if (html.isEmpty()) return;
    // Matches only opening img and a tags, with attributes up to the first '>'.
    static const QRegularExpression tags(QStringLiteral("<(img|a)\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = tags.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QString tag = m.captured(0);
      if (m.captured(1).compare(QLatin1String("img"), Qt::CaseInsensitive) == 0) {
        const QString alt = Attribute(tag, "alt");
        // A missing alt, an empty alt or a whitespace-only alt all count as no alt text.
        if (alt.trimmed().isEmpty()) {
          QString src = Attribute(tag, "src");
          // The %_BASE_% marker is dropped so that the path shown is readable.
          src.replace(QLatin1String("%_BASE_%"), QString());
          Add(TktFindingKind::NoAltText, list, id, name,
              QStringLiteral("infobox picture \"%1\" without alt text").arg(Shorten(src)));
        }
      } else {
        const QString href = Attribute(tag, "href");
        // An a tag without href is not flagged. An empty href has no scheme and passes.
        if (!href.isNull() && !AllowedLink(href))
          Add(TktFindingKind::LinkScheme, list, id, name, QStringLiteral("infobox link \"%1\"").arg(Shorten(href)));
      }
    }
  }

  void Target(const QString& list, int id, const QString& name, double w, double h) {
    // Both sides must reach 24: 30 x 20 is flagged, as is 20 x 30.
    if (w >= kMinTarget && h >= kMinTarget) return;
    Add(TktFindingKind::SmallTarget, list, id, name,
        QStringLiteral("%1 x %2 px at the start view, under 24 x 24").arg(Px(w), Px(h)));
  }

  // An overlay counts as clickable when it has infobox content or a non-blank link; only those get
  // a target check.
  static bool Active(const TktLinkFields& f) {
    return !QString(f.Infobox).isEmpty() || !QString(f.Link).trimmed().isEmpty();
  }

  void Marker(const TktMarkerItem& m) {
    const QString list = QStringLiteral("marker");
    const QString name = VisibleName(m.Label.Text, m.Name);
    Name(list, m.Id, name);
    Links(list, m.Id, name, m);
    // A marker without a picture is reached by its label, whose size only the page knows.
    if (Active(m) && !QString(m.Icon.Path).isEmpty()) Target(list, m.Id, name, m.Icon.Width, m.Icon.Height);
  }

  void MapLabel(const TktMapLabelItem& l) {
    Name(QStringLiteral("maplabel"), l.Id, VisibleName(l.Label.Text, l.Name));
  }

  template <class Item>
  void Shape(const Item& s, bool circle) {
    // Each item type supplies its own list word, such as the one for circles.
    const QString list = QLatin1String(Item::kListMember);
    // Shapes have no label, so only their name is checked.
    const QString name = QString(s.Name).trimmed();
    Name(list, s.Id, name);
    Links(list, s.Id, name, s);
    if (!Active(s) || m_scale <= 0) return;
    const Extent e = PointsExtent(s.Points);
    if (e.count == 0) return;
    // A negative stroke width counts as 0. The stroke adds to both sides.
    const double stroke = std::max(0.0, double(s.Style.StrokeWidth));
    // Example: points spanning 10 units at 2 px a unit with a stroke of 3 give 23 px, which is
    // under 24.
    double w = (e.maxX - e.minX) * m_scale + stroke;
    double h = (e.maxY - e.minY) * m_scale + stroke;
    // A circle given by exactly two points takes their distance as its radius. Points (0,0) and
    // (3,4) give r = 5, so at 2 px a unit and no stroke it is 20 x 20 and flagged. Other point
    // counts fall back to the bounding box.
    if (circle && e.count == 2) {
      const double r = std::hypot(e.points[1].first - e.points[0].first, e.points[1].second - e.points[0].second);
      w = h = 2 * r * m_scale + stroke;
    }
    Target(list, s.Id, name, w, h);
  }

  void Contrast(const QString& list, int id, const QString& name, TColor text, TColor box) {
    const double ratio = ContrastRatio(text, box);
    if (ratio >= kMinContrast) return;
    Add(TktFindingKind::LowContrast, list, id, name,
        QStringLiteral("text %1 on %2: %3:1, under 4.5:1").arg(ColorToText(text), ColorToText(box)).arg(std::floor(ratio * 100) / 100));
  }

  const TktUserMap& m_doc;
  const double m_scale;
  QList<TktFinding> m_findings;
};

}  // namespace

// Puts the lighter colour on top, so argument order does not matter. White against black is 1.05 /
// 0.05 = 21, and two equal colours give 1.
double ContrastRatio(unsigned int a, unsigned int b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString TktFinding::KindWord() const {
  switch (kind) {
    case TktFindingKind::NoName: return QStringLiteral("name");
    case TktFindingKind::NoAltText: return QStringLiteral("alt");
    case TktFindingKind::SmallTarget: return QStringLiteral("target");
    case TktFindingKind::LowContrast: return QStringLiteral("contrast");
    case TktFindingKind::LinkScheme: return QStringLiteral("link");
  }
  // Reached only for a value outside the enumerators, which then has an empty kind word.
  return QString();
}

QString TktFinding::Line() const {
  // Produces for example: contrast maplegend-3 "Roads": text ... on ...; with id 0 only the list
  // word appears.
  QString thing = id > 0 ? QStringLiteral("%1-%2").arg(list).arg(id) : list;
  if (!name.isEmpty()) thing += QStringLiteral(" \"%1\"").arg(Shorten(name));
  return QStringLiteral("%1 %2: %3").arg(KindWord(), thing, detail);
}

// A fresh Checker for each call, so no findings carry over between calls.
QList<TktFinding> CheckBeforePublishing(const TktUserMap& map) { return Checker(map).Run(); }
