#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "editor/browser_host.h"
#include "editor/doc_access.h"
#include "editor/overlay_kinds.h"
#include "editor/prompts.h"
#include "shell/app_setting.h"

class QAction;
class TLanguageMenu;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class QWidget;
class TktProject;
class TktSideBar;
class TktSettingArea;
class TktDocumentEdits;
class TktTemplateItems;
class TktColorButton;
class TktAppSetting;
class TktTemplateList;
class TktTemplateCategoryList;
class TktInstalledList;
class TktIconCategoryList;
struct TktStartChoice;
struct TktPageMessage;
struct TktRestored;
class TktRecoveryWriter;
struct TktMapLegendItem;

enum class TktPreviewLayout { Normal, Left, Center, Right };

// The editor's main window: owns the open project, the settings and the catalogues; runs the
// project commands; keeps the map page in the embedded browser up to date; switches between
// edit mode and the preview layouts.
class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // Without settings given, the window loads the program's settings file.
  explicit TfrmMain(QWidget* parent = nullptr, TktBrowserHostFactory hostFactory = MakeWebBrowserHost,
                    TktPrompts prompts = TktPrompts::Interactive(),
                    std::unique_ptr<TktAppSetting> settings = nullptr);
  ~TfrmMain() override;

  // Brings the window to the front (a second start of the program asks for this).
  void RaiseFromOtherInstance();

  // --- operations used by the panels, the bridge and the dialogs
  void ReloadMapPage();
  void WriteDataFile();
  void RefreshCommandStates();
  void RefreshRecentMenus();
  void OpenProject(const QString& path);
  void SaveProject(const QString& path);
  void ClearProject();
  void RefillAllLists();
  void RefillList(TktKind kind);
  // Fills the kind's panel from the selected list entry and shows it.
  void ListClick(TktKind kind);
  // Writes the kind's panel into the selected item.
  void ApplyPanel(TktKind kind);
  void DeleteSelected(TktKind kind);
  void DeleteAll(TktKind kind);
  // Opens side bar block n and repaints the panel shown.
  void OpenBlock(int number);
  void FillCategoryBox(QComboBox* box, qint32 categoryId);

  // --- state
  TktProject* Project() const { return m_project.get(); }
  TktAppSetting& Settings() const { return *m_settings; }
  TktDocumentEdits& Edits() const { return *m_edits; }
  TktTemplateItems& TemplateItems() const { return *m_templates; }
  TktSideBar& SideBar() const { return *m_sideBar; }
  TktSettingArea& SettingArea() const { return *m_settingArea; }
  TktBrowserHost& MapBrowser() const { return *m_crm; }
  TktPrompts& Prompts() { return m_prompts; }
  bool EditMode() const { return m_editMode; }
  const QString& CurrentTool() const { return m_currentTool; }
  TktPreviewLayout PreviewLayout() const { return m_previewLayout; }
  bool Loading() const { return m_loading; }
  QString NewMarkerIcon;
  // The hidden box that logs every console message of the map page.
  QPlainTextEdit* ConsoleLog() const { return m_consoleLog; }
  // The file name of the page that the current mode shows.
  QString CurrentPageFile() const;
  // The addresses of the four pages that report their load to the editor.
  bool IsPreviewPageUrl(const QUrl& url) const;

  // --- commands (bound to the actions of alMain)
  void acFileNewExecute();
  void acFileOpenExecute();
  void acFileSaveExecute();
  void acFileSaveAsExecute();
  void acFileCloseExecute();
  void acFileExitExecute();
  void acFileUpdateMapExecute();
  void acEditMapPropertiesExecute();
  void acEditPublishSizeExecute();
  void acViewRefreshExecute();
  void acHelpAboutExecute();
  void acOptionsPreferencesExecute();
  // FTP settings (frm_main_ftp.cpp)
  void acOptionsFtpSettingsExecute();
  void sbLoadCustomImageShapeClick();
  void OpenRecentProject(const QString& path);
  void StartWizardRequest();
  void PostStartWizardRequest();
  void sbEditModeClick();
  void sbPreviewModeClick();
  void SetPreviewLayout(TktPreviewLayout layout);
  void SelectTool(const QString& toolWord);
  void colorpickBackgroundChange(const QColor& color);
  // The state that creating a project from a picture ends with (as after opening).
  void ShowOpenedProject(TktProjectPtr project, const QString& captionPath);
  // Output: publish to a folder, preview in the desktop's browser, export to a picture.
  void acFilePublishExecute();
  void acViewPreviewInBrowserExecute();
  void acFileExportMapToImageExecute();
  // Sharing: the command; tests may stand in for the capture of the share picture.
  void acFileSharingExecute();
  std::function<QString()> ShareCapture;

  // --- the page bridge (console messages of the map page)
  void crmLoadEnd(const QUrl& url, bool ok);
  void crmConsoleMessage(const QString& text, const QString& source, int line);
  void PanelBrowserMessage(const QString& browserName, const QString& text);

  QAction* Action(const QString& objectName) const;

  // --- undo, redo, clipboard and several items at once (frm_main_edit.cpp)
  void acEditUndoExecute();
  void acEditRedoExecute();
  void acEditCutExecute();
  void acEditCopyExecute();
  void acEditPasteExecute();
  void acEditDeleteExecute();
  // Ids of the selected entries of a kind's list, top to bottom.
  QList<qint32> SelectedIds(TktKind kind) const;
  // Selects these entries of the kind's list (the last one fills the panel) and opens its block.
  void SelectEntries(TktKind kind, const QList<qint32>& ids);
  // A finding of the pre-publish check ("marker", 12): what it names, selected or opened.
  void SelectFinding(const QString& list, int id);
  // Deletes several overlays of a kind as one undo step.
  void DeleteSeveral(TktKind kind, const QList<qint32>& ids, const QString& label);
  // Duplicates several overlays of a kind as one undo step.
  void DuplicateSeveral(TktKind kind, const QList<qint32>& ids);
  TktRecoveryWriter& Recovery() const { return *m_recovery; }
  // --- overlay panels, transforms and positions (frm_main_panels.cpp, frm_main_transforms.cpp)
  void InfoboxModeDecision(TktKind kind);
  void WriteInfoboxPreview(TktKind kind);
  void WriteMarkerPreview(const QString& iconPath, double width, double height);
  void SetInfoboxFromEditor(TktKind kind, const QString& html);
  void SetMarkerIcon(const QString& fileName);
  void TransformClick(TktKind kind, int transform);
  void sbDuplicateClick(TktKind kind);
  void sbLatLngClick(TktKind kind);
  void cboMarkerIconChange(bool widthBox);
  void edMapTitleChange();
  void sbLoadCustomImageClick();
  // Hooks that the style and content dialogs fill in (frm_main_panel_hooks.cpp); their
  // controls stay disabled until then.
  void bbInfoBoxEditClick(TktKind kind);
  void sbLabelStyleClick(TktKind kind);
  void crmIconIconClicked();
  // --- style dialogs of the map (frm_main_styles.cpp)
  void acEditMapInfoboxStyleExecute();
  void acEditMapBackgroundStyleExecute();
  void sbMapTitleStyleClick();
  // --- marker icon chooser (frm_main_icons.cpp): the chosen file name, empty when closed
  QString ChooseMarkerIcon();
  // The marker tool's choice: the icon that the next new marker gets.
  void ChooseNewMarkerIcon();
  // --- categories, category legend (frm_main_categories.cpp); pan and zoom (frm_main_panzoom.cpp)
  void acEditAddCategoryExecute();
  void acEditCategoryLegendExecute();
  void acEditCategoryLegendBackgroundStyleExecute();
  // A category drop-down of any panel chosen (the legend panel's too): "Add New..." runs the
  // category list first and leaves the item without a category; then `apply` stores the choice.
  void cboCategorySelect(TktKind kind, QComboBox* box, const std::function<void()>& apply);
  static bool IsAddNewCategoryEntry(const QComboBox* box, int index);
  // The category list dialog on a copy of the category legend; true when OK put it in the document.
  bool RunCategoryListDialog();
  void ConnectCategoryCommands();
  void acEditPanAndZoomExecute();
  void acEditZoomCommandExecute(const QString& actionName);
  void cbZoomFlagClick(int index);
  void bbLocateClick();
  void ConnectPanZoomCommands();
  static QStringList ZoomCommandNames();
  // --- project files from the command line and from a second start (frm_main_start_files.cpp)
  // Before the window is first shown: the file to open instead of showing the start wizard.
  void SetStartFile(const QString& path);
  // Brings the window to the front and opens the file, asking about a modified project first.
  // While a message box, dialog or long work holds the window, the file waits its turn; the
  // start wizard and the New dialog are closed for it.
  void OpenRequestedFile(const QString& path);
  // --- legends: block 8, the legend panel, its keys and wizard (frm_main_legends.cpp)
  void sbMapLegendClick();
  void listMapLegendClick();
  // Writes the legend's name and category from the panel, with `extra` in the same change.
  bool ApplyLegend(const QString& label, const std::function<bool(TktUserMap&)>& extra = nullptr);
  void listMapLegendItemClick();
  // Writes the selected key from the panel; a non-empty image replaces the key's icon.
  void ApplyLegendKey(const QString& label, const QString& image = QString());
  void rbMapLegendItemClick(int kind);
  void sbMapLegendItemAddClick();
  void sbMapLegendItemDeleteClick();
  void MoveLegendKey(int delta);
  void sbMapLegendSettingClick();
  void sbMapLegendImportClick();
  void crmLegendIconIconClicked();
  TktMapLegendItem* SelectedLegend();
  int SelectedLegendKeyId();
  // The marker preview page for any small browser, written to its own page file.
  void WriteIconPreview(TktBrowserHost& target, const QString& pageFile, const QString& iconPath, double width,
                        double height);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class TktSideBar;
  void BuildActions();
  void BuildMenus();
  void BuildToolBar();
  void BuildBody();
  void UpdateCaption(const QString& projectPath = QString());
  // The title's unsaved-changes mark and the header above the map, after any change.
  void RefreshProjectMarks();
  void KeepModifiedAcross(bool modified);
  void ShowWorkInProgress(bool show);
  bool AskSaveBeforeReplacing();
  bool SaveWithDialog(bool alwaysAsk);
  void FillMapProperties();
  void SetEditModeControls();
  void ProcessPendingEvents();
  void DispatchPageMessage(const TktPageMessage& message);
  void SelectFromPage(const TktKindInfo& kind, qint32 id, bool isNew);
  void BuildBlock0();
  void ConnectPanels();
  void OpenProjectAsked(const QString& path);
  void ActOnStartChoice(const TktStartChoice& choice);
  Doc::Progress ProgressSink();
  void SaveSettings();
  void RememberRecentIcon(const QString& iconPath);
  void HandleMapMessage(const TktPageMessage& message);
  void BuildEditCommands(QMenu* edit);
  void ConnectEditHistory();
  void RefreshEditCommands();
  void ShowRestored(const TktRestored& what);
  void ShowSelectionInPage(TktKind kind);
  std::optional<TktKind> SelectionKind() const;
  int m_pasteCount = 0;
  // recovery copies (frm_main_recovery.cpp)
  void StartRecovery();
  bool OfferRecovery();
  void DiscardRecovery();
  std::unique_ptr<TktRecoveryWriter> m_recovery;
  void ConnectKindPanel(TktKind kind);
  void PanelChanged(TktKind kind);
  void richInfoboxChange(TktKind kind);
  void rbRichTextEditorClick(TktKind kind);
  void rbHTMLEditorClick(TktKind kind);
  void cboLinkKeyEnter(TktKind kind);
  void cboLinkTargetSelect(TktKind kind, int index);
  void TimerKindTimer(TktKind kind);
  void FillMarkerIcon(const TktMarkerItem& marker);
  bool HasSelection(TktKind kind);
  // The panel apply with one more change of the same user act (a position, an icon), so that
  // the document sees one change.
  void ApplyPanelWith(TktKind kind, const QString& label, const std::function<bool(TktUserMap&)>& extra);
  void ConnectStyleDialogs();
  void ConnectLegendPanel();
  void RefillLegendKeys(const TktMapLegendItem& legend, int selectRow);
  // after a failed open or create: the open project stays when its working copy does
  void KeepProjectAfterFailedLoad();
  // links clicked in the map page: opened or refused, said in the status bar
  void OpenPageLink(const QString& link);
  // settings file: where it lives when the installation cannot hold it (said once), failed saves
  void AnnounceSettingsLocation();
  QString m_settingsNotice;
  // project files from outside, waiting for the window (frm_main_start_files.cpp)
  void OpenPendingFiles();
  QString m_startFile;
  QStringList m_pendingFiles;
  bool m_openScheduled = false;

  TktBrowserHostFactory m_hostFactory;
  TktPrompts m_prompts;
  std::unique_ptr<TktAppSetting> m_settings;
  std::unique_ptr<TktTemplateList> m_templateList;
  std::unique_ptr<TktTemplateCategoryList> m_templateCategories;
  std::unique_ptr<TktInstalledList> m_installedMaps;
  std::unique_ptr<TktIconCategoryList> m_iconCategories;
  TktProjectPtr m_project;
  std::unique_ptr<TktDocumentEdits> m_edits;
  std::unique_ptr<TktTemplateItems> m_templates;
  std::unique_ptr<TktBrowserHost> m_crm;

  bool m_editMode = false;
  QString m_currentTool;
  TktPreviewLayout m_previewLayout = TktPreviewLayout::Normal;
  bool m_loading = false;
  // Set while an undo or redo shows what it put back: the Changed signal that follows refreshes
  // the commands once for the whole step.
  bool m_showingRestored = false;
  // Set while the side bar's selection is shown again unchanged: the page still has it selected
  // (a set call of the selected item keeps it selected), so no select call is sent.
  bool m_pageSelectionKept = false;
  // Markers and labels have no select call of their own; the page is told when several of them
  // are selected, and once more when that ends.
  bool m_pageShowsSeveral = false;
  bool m_firstShown = false;
  bool m_closing = false;

  // controls (owned by the widget tree)
  QToolBar* m_tbrMain = nullptr;
  TktSideBar* m_sideBar = nullptr;
  TktSettingArea* m_settingArea = nullptr;
  QLabel* m_lbMapCaption = nullptr;
  QWidget* m_pnlPreviewModes = nullptr;
  QToolButton* m_sbEditMode = nullptr;
  QToolButton* m_sbPreviewMode = nullptr;
  std::array<QToolButton*, 4> m_layoutButtons{};  // Normal, Left, Center, Right
  QWidget* m_pnlCrmEdit = nullptr;
  std::vector<QToolButton*> m_toolButtons;  // sbPointer, then one per kind
  TktColorButton* m_colorpickBackground = nullptr;
  QWidget* m_pnlMapBar = nullptr;
  std::vector<QToolButton*> m_block0Shortcuts;
  QPlainTextEdit* m_consoleLog = nullptr;
  QMenu* m_menuAddOverlay = nullptr;
  QMenu* m_menuOpenRecent = nullptr;
  QMenu* m_pmOpenRecent = nullptr;
  TLanguageMenu* m_languageMenu = nullptr;
  QPointer<QWidget> m_progress;

  // named actions and menus, found once (every page message refreshes the commands)
  QObject* NamedChild(const QString& objectName, const QMetaObject& type) const;
  mutable QHash<QString, QPointer<QObject>> m_namedChildren;

  // What the command refreshes enable, resolved once: they run after every change of the document.
  struct TktCommandWidgets {
    QList<QPointer<QAction>> always, open;
    QList<QPointer<QMenu>> openMenus;
    std::array<QPointer<QAction>, 6> edit{};  // undo, redo, cut, copy, delete, paste
    bool complete = false;
  };
  const TktCommandWidgets& CommandWidgets();
  TktCommandWidgets m_commands;

  // One pending request to scroll a side-bar list to an entry, run once the list has laid out.
  void ScrollToEntryLater(TktKind kind, qint32 id);
  class QTimer* m_scrollToEntry = nullptr;
  TktKind m_scrollKind{};
  qint32 m_scrollId = 0;
};
