#pragma once

struct TktCustomColorSetting;

// The 16 custom colours of the settings are the colour dialog's custom colours: every
// QColorDialog of the program shares them. Apply once after loading the settings, store back
// before saving them.
void ApplyCustomColorsToDialog(const TktCustomColorSetting& colors);
// Slots that the user changed in a colour dialog get the dialog's colour; the others keep
// their text (so that an unused slot stays unused).
void StoreCustomColorsFromDialog(TktCustomColorSetting& colors);
