/*
 * Builds randomised test documents by drawing every value from the one Mersenne Twister engine
 * seeded in the constructor, so each value depends on the seed and on the order of calls. Sizes
 * says how many items of each list Document adds. Document fills the top-level styles itself,
 * hands every style block to the Fill overloads and every shape to FillShape, and takes list ids
 * from uniqueId or NextId. Text and Points supply the strings, and Real and Opacity supply the
 * numbers.
 */
#pragma once

// Builds documents filled with varied values for round trips, the randomised reader test and
// the benchmark. Every value is one the data file can carry exactly: reals with at most 15
// significant digits, no members the writer leaves out (a link target without a link, the
// unused fields of a legend key, a width under auto width).

#include <QString>
#include <random>

#include "model/user_map.h"

namespace sample {

// Item counts per list. Categories also sets the category legend: names get ids 1 to categories,
// and keys get one id more.
struct Sizes {
  int markers = 3;
  int labels = 2;
  int paths = 2;
  int curves = 2;
  int polys = 2;
  int rects = 2;
  int circles = 2;
  int legends = 2;
  int vertices = 5;  // per shape
  int categories = 3;
};

class Generator {
 public:
  // Adding, removing or reordering any draw in Document shifts every value after it, so a stored
  // seed then yields a different document.
  explicit Generator(unsigned seed, bool plain = false) : m_rng(seed), m_plain(plain) {}

  // Both bounds are inclusive, as in std::uniform_int_distribution. A fresh distribution per call
  // means the engine is the only state.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  bool Flag() { return Int(0, 1) == 1; }
  // Draws from 0 to 0xFFFFFF, the full 24-bit range, and builds the colour from that integer.
  TColor Color() { return TColor(Int(0, 0xFFFFFF)); }

  // A real that survives 15 significant digits: n / 10^k, or one of the awkward forms.
  double Real() {
    // Four of the ten cases are fixed forms or eighths, e.g. -1000 / 8 = -125 or 3 / 8 = 0.375,
    // all exact in binary. The other six draw n of up to 11 digits and divide by 10^6, e.g.
    // 12345678901 gives 12345.678901.
    switch (Int(0, 9)) {
      case 0: return 0;
      case 1: return 1e-6;
      case 2: return -1.5e20;
      case 3: return double(Int(-1000, 1000)) / 8;
      default: {
        const long long n = std::uniform_int_distribution<long long>(-99999999999, 99999999999)(m_rng);
        return double(n) / 1e6;
      }
    }
  }
  // Hundredths from 0 to 1, e.g. a draw of 37 gives 0.37.
  double Opacity() { return double(Int(0, 100)) / 100; }

  // Texts with the characters that need escaping, non-ASCII ones and surrogate pairs.
  QString Text(int maxLen = 12) {
    // The pool mixes letters, digits, quote, backslash and slash, markup characters, control
    // characters and three non-ASCII characters. The literal's trailing zero is its last element,
    // which is why the index stops at size - 2.
    static const char16_t pool[] = u"abcXYZ 019\"\\/<>&'\t\n\r\b\f\x01\x1f\u00e9\u20ac\u4e2d";
    const int n = Int(0, maxLen);
    QString s;
    // Plain mode returns only a to z, so no character needs escaping. It draws one value per
    // character instead of two, so the same seed gives a different document than in the normal
    // mode.
    if (m_plain) {
      for (int i = 0; i < n; ++i) s += QChar(u'a' + Int(0, 25));
      return s;
    }
    for (int i = 0; i < n; ++i) {
      // About one character in 21 is a four-byte UTF-8 sequence, which QString holds as two UTF-16
      // units. The result can therefore be longer than maxLen units.
      if (Int(0, 20) == 0) s += QString::fromUtf8("\xF0\x9F\x98\x80");
      else s += QChar(pool[Int(0, int(std::size(pool)) - 2)]);
    }
    return s;
  }

  // Vertices are joined by single blanks, each written as two reals separated by a comma. The
  // first lies in -85 to 85 and the second in -180 to 180, with at most five decimals, e.g.
  // 4312345 and -7654321 give 43.12345,-76.54321.
  QString Points(int vertices) {
    QString s;
    for (int i = 0; i < vertices; ++i) {
      if (i) s += QLatin1Char(' ');
      s += RealText(double(Int(-8500000, 8500000)) / 1e5) + QLatin1Char(',') +
           RealText(double(Int(-18000000, 18000000)) / 1e5);
    }
    return s;
  }

  TktBoxShadow Shadow() {
    return TktBoxShadow(Int(-20, 20), Int(-20, 20), Int(0, 30), Int(-5, 5), Color(), Flag());
  }

  // Draws from -1 to count - 1, so -1 occurs as well as each index of the table.
  int Word(const TktWordTable& t) { return Int(-1, t.count - 1); }

  void Fill(TktTextStyle& s) {
    s.FontSize = Int(0, 72);
    s.FontColor = Color();
    s.FontFamily = Text();
    s.FontStyle = Text(6);
    s.FontWeight = Text(6);
    s.ShadowColor = Color();
    s.ShadowOpacity = Opacity();
  }
  void Fill(TktOutlineStyle& s) {
    s.Stroke = Color();
    s.StrokeWidth = Real();
    s.StrokeOpacity = Opacity();
    s.StrokeDasharray = Int(0, 1) ? QStringLiteral("4,4") : Text(5);
  }
  void Fill(TktLineStyle& s) {
    // The outline part of a line style is filled first, and then the two arrow types, each from 0
    // to 3.
    Fill(static_cast<TktOutlineStyle&>(s));
    s.ArrowStartType = Int(0, 3);
    s.ArrowEndType = Int(0, 3);
  }
  void Fill(TktLegendBoxStyle& s) {
    s.BackgroundColor = Color();
    s.Padding = Int(-5, 50);
    s.BorderColor = Color();
    s.BorderWidth = Int(0, 9);
    s.BorderStyle = Word(BorderStyleWords());
    s.BorderRadius = Int(0, 20);
    s.Opacity = Opacity();
    s.FontSize = Int(1, 40);
    s.FontFamily = Text();
    s.FontColor = Color();
    s.BoxShadow = Shadow();
  }
  void Fill(TktLinkFields& l) {
    // Two items in three get a link. A target is drawn only when there is a link, because a target
    // without one would not survive writing.
    l.Link = Int(0, 2) ? Text() : QString();
    l.LinkTarget = l.Link.isEmpty() ? QString() : Text(6);
    l.Infobox = Int(0, 2) ? Text(40) : QString();
  }
  void Fill(TktOverlayCommon& c) {
    c.CategoryId = Int(0, 5);
    c.Name = Text();
  }
  template <class Row>
  void FillShape(TktShapeItem<Row>& item, int vertices) {
    Fill(static_cast<TktOverlayCommon&>(item));
    Fill(static_cast<TktLinkFields&>(item));
    item.Points = Points(vertices);
    if constexpr (Row::kHasFill) {
      item.Fill = Color();
      item.FillOpacity = Opacity();
      item.FillHighlight = Color();
      item.FillHighlightOpacity = Opacity();
    }
    Fill(item.Style);
  }

  TktUserMap Document(const Sizes& n) {
    TktUserMap m;
    m.Id = Int(0, 86399999);
    m.Title = Text();
    m.Subtitle = Text();
    m.Deprecated = Flag();
    m.InfoBox.Show = Word(InfoboxTriggerWords());
    TktInfoboxStyle& ib = m.InfoBox.Style;
    ib.BackgroundColor = Color();
    ib.AutoWidth = Flag();
    // Under auto width or auto height the size stays at 0, since a drawn value there would not
    // read back.
    ib.Width = ib.AutoWidth ? 0 : Int(0, 800);
    ib.AutoHeight = Flag();
    ib.Height = ib.AutoHeight ? 0 : Int(0, 800);
    ib.Padding = Int(0, 20);
    ib.BorderColor = Color();
    ib.BorderWidth = Int(0, 5);
    ib.BorderStyle = Word(BorderStyleWords());
    ib.BorderRadius = Int(0, 10);
    ib.Opacity = Opacity();
    ib.FontSize = Int(6, 30);
    ib.FontFamily = Text();
    ib.FontColor = Color();
    ib.BoxShadow = Shadow();
    ib.WordWrap = Word(WordWrapWords());
    ib.Overflow = Word(OverflowWords());
    ib.Sensitivity = Int(0, 30);

    TktDivStyle& d = m.Div.Style;
    d.Width = Int(0, 4000);
    d.Height = Int(0, 4000);
    d.BackgroundColor = Color();
    d.BackgroundImage = Text();
    d.BackgroundPosition = Text();
    d.BackgroundRepeat = Text();
    d.BackgroundSize = Text();
    d.BorderWidth = Int(0, 5);
    d.BorderStyle = Word(BorderStyleWords());
    d.BorderColor = Color();
    d.Opacity = Opacity();
    d.BoxShadow = Shadow();

    m.ShareSetting.Title = Text();
    m.ShareSetting.Desc = Text(30);
    m.ShareSetting.ImagePath = Text();
    m.ShareSetting.Width = Int(0, 2000);
    m.ShareSetting.Height = Int(0, 2000);

    TktMap& map = m.Map;
    map.Id = Int(0, 100000);
    map.Src = Text();
    map.Width = Real();
    map.Height = Real();
    map.Zoom = Real();
    map.Y = Real();
    map.X = Real();
    map.MapTitle.Text = Text();
    Fill(map.MapTitle.Style);
    map.MapTitle.Anchor = Int(1, 9);

    TktCategoryLegend& cl = map.CategoryLegend;
    cl.Mode = Int(0, 1);
    cl.Enable = Flag();
    Fill(cl.Style);
    cl.ColumnsPerRow = Int(1, 4);
    cl.ColumnWidth = Int(10, 300);
    cl.Anchor = Int(1, 9);
    // Only category keys (kEntryCategory) point at a category, with an id from 0 up to the last
    // name made. Other key types keep just type and text.
    for (int i = 1; i <= n.categories; ++i) cl.CategoryItems.GetOrAdd(i).Name = Text();
    for (int i = 1; i <= n.categories + 1; ++i) {
      TktCategoryLegendKeyItem& e = cl.Items.GetOrAdd(i);
      e.Type = Int(0, 3);
      e.Text = Text();
      if (e.Type == kEntryCategory) {
        e.CategoryId = Int(0, n.categories);
        e.Checked = Flag();
      }
    }

    TktZoomSetting& z = map.ZoomSetting;
    z.HomeControl = Flag();
    z.ZoomControl = Flag();
    z.Draggable = Flag();
    z.MouseWheel = Flag();
    z.Init = {Real(), Real(), Real()};
    z.Editing = {Real(), Real(), Real(), true};
    z.Style = {Color(), Color(), Color()};
    z.MaxZoomLevel = Int(1, 30);
    z.MinZoomLevel = Int(-3, 3);

    for (int i = 0; i < n.markers; ++i) {
      TktMarkerItem& mk = map.Markers.GetOrAdd(uniqueId(map.Markers));
      Fill(static_cast<TktOverlayCommon&>(mk));
      Fill(static_cast<TktLinkFields&>(mk));
      mk.Y = Real();
      mk.X = Real();
      mk.Icon.Type = Int(0, 3) ? QStringLiteral("local") : Text(5);
      // The icon number is padded to three digits, e.g. 7 gives mapicons/icon007.svg.
      mk.Icon.Path = QStringLiteral("mapicons/icon%1.svg").arg(Int(1, 300), 3, 10, QLatin1Char('0'));
      mk.Icon.Width = double(Int(8, 64));
      mk.Icon.Height = double(Int(8, 64));
      mk.Icon.AnchorX = Real();
      mk.Icon.AnchorY = Real();
      mk.Label.Text = Text();
      mk.Label.Position = Word(LabelPositionWords());
      mk.Label.OffsetX = Real();
      mk.Label.OffsetY = Real();
      Fill(mk.Label.Style);
    }
    for (int i = 0; i < n.labels; ++i) {
      TktMapLabelItem& l = map.MapLabels.GetOrAdd(uniqueId(map.MapLabels));
      Fill(static_cast<TktOverlayCommon&>(l));
      l.Y = Real();
      l.X = Real();
      l.Label.Text = Text();
      Fill(l.Label.Style);
    }
    for (int i = 0; i < n.paths; ++i) FillShape(map.MapPaths.GetOrAdd(uniqueId(map.MapPaths)), n.vertices);
    for (int i = 0; i < n.curves; ++i) FillShape(map.MapCurves.GetOrAdd(uniqueId(map.MapCurves)), n.vertices);
    for (int i = 0; i < n.polys; ++i) FillShape(map.MapPolys.GetOrAdd(uniqueId(map.MapPolys)), n.vertices);
    // Rectangles always get 4 vertices, whatever Sizes says.
    for (int i = 0; i < n.rects; ++i) FillShape(map.MapRects.GetOrAdd(uniqueId(map.MapRects)), 4);
    for (int i = 0; i < n.circles; ++i) FillShape(map.MapCircles.GetOrAdd(uniqueId(map.MapCircles)), n.vertices);
    for (int i = 0; i < n.legends; ++i) {
      // Legends and their keys take ids from NextId instead of uniqueId.
      TktMapLegendItem& lg = map.MapLegends.GetOrAdd(map.MapLegends.NextId());
      Fill(static_cast<TktOverlayCommon&>(lg));
      Fill(lg.Style);
      lg.Icon.Width = double(Int(8, 24));
      lg.Icon.Height = double(Int(8, 24));
      lg.ColumnsPerRow = Int(1, 4);
      lg.ColumnWidth = Int(10, 300);
      lg.Anchor = Int(1, 9);
      // keys is drawn once when the loop starts, so each legend holds 0 to 5 keys.
      for (int k = 0, keys = Int(0, 5); k < keys; ++k) {
        TktMapLegendKeyItem& key = lg.Items.GetOrAdd(lg.Items.NextId());
        key.Type = Int(0, 5);
        key.Text = Text();
        if (key.Type == kKeyIcon) key.Image = Text();
        if (key.Type == kKeyBox) key.Fill = Color();
        if (key.Type == kKeyLine) key.Stroke = Color();
        if (key.Type == kKeyBox || key.Type == kKeyLine) key.Opacity = Opacity();
      }
    }
    return m;
  }

 private:
  // Ids as the page gives them: large, in no particular order, unique within the list.
  template <class List>
  int uniqueId(const List& list) {
    for (;;) {
      // A quarter of the draws come from -100 to 100, so zero and negative ids occur and collide
      // often. The loop draws again until IndexOfId finds no item with that id.
      const int id = Int(0, 3) == 0 ? Int(-100, 100) : Int(1, 2000000000);
      if (list.IndexOfId(id) < 0) return id;
    }
  }

  std::mt19937 m_rng;
  bool m_plain;
};

}  // namespace sample
