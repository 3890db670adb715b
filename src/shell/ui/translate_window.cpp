/*
 * Writes language-file texts into the Qt objects of a window, and gathers a window's texts back
 * into keys of the same form. TranslateWindow keeps only the engine's keys that begin with the
 * prefix and the window's object name. It hands the rest of each key to SetProperty, whose
 * SetPropertyParts tries its rules in order and, when none applies, finds a child by name with
 * FindOwned and repeats with the remaining path. TextCollector walks the children breadth first
 * and skips the same other dialogs and main windows that FindOwned skips, so collected keys lead
 * to objects the lookup reaches. TranslateOnShow is an event filter parented to its window that
 * runs TranslateWindow on every Show event.
 */
#include "shell/ui/translate_window.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QQueue>
#include <QSet>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>
#include <QWizardPage>

#include "shell/localization.h"

namespace {
// Every language-file property name goes through this test, so "caption" and "Caption" are the
// same key.
bool Same(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// "String" + N  ->  N; false for anything else.
bool StringIndex(const QString& part, int& n) {
  // The prefix test ignores case and mid(6) skips the six letters of "String": "String12" gives 12
  // and true, "Strings" gives false, and "String-1" gives -1 and true, so callers check the range
  // themselves.
  if (!part.startsWith(QLatin1String("String"), Qt::CaseInsensitive)) return false;
  bool ok = false;
  n = part.mid(6).toInt(&ok, 10);
  return ok;
}

// A tab page's caption is its tab's text; likewise for the pages of a tool box.
bool SetPageCaption(QWidget* page, const QString& value) {
  // A QTabWidget holds its pages in an internal QStackedWidget, so the page's parent is the stack
  // and the tab widget is the stack's parent.
  QWidget* stack = page->parentWidget();
  if (stack && qobject_cast<QStackedWidget*>(stack)) {
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
      const int index = tabs->indexOf(page);
      if (index >= 0) {
        tabs->setTabText(index, value);
        return true;
      }
    }
  }
  // Tool box pages may sit deeper, so ancestors are climbed up to the first QToolBox; the climb
  // stops at a window so a tool box of an outer window is never changed, and a tool box that does
  // not hold the page ends the search with false.
  for (QWidget* up = page->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* box = qobject_cast<QToolBox*>(up)) {
      const int index = box->indexOf(page);
      if (index < 0) break;
      box->setItemText(index, value);
      return true;
    }
    if (up->isWindow()) break;
  }
  return false;
}

// The casts are ordered from specific to general: QToolButton is a QAbstractButton and must be
// tried first. A plain child widget that is neither a tab or tool box page nor a window returns
// false, so its key is reported as skipped.
bool SetCaption(QObject* object, const QString& value) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(value);
    return true;
  }
  if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(value);
    return true;
  }
  if (auto* group = qobject_cast<QGroupBox*>(object)) {
    group->setTitle(value);
    return true;
  }
  if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(value);
    return true;
  }
  // A tool bar button shows its action's icon text and takes it again at every change of the
  // action (enabled, checked): the caption goes to the action, or it would fall back.
  if (auto* tool = qobject_cast<QToolButton*>(object); tool && tool->defaultAction()) {
    tool->defaultAction()->setIconText(value);
    return true;
  }
  // Reached by tool buttons without a default action and by every other button class.
  if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setText(value);
    return true;
  }
  if (auto* page = qobject_cast<QWizardPage*>(object)) {
    page->setTitle(value);
    return true;
  }
  if (auto* dock = qobject_cast<QDockWidget*>(object)) {
    dock->setWindowTitle(value);
    return true;
  }
  // Only classes not matched above reach the page and window fallbacks.
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return false;
  if (SetPageCaption(widget, value)) return true;
  if (widget->isWindow()) {
    widget->setWindowTitle(value);
    return true;
  }
  return false;
}

// QPlainTextEdit and QTextEdit are unrelated classes, so both are checked; a false result sends
// the key on to the generic property search in SetOwnProperty, which is how a QLineEdit's "text"
// is reached.
bool SetText(QObject* object, const QString& value) {
  if (auto* edit = qobject_cast<QPlainTextEdit*>(object)) {
    edit->setPlainText(value);
    return true;
  }
  if (auto* edit = qobject_cast<QTextEdit*>(object)) {
    edit->setPlainText(value);
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(object)) {
    if (!combo->isEditable()) return false;
    combo->setEditText(value);
    return true;
  }
  return false;  // others through their Qt property "text"
}

// A Qt property (declared or dynamic) of text type, by name without regard to case.
bool SetQtTextProperty(QObject* object, const QString& name, const QString& value) {
  // No key may rename an object, since FindOwned finds objects by their names.
  if (Same(name, "objectName")) return false;
  const QMetaObject* meta = object->metaObject();
  // The first declared property whose name matches decides: if it is not a writable QString, the
  // result is false and dynamic properties are not tried.
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (name.compare(QLatin1String(property.name()), Qt::CaseInsensitive) != 0) continue;
    if (property.metaType().id() != QMetaType::QString || !property.isWritable()) return false;
    return property.write(object, value);
  }
  // Dynamic properties are searched only when no declared one has the name; their type is taken
  // from the current value, so one must already hold a string to be set.
  for (const QByteArray& dynamic : object->dynamicPropertyNames()) {
    if (name.compare(QString::fromLatin1(dynamic), Qt::CaseInsensitive) != 0) continue;
    if (object->property(dynamic).metaType().id() != QMetaType::QString) return false;
    // QObject::setProperty reports false for dynamic properties even when it stores the value, so
    // its result is not used here.
    object->setProperty(dynamic.constData(), value);
    return true;
  }
  return false;
}

// Item N of a string list property (declared or dynamic), when N is in range.
bool SetQtStringListItem(QObject* object, const QString& name, int n, const QString& value) {
  // Unlike SetQtTextProperty, a declared match of the wrong type does not end the search; the
  // loops stop at the first name that fits and is a string list.
  QByteArray propertyName;
  const QMetaObject* meta = object->metaObject();
  for (int i = 0; i < meta->propertyCount() && propertyName.isEmpty(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (name.compare(QLatin1String(property.name()), Qt::CaseInsensitive) == 0 &&
        property.metaType().id() == QMetaType::QStringList && property.isWritable())
      propertyName = property.name();
  }
  for (const QByteArray& dynamic : object->dynamicPropertyNames())
    if (propertyName.isEmpty() &&
        name.compare(QString::fromLatin1(dynamic), Qt::CaseInsensitive) == 0 &&
        object->property(dynamic).metaType().id() == QMetaType::QStringList)
      propertyName = dynamic;
  if (propertyName.isEmpty()) return false;
  // The whole list is read, one item is replaced and the list is written back, and it is never
  // resized: with 3 items, n = 3 returns false.
  QStringList list = object->property(propertyName.constData()).toStringList();
  if (n < 0 || n >= list.size()) return false;
  list[n] = value;
  return object->setProperty(propertyName.constData(), list);
}

// The lists that the language files address as "Items" or "Columns".
bool SetListItem(QObject* object, const QString& list, int n, const QString& value) {
  // "Items" applies only to combo and list boxes and "Columns" only to trees and tables; any other
  // pairing falls through to false.
  if (Same(list, "Items")) {
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
      if (n < 0 || n >= combo->count()) return false;
      // The selection is read before the item text is changed and put back afterwards, so a
      // translation never changes the chosen item.
      const int selected = combo->currentIndex();
      combo->setItemText(n, value);
      combo->setCurrentIndex(selected);
      return true;
    }
    if (auto* box = qobject_cast<QListWidget*>(object)) {
      if (n < 0 || n >= box->count()) return false;
      box->item(n)->setText(value);
      return true;
    }
  }
  if (Same(list, "Columns")) {
    if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
      if (n < 0 || n >= tree->columnCount()) return false;
      // A QTreeWidget keeps its column captions in its header item, one text per column.
      tree->headerItem()->setText(n, value);
      return true;
    }
    if (auto* table = qobject_cast<QTableWidget*>(object)) {
      if (n < 0 || n >= table->columnCount()) return false;
      QTableWidgetItem* header = table->horizontalHeaderItem(n);
      // A column without a header item gets a new one carrying the caption, so the translation is
      // not lost.
      if (header == nullptr) {
        table->setHorizontalHeaderItem(n, new QTableWidgetItem(value));  // the table owns it
        return true;
      }
      header->setText(value);
      return true;
    }
  }
  return false;
}

// Whether the object answers to a name of the language files itself (rule 4), so that the
// search for an object of that name is not tried.
bool SetOwnProperty(QObject* object, const QString& name, const QString& value) {
  // Caption, Hint and TextHint go to fixed targets and return that result without any further
  // fallback; "Text" tries the edit setters first, and any other name is looked up as a Qt text
  // property of that name.
  if (Same(name, "Caption")) return SetCaption(object, value);
  if (Same(name, "Hint")) {
    // As with the caption: the tool bar button takes its action's tool tip again at every change.
    if (auto* tool = qobject_cast<QToolButton*>(object); tool && tool->defaultAction()) {
      tool->defaultAction()->setToolTip(value);
      return true;
    }
    // The tool tip is set through the "toolTip" property, so this works for any object that
    // declares it.
    return SetQtTextProperty(object, QStringLiteral("toolTip"), value);
  }
  if (Same(name, "TextHint"))
    return SetQtTextProperty(object, QStringLiteral("placeholderText"), value);
  if (Same(name, "Text") && SetText(object, value)) return true;
  return SetQtTextProperty(object, name, value);
}

// Another dialog or main window below this one has its own texts and its own keys.
bool IsOtherWindow(QObject* object) {
  // Only dialogs and main windows are cut off; other top-level widgets below the window are still
  // searched.
  return qobject_cast<QDialog*>(object) != nullptr || qobject_cast<QMainWindow*>(object) != nullptr;
}

// The nearest object below `owner` with this name (case-insensitive, an exact match first).
QObject* FindOwned(QObject* owner, const QString& name) {
  // The search is breadth first. An exact name returns at once, while the first case-insensitive
  // match is kept only as a fallback: with "BBok" one level down and "bbOK" three levels down, a
  // search for "bbOK" returns the deeper one. The owner itself is never a candidate.
  QObject* loose = nullptr;
  QQueue<QObject*> queue;
  queue.enqueue(owner);
  while (!queue.isEmpty()) {
    QObject* current = queue.dequeue();
    for (QObject* child : current->children()) {
      if (IsOtherWindow(child)) continue;
      const QString childName = child->objectName();
      if (childName == name) return child;
      if (loose == nullptr && childName.compare(name, Qt::CaseInsensitive) == 0) loose = child;
      queue.enqueue(child);
    }
  }
  return loose;
}

bool SetPropertyParts(QObject* object, const QStringList& parts, bool recursive,
                      const QString& value) {
  // An empty first part comes from paths such as "a..b" or a trailing dot. An empty list is also
  // what a recursion gets when the path ended at an object name.
  if (object == nullptr || parts.isEmpty() || parts.front().isEmpty()) return false;
  const QString& first = parts.front();
  int n = 0;

  // 1. The application's own texts. Its title stays out of window captions, which say the
  // product name themselves.
  if (object == QCoreApplication::instance() && parts.size() == 1) {
    if (Same(first, "Title") || Same(first, "Hint") || Same(first, "HelpFile")) {
      object->setProperty(first.toLatin1().constData(), value);
      return true;
    }
  }
  // 2. A combo box's (or list box's) items.
  if (parts.size() == 2 && StringIndex(parts[1], n) &&
      (qobject_cast<QComboBox*>(object) || qobject_cast<QListWidget*>(object) ||
       qobject_cast<QTreeWidget*>(object) || qobject_cast<QTableWidget*>(object)) &&
      (Same(first, "Items") || Same(first, "Columns")))
    return SetListItem(object, first, n, value);
  // 3. A string list.
  if (parts.size() == 1 && StringIndex(first, n)) {
    if (auto* model = qobject_cast<QStringListModel*>(object)) {
      if (n < 0 || n >= model->rowCount()) return false;
      return model->setData(model->index(n), value);
    }
  }
  // 4. A property of the object itself; "Name" is never changed.
  const bool isName = Same(first, "Name") || Same(first, "objectName");
  if (!isName) {
    if (parts.size() == 1 && SetOwnProperty(object, first, value)) return true;
    // A two-part path such as "Lines.String0" addresses an item of a string list property on the
    // object itself.
    if (parts.size() == 2 && StringIndex(parts[1], n) &&
        SetQtStringListItem(object, first, n, value))
      return true;
  }
  // 5. An object below this one, named by the first part.
  if (recursive) {
    // Children come last, so the object's own properties win. For example, "pnlTop.Caption" finds
    // pnlTop below the object and goes on with ["Caption"] there.
    if (QObject* child = FindOwned(object, first))
      return SetPropertyParts(child, parts.mid(1), recursive, value);
  }
  return false;
}
}  // namespace

bool SetProperty(QObject* object, const QString& path, bool recursive, const QString& value) {
  // QString::split keeps empty parts by default, so a doubled or trailing dot fails the first
  // check in SetPropertyParts.
  return SetPropertyParts(object, path.split(QLatin1Char('.')), recursive, value);
}

QStringList TranslateWindow(QWidget* window, const QString& prefix, bool recursive,
                            const TdsLocalization& engine) {
  QStringList skipped;
  // A window without an object name cannot be addressed by keys, so nothing is applied and nothing
  // is reported.
  if (window == nullptr || window->objectName().isEmpty()) return skipped;
  // With prefix "Application." and window "frmAbout", the key "Application.frmAbout.bbOK.Caption"
  // matches case-insensitively and leaves the path "bbOK.Caption". Keys for other windows are
  // neither applied nor reported.
  const QString start = prefix + window->objectName() + QLatin1Char('.');
  for (const auto& [key, value] : engine.Values()) {
    if (key.startsWith(start, Qt::CaseInsensitive) &&
        !SetProperty(window, key.mid(start.size()), recursive, value))
      skipped << key;
  }
  return skipped;
}

void TranslateWindow(QWidget* window) {
  TranslateWindow(window, QStringLiteral("Application."), true, Localization());
}

namespace {
// The tool tip Qt makes up for an action from its text, which is not a text of its own.
QString DerivedToolTip(const QString& text) {
  // "&Open..." loses its '&' to become "Open...", then its trailing dots to become "Open"; every
  // '&' is removed, including doubled ones.
  QString stripped = text;
  stripped.remove(QLatin1Char('&'));
  while (stripped.endsWith(QLatin1Char('.'))) stripped.chop(1);
  return stripped.trimmed();
}

// Gathers key and text pairs in visit order into `values`. Names already seen are kept lower-cased
// in m_seen, and texts of unnamed objects go to the optional list m_unnamed.
class TextCollector {
 public:
  TextCollector(QWidget* window, QStringList* unnamed)
      : m_prefix(QStringLiteral("Application.") + window->objectName() + QLatin1Char('.')),
        m_unnamed(unnamed) {}

  // The window itself contributes only its title, as "Caption"; its other texts are not collected,
  // and every text below it comes from Descend.
  void Window(QWidget* window) {
    if (!window->windowTitle().isEmpty()) Add(QStringLiteral("Caption"), window->windowTitle());
    Descend(window);
  }

  QList<QPair<QString, QString>> values;

 private:
  void Add(const QString& path, const QString& text) {
    // Texts that are empty or only whitespace get no key, so a widget without a tool tip yields no
    // "Hint".
    if (!text.trimmed().isEmpty()) values.append({m_prefix + path, text});
  }
  void Unnamed(QObject* object, const QString& text) {
    // Each entry has the form "class: text", such as "QLabel: Ready".
    if (m_unnamed && !text.trimmed().isEmpty())
      *m_unnamed << QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(": ") +
                        text;
  }

  // Collects one object's own texts under "name.".
  void Object(QObject* object) {
    const QString name = object->objectName();
    // Names beginning with "qt_" belong to Qt's own internal child objects and are treated like
    // unnamed ones.
    const bool named = !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
    if (named && m_seen.contains(name.toLower())) return;  // the first of a name is the one found
    if (named) m_seen.insert(name.toLower());
    const QString at = name + QLatin1Char('.');
    QList<QPair<QString, QString>> own;
    if (auto* action = qobject_cast<QAction*>(object)) {
      // A menu's own action carries the menu's title, which the menu translates.
      if (action->isSeparator() || action->menu() != nullptr) return;
      own.append({QStringLiteral("Caption"), action->text()});
      // A hint is kept only when it differs from the derived one: text "&Save..." with tool tip
      // "Save" yields no "Hint" key.
      if (action->toolTip() != DerivedToolTip(action->text()))
        own.append({QStringLiteral("Hint"), action->toolTip()});
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
      own.append({QStringLiteral("Caption"), menu->title()});
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
      own.append({QStringLiteral("Caption"), group->title()});
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
      own.append({QStringLiteral("Caption"), label->text()});
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
      own.append({QStringLiteral("Caption"), button->text()});
    } else if (auto* page = qobject_cast<QWizardPage*>(object)) {
      own.append({QStringLiteral("Caption"), page->title()});
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
      // A page of a tab widget has no caption of its own, so the tab's text is collected, matching
      // what SetPageCaption writes.
      if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
          if (tabs->indexOf(widget) >= 0)
            own.append({QStringLiteral("Caption"), tabs->tabText(tabs->indexOf(widget))});
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) {
      // This adds a hint for every widget, including actions' neighbours without one; empty ones
      // are dropped later in Add.
      own.append({QStringLiteral("Hint"), widget->toolTip()});
      if (auto* edit = qobject_cast<QLineEdit*>(widget))
        own.append({QStringLiteral("TextHint"), edit->placeholderText()});
      if (auto* combo = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < combo->count(); ++i)
          own.append({QStringLiteral("Items.String%1").arg(i), combo->itemText(i)});
      if (auto* list = qobject_cast<QListWidget*>(widget))
        for (int i = 0; i < list->count(); ++i)
          own.append({QStringLiteral("Items.String%1").arg(i), list->item(i)->text()});
      if (auto* tree = qobject_cast<QTreeWidget*>(widget))
        for (int i = 0; i < tree->columnCount(); ++i)
          own.append({QStringLiteral("Columns.String%1").arg(i), tree->headerItem()->text(i)});
      if (auto* table = qobject_cast<QTableWidget*>(widget))
        for (int i = 0; i < table->columnCount(); ++i)
          if (QTableWidgetItem* header = table->horizontalHeaderItem(i))
            own.append({QStringLiteral("Columns.String%1").arg(i), header->text()});
    }
    // Text properties that our own control classes declare (a wizard button's "Description").
    for (const QMetaObject* meta = object->metaObject(); meta != nullptr;
         meta = meta->superClass()) {
      if (QByteArray(meta->className()).startsWith('Q')) break;
      for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable()) continue;
        const QString propertyName = QString::fromLatin1(property.name());
        if (property.metaType().id() == QMetaType::QString) {
          own.append({propertyName, property.read(object).toString()});
        } else if (property.metaType().id() == QMetaType::QStringList) {
          const QStringList list = property.read(object).toStringList();
          // Each item of a string list property becomes "Name.StringN", the form
          // SetQtStringListItem accepts.
          for (int n = 0; n < list.size(); ++n)
            own.append({propertyName + QStringLiteral(".String%1").arg(n), list[n]});
        }
      }
    }
    // A named object's texts go under "name.path". An unnamed object's texts are listed for the
    // report, except its hints.
    for (const auto& [path, text] : own) {
      if (named)
        Add(at + path, text);
      else if (!path.startsWith(QLatin1String("Hint")))
        Unnamed(object, text);
    }
  }

  // Breadth first, the order in which names are looked up.
  void Descend(QObject* root) {
    QQueue<QObject*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
      // Each child is recorded before its own children are queued. A child skipped as a duplicate
      // name still has its children visited.
      for (QObject* child : queue.dequeue()->children()) {
        if (IsOtherWindow(child)) continue;
        Object(child);
        queue.enqueue(child);
      }
    }
  }

  // The prefix is always "Application." plus the window's name, the same form the one-argument
  // TranslateWindow reads.
  QString m_prefix;
  QStringList* m_unnamed;
  QSet<QString> m_seen;
};

class TranslateOnShow : public QObject {
 public:
  // As a child of the window, the filter is deleted with it; it watches only that window.
  explicit TranslateOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The check against parent() ignores events from any other object the filter might be
    // installed on. Every Show runs a fresh translation, so texts loaded since the last showing
    // take effect.
    if (event->type() == QEvent::Show && watched == parent())
      TranslateWindow(static_cast<QWidget*>(watched));
    // Returning false lets the Show event reach the window as usual.
    return false;
  }
};
}  // namespace

QList<QPair<QString, QString>> CollectWindowTexts(QWidget* window, QStringList* unnamed) {
  // An unnamed window has no key prefix, so nothing is collected and `unnamed` is left untouched.
  if (window == nullptr || window->objectName().isEmpty()) return {};
  TextCollector collector(window, unnamed);
  collector.Window(window);
  return collector.values;
}

void TranslateWhenShown(QWidget* window) {
  // Each call adds another filter, so calling it twice on one window translates it twice per
  // showing.
  if (window != nullptr) new TranslateOnShow(window);  // owned by the window
}
