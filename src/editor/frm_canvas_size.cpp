/*
 * Implements the Publish Size dialog. It shows the current width and height read-only, offers two
 * line edits prefilled with them, and checks the edits only when OK is pressed. Error texts go
 * through the inform callback given by the caller, so the dialog shows no message box of its own.
 * NewWidth and NewHeight change only after both edits pass the range check; on Cancel they still
 * return the size passed in.
 */
#include "editor/frm_canvas_size.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/translate_window.h"

namespace {
// Every label built here gets an object name, so each piece of text can be found by name.
QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// One "Width: 800 pixels" row of the current size; the number is the program's, the words are
// translated.
void AddCurrentRow(QGridLayout* grid, int row, const QString& name, const QString& caption, int value) {
  QWidget* parent = grid->parentWidget();
  grid->addWidget(NamedLabel(QStringLiteral("lbCurrent") + name, caption, parent), row, 0);
  grid->addWidget(NamedLabel(QStringLiteral("lbCurrent") + name + QStringLiteral("Value"), QString::number(value), parent),
                  row, 1, Qt::AlignRight);
  grid->addWidget(NamedLabel(QStringLiteral("lbCurrent") + name + QStringLiteral("Unit"), QStringLiteral("pixels"), parent),
                  row, 2);
}
}  // namespace

// m_width and m_height start as the given size, which is what the getters return if the dialog is
// cancelled.
TfrmCanvasSize::TfrmCanvasSize(QWidget* parent, int width, int height, std::function<void(const QString&)> inform)
    : QDialog(parent), m_inform(std::move(inform)), m_width(width), m_height(height) {
  setObjectName(QStringLiteral("frmCanvasSize"));
  setWindowTitle(QStringLiteral("Publish Size"));
  auto* v = new QVBoxLayout(this);
  auto* text = NamedLabel(QStringLiteral("lbSizeHint"),
                          QStringLiteral("Set the width/height of the published map for embedding into webpage"), this);
  text->setWordWrap(true);
  v->addWidget(text);

  auto* current = new QGroupBox(QStringLiteral("Current Size"), this);
  current->setObjectName(QStringLiteral("gbCurrentSize"));
  auto* cg = new QGridLayout(current);
  AddCurrentRow(cg, 0, QStringLiteral("Width"), QStringLiteral("Width:"), width);
  AddCurrentRow(cg, 1, QStringLiteral("Height"), QStringLiteral("Height:"), height);
  // The empty fourth column takes all spare width, so the three label columns stay packed on the
  // left.
  cg->setColumnStretch(3, 1);
  v->addWidget(current);

  auto* fresh = new QGroupBox(QStringLiteral(" New Size "), this);
  fresh->setObjectName(QStringLiteral("gbNewSize"));
  auto* nf = new QFormLayout(fresh);
  // The edits start with the current numbers, so OK without typing keeps the size.
  edWidth = new QLineEdit(QString::number(width), fresh);
  edWidth->setObjectName(QStringLiteral("edWidth"));
  edHeight = new QLineEdit(QString::number(height), fresh);
  edHeight->setObjectName(QStringLiteral("edHeight"));
  auto* lbNewWidth = NamedLabel(QStringLiteral("lbNewWidth"), QStringLiteral("Width:"), fresh);
  auto* lbNewHeight = NamedLabel(QStringLiteral("lbNewHeight"), QStringLiteral("Height:"), fresh);
  lbNewWidth->setBuddy(edWidth);
  lbNewHeight->setBuddy(edHeight);
  nf->addRow(lbNewWidth, edWidth);
  nf->addRow(lbNewHeight, edHeight);
  v->addWidget(fresh);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("bbOK"));
  ok->setDefault(true);
  auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("bbCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCanvasSize::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfrmCanvasSize::reject);
  v->addWidget(buttons);
  TranslateWhenShown(this);
}

// Width is checked before height, so when both are wrong only the width message appears; the
// dialog stays open with the bad text selected for retyping.
void TfrmCanvasSize::accept() {
  // A size outside the range makes no map: too small to see, or so large that the page and the
  // export cannot hold it. The message says the range.
  const auto read = [](const QLineEdit* edit, int& value) {
    bool ok = false;
    // The C locale reads plain digits whatever the user's locale: " 800 " passes after trimming,
    // while "1,200" and "800.5" fail.
    value = QLocale::c().toInt(edit->text().trimmed(), &ok);
    // Both ends are inclusive: 50 and 5000 pass, 49 and 5001 fail.
    return ok && value >= kMinSize && value <= kMaxSize;
  };
  int w = 0;
  int h = 0;
  if (!read(edWidth, w)) {
    m_inform(QStringLiteral("Invalid width: enter a whole number of pixels from %1 to %2.").arg(kMinSize).arg(kMaxSize));
    edWidth->setFocus();
    edWidth->selectAll();
    return;
  }
  if (!read(edHeight, h)) {
    m_inform(QStringLiteral("Invalid height: enter a whole number of pixels from %1 to %2.").arg(kMinSize).arg(kMaxSize));
    edHeight->setFocus();
    edHeight->selectAll();
    return;
  }
  // The stored size changes only here, after both checks have passed.
  m_width = w;
  m_height = h;
  QDialog::accept();
}
