/*
 * Builds a right-aligned OK/Cancel row. The buttons are parented to the dialog, and the row
 * belongs to layout once added.
 */
#include "shell/ui/dialog_buttons.h"

#include <QBoxLayout>
#include <QPushButton>

TktOkCancel AddOkCancelRow(QWidget* dialog, QBoxLayout* layout, const QString& okName, const QString& cancelName) {
  auto* row = new QHBoxLayout;
  // The stretch goes first, so both buttons sit at the right end.
  row->addStretch(1);
  TktOkCancel buttons;
  buttons.ok = new QPushButton(QStringLiteral("OK"), dialog);
  buttons.ok->setObjectName(okName);
  buttons.ok->setDefault(true);
  buttons.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  buttons.cancel->setObjectName(cancelName);
  row->addWidget(buttons.ok);
  row->addWidget(buttons.cancel);
  layout->addLayout(row);
  return buttons;
}
