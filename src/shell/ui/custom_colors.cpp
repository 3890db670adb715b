#include "shell/ui/custom_colors.h"

#include <QColorDialog>
#include <QPointer>

#include "shell/app_setting.h"

namespace {
// What was handed to the dialog, to tell the user's changes from our own placeholders.
QColor g_applied[TktCustomColorSetting::Count];
TktAppSetting* g_settings = nullptr;

QColor SlotAsQColor(const TktCustomColorSetting& colors, int slot) {
  TColor value = 0;
  if (!colors.SlotColor(slot, value)) return QColor(Qt::white);  // the dialog's empty slot
  return QColor(ColorRed(value), ColorGreen(value), ColorBlue(value));
}
}  // namespace

void SetCustomColorSettings(TktAppSetting* settings) { g_settings = settings; }

TktAppSetting* CustomColorSettings() { return g_settings; }

void ApplyCustomColorsToDialog(const TktCustomColorSetting& colors) {
  for (int i = 0; i < TktCustomColorSetting::Count && i < QColorDialog::customCount(); ++i) {
    g_applied[i] = SlotAsQColor(colors, i);
    QColorDialog::setCustomColor(i, g_applied[i]);
  }
}

void StoreCustomColorsFromDialog(TktCustomColorSetting& colors) {
  for (int i = 0; i < TktCustomColorSetting::Count && i < QColorDialog::customCount(); ++i) {
    const QColor now = QColorDialog::customColor(i);
    const QColor before = g_applied[i].isValid() ? g_applied[i] : SlotAsQColor(colors, i);
    if (now.rgb() == before.rgb()) continue;
    colors.SetSlotColor(i, RGBColor(now.red(), now.green(), now.blue()));
    g_applied[i] = now;
  }
}

bool PickColor(QWidget* parent, QColor& color, const QString& title) {
  // Read the settings again for every dialog: another window may have stored slots since.
  if (g_settings) ApplyCustomColorsToDialog(g_settings->CustomColor);
  // The desktop's own colour dialog would not show our 16 custom colours.
  QPointer<QColorDialog> dialog = new QColorDialog(color.isValid() ? color : QColor(Qt::white), parent);
  dialog->setObjectName(QStringLiteral("ColorDialog"));
  dialog->setOption(QColorDialog::DontUseNativeDialog, true);
  if (!title.isEmpty()) dialog->setWindowTitle(title);
  const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
  QColor chosen;
  if (accepted) chosen = dialog->selectedColor();
  delete dialog.data();
  if (!accepted || !chosen.isValid()) return false;
  color = chosen;
  if (g_settings) StoreCustomColorsFromDialog(g_settings->CustomColor);
  return true;
}
