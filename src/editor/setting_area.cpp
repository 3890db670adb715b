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

TktSettingArea::TktSettingArea(QWidget* parent) : QWidget(parent) {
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
    TktKindPanel& p = m_panels[i];
    p.kind = &OverlayKinds()[i];
    auto* inner = new QWidget;
    auto* form = new QFormLayout(inner);
    form->setContentsMargins(14, 10, 14, 10);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    p.edName = new QLineEdit(inner);
    p.edName->setObjectName(KindName("ed", *p.kind, "Name"));
    p.edName->setMinimumWidth(260);
    p.cboCategory = new QComboBox(inner);
    p.cboCategory->setObjectName(KindName("cbo", *p.kind, "Category"));
    p.cboCategory->setMinimumWidth(260);
    auto* title = new QLabel(QLatin1String(p.kind->menuCaption), inner);
    title->setProperty("panelTitle", true);
    form->addRow(title);
    form->addRow(QStringLiteral("Name:"), p.edName);
    form->addRow(QStringLiteral("Category:"), p.cboCategory);
    p.sbox = MakeScrollBox(this, KindName("sbox", *p.kind), inner);
    v->addWidget(p.sbox, 1);
  }

  auto* mapInner = new QWidget;
  auto* mapLayout = new QVBoxLayout(mapInner);
  mapLayout->addWidget(new QLabel(QStringLiteral("Custom Image Properties"), mapInner));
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

TktKindPanel& TktSettingArea::Panel(TktKind kind) {
  for (TktKindPanel& p : m_panels)
    if (p.kind->kind == kind) return p;
  return m_panels[0];
}

void TktSettingArea::ShowOnly(QWidget* panel) {
  for (TktKindPanel& p : m_panels) p.sbox->setVisible(p.sbox == panel);
  m_sboxMap->setVisible(m_sboxMap == panel);
  m_sboxBlank->setVisible(m_sboxBlank == panel);
}

QWidget* TktSettingArea::Shown() const {
  for (const TktKindPanel& p : m_panels)
    if (!p.sbox->isHidden()) return p.sbox;
  if (!m_sboxMap->isHidden()) return m_sboxMap;
  if (!m_sboxBlank->isHidden()) return m_sboxBlank;
  return nullptr;
}
