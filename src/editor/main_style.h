#pragma once

#include <QString>

// The main window's look: a light, flat theme with one accent colour.
QString MainWindowStyleSheet();
