/*
 * A dialog built in code offers three sources for generated legend keys as radio buttons. Generate
 * stores the index of the checked button as a TktKeySource and accepts; Close rejects and leaves
 * the choice empty. The caller runs the dialog and then reads Choice.
 */
#include "editor/frm_map_legend_import.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/ui/translate_window.h"

TfrmMapLegendImport::TfrmMapLegendImport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMapLegendImport"));
  setWindowTitle(QStringLiteral("Generate Legend Items"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 14, 16, 12);
  v->setSpacing(8);
  auto* text = new QLabel(QStringLiteral("Generate a legend using existing markers, paths and curves settings "
                                         "automatically or manually add legend entries"),
                          this);
  text->setObjectName(QStringLiteral("lbDescription"));
  text->setWordWrap(true);
  text->setFixedWidth(360);
  v->addWidget(text);
  v->addSpacing(4);
  // Row i becomes TktKeySource(i) in bbGenerateClick, so this order has to match that enum.
  const std::array<std::pair<const char*, const char*>, 3> rows = {{
      {"rbMarkers", "List of Markers"},
      {"rbLineColors", "List of Paths/Curves Color Setting"},
      {"rbAreaColors", "List of Rectangle/Polygon Color Setting"},
  }};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rbSources[i] = new QRadioButton(QLatin1String(rows[i].second), this);
    rbSources[i]->setObjectName(QLatin1String(rows[i].first));
    v->addWidget(rbSources[i]);
  }
  // The first row starts checked, so Generate always finds a checked button.
  rbSources[0]->setChecked(true);
  v->addSpacing(6);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bbGenerate = new QPushButton(QStringLiteral("Generate"), this);
  bbGenerate->setObjectName(QStringLiteral("bbGenerate"));
  bbGenerate->setDefault(true);
  bbClose = new QPushButton(QStringLiteral("Close"), this);
  bbClose->setObjectName(QStringLiteral("bbClose"));
  buttons->addWidget(bbGenerate);
  buttons->addWidget(bbClose);
  v->addLayout(buttons);
  connect(bbGenerate, &QPushButton::clicked, this, &TfrmMapLegendImport::bbGenerateClick);
  connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog takes the size its texts need, in every language.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  TranslateWhenShown(this);
}

void TfrmMapLegendImport::bbGenerateClick() {
  // The buttons share one parent, so they are exclusive; if several were checked, the last one
  // would win.
  for (std::size_t i = 0; i < rbSources.size(); ++i)
    if (rbSources[i]->isChecked()) m_choice = LegendKeys::TktKeySource(i);
  accept();
}
