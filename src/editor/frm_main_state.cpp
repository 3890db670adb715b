// Caption, command states, recent menus, modes, tools and the page reload of the main window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "editor/color_button.h"
#include "editor/frm_main.h"
#include "shell/caption_texts.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/ui/language_menu.h"
#include "shell/product.h"

namespace {
// Indexed by CurrentPageFile with 0 in edit mode and int(m_previewLayout) in preview mode, so the
// order here must follow the layout values; IsPreviewPageUrl checks a URL against all four.
const char* const kPageFiles[4] = {"zorvocustom.html", "zorvocustom_left.html", "zorvocustom_center.html",
                                   "zorvocustom_right.html"};
}

// The title is the product caption, plus " - [ path[*] ]" while a project is open, with "Untitled"
// standing in for an empty path; Qt shows the "[*]" as a mark only while windowModified is set.
void TfrmMain::UpdateCaption(const QString& projectPath) {
  // "[*]" shows the usual mark while the project has changes to save (RefreshProjectMarks).
  QString caption = Product::Caption();
  // The long name in the current language; the product's own names and version stay.
  caption.replace(Product::LongName(), CaptionText("ProductLongName"));
  // With no project the caption is the product caption alone, whatever path is passed.
  if (m_project)
    caption += QStringLiteral(" - [ %1 ]").arg((projectPath.isEmpty() ? CaptionText("Untitled") : projectPath) +
                                               QStringLiteral("[*]"));
  setWindowTitle(caption);
  // Sets windowModified, which decides whether the "[*]" placed above is shown.
  RefreshProjectMarks();
  // The task bar shows the window caption as it is, without the application name added.
  QGuiApplication::setApplicationDisplayName(QString());
}

namespace {
// Commands enabled in every state; kOpenCommands and kOpenMenus follow whether a project is open;
// the order of kEditCommands is the order of the slots in c.edit.
const char* const kAlwaysCommands[] = {"acFileNew",   "acFileOpen",           "acFileOpenRecent", "acFileShowWizard",
                                       "acFileExit",  "acOptionsFtpSettings", "acOptionsPreferences",
                                       "acHelpAbout"};
const char* const kOpenCommands[] = {
    "acFileSave", "acFileSaveAs", "acFilePublish", "acFileClose", "acFileUpdateMap", "acFileExportMapToImage",
    "acFileSharing", "acEditMapProperties", "acEditMapBackgroundStyle", "acEditMapInfoboxStyle",
    "acEditPanAndZoom", "acEditPublishSize", "acEditAddCategory", "acEditCategoryLegend",
    "acEditCategoryLegendBackgroundStyle", "acViewPreviewInBrowser", "acViewRefresh"};
const char* const kOpenMenus[] = {"miEditPanAndZoom", "miEditCategoryLegend", "miEditAddOverlay"};
const char* const kEditCommands[] = {"acEditUndo", "acEditRedo",   "acEditCut",
                                     "acEditCopy", "acEditDelete", "acEditPaste"};

// True when no pointer has been reset by its object's destruction; an empty list counts as alive.
template <class T>
bool AllAlive(const QList<QPointer<T>>& list) {
  return std::all_of(list.begin(), list.end(), [](const QPointer<T>& p) { return !p.isNull(); });
}
}  // namespace

// Returns the cached lookups in m_commands only when the last pass found every name and none has
// been destroyed since. Otherwise the cache is rebuilt from scratch, and any name not found clears
// complete, so the next call looks everything up again.
const TfrmMain::TktCommandWidgets& TfrmMain::CommandWidgets() {
  TktCommandWidgets& c = m_commands;
  if (c.complete && AllAlive(c.always) && AllAlive(c.open) && AllAlive(c.openMenus) &&
      std::all_of(c.edit.begin(), c.edit.end(), [](const QPointer<QAction>& p) { return !p.isNull(); }))
    return c;
  // Looked up again until every one exists (the window builds its commands in steps).
  c = TktCommandWidgets();
  c.complete = true;
  // A found action is appended; a missing one is left out and marks the pass incomplete.
  const auto add = [&](QList<QPointer<QAction>>& to, const QString& name) {
    if (QAction* a = Action(name)) to << a;
    else c.complete = false;
  };
  for (const char* name : kAlwaysCommands) add(c.always, QLatin1String(name));
  for (const char* name : kOpenCommands) add(c.open, QLatin1String(name));
  // The zoom commands, named at run time, join the list that follows whether a project is open.
  for (const QString& name : ZoomCommandNames()) add(c.open, name);
  for (const char* name : kOpenMenus) {
    if (auto* menu = static_cast<QMenu*>(NamedChild(QLatin1String(name), QMenu::staticMetaObject))) c.openMenus << menu;
    else c.complete = false;
  }
  // Slot i holds the action named kEditCommands[i]; a missing one leaves a null slot and clears
  // complete.
  for (size_t i = 0; i < c.edit.size(); ++i) {
    c.edit[i] = Action(QLatin1String(kEditCommands[i]));
    if (!c.edit[i]) c.complete = false;
  }
  return c;
}

// Three tiers: the always list is enabled in every state, the open tier needs a project, and the
// editing tier needs a project in edit mode, so edit-only controls stay disabled in preview even
// with a project open.
void TfrmMain::RefreshCommandStates() {
  const bool open = m_project != nullptr;
  const bool editing = open && m_editMode;
  const TktCommandWidgets& commands = CommandWidgets();
  // Only actions that were found are in these lists, so every pointer here was non-null when
  // CommandWidgets returned.
  for (QAction* a : commands.always) a->setEnabled(true);
  for (QAction* a : commands.open) a->setEnabled(open);
  for (QMenu* menu : commands.openMenus) menu->menuAction()->setEnabled(open);
  m_sbEditMode->setEnabled(open);
  m_sbPreviewMode->setEnabled(open);
  m_pnlPreviewModes->setEnabled(open);
  for (const TktSideBlock& b : m_sideBar->Blocks()) b.title->setEnabled(open);
  m_sideBar->Block0().content->setEnabled(open);
  m_settingArea->MapPanel()->setEnabled(open);
  m_colorpickBackground->setEnabled(open);
  for (QToolButton* b : m_block0Shortcuts) b->setEnabled(open);

  // The editing tier: the page controls, the tool buttons and every entry of the add-overlay menu.
  m_pnlCrmEdit->setEnabled(editing);
  for (QToolButton* b : m_toolButtons) b->setEnabled(editing);
  for (QAction* a : m_menuAddOverlay->actions()) a->setEnabled(editing);
  RefreshEditCommands();
}

// Without a project the map caption label keeps its text; with one, setText runs only when the
// caption differs.
void TfrmMain::RefreshProjectMarks() {
  setWindowModified(m_project && Doc::Modified(*m_project));
  if (m_project && m_lbMapCaption) {
    const QString caption = Doc::MapCaption(*m_project);
    if (m_lbMapCaption->text() != caption) m_lbMapCaption->setText(caption);
  }
}

// Each menu has five slots, subOpenRecent1..5 and pmiOpenRecent1..5; slot i shows recent item i-1
// when the list has at least i items. With 3 recent projects, slots 1 to 3 are visible and slots 4
// and 5 are hidden with empty text. A slot that does not exist is skipped.
void TfrmMain::RefreshRecentMenus() {
  for (int i = 1; i <= 5; ++i) {
    for (const QString& prefix : {QStringLiteral("subOpenRecent"), QStringLiteral("pmiOpenRecent")}) {
      QAction* entry = findChild<QAction*>(prefix + QString::number(i));
      if (!entry) continue;
      const TktRecentList& recent = m_settings->RecentProject.Items;
      const bool used = i <= recent.Count();
      entry->setText(used ? recent.Item(i - 1) : QString());
      entry->setVisible(used);
    }
  }
  // The recent submenu stays enabled even when every slot is hidden.
  m_menuOpenRecent->menuAction()->setEnabled(true);
}

QString TfrmMain::CurrentPageFile() const {
  const int layout = m_editMode ? 0 : int(m_previewLayout);
  return Folders().PreviewFolder + QLatin1String(kPageFiles[layout]);
}

// Only local files can match, and only by an exact comparison of the cleaned paths with the four
// page files in the preview folder.
bool TfrmMain::IsPreviewPageUrl(const QUrl& url) const {
  if (!url.isLocalFile()) return false;
  const QString path = QDir::cleanPath(url.toLocalFile());
  for (const char* file : kPageFiles)
    if (path == QDir::cleanPath(Folders().PreviewFolder + QLatin1String(file))) return true;
  return false;
}

// The window is disabled during the write, so files handed over from outside wait until it ends,
// because OpenPendingFiles retries while the window is disabled.
void TfrmMain::WriteDataFile() {
  if (!m_project) return;
  setEnabled(false);
  Doc::WriteDataFile(*m_project);
  setEnabled(true);
}

// The data file is written first, so the page that loads reads the current project.
void TfrmMain::ReloadMapPage() {
  WriteDataFile();
  const QUrl current = m_crm->MainFrameUrl();
  const QUrl target = QUrl::fromLocalFile(CurrentPageFile());
  // When the browser shows some other page, the target is loaded at once; from a preview page or a
  // blank one, pending events are processed before and after the load.
  if (!IsPreviewPageUrl(current) && current != QUrl(QStringLiteral("about:blank"))) {
    m_crm->Load(target);
    return;
  }
  ProcessPendingEvents();
  m_crm->Load(target);
  ProcessPendingEvents();
}

void TfrmMain::ProcessPendingEvents() {
  // Lets buttons and the progress window repaint before the page work starts; user input stays
  // queued so that no command can start inside another.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Edit mode hides, unchecks and disables the layout buttons; m_editMode is set before
// RefreshCommandStates, so the editing tier is enabled.
void TfrmMain::sbEditModeClick() {
  if (!m_project) return;
  ProcessPendingEvents();
  m_editMode = true;
  m_sbEditMode->setChecked(true);
  m_sbPreviewMode->setChecked(false);
  for (QToolButton* b : m_layoutButtons) {
    b->setChecked(false);
    b->setEnabled(false);
    b->hide();
  }
  ReloadMapPage();
  RefreshCommandStates();
  ProcessPendingEvents();
}

// The layout buttons are shown and enabled, and the one whose index equals m_previewLayout is
// checked.
void TfrmMain::sbPreviewModeClick() {
  if (!m_project) return;
  ProcessPendingEvents();
  m_editMode = false;
  m_sbEditMode->setChecked(false);
  m_sbPreviewMode->setChecked(true);
  for (std::size_t i = 0; i < m_layoutButtons.size(); ++i) {
    m_layoutButtons[i]->setEnabled(true);
    m_layoutButtons[i]->show();
    m_layoutButtons[i]->setChecked(int(i) == int(m_previewLayout));
  }
  ReloadMapPage();
  RefreshCommandStates();
  ProcessPendingEvents();
}

// Switches to preview with the given layout. Only the checked state of the layout buttons changes
// here, and the command states are refreshed before the page reloads.
void TfrmMain::SetPreviewLayout(TktPreviewLayout layout) {
  if (!m_project) return;
  ProcessPendingEvents();
  m_editMode = false;
  m_sbEditMode->setChecked(false);
  m_sbPreviewMode->setChecked(true);
  m_previewLayout = layout;
  for (std::size_t i = 0; i < m_layoutButtons.size(); ++i) m_layoutButtons[i]->setChecked(int(i) == int(layout));
  RefreshCommandStates();
  ReloadMapPage();
  ProcessPendingEvents();
}

// Works only with a project in edit mode. A word with no kind selects the pointer button and sets
// m_currentTool to "edit"; the legend word leaves the tool as it was and adds a legend.
void TfrmMain::SelectTool(const QString& word) {
  if (!m_project || !m_editMode) return;
  const TktKindInfo* kind = KindByWord(word);
  // The legend tool adds a legend at once.
  if (kind && kind->kind == TktKind::MapLegend) {
    sbMapLegendClick();
    return;
  }
  // The tool buttons form one group: exactly one is down.
  for (QToolButton* b : m_toolButtons)
    b->setChecked(b->objectName() == (kind ? KindName("sb", *kind) : QStringLiteral("sbPointer")));
  m_currentTool = kind ? word : QStringLiteral("edit");
  if (kind) {
    OpenBlock(kind->block);
    QListWidget* list = m_sideBar->List(kind->kind);
    // The kind's panel is shown only when its list has a current item that is selected; otherwise
    // the setting area goes blank.
    if (list && list->count() > 0 && list->currentItem() && list->currentItem()->isSelected())
      m_settingArea->ShowKind(kind->kind);
    else
      m_settingArea->ShowBlank();
  }
  // The page reloads for every tool change; choosing the marker tool then asks for a new marker
  // icon.
  ReloadMapPage();
  if (kind && kind->kind == TktKind::Marker) ChooseNewMarkerIcon();
}

void TfrmMain::OpenBlock(int number) {
  m_sideBar->OpenBlock(number);
  if (QWidget* panel = m_settingArea->Shown()) panel->update();
  // Cut, copy and delete act on the open block's list.
  RefreshEditCommands();
}

// Map properties are block 0 of the side bar, with no overlay panel shown.
void TfrmMain::acEditMapPropertiesExecute() {
  if (!m_project) return;
  OpenBlock(0);
  m_settingArea->ShowBlank();
}

void TfrmMain::acViewRefreshExecute() {
  if (m_project) ReloadMapPage();
}

// Queued, so the wizard starts only after the current event handling returns, for example after
// showEvent ends.
void TfrmMain::PostStartWizardRequest() {
  QMetaObject::invokeMethod(this, &TfrmMain::StartWizardRequest, Qt::QueuedConnection);
}

// The set-up after the base call runs only on the first show. A start file takes the wizard's
// place even after a recovery, and std::exchange clears m_startFile so the file is handed on once.
// OpenRequestedFile only queues the file, so it opens after the rest of this method has run.
void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_firstShown) return;
  m_firstShown = true;
  UpdateCaption();
  m_languageMenu->Build(Folders().LanguageFolder);
  RefreshRecentMenus();
  QMetaObject::invokeMethod(this, &TfrmMain::AnnounceSettingsLocation, Qt::QueuedConnection);
  const bool recovered = OfferRecovery();
  // A project file given on the command line takes the wizard's place.
  if (!m_startFile.isEmpty()) OpenRequestedFile(std::exchange(m_startFile, QString()));
  else if (!recovered) PostStartWizardRequest();
  m_settingArea->ShowBlank();
  RefreshCommandStates();
}
