/*
 * Implements the dialog that takes a latitude and longitude as typed decimals. Each row pairs a
 * caption, an edit prefilled through PanelValues::RealForm, and an example hint. OK reads both
 * texts, bounds them with the PanelValues helpers, stores them and closes; Cancel rejects and
 * leaves the values passed in.
 */
#include "editor/frm_lat_lng.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/panel_values.h"
#include "shell/ui/translate_window.h"
#include "shell/ui/dialog_buttons.h"

TfrmLatLng::TfrmLatLng(QWidget* parent, double latitude, double longitude)
    : QDialog(parent), m_latitude(latitude), m_longitude(longitude) {
  setObjectName(QStringLiteral("frmLatLng"));
  setWindowTitle(QStringLiteral("Latitude and Longitude"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 14, 16, 12);
  v->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("Type the latitude and longitude as decimal values:"), this);
  title->setObjectName(QStringLiteral("lbTitle"));
  v->addWidget(title);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  // Builds one grid row and returns its edit. The caption and hint are named after the edit, e.g.
  // edLat, edLatCaption and edLatExample, and the hint carries a dynamic hintText property for
  // styling.
  auto row = [&](int r, const char* name, const char* caption, const char* example, double value) {
    auto* edit = new QLineEdit(PanelValues::RealForm(value), this);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(120);
    auto* label = new QLabel(QLatin1String(caption), this);
    label->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
    label->setBuddy(edit);
    auto* hint = new QLabel(QLatin1String(example), this);
    hint->setObjectName(QLatin1String(name) + QStringLiteral("Example"));
    hint->setProperty("hintText", true);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    grid->addWidget(hint, r, 2);
    return edit;
  };
  edLat = row(0, "edLat", "Latitude ( south is negative )", "( e.g. 56.25 )", latitude);
  edLng = row(1, "edLng", "Longitude ( west is negative )", "( e.g. 112.35 )", longitude);
  v->addLayout(grid);
  const auto [ok, cancel] = AddOkCancelRow(this, v, QStringLiteral("bbOk"), QStringLiteral("bbCancel"));
  connect(ok, &QPushButton::clicked, this, &TfrmLatLng::bbOkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog takes the size its texts need, in every language.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  TranslateWhenShown(this);
}

// The values are stored before accept(), so a caller reading Latitude() and Longitude() after the
// dialog returns gets the bounded numbers.
void TfrmLatLng::bbOkClick() {
  m_latitude = PanelValues::ClampLatitude(PanelValues::ReadReal(edLat->text()));
  m_longitude = PanelValues::WrapLongitude(PanelValues::ReadReal(edLng->text()));
  accept();
}
