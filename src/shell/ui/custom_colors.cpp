#include "shell/ui/custom_colors.h"

#include <QColorDialog>

#include "shell/app_setting.h"

namespace {
// What was handed to the dialog, to tell the user's changes from our own placeholders.
QColor g_applied[TktCustomColorSetting::Count];

QColor SlotAsQColor(const TktCustomColorSetting& colors, int slot) {
  TColor value = 0;
  if (!colors.SlotColor(slot, value)) return QColor(Qt::white);  // the dialog's empty slot
  return QColor(ColorRed(value), ColorGreen(value), ColorBlue(value));
}
}  // namespace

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
