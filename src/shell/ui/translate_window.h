#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;
class TdsLocalization;

// Writes the current language's texts into a window. Keys have the form
// prefix + window name + "." + property path, where the path is either a property of the window
// or a chain of object names ending in a property ("Application.frmMain.miFile.Caption").
// Names are Qt object names. The property names of the language files map onto Qt's:
//   Caption   the text of a label, button or action, the title of a menu, group box or dock
//             window, the text of a tab page, the title of a window
//   Hint      the tool tip
//   Text      the text of an edit box; TextHint its placeholder text
//   Items.StringN   item N of a combo box or list box (the selection is kept)
//   Columns.StringN column caption N of a tree or table
//   any other writable text property of the Qt object (by name, without regard to case), and
//   X.StringN for item N of a string list property X.
// "Name" never renames anything. Keys that name no object or property are skipped; they are
// returned (so that checks can find texts for controls that no longer exist).
QStringList TranslateWindow(QWidget* window, const QString& prefix, bool recursive,
                            const TdsLocalization& engine);
// The program's form: the process-wide engine, prefix "Application.", recursive.
void TranslateWindow(QWidget* window);

// Sets the property named by a dotted path; true when a property was set. Rules, in order:
// the application's Title, Hint and HelpFile; a combo box's Items.StringN; a string list's
// StringN; a property of the object itself; and, when recursive, an object below it named by
// the path's first part (searched without regard to case, not inside other dialogs or main
// windows), with the rest of the path.
bool SetProperty(QObject* object, const QString& path, bool recursive, const QString& value);

// Translates the window with the process-wide engine each time it is shown: every dialog of
// the program calls this once after building its controls.
void TranslateWhenShown(QWidget* window);

// The texts a window shows, as the keys and values a language file would hold for it
// ("Application.frmMain.miFile.Caption" -> "&File"): captions, hints, placeholder texts, combo
// and list items, column captions, and the text properties our own control classes declare, of
// every named object of the window (not of other dialogs
// it owns). Texts of unnamed objects cannot be translated; they are listed in `unnamed` as
// "class: text". Used to write and to check the language files.
QList<QPair<QString, QString>> CollectWindowTexts(QWidget* window, QStringList* unnamed = nullptr);
