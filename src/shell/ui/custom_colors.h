#pragma once

#include <QColor>
#include <QString>

class QWidget;
class TktAppSetting;
struct TktCustomColorSetting;

// The one way this program asks the user for a colour. The colour dialog opens preset to
// `color` and to the 16 custom colours of the settings registered with
// SetCustomColorSettings; after OK `color` is the chosen colour, the dialog's custom colours
// are stored back into those settings (saved with the rest of them) and the result is true.
// Cancel changes nothing and gives false. Without registered settings the dialog still works
// and its custom colours last for the session.
bool PickColor(QWidget* parent, QColor& color, const QString& title = QString());

// The settings whose custom colours every colour dialog shares; the main window registers its
// settings object for its lifetime. nullptr unregisters. Not owned.
void SetCustomColorSettings(TktAppSetting* settings);
TktAppSetting* CustomColorSettings();

// The building blocks of PickColor, for callers that show a colour dialog of their own.
// The 16 custom colours of the settings become the colour dialog's custom colours.
void ApplyCustomColorsToDialog(const TktCustomColorSetting& colors);
// Slots that the user changed in a colour dialog get the dialog's colour; the others keep
// their text (so that an unused slot stays unused, and any text the file holds stays).
void StoreCustomColorsFromDialog(TktCustomColorSetting& colors);
