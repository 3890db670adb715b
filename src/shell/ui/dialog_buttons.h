#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

struct TktOkCancel {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

// A dialog's closing row added to `layout`: "OK" (the default button) and "Cancel" at its right
// end, with the object names the window's translations and tests know them by. What the
// buttons do is connected by the caller.
TktOkCancel AddOkCancelRow(QWidget* dialog, QBoxLayout* layout, const QString& okName, const QString& cancelName);
