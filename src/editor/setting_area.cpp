#include "editor/setting_area.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QScrollArea* MakeScrollBox(QWidget* parent, const QString& name, QWidget* inner) {
  auto* box = new QScrollArea(parent);
  box->setObjectName(name);
  box->setWidgetResizable(true);
  box->setFrameShape(QFrame::NoFrame);
  inner->setObjectName(name + QStringLiteral("Inner"));
  box->setWidget(inner);
  box->hide();
  return box;
}

}  // namespace

TktSettingArea::TktSettingArea(QWidget* parent, const TktBrowserHostFactory& hostFactory) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlSetting"));
  setFixedHeight(205);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  m_header = new QLabel(QStringLiteral("Edit Properties"), this);
  m_header->setObjectName(QStringLiteral("lbSettingHeader"));
  m_header->setFixedHeight(26);
  v->addWidget(m_header);

  for (std::size_t i = 0; i < OverlayKinds().size(); ++i) {
    const TktKindInfo& kind = OverlayKinds()[i];
    m_panels[i].kind = &kind;
    if (!IsShapeKind(kind.kind)) {
      BuildLegendPanel(m_legend, this, hostFactory, m_hosts);
      m_panels[i].sbox = m_legend.sbox;
      m_panels[i].edName = m_legend.edMapLegendName;
      m_panels[i].cboCategory = m_legend.cboMapLegendCategory;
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
  m_sboxBlank->show();
}

TktSettingArea::~TktSettingArea() = default;

TktKindPanel& TktSettingArea::Panel(TktKind kind) {
  for (TktKindPanel& p : m_panels)
    if (p.kind->kind == kind) return p;
  return m_panels[0];
}

void TktSettingArea::ShowOnly(QWidget* panel) {
  for (TktKindPanel& p : m_panels)
    if (p.sbox) p.sbox->setVisible(p.sbox == panel);
  m_sboxMap->setVisible(m_sboxMap == panel);
  m_sboxBlank->setVisible(m_sboxBlank == panel);
}

QWidget* TktSettingArea::Shown() const {
  for (const TktKindPanel& p : m_panels)
    if (p.sbox && !p.sbox->isHidden()) return p.sbox;
  if (!m_sboxMap->isHidden()) return m_sboxMap;
  if (!m_sboxBlank->isHidden()) return m_sboxBlank;
  return nullptr;
}
