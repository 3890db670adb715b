/*
 * Builds and runs the editor's main window. The constructor loads settings and catalogues, then
 * creates named actions from a table, the body (preview, tool strip, browser host, setting area,
 * side bar), the menus and the toolbar. Later steps look actions up by object name through Action
 * and NamedChild, so BuildActions must run before the others. The document edit history is created
 * after BuildBody because it needs the browser host. Menu entries, toolbar buttons and side bar
 * buttons all trigger the same shared actions, so each command is wired once.
 */
#include "editor/frm_main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/color_button.h"
#include "editor/document_edits.h"
#include "editor/main_style.h"
#include "editor/recovery_writer.h"
#include "editor/setting_area.h"
#include "shell/caption_texts.h"
#include "editor/overlay_data_commands.h"
#include "editor/side_bar.h"
#include "project/catalogues.h"
#include "shell/app_setting.h"
#include "shell/file_ops.h"
#include "shell/folders.h"
#include "shell/ui/custom_colors.h"
#include "shell/ui/language_menu.h"
#include "shell/product.h"

namespace {

// One action of the table below. An empty string in icon or shortcut means none; the caption also
// becomes the tooltip, less any "...".
struct TktActionRow {
  const char* name;
  const char* caption;
  const char* icon;  // empty: no icon
  const char* shortcut;
};

// The actions of alMain.
// clang-format off
const TktActionRow kActions[] = {
  {"acFileNew", "New...", "new", "Ctrl+N"},
  {"acFileOpen", "Open...", "open", "Ctrl+O"},
  {"acFileOpenRecent", "Open Recent...", "", ""},
  {"acFileSave", "Save", "save", "Ctrl+S"},
  {"acFileSaveAs", "Save As...", "", "Ctrl+Shift+S"},
  {"acFileClose", "Close", "close", "Ctrl+W"},
  {"acFilePublish", "Publish...", "publish", ""},
  {"acFileExportMapToImage", "Export To Image...", "export", ""},
  {"acFileSharing", "Share Interactive Image...", "share", ""},
  {"acFileShowWizard", "Show Wizard...", "", ""},
  {"acFileUpdateMap", "Update Map in Project", "", ""},
  {"acFileExit", "Exit", "", "Ctrl+Q"},
  {"acEditMapProperties", "Custom Image Properties", "", ""},
  {"acEditPublishSize", "Publish Size...", "size", ""},
  {"acEditMapBackgroundStyle", "Background Color and Style...", "style", ""},
  {"acEditMapInfoboxStyle", "Infobox Style...", "infobox", ""},
  {"acEditPanAndZoom", "Pan and Zoom Settings...", "panzoom", ""},
  {"acEditAddCategory", "Add Category...", "", ""},
  {"acEditCategoryLegend", "Edit Category Legend Setting...", "legend", ""},
  {"acEditCategoryLegendBackgroundStyle", "Edit Background Color and Style...", "", ""},
  {"acViewRefresh", "Refresh", "refresh", "F5"},
  {"acViewPreviewInBrowser", "Preview in browser", "preview", ""},
  {"acOptionsPreferences", "Preferences...", "", ""},
  {"acOptionsFtpSettings", "Ftp Settings...", "", ""},
  {"acHelpAbout", "About...", "about", ""},
};
// clang-format on

QIcon EditorIcon(const char* name) {
  // Maps an icon word to an SVG in the editor resources: "save" gives ":/editor/save.svg". The
  // resources are registered at the start of the constructor, before any icon is built.
  return QIcon(QStringLiteral(":/editor/%1.svg").arg(QLatin1String(name)));
}

// A checkable, flat button for the function bar, marked with a modeButton property for styling.
QToolButton* ModeButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setCheckable(true);
  b->setAutoRaise(true);
  b->setProperty("modeButton", true);
  return b;
}

QPushButton* Block0Button(QWidget* parent, const QString& name, const QString& caption, const char* icon) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  Q_UNUSED(icon);
  // Marked with a block0Button property for styling.
  b->setProperty("block0Button", true);
  // The side bar is narrow: the buttons take its width rather than their text's.
  b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return b;
}

}  // namespace

namespace {

// The tools left of the map scroll when the map is lower than they are tall (the user made the
// properties panel tall), rather than holding the map at their height; the strip then widens by
// its scroll bar.
class TktToolStrip : public QScrollArea {
 public:
  // The strip's base width is the tool panel's maximum width, fixed at 42 in BuildBody. Height
  // hints of zero keep the strip from forcing the map row taller.
  TktToolStrip(QWidget* parent, QWidget* tools) : QScrollArea(parent), m_width(tools->maximumWidth()) {
    setObjectName(QStringLiteral("sboxCrmEdit"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(tools);
    setFixedWidth(m_width);
    setMinimumHeight(0);
  }
  QSize minimumSizeHint() const override { return QSize(m_width, 0); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    // Scrolls when the tools need more height than the strip has. Example: tools needing 300 in a
    // strip 250 high make the strip 42 plus the scroll bar's width. Width is set only when it
    // changes, so a resize does not trigger another layout pass.
    const bool scrolls = widget() && widget()->minimumSizeHint().height() > height();
    const int width = m_width + (scrolls ? verticalScrollBar()->sizeHint().width() : 0);
    if (width != this->width()) setFixedWidth(width);
  }

 private:
  int m_width;
};

}  // namespace

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function at global scope.
static void InitEditorResources() { Q_INIT_RESOURCE(editor); }

// Settings come from the caller or else from the install folder; a first use keeps a notice for
// later. If loading yields nothing, defaults are used so m_settings is never null afterwards.
TfrmMain::TfrmMain(QWidget* parent, TktBrowserHostFactory hostFactory, TktPrompts prompts,
                   std::unique_ptr<TktAppSetting> settings)
    : QMainWindow(parent),
      m_hostFactory(std::move(hostFactory)),
      m_prompts(std::move(prompts)),
      m_settings(std::move(settings)) {
  InitEditorResources();
  if (!m_settings) {
    TktSettingsLocation where;
    m_settings = LoadApplicationSettings(Folders().InstallFolder, &where);
    if (where.FirstUse) m_settingsNotice = where.Notice();
  }
  if (!m_settings) m_settings = std::make_unique<TktAppSetting>();
  SetCustomColorSettings(m_settings.get());  // every colour dialog shares their custom colours
  const TktFolders& folders = Folders();
  // Catalogues of templates, template categories, installed maps and icon categories, each read
  // from the folders the program knows.
  m_templateList = std::make_unique<TktTemplateList>();
  m_templateList->Load(folders.TemplateFolder);
  m_templateCategories = std::make_unique<TktTemplateCategoryList>();
  m_templateCategories->Load(folders.InstallFolder + QStringLiteral("category.js"));
  m_installedMaps = std::make_unique<TktInstalledList>();
  m_installedMaps->Load(folders.InstallFolder + QStringLiteral("installedmap.js"));
  m_iconCategories = std::make_unique<TktIconCategoryList>();
  m_iconCategories->Load(folders.InstallFolder + QStringLiteral("iconcategory.js"));
  setObjectName(QStringLiteral("frmMain"));
  // Sized first and then centred on the primary screen's free area, since the centring uses the
  // current rect.
  resize(1150, 732);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.center() - rect().center());
  }
  setStyleSheet(MainWindowStyleSheet());
  m_templates = std::make_unique<TktTemplateItems>();

  // Order matters: actions first, as body, menus and toolbar look them up by name; the panel
  // connections need the widgets from BuildBody.
  BuildActions();
  BuildBody();
  BuildMenus();
  BuildToolBar();
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  ConnectPanels();
  ConnectStyleDialogs();
  ConnectCategoryCommands();
  ConnectPanZoomCommands();
  // The project is fetched through a lambda on every use, so the history follows whichever project
  // is open; it uses the browser host built in BuildBody and reloads the map page through the
  // second lambda.
  m_edits = std::make_unique<TktDocumentEdits>([this] { return m_project.get(); }, *m_crm,
                                               [this] { ReloadMapPage(); });
  connect(m_edits.get(), &TktDocumentEdits::Changed, this, [this] { RefreshCommandStates(); });
  ConnectEditHistory();
  StartRecovery();
  UpdateCaption();
  RefreshCommandStates();
}

// The custom colour hook points into m_settings, which dies with this window; it is cleared only
// if it still points here.
TfrmMain::~TfrmMain() {
  if (CustomColorSettings() == m_settings.get()) SetCustomColorSettings(nullptr);
}

// Cached lookup. A cached object is used only while it is alive, of the asked type and still has
// that name. Otherwise a full recursive search runs and its result, even null, replaces the cache
// entry.
QObject* TfrmMain::NamedChild(const QString& objectName, const QMetaObject& type) const {
  const QPointer<QObject> known = m_namedChildren.value(objectName);
  if (known && type.cast(known.data()) && known->objectName() == objectName) return known.data();
  // The lookup findChild<T*>() makes, for the type given at run time.
  QObject* found = qt_qFindChild_helper(this, objectName, type, Qt::FindChildrenRecursively);
  m_namedChildren.insert(objectName, found);
  return found;
}

QAction* TfrmMain::Action(const QString& objectName) const {
  // The cast is sound because NamedChild has already checked the type against QAction; a name not
  // found gives null.
  return static_cast<QAction*>(NamedChild(objectName, QAction::staticMetaObject));
}

// Actions are parented to the window so NamedChild can find them. The default tooltip is the
// caption without "...": "Open..." gives "Open".
void TfrmMain::BuildActions() {
  for (const TktActionRow& row : kActions) {
    auto* a = new QAction(QLatin1String(row.caption), this);
    a->setObjectName(QLatin1String(row.name));
    if (*row.icon) a->setIcon(EditorIcon(row.icon));
    if (*row.shortcut) a->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
    a->setToolTip(QString(QLatin1String(row.caption)).remove(QStringLiteral("...")));
  }
  // Connects an action found by name to a slot; the action must exist in the table above, or
  // connect gets a null sender.
  auto bind = [this](const char* name, void (TfrmMain::*slot)()) {
    connect(Action(QLatin1String(name)), &QAction::triggered, this, slot);
  };
  bind("acFileNew", &TfrmMain::acFileNewExecute);
  bind("acFileOpen", &TfrmMain::acFileOpenExecute);
  bind("acFileSave", &TfrmMain::acFileSaveExecute);
  bind("acFileSaveAs", &TfrmMain::acFileSaveAsExecute);
  bind("acFileClose", &TfrmMain::acFileCloseExecute);
  bind("acFileExit", &TfrmMain::acFileExitExecute);
  bind("acFileUpdateMap", &TfrmMain::acFileUpdateMapExecute);
  // These two tooltips replace the defaults set in the loop above.
  Action(QStringLiteral("acFileSharing"))->setToolTip(QStringLiteral("Sharing Interactive Image"));
  Action(QStringLiteral("acEditCategoryLegend"))->setToolTip(QStringLiteral("Category Legend Settings..."));
  // Its caption alone does not say what it does; the File menu shows this hint.
  Action(QStringLiteral("acFileUpdateMap"))
      ->setToolTip(QStringLiteral("Copy the installed template's map into this project (for a template that was updated)"));
  bind("acFileShowWizard", &TfrmMain::PostStartWizardRequest);
  bind("acEditMapProperties", &TfrmMain::acEditMapPropertiesExecute);
  bind("acEditPublishSize", &TfrmMain::acEditPublishSizeExecute);
  bind("acViewRefresh", &TfrmMain::acViewRefreshExecute);
  bind("acViewPreviewInBrowser", &TfrmMain::acViewPreviewInBrowserExecute);
  bind("acFilePublish", &TfrmMain::acFilePublishExecute);
  bind("acFileExportMapToImage", &TfrmMain::acFileExportMapToImageExecute);
  bind("acFileSharing", &TfrmMain::acFileSharingExecute);
  bind("acHelpAbout", &TfrmMain::acHelpAboutExecute);
  bind("acOptionsPreferences", &TfrmMain::acOptionsPreferencesExecute);
  bind("acOptionsFtpSettings", &TfrmMain::acOptionsFtpSettingsExecute);
}

void TfrmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  auto act = [this](const char* name) { return Action(QLatin1String(name)); };

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("miFile"));
  file->setToolTipsVisible(true);
  file->addAction(act("acFileNew"));
  file->addAction(act("acFileOpen"));
  // The File menu's recent list and the toolbar's pop-up (created below) are filled separately but
  // built the same way.
  m_menuOpenRecent = file->addMenu(QStringLiteral("Open Recent..."));
  m_menuOpenRecent->setObjectName(QStringLiteral("subOpenRecent"));
  file->addAction(act("acFileSave"));
  file->addAction(act("acFileSaveAs"));
  file->addAction(act("acFileClose"));
  file->addSeparator();
  file->addAction(act("acFilePublish"));
  file->addAction(act("acFileExportMapToImage"));
  AddOverlayDataCommands(*this, *file);
  file->addAction(act("acFileSharing"));
  file->addSeparator();
  file->addAction(act("acFileShowWizard"));
  file->addAction(act("acFileUpdateMap"));
  file->addSeparator();
  file->addAction(act("acFileExit"));

  m_pmOpenRecent = new QMenu(this);
  m_pmOpenRecent->setObjectName(QStringLiteral("pmOpenRecent"));
  // Five slots in each menu, named subOpenRecent1..5 and pmiOpenRecent1..5. They start hidden, and
  // each one opens the project named by its own text, so filling a slot only means setting its
  // text and showing it.
  for (int i = 1; i <= 5; ++i) {
    for (QMenu* menu : {m_menuOpenRecent, m_pmOpenRecent}) {
      QAction* entry = menu->addAction(QString());
      entry->setObjectName((menu == m_menuOpenRecent ? QStringLiteral("subOpenRecent") : QStringLiteral("pmiOpenRecent")) +
                           QString::number(i));
      entry->setVisible(false);
      connect(entry, &QAction::triggered, this, [this, entry] { OpenRecentProject(entry->text()); });
    }
  }

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("miEdit"));
  BuildEditCommands(edit);
  edit->addAction(act("acEditMapProperties"));
  edit->addAction(act("acEditPublishSize"));
  edit->addAction(act("acEditMapBackgroundStyle"));
  edit->addAction(act("acEditMapInfoboxStyle"));
  QMenu* panZoom = edit->addMenu(QStringLiteral("Edit Pan and Zoom"));
  panZoom->setObjectName(QStringLiteral("miEditPanAndZoom"));
  panZoom->addAction(act("acEditPanAndZoom"));
  edit->addSeparator();
  m_menuAddOverlay = edit->addMenu(QStringLiteral("Add Overlay"));
  m_menuAddOverlay->setObjectName(QStringLiteral("miEditAddOverlay"));
  // Menu order: Marker, Label, Path, Curve, Polygon, Rectangle, Circle.
  for (TktKind kind : {TktKind::Marker, TktKind::MapLabel, TktKind::MapPath, TktKind::MapCurve,
                       TktKind::MapPoly, TktKind::MapRect, TktKind::MapCircle}) {
    const TktKindInfo& info = KindInfo(kind);
    QAction* a = m_menuAddOverlay->addAction(QIcon(QLatin1String(info.icon)), QLatin1String(info.menuCaption));
    // Named from the kind, e.g. with prefix "miEdit"; the kind's word is captured by value for the
    // tool switch.
    a->setObjectName(KindName("miEdit", info));
    const QString word = QLatin1String(info.word);
    connect(a, &QAction::triggered, this, [this, word] { SelectTool(word); });
  }
  edit->addSeparator();
  QMenu* legend = edit->addMenu(QStringLiteral("Edit Category Legend"));
  legend->setObjectName(QStringLiteral("miEditCategoryLegend"));
  legend->addAction(act("acEditAddCategory"));
  legend->addAction(act("acEditCategoryLegend"));
  legend->addAction(act("acEditCategoryLegendBackgroundStyle"));

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("miView"));
  view->addAction(act("acViewRefresh"));
  view->addAction(act("acViewPreviewInBrowser"));

  QMenu* options = bar->addMenu(QStringLiteral("&Options"));
  options->setObjectName(QStringLiteral("miOptions"));
  QMenu* language = options->addMenu(QStringLiteral("Language"));
  language->setObjectName(QStringLiteral("miLanguage"));
  // The language menu reads and writes the same settings object that the window owns.
  m_languageMenu = new TLanguageMenu(language, this, *m_settings);
  // A language switch puts the caption back in its no-project form, even with a project open;
  // the next open or save names the project again.
  connect(m_languageMenu, &TLanguageMenu::languageChanged, this, [this] {
    setWindowTitle(Product::Caption().replace(Product::LongName(), CaptionText("ProductLongName")));
    QGuiApplication::setApplicationDisplayName(QString());
    // Captions the program put together follow the language too, and the side bar takes the width
    // its new texts need.
    FillMapProperties();
    RefreshProjectMarks();
    m_sideBar->updateGeometry();
  });
  options->addAction(act("acOptionsPreferences"));
  options->addAction(act("acOptionsFtpSettings"));

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("miHelp"));
  QAction* guide = help->addAction(QStringLiteral("Online Userguide..."));
  guide->setObjectName(QStringLiteral("miHelpUserGuide"));
  connect(guide, &QAction::triggered, this, [] { OpenWithShell(QStringLiteral("https://plotforge.org/guide/")); });
  QAction* support = help->addAction(QStringLiteral("Contact Support..."));
  support->setObjectName(QStringLiteral("miHelpSupport"));
  connect(support, &QAction::triggered, this, [] { OpenWithShell(QStringLiteral("https://plotforge.org/support/")); });
  help->addSeparator();
  help->addAction(act("acHelpAbout"));
}

void TfrmMain::BuildToolBar() {
  // A fixed, unmovable toolbar with text under the icons; its show/hide action gets a name of its
  // own.
  m_tbrMain = addToolBar(QStringLiteral("Main"));
  m_tbrMain->setObjectName(QStringLiteral("tbrMain"));
  m_tbrMain->toggleViewAction()->setObjectName(QStringLiteral("acViewToolbarMain"));
  m_tbrMain->setMovable(false);
  m_tbrMain->setIconSize(QSize(22, 22));
  m_tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Adds an action and returns the button the toolbar made for it, named after `button`.
  auto add = [this](const char* action, const char* button, const QString& text = QString()) {
    QAction* a = Action(QLatin1String(action));
    m_tbrMain->addAction(a);
    // The short label of a toolbar button is the action's icon text; menus keep the caption.
    if (!text.isEmpty()) a->setIconText(text);
    auto* w = qobject_cast<QToolButton*>(m_tbrMain->widgetForAction(a));
    w->setObjectName(QLatin1String(button));
    return w;
  };
  add("acFileNew", "tbNew", QStringLiteral("New"));
  QToolButton* open = add("acFileOpen", "tbOpen", QStringLiteral("Open"));
  // Clicking Open runs the action; the arrow beside it shows the recent-projects pop-up built in
  // BuildMenus.
  open->setMenu(m_pmOpenRecent);
  open->setPopupMode(QToolButton::MenuButtonPopup);
  add("acFileSave", "tbSave");
  add("acFileClose", "tbClose");
  m_tbrMain->addSeparator();
  add("acViewRefresh", "tbRefresh", QStringLiteral("Refresh"));
  add("acViewPreviewInBrowser", "tbPreview", QStringLiteral("Preview"));
  add("acFilePublish", "tbPublish", QStringLiteral("Publish"));
  add("acFileExportMapToImage", "tbExportMap", QStringLiteral("Export"));
  add("acFileSharing", "tbSharing", QStringLiteral("Share"));
  m_tbrMain->addSeparator();
  // "&&" shows one ampersand, since a single "&" would mark a keyboard mnemonic.
  add("acEditPanAndZoom", "tbPanAndZoom", QStringLiteral("Pan && Zoom"));
  add("acEditCategoryLegend", "tbCategoryLegend", QStringLiteral("Legend"));
  // The expanding spacer pushes About to the far end of the toolbar.
  auto* spacer = new QWidget(m_tbrMain);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_tbrMain->addWidget(spacer);
  add("acHelpAbout", "tbAbout", QStringLiteral("About"));
}

// Left to right: the body (preview over setting area) takes the spare width, and the side bar sits
// on the right.
void TfrmMain::BuildBody() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("pnlClient"));
  auto* h = new QHBoxLayout(central);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  setCentralWidget(central);

  auto* body = new QWidget(central);
  body->setObjectName(QStringLiteral("pnlBody"));
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  h->addWidget(body, 1);
  m_sideBar = new TktSideBar(central);
  h->addWidget(m_sideBar);

  // Preview area: function bar, tool strip + browser, bottom bar.
  auto* preview = new QWidget(body);
  preview->setObjectName(QStringLiteral("pnlPreview"));
  auto* pv = new QVBoxLayout(preview);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->setSpacing(0);

  auto* functionBar = new QWidget(preview);
  functionBar->setObjectName(QStringLiteral("pnlFunctionBar"));
  functionBar->setAttribute(Qt::WA_StyledBackground, true);
  functionBar->setFixedHeight(34);
  auto* fb = new QHBoxLayout(functionBar);
  fb->setContentsMargins(10, 2, 8, 2);
  fb->setSpacing(2);
  m_lbMapCaption = new QLabel(functionBar);
  m_lbMapCaption->setObjectName(QStringLiteral("lbMapCaption"));
  // The map's title as the user wrote it: a "<" is a character, not markup.
  m_lbMapCaption->setTextFormat(Qt::PlainText);
  fb->addWidget(m_lbMapCaption, 1);
  m_pnlPreviewModes = new QWidget(functionBar);
  m_pnlPreviewModes->setObjectName(QStringLiteral("pnlPreviewModes"));
  auto* modes = new QHBoxLayout(m_pnlPreviewModes);
  modes->setContentsMargins(0, 0, 0, 0);
  modes->setSpacing(2);
  const QString layoutNames[4] = {QStringLiteral("sbPreviewModeFull"), QStringLiteral("sbPreviewModeLeft"),
                                  QStringLiteral("sbPreviewModeCenter"), QStringLiteral("sbPreviewModeRight")};
  const QString layoutCaptions[4] = {QStringLiteral("Normal"), QStringLiteral("Left"), QStringLiteral("Center"),
                                     QStringLiteral("Right")};
  // Index i is both the slot in m_layoutButtons and the TktPreviewLayout value, so button 0 is
  // Normal even though it is added last.
  for (int i : {1, 2, 3, 0}) {  // shown Left, Center, Right, Normal
    m_layoutButtons[size_t(i)] = ModeButton(m_pnlPreviewModes, layoutNames[i], layoutCaptions[i]);
    m_layoutButtons[size_t(i)]->setProperty("layoutButton", true);
    modes->addWidget(m_layoutButtons[size_t(i)]);
    const auto layout = TktPreviewLayout(i);
    connect(m_layoutButtons[size_t(i)], &QToolButton::clicked, this, [this, layout] { SetPreviewLayout(layout); });
  }
  modes->addSpacing(10);
  m_sbEditMode = ModeButton(m_pnlPreviewModes, QStringLiteral("sbEditMode"), QStringLiteral("Edit Mode"));
  m_sbEditMode->setIcon(EditorIcon("edit_mode"));
  m_sbEditMode->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_sbPreviewMode = ModeButton(m_pnlPreviewModes, QStringLiteral("sbPreviewMode"), QStringLiteral("Preview Mode"));
  m_sbPreviewMode->setIcon(EditorIcon("preview"));
  m_sbPreviewMode->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* modeGroup = new QActionGroup(this);  // keeps the pair exclusive through their actions
  Q_UNUSED(modeGroup);
  modes->addWidget(m_sbEditMode);
  modes->addWidget(m_sbPreviewMode);
  connect(m_sbEditMode, &QToolButton::clicked, this, &TfrmMain::sbEditModeClick);
  connect(m_sbPreviewMode, &QToolButton::clicked, this, &TfrmMain::sbPreviewModeClick);
  fb->addWidget(m_pnlPreviewModes);
  // The layout buttons start hidden.
  for (QToolButton* b : m_layoutButtons) b->hide();
  pv->addWidget(functionBar);

  auto* mapRow = new QWidget(preview);
  auto* mr = new QHBoxLayout(mapRow);
  mr->setContentsMargins(0, 0, 0, 0);
  mr->setSpacing(0);
  m_pnlCrmEdit = new QWidget(mapRow);
  m_pnlCrmEdit->setObjectName(QStringLiteral("pnlCrmEdit"));
  m_pnlCrmEdit->setAttribute(Qt::WA_StyledBackground, true);
  m_pnlCrmEdit->setFixedWidth(42);
  auto* tools = new QVBoxLayout(m_pnlCrmEdit);
  tools->setContentsMargins(4, 6, 4, 6);
  tools->setSpacing(3);
  // Auto-exclusive buttons under one parent behave as a radio group, so checking one tool unchecks
  // the rest.
  auto addTool = [&](const QString& name, const QString& icon, const QString& hint, const QString& word) {
    auto* b = new QToolButton(m_pnlCrmEdit);
    b->setObjectName(name);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(34, 34);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setAutoRaise(true);
    b->setProperty("toolButton", true);
    tools->addWidget(b);
    m_toolButtons.push_back(b);
    connect(b, &QToolButton::clicked, this, [this, word] { SelectTool(word); });
  };
  addTool(QStringLiteral("sbPointer"), QStringLiteral(":/editor/tool_pointer.svg"),
          QStringLiteral("Select/Drag an object"), QStringLiteral("edit"));
  // Strip order: markers, labels, paths, polygons, rectangles, curves, legends, circles.
  for (const TktKindInfo& info : OverlayKinds())
    addTool(KindName("sb", info), QLatin1String(info.icon), QLatin1String(info.toolHint), QLatin1String(info.word));
  // The pointer tool, added first, is the one checked at start.
  m_toolButtons.front()->setChecked(true);
  tools->addStretch(1);
  mr->addWidget(new TktToolStrip(mapRow, m_pnlCrmEdit));

  // The browser host comes from the injected factory; its load-end and console signals feed the
  // window.
  m_crm = m_hostFactory(mapRow, QStringLiteral("crm"));
  m_crm->Widget()->setObjectName(QStringLiteral("crm"));
  m_crm->Widget()->setMinimumSize(200, 150);
  mr->addWidget(m_crm->Widget(), 1);
  connect(m_crm.get(), &TktBrowserHost::MainFrameLoadEnd, this, &TfrmMain::crmLoadEnd);
  connect(m_crm.get(), &TktBrowserHost::ConsoleMessage, this, &TfrmMain::crmConsoleMessage);
  pv->addWidget(mapRow, 1);

  m_pnlMapBar = new QWidget(preview);
  m_pnlMapBar->setObjectName(QStringLiteral("pnlMapBar"));
  m_pnlMapBar->setAttribute(Qt::WA_StyledBackground, true);
  m_pnlMapBar->setFixedHeight(30);
  auto* mb = new QHBoxLayout(m_pnlMapBar);
  mb->setContentsMargins(10, 2, 10, 2);
  mb->setSpacing(8);
  auto* lbMap = new QLabel(QStringLiteral("Map:"), m_pnlMapBar);
  lbMap->setObjectName(QStringLiteral("lbMap"));
  auto* lbBackground = new QLabel(QStringLiteral("Background"), m_pnlMapBar);
  lbBackground->setObjectName(QStringLiteral("lbBackground"));
  m_colorpickBackground = new TktColorButton(m_pnlMapBar);
  m_colorpickBackground->setObjectName(QStringLiteral("colorpickBackground"));
  m_colorpickBackground->setToolTip(QStringLiteral("Background"));
  connect(m_colorpickBackground, &TktColorButton::ColorPicked, this, &TfrmMain::colorpickBackgroundChange);
  mb->addWidget(lbMap);
  mb->addWidget(lbBackground);
  mb->addWidget(m_colorpickBackground);
  mb->addSpacing(6);
  // Shortcuts to the map's own settings, reachable whichever side bar block is open.
  auto shortcut = [&](const char* name, const char* icon, const char* action) {
    auto* b = new QToolButton(m_pnlMapBar);
    b->setObjectName(QLatin1String(name));
    b->setIcon(EditorIcon(icon));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setToolTip(Action(QLatin1String(action))->toolTip());
    connect(b, &QToolButton::clicked, Action(QLatin1String(action)), &QAction::trigger);
    mb->addWidget(b);
    m_block0Shortcuts.push_back(b);
  };
  shortcut("sbMapSizeShortCut", "size", "acEditPublishSize");
  shortcut("sbBackgroundShortCut", "style", "acEditMapBackgroundStyle");
  shortcut("sbInfoboxStyleShortCut", "infobox", "acEditMapInfoboxStyle");
  mb->addStretch(1);
  pv->addWidget(m_pnlMapBar);

  m_settingArea = new TktSettingArea(body, m_hostFactory);
  // A splitter between map and panel: fields that do not fit are one drag away, and the height
  // chosen is kept for the next start.
  bodyLayout->addWidget(new TktBodySplitter(body, preview, m_settingArea, m_settings->MainWindow.SettingHeight,
                                            [this](int height) { m_settings->MainWindow.SettingHeight = height; }),
                        1);

  // The console log is created hidden.
  m_consoleLog = new QPlainTextEdit(body);
  m_consoleLog->setObjectName(QStringLiteral("memoConsole"));
  m_consoleLog->setReadOnly(true);
  m_consoleLog->hide();

  BuildBlock0();
  connect(m_sideBar, &TktSideBar::BlockTitleClicked, this, [this](int n) { OpenBlock(n); });
  connect(m_sideBar, &TktSideBar::ListClicked, this, &TfrmMain::ListClick);
  connect(m_sideBar, &TktSideBar::DeleteClicked, this, &TfrmMain::DeleteSelected);
  connect(m_sideBar, &TktSideBar::DeleteAllClicked, this, &TfrmMain::DeleteAll);
}

// Fills the side bar's first block with a scrolling page: map title, custom image, published map
// and pan-and-zoom sections.
void TfrmMain::BuildBlock0() {
  TktSideBlock& block = m_sideBar->Block0();
  auto* outer = new QVBoxLayout(block.inner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(block.inner);
  scroll->setObjectName(QStringLiteral("sboxBlock0"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pnlBlock0Page"));
  scroll->setWidget(page);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(8, 6, 8, 8);
  v->setSpacing(5);

  // Section headings are named for the translation ("lbSection" + the heading's words).
  auto section = [&](const QString& text) {
    auto* l = new QLabel(text, page);
    // Spaces are removed from the name, so "Map Title" gives lbSectionMapTitle.
    l->setObjectName(QStringLiteral("lbSection") + QString(text).remove(QLatin1Char(' ')));
    l->setProperty("sectionLabel", true);
    v->addWidget(l);
  };
  section(QStringLiteral("Map Title"));
  auto* titleRow = new QHBoxLayout();
  auto* edMapTitle = new QLineEdit(page);
  edMapTitle->setObjectName(QStringLiteral("edMapTitle"));
  auto* sbMapTitleStyle = new QToolButton(page);
  sbMapTitleStyle->setObjectName(QStringLiteral("sbMapTitleStyle"));
  sbMapTitleStyle->setIcon(EditorIcon("style"));
  sbMapTitleStyle->setToolTip(QStringLiteral("Map Title Style"));
  titleRow->addWidget(edMapTitle, 1);
  titleRow->addWidget(sbMapTitleStyle);
  v->addLayout(titleRow);

  section(QStringLiteral("Custom Image"));
  v->addWidget(Block0Button(page, QStringLiteral("sbLoadCustomImage"), QStringLiteral("Load From File..."), "export"));
  QPushButton* shape = Block0Button(page, QStringLiteral("sbLoadCustomImageShape"), QStringLiteral("Load From ShapeFile..."), "");
  shape->setToolTip(QStringLiteral("Load Custom Image From ShapeFile"));
  connect(shape, &QPushButton::clicked, this, &TfrmMain::sbLoadCustomImageShapeClick);
  v->addWidget(shape);

  section(QStringLiteral("Published Map"));
  // Starting text until a project's size is shown.
  auto* lbMapSize = new QLabel(QStringLiteral("( 600 x 500 pixels)"), page);
  lbMapSize->setObjectName(QStringLiteral("lbMapSize"));
  v->addWidget(lbMapSize);
  QPushButton* size = Block0Button(page, QStringLiteral("sbMapSize"), QStringLiteral("Publish Size..."), "size");
  size->setToolTip(QStringLiteral("Publish Size"));
  // The side bar buttons trigger the same actions as the menus, so there is one handler per
  // command.
  connect(size, &QPushButton::clicked, Action(QStringLiteral("acEditPublishSize")), &QAction::trigger);
  v->addWidget(size);
  QPushButton* bg = Block0Button(page, QStringLiteral("sbBackground"), QStringLiteral("Background Color and Style..."), "style");
  connect(bg, &QPushButton::clicked, Action(QStringLiteral("acEditMapBackgroundStyle")), &QAction::trigger);
  v->addWidget(bg);
  QPushButton* ib = Block0Button(page, QStringLiteral("sbInfoboxStyle"), QStringLiteral("Infobox Style..."), "infobox");
  connect(ib, &QPushButton::clicked, Action(QStringLiteral("acEditMapInfoboxStyle")), &QAction::trigger);
  v->addWidget(ib);

  section(QStringLiteral("Pan and Zoom"));
  const std::pair<const char*, const char*> checks[] = {{"cbShowHomeButton", "Show Home Button"},
                                                        {"cbShowZoomControl", "Show Zoom Control"},
                                                        {"cbZoomDraggable", "Map Draggable"},
                                                        {"cbZoomMouseWheel", "Enable ScrollWheel"}};
  for (const auto& [name, caption] : checks) {
    auto* cb = new QCheckBox(QLatin1String(caption), page);
    cb->setObjectName(QLatin1String(name));
    v->addWidget(cb);
  }
  v->addWidget(Block0Button(page, QStringLiteral("bbLocate"), QStringLiteral("Locate (Lat/Lng)"), "panzoom"));
  v->addStretch(1);
}

void TfrmMain::RaiseFromOtherInstance() {
  // Clears only the minimized bit, so a maximized window comes back maximized, then shows, raises
  // and focuses it.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}
