#include "editor/frm_canvas_size.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

TfrmCanvasSize::TfrmCanvasSize(QWidget* parent, int width, int height, std::function<void(const QString&)> inform)
    : QDialog(parent), m_inform(std::move(inform)), m_width(width), m_height(height) {
  setObjectName(QStringLiteral("frmCanvasSize"));
  setWindowTitle(QStringLiteral("Publish Size"));
  auto* v = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("Set the width/height of the published map for embedding into webpage"), this);
  text->setWordWrap(true);
  v->addWidget(text);

  auto* current = new QGroupBox(QStringLiteral("Current Size"), this);
  auto* cf = new QFormLayout(current);
  cf->addRow(QStringLiteral("Width:"), new QLabel(QString::number(width) + QStringLiteral(" pixels"), current));
  cf->addRow(QStringLiteral("Height:"), new QLabel(QString::number(height) + QStringLiteral(" pixels"), current));
  v->addWidget(current);

  auto* fresh = new QGroupBox(QStringLiteral(" New Size "), this);
  auto* nf = new QFormLayout(fresh);
  edWidth = new QLineEdit(QString::number(width), fresh);
  edWidth->setObjectName(QStringLiteral("edWidth"));
  edHeight = new QLineEdit(QString::number(height), fresh);
  edHeight->setObjectName(QStringLiteral("edHeight"));
  nf->addRow(QStringLiteral("Width:"), edWidth);
  nf->addRow(QStringLiteral("Height:"), edHeight);
  v->addWidget(fresh);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCanvasSize::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfrmCanvasSize::reject);
  v->addWidget(buttons);
}

void TfrmCanvasSize::accept() {
  bool ok = false;
  const int w = QLocale::c().toInt(edWidth->text().trimmed(), &ok);
  if (!ok) {
    m_inform(QStringLiteral("Invalid width"));
    return;
  }
  const int h = QLocale::c().toInt(edHeight->text().trimmed(), &ok);
  if (!ok) {
    m_inform(QStringLiteral("Invalid height"));
    return;
  }
  m_width = w;
  m_height = h;
  QDialog::accept();
}
