/*
 * Edits a zoom setting through the "Pan and Zoom Setting" dialog: check boxes for the page
 * controls and the visitor features, six theme buttons, and three colour buttons. The constructor
 * loads every control from the referenced TktZoomSetting, and only bbOkClick writes them back, so
 * Cancel leaves the setting as it was. Theme pictures are drawn by ThemePicture from ZoomThemes. A
 * theme click copies that theme's three colours into the colour buttons, and OK then stores them.
 * The constructor registers the given settings for custom colours only when none are registered,
 * and the destructor undoes only its own registration.
 */
#include "dialogs/frm_pan_and_zoom.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/color_button.h"
#include "model/user_map.h"
#include "shell/drawing.h"
#include "shell/text_helpers.h"
#include "shell/ui/custom_colors.h"
#include "shell/ui/translate_window.h"
#include "shell/ui/dialog_buttons.h"

namespace {

// These conversions carry only red, green and blue, so any alpha in a QColor is lost when it is
// stored as a TColor.
QColor ToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }
TColor ToTColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

// A theme's picture: the page's zoom buttons (home, plus, minus) in the theme's colours.
QPixmap ThemePicture(const TktZoomTheme& theme) {
  // The buttons are drawn in a 26 by 72 box at offset 1 inside a 28 by 74 pixmap. A 2-pixel pen
  // centred on the box edge then stays inside the pixmap.
  const int w = 26, h = 72;
  QPixmap pixmap(w + 2, h + 2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme.border, 2));
  p.setBrush(theme.background);
  p.drawRoundedRect(QRectF(1, 1, w, h), 4, 4);
  // The dividers lie at 1 + 24 and 1 + 48, giving three 24-pixel cells: home, plus and minus.
  p.drawLine(QPointF(1, 1 + h / 3.0), QPointF(1 + w, 1 + h / 3.0));
  p.drawLine(QPointF(1, 1 + 2 * h / 3.0), QPointF(1 + w, 1 + 2 * h / 3.0));
  p.setPen(QPen(theme.symbol, 2.5));
  // cx is 1 + 13 = 14, and third is 24.
  const double cx = 1 + w / 2.0, third = h / 3.0;
  // home: a roof and a box
  const double hy = 1 + third / 2.0;
  p.drawLine(QPointF(cx - 6, hy), QPointF(cx, hy - 6));
  p.drawLine(QPointF(cx, hy - 6), QPointF(cx + 6, hy));
  p.drawRect(QRectF(cx - 4, hy, 8, 5));
  // plus and minus
  const double py = 1 + third * 1.5, my = 1 + third * 2.5;
  p.drawLine(QPointF(cx - 6, py), QPointF(cx + 6, py));
  p.drawLine(QPointF(cx, py - 6), QPointF(cx, py + 6));
  p.drawLine(QPointF(cx - 6, my), QPointF(cx + 6, my));
  return pixmap;
}

// Each section heading is a bold label. It has an object name so that it can be found and
// translated like the other controls.
QLabel* Heading(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QLatin1String(text), parent);
  l->setObjectName(QLatin1String(name));
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

// The order of this table is the index that imgTheme, the theme buttons and imgThemeClick share.
// Each entry's name becomes its button's object name.
const std::array<TktZoomTheme, 6>& ZoomThemes() {
  static const std::array<TktZoomTheme, 6> themes = {{
      {"imgTheme1", QColor(0xFF, 0xFF, 0xFF), QColor(0x99, 0x99, 0x99), QColor(0x67, 0x89, 0xCC)},
      {"imgTheme2", QColor(0xFF, 0xE0, 0x33), QColor(0x99, 0x99, 0x99), QColor(0x66, 0x66, 0x66)},
      {"imgTheme3", QColor(0x80, 0x1A, 0x1A), QColor(0xD8, 0xAF, 0xAF), QColor(0xF6, 0xF6, 0xF6)},
      {"imgTheme4", QColor(0x5D, 0x5D, 0x5D), QColor(0xE6, 0xF1, 0xB8), QColor(0xD0, 0xF4, 0x3E)},
      {"imgTheme5", QColor(0x03, 0x4F, 0xC0), QColor(0xE5, 0xE5, 0xE5), QColor(0xF6, 0xF6, 0xF6)},
      {"imgTheme6", QColor(0x00, 0x00, 0x00), QColor(0x66, 0x66, 0x66), QColor(0xEE, 0xEE, 0xEE)},
  }};
  return themes;
}

TfrmPanAndZoom::TfrmPanAndZoom(TktZoomSetting& working, TktAppSetting& settings, QWidget* parent)
    : QDialog(parent), m_working(working) {
  // A registration made elsewhere is left alone. m_registeredColors records that this dialog made
  // its own, so that the destructor can undo it.
  if (!CustomColorSettings()) {
    SetCustomColorSettings(&settings);
    m_registeredColors = true;
  }
  setObjectName(QStringLiteral("frmPanAndZoom"));
  setWindowTitle(QStringLiteral("Pan and Zoom Setting"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 14, 16, 12);
  v->setSpacing(6);
  auto check = [this](const char* name, const char* text) {
    auto* cb = new QCheckBox(QLatin1String(text), this);
    cb->setObjectName(QLatin1String(name));
    return cb;
  };
  v->addWidget(Heading(this, "lbUserInterface", "User Interface:"));
  cbHomeControl = check("cbHomeControl", "Show Home Button");
  cbZoomControl = check("cbZoomControl", "Show Zoom Control");
  v->addWidget(cbHomeControl);
  v->addWidget(cbZoomControl);
  v->addSpacing(4);
  v->addWidget(Heading(this, "lbUserInteraction", "User Interaction:"));
  cbDraggable = check("cbDraggable", "Map Draggable");
  cbMouseWheel = check("cbMouseWheel", "Enable ScrollWheel");
  cbCluster = check("cbCluster", "Group Nearby Markers Into Clusters");
  cbCluster->setToolTip(QStringLiteral("Markers close together are shown as one numbered badge until the viewer zooms in"));
  v->addWidget(cbDraggable);
  v->addWidget(cbMouseWheel);
  v->addWidget(cbCluster);
  v->addSpacing(4);
  v->addWidget(Heading(this, "lbVisitorFeatures", "Visitor Features:"));
  cbSearch = check("cbSearch", "Search Box");
  cbSearch->setToolTip(QStringLiteral("Visitors find overlays by name, label, category and infobox text"));
  cbLinks = check("cbLinks", "Links to Overlays");
  cbLinks->setToolTip(QStringLiteral("Opened overlays become steps of the browser history; infoboxes offer a \"Copy link\" button"));
  cbFullscreen = check("cbFullscreen", "Full Screen Button");
  cbEmbedded = check("cbEmbedded", "Embedded Page Manners");
  cbEmbedded->setToolTip(QStringLiteral("The mouse wheel zooms only with Ctrl and one finger scrolls the page, as in a frame"));
  for (QCheckBox* cb : {cbSearch, cbLinks, cbFullscreen, cbEmbedded}) v->addWidget(cb);
  v->addSpacing(4);

  v->addWidget(Heading(this, "lbTheme", "Select color theme below:"));
  auto* themes = new QHBoxLayout;
  themes->setSpacing(8);
  // imgTheme and ZoomThemes both hold 6 entries, so each button gets its own theme.
  for (size_t i = 0; i < imgTheme.size(); ++i) {
    const TktZoomTheme& theme = ZoomThemes()[i];
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(theme.name));
    const QPixmap picture = ThemePicture(theme);
    b->setIcon(QIcon(picture));
    b->setIconSize(picture.size());
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(QStringLiteral("Color Theme %1").arg(i + 1));
    // i is captured by value, so each button reports its own index after the loop ends.
    connect(b, &QToolButton::clicked, this, [this, i] { imgThemeClick(int(i)); });
    imgTheme[i] = b;
    themes->addWidget(b);
  }
  themes->addStretch(1);
  v->addLayout(themes);
  v->addSpacing(4);

  v->addWidget(Heading(this, "lbCustomTheme", "or customize your own color theme:"));
  auto* colors = new QGridLayout;
  colors->setHorizontalSpacing(8);
  // Each swatch puts its caption above the button in one column of a two-row grid. The stretch on
  // column 3 keeps the three swatches packed to the left.
  auto swatch = [&](int column, const char* name, const char* labelName, const char* caption) {
    auto* button = new TktColorButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(QLatin1String(caption));
    auto* label = new QLabel(QLatin1String(caption), this);
    label->setObjectName(QLatin1String(labelName));
    label->setBuddy(button);
    colors->addWidget(label, 0, column);
    colors->addWidget(button, 1, column);
    return button;
  };
  pnlBgColor = swatch(0, "pnlBgColor", "lbBgColor", "Background");
  pnlBorderColor = swatch(1, "pnlBorderColor", "lbBorderColor", "Border");
  pnlSymbolColor = swatch(2, "pnlSymbolColor", "lbSymbolColor", "Symbol");
  colors->setColumnStretch(3, 1);
  v->addLayout(colors);
  v->addSpacing(8);

  const TktOkCancel closing = AddOkCancelRow(this, v, QStringLiteral("bbOk"), QStringLiteral("bbCancel"));
  bbOk = closing.ok;
  bbCancel = closing.cancel;
  connect(bbOk, &QPushButton::clicked, this, &TfrmPanAndZoom::bbOkClick);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

  cbHomeControl->setChecked(m_working.HomeControl);
  cbZoomControl->setChecked(m_working.ZoomControl);
  cbDraggable->setChecked(m_working.Draggable);
  cbMouseWheel->setChecked(m_working.MouseWheel);
  // An optional that was never set shows as an unchecked box.
  cbCluster->setChecked(m_working.Cluster.value_or(false));
  cbSearch->setChecked(m_working.Search.value_or(false));
  cbLinks->setChecked(m_working.Links.value_or(false));
  cbFullscreen->setChecked(m_working.Fullscreen.value_or(false));
  cbEmbedded->setChecked(m_working.Embedded.value_or(false));
  pnlBgColor->SetColor(ToQColor(m_working.Style.BackgroundColor));
  pnlBorderColor->SetColor(ToQColor(m_working.Style.BorderColor));
  pnlSymbolColor->SetColor(ToQColor(m_working.Style.SymbolColor));
  // The dialog takes the size its texts need, in every language.
  v->setSizeConstraint(QLayout::SetFixedSize);
  TranslateWhenShown(this);
}

TfrmPanAndZoom::~TfrmPanAndZoom() {
  // The settings are unregistered only when this dialog registered them. Clearing a registration
  // made by another dialog would take away its custom colours.
  if (m_registeredColors) SetCustomColorSettings(nullptr);
}

void TfrmPanAndZoom::imgThemeClick(int index) {
  // An index outside the six themes changes nothing.
  if (index < 0 || index >= int(ZoomThemes().size())) return;
  const TktZoomTheme& theme = ZoomThemes()[size_t(index)];
  pnlBgColor->SetColor(theme.background);
  pnlBorderColor->SetColor(theme.border);
  pnlSymbolColor->SetColor(theme.symbol);
}

void TfrmPanAndZoom::bbOkClick() {
  m_working.HomeControl = cbHomeControl->isChecked();
  m_working.ZoomControl = cbZoomControl->isChecked();
  m_working.Draggable = cbDraggable->isChecked();
  m_working.MouseWheel = cbMouseWheel->isChecked();
  // A document that never chose clustering keeps no "cluster" member while the box stays clear.
  if (cbCluster->isChecked() || m_working.Cluster) m_working.Cluster = cbCluster->isChecked();
  // The visitor features likewise.
  const std::pair<QCheckBox*, std::optional<bool>*> features[] = {{cbSearch, &m_working.Search},
                                                                   {cbLinks, &m_working.Links},
                                                                   {cbFullscreen, &m_working.Fullscreen},
                                                                   {cbEmbedded, &m_working.Embedded}};
  // Each check box follows the same rule as clustering. For example, an unset Search with the box
  // clear stays unset, an unset Search with the box checked becomes true, and a set Search becomes
  // whatever the box shows.
  for (const auto& [box, value] : features)
    if (box->isChecked() || *value) *value = box->isChecked();
  // The colours come from the buttons whether a theme or a hand-picked colour put them there.
  m_working.Style.BackgroundColor = ToTColor(pnlBgColor->Color());
  m_working.Style.BorderColor = ToTColor(pnlBorderColor->Color());
  m_working.Style.SymbolColor = ToTColor(pnlSymbolColor->Color());
  accept();
}

// Some styles leave a check box half drawn after an Alt shortcut; repaint them once idle.
bool TfrmPanAndZoom::event(QEvent* e) {
  // Pressing Alt arrives as ShortcutOverride and releasing it as KeyRelease. Either one, or any
  // key held with Alt, starts the repaint.
  if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->modifiers() & Qt::AltModifier || key->key() == Qt::Key_Alt)
      QTimer::singleShot(0, this, [this] {
        for (QCheckBox* cb : {cbHomeControl, cbZoomControl, cbDraggable, cbMouseWheel, cbCluster, cbSearch,
                              cbLinks, cbFullscreen, cbEmbedded})
          cb->update();
      });
  }
  return QDialog::event(e);
}
