/*
 * Builds the properties area under the map and the splitter that holds it. The area stacks a
 * header, one scroll box per overlay kind, a map-properties box and a blank hint box in one
 * vertical layout. All the boxes start hidden except the blank one, and ShowOnly then toggles
 * visibility so that only the given box shows. For a kind that is not a shape, the legend panel is
 * built, and its box, name edit and category drop-down fill that kind's slot. The splitter first
 * applies a remembered height once the window has a size, then takes each height the user drags it
 * to.
 */
#include "editor/setting_area.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include "editor/wheel_guard.h"

namespace {

QScrollArea* MakeScrollBox(QWidget* parent, const QString& name, QWidget* inner) {
  auto* box = new QScrollArea(parent);
  box->setObjectName(name);
  // The inner widget is sized to the box, which scrolls only when the box is smaller than the
  // widget's minimum size.
  box->setWidgetResizable(true);
  box->setFrameShape(QFrame::NoFrame);
  inner->setObjectName(name + QStringLiteral("Inner"));
  box->setWidget(inner);
  // Every box starts hidden; the constructor and ShowOnly decide which one shows.
  box->hide();
  return box;
}

}  // namespace

TktSettingArea::TktSettingArea(QWidget* parent, const TktBrowserHostFactory& hostFactory) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlSetting"));
  // The header and two rows of fields at least; the user makes it taller with the splitter.
  setMinimumHeight(96);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  m_header = new QLabel(QStringLiteral("Edit Properties"), this);
  m_header->setObjectName(QStringLiteral("lbSettingHeader"));
  m_header->setFixedHeight(26);
  v->addWidget(m_header);

  // Slots follow OverlayKinds() order, so m_panels[i] belongs to the i-th kind.
  for (std::size_t i = 0; i < OverlayKinds().size(); ++i) {
    const TktKindInfo& kind = OverlayKinds()[i];
    m_panels[i].kind = &kind;
    if (!IsShapeKind(kind.kind)) {
      BuildLegendPanel(m_legend, this, hostFactory, m_hosts);
      m_panels[i].sbox = m_legend.sbox;
      m_panels[i].edName = m_legend.edMapLegendName;
      m_panels[i].cboCategory = m_legend.cboMapLegendCategory;
      // Each box gets stretch 1; hidden widgets take no room, so the one shown fills the area.
      v->addWidget(m_legend.sbox, 1);
      continue;
    }
    BuildKindPanel(m_panels[i], kind, this, hostFactory, m_hosts);
    v->addWidget(m_panels[i].sbox, 1);
  }

  auto* mapInner = new QWidget;
  auto* mapLayout = new QVBoxLayout(mapInner);
  auto* mapCaption = new QLabel(QStringLiteral("Custom Image Properties"), mapInner);
  mapCaption->setObjectName(QStringLiteral("lbMapPropertiesCaption"));
  mapLayout->addWidget(mapCaption);
  mapLayout->addStretch(1);
  m_sboxMap = MakeScrollBox(this, QStringLiteral("sboxMap"), mapInner);
  v->addWidget(m_sboxMap, 1);

  auto* blankInner = new QWidget;
  auto* blankLayout = new QVBoxLayout(blankInner);
  auto* blankText = new QLabel(
      QStringLiteral("Select an overlay in the list on the right, or pick a tool on the left of the map "
                     "and draw one."),
      blankInner);
  blankText->setObjectName(QStringLiteral("lbBlankHint"));
  blankText->setAlignment(Qt::AlignCenter);
  blankText->setWordWrap(true);
  blankLayout->addWidget(blankText, 1);
  m_sboxBlank = MakeScrollBox(this, QStringLiteral("sboxBlank"), blankInner);
  v->addWidget(m_sboxBlank, 1);
  // The blank hint shows first, before anything is selected.
  m_sboxBlank->show();
  // The wheel over a panel scrolls it; it changes a value only in the focused control.
  new TktWheelGuard(this);
}

TktSettingArea::~TktSettingArea() = default;

TktKindPanel& TktSettingArea::Panel(TktKind kind) {
  for (TktKindPanel& p : m_panels)
    if (p.kind->kind == kind) return p;
  // A kind with no slot falls back to the first slot rather than failing.
  return m_panels[0];
}

void TktSettingArea::ShowOnly(QWidget* panel) {
  for (TktKindPanel& p : m_panels)
    if (p.sbox) p.sbox->setVisible(p.sbox == panel);
  m_sboxMap->setVisible(m_sboxMap == panel);
  m_sboxBlank->setVisible(m_sboxBlank == panel);
}

QWidget* TktSettingArea::Shown() const {
  // The first box found not hidden wins; nullptr comes back when every box is hidden.
  for (const TktKindPanel& p : m_panels)
    if (p.sbox && !p.sbox->isHidden()) return p.sbox;
  if (!m_sboxMap->isHidden()) return m_sboxMap;
  if (!m_sboxBlank->isHidden()) return m_sboxBlank;
  return nullptr;
}

TktBodySplitter::TktBodySplitter(QWidget* parent, QWidget* map, TktSettingArea* area, int areaHeight,
                                 std::function<void(int)> remember)
    : QSplitter(Qt::Vertical, parent), m_wanted(areaHeight), m_remember(std::move(remember)) {
  setObjectName(QStringLiteral("splSetting"));
  // Neither the map nor the area can be dragged down to nothing.
  setChildrenCollapsible(false);
  setHandleWidth(6);
  addWidget(map);
  addWidget(area);
  // With these stretch factors, growing or shrinking the window changes the map while the area
  // keeps its height.
  setStretchFactor(0, 1);
  setStretchFactor(1, 0);
  QSplitterHandle* h = handle(1);
  h->setObjectName(QStringLiteral("splSettingHandle"));
  h->setAccessibleName(QStringLiteral("Height of the properties panel"));
  h->setToolTip(QStringLiteral("Drag to make the properties panel taller or lower"));
  // Each drag stores the new height and passes it to `remember`.
  connect(this, &QSplitter::splitterMoved, this, [this] {
    m_wanted = AreaHeight();
    if (m_remember) m_remember(m_wanted);
  });
}

int TktBodySplitter::AreaHeight() const {
  const QList<int> s = sizes();
  // Gives 0 unless exactly the map and the area are in the splitter.
  return s.size() == 2 ? s[1] : 0;
}

void TktBodySplitter::SetAreaHeight(int height) {
  const QList<int> s = sizes();
  if (s.size() != 2) return;
  const int total = s[0] + s[1];
  // Keeps the total and gives the area the height asked for: a total of 700 and a height of 150
  // leave the map 550. QSplitter keeps both within their minimum sizes.
  setSizes({total - height, height});
}

void TktBodySplitter::showEvent(QShowEvent* event) {
  QSplitter::showEvent(event);
  Place();
}

void TktBodySplitter::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  Place();
}

// The remembered height once the window has its size; from then on the map takes every change.
void TktBodySplitter::Place() {
  // Both showEvent and resizeEvent call this, and the first call made while visible with a
  // positive height places the area. Sizes set before then would not hold.
  if (m_placed || !isVisible() || height() <= 0) return;
  m_placed = true;
  SetAreaHeight(m_wanted);
}
