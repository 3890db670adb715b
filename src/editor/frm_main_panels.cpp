// The overlay panels of the main window: filling a panel from the selected entry, applying it
// to the item, and the handlers of its controls (colours, links, targets, infobox modes).
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include "editor/color_button.h"
#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "shell/caption_texts.h"
#include "editor/loading_guard.h"
#include "editor/page_calls.h"
#include "editor/panel_widgets.h"
#include "editor/setting_area.h"
#include "editor/shape_transforms.h"
#include "editor/side_bar.h"
#include "model/user_map.h"
#include "model/values.h"
#include "shell/folders.h"
#include "shell/font_stack.h"
#include "shell/ui/plain_text.h"

namespace {

// Pages of the panels' small browsers are UTF-8 with a byte-order mark.
bool WritePageFile(const QString& path, const QString& text) {
  // Any earlier page is truncated, and the mark goes before the UTF-8 text. False comes back only
  // when the file cannot be opened; a failed write is not reported.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write("\xEF\xBB\xBF");
  file.write(text.toUtf8());
  return true;
}

// Reads a template from the system folder. ok tells whether the file opened, and on failure the
// text is empty. A leading byte-order mark is dropped so that the text starts at its first
// character.
QString ReadTemplate(const QString& name, bool& ok) {
  QFile file(Folders().SystemFolder + name);
  ok = file.open(QIODevice::ReadOnly);
  if (!ok) return {};
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes);
}

}  // namespace

// True only when the list has a current item that is also selected. A current item that is not
// selected counts as no selection.
bool TfrmMain::HasSelection(TktKind kind) {
  QListWidgetItem* entry = m_sideBar->List(kind)->currentItem();
  return entry && entry->isSelected();
}

// Loads the kind's panel from the selected entry, and the legend goes to its own handler. The
// values, address, category box, marker icon and infobox view are written under the loading flag,
// so the change handlers they fire do not apply the panel back to the item.
void TfrmMain::ListClick(TktKind kind) {
  if (kind == TktKind::MapLegend) {
    listMapLegendClick();
    return;
  }
  const TktKindInfo& info = KindInfo(kind);
  QListWidget* list = m_sideBar->List(kind);
  QListWidgetItem* entry = list->currentItem();
  if (!entry || !entry->isSelected()) return;
  const TktOverlayObject tag = TktSideBar::Tag(entry);
  TktKindPanel& panel = m_settingArea->Panel(kind);
  // The tag's kind word must match this list's kind, and the panel must be built. Otherwise only
  // the focus and delete buttons below are updated.
  if (tag.kind == QLatin1String(info.word) && m_project && panel.sbox) {
    TktUserMap& map = Doc::Map(*m_project);
    if (Doc::Exists(map, kind, tag.id)) {
      {
        TktLoadingFlag guard(m_loading);
        if (std::optional<TktPanelValues> values = PanelApply::ReadValues(map, kind, tag.id))
          WritePanel(panel, *values);
        // The address is the page name with a fragment of kind word and id. For a word w and id 7
        // it reads zorvocustom.html#w-7.
        if (panel.edAddress)
          panel.edAddress->setText(QStringLiteral("zorvocustom.html#%1-%2").arg(QLatin1String(info.word)).arg(tag.id));
        FillCategoryBox(panel.cboCategory, Doc::Category(map, kind, tag.id));
        if (kind == TktKind::Marker)
          if (const TktMarkerItem* marker = map.Map.Markers.FindById(tag.id)) FillMarkerIcon(*marker);
        if (panel.richInfobox) InfoboxModeDecision(kind);
      }
      // The page is asked to select the item only in edit mode with the edit tool, for kinds that
      // have a select call, and while m_pageSelectionKept is unset.
      if (m_editMode && m_currentTool == QLatin1String("edit") && info.hasSelectCall && !m_pageSelectionKept)
        m_edits->SendScript(PageCalls::SelectItem(info, Doc::ProjectId(*m_project), tag.id));
    }
    m_settingArea->ShowKind(kind);
    if (!m_showingRestored) RefreshCommandStates();
  }
  if (panel.sbox) {
    panel.sbox->update();
    if (kind != TktKind::MapCircle && panel.sbox->isVisible()) panel.sbox->setFocus();
  }
  m_sideBar->UpdateDeleteButtons(kind);
}

// Layout of the box: entry 0 is the no-category entry with value 0, then one entry per category
// carrying its id, then a last entry with no value. Afterwards the entry whose value equals
// categoryId is selected.
void TfrmMain::FillCategoryBox(QComboBox* box, qint32 categoryId) {
  const int categories = m_project ? Doc::CategoryCount(Doc::Map(*m_project)) : 0;
  // Refilled only when the categories differ from what the box lists (a panel is filled on every
  // selection and every undo).
  // The language may have changed since: the two fixed entries are compared too.
  bool listed = box->count() == categories + 2 && box->itemData(0).toInt() == 0 &&
                !box->itemData(categories + 1).isValid() && box->itemText(0) == CaptionText("NoCategory") &&
                box->itemText(categories + 1) == CaptionText("AddNewCategory");
  // Each category's name and id must match its row, offset by one for the fixed first entry. The
  // loop stops at the first mismatch.
  for (int i = 0; listed && i < categories; ++i) {
    TktUserMap& map = Doc::Map(*m_project);
    listed = box->itemText(i + 1) == Doc::CategoryNameAt(map, i) &&
             box->itemData(i + 1).toInt() == Doc::CategoryIdAt(map, i);
  }
  if (!listed) {
    box->clear();
    box->addItem(CaptionText("NoCategory"), 0);
    if (m_project) {
      TktUserMap& map = Doc::Map(*m_project);
      for (int i = 0; i < categories; ++i) box->addItem(Doc::CategoryNameAt(map, i), Doc::CategoryIdAt(map, i));
    }
    // Last, without a value: opens the category list (cboCategorySelect).
    box->addItem(CaptionText("AddNewCategory"));
  }
  // An id not found falls back to index 0, the no-category entry. This includes a category that no
  // longer exists. The value-less last entry also reads as 0, but index 0 is met first.
  int selected = 0;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i).toInt() == categoryId) {
      selected = i;
      break;
    }
  box->setCurrentIndex(selected);
}

void TfrmMain::FillMarkerIcon(const TktMarkerItem& marker) {
  const QString previewIcon = Folders().PreviewFolder + marker.Icon.Path;
  const QString installIcon = Folders().InstallFolder + marker.Icon.Path;
  // An icon missing from the preview folder but present in the install folder is copied into the
  // preview folder, since the preview page addresses it there.
  if (!marker.Icon.Path.isEmpty() && !QFile::exists(previewIcon) && QFile::exists(installIcon)) {
    QFile::remove(previewIcon);
    QFile::copy(installIcon, previewIcon);
  }
  WriteMarkerPreview(marker.Icon.Path, marker.Icon.Width, marker.Icon.Height);
}

void TfrmMain::WriteMarkerPreview(const QString& iconPath, double width, double height) {
  WriteIconPreview(*m_settingArea->Panel(TktKind::Marker).crmIcon, QStringLiteral("marker.htm"), iconPath, width,
                   height);
}

// Fills the path, width and height placeholders of marker.txt, writes the page under pageFile in
// the user data folder and loads it into target. iconPath is relative to the preview folder.
void TfrmMain::WriteIconPreview(TktBrowserHost& target, const QString& pageFile, const QString& iconPath,
                                double width, double height) {
  bool ok = false;
  QString page = ReadTemplate(QStringLiteral("marker.txt"), ok);
  page.replace(QStringLiteral("%_PATH_%"), Folders().PreviewFolder + iconPath);
  page.replace(QStringLiteral("%_WIDTH_%"), PxText(width));
  page.replace(QStringLiteral("%_HEIGHT_%"), PxText(height));
  const QString file = Folders().UserDataFolder + pageFile;
  WritePageFile(file, page);
  target.Load(QUrl::fromLocalFile(file));
}

// Default label: "Edit" plus the kind's menu caption, with no extra step.
void TfrmMain::ApplyPanel(TktKind kind) {
  ApplyPanelWith(kind, QStringLiteral("Edit %1").arg(QLatin1String(KindInfo(kind).menuCaption)), nullptr);
}

// Writes the panel's values to the selected item as one edit that also sends the item to the page.
// extra runs first in the same edit; when it returns false, no panel value is written. Only an
// applied edit copies the item to the templates and renames the list entry.
void TfrmMain::ApplyPanelWith(TktKind kind, const QString& label, const std::function<bool(TktUserMap&)>& extra) {
  QListWidget* list = m_sideBar->List(kind);
  QListWidgetItem* entry = list->currentItem();
  TktKindPanel& panel = m_settingArea->Panel(kind);
  // The legend's panel is built apart from this family; its own apply takes the change.
  if (kind == TktKind::MapLegend) {
    if (entry && entry->isSelected()) ApplyLegend(label, extra);
    return;
  }
  // Needs a current entry, a project and a built panel. Whether the entry is selected is checked
  // by the callers in this file through HasSelection.
  if (!entry || !m_project || !panel.sbox) return;
  const TktOverlayObject tag = TktSideBar::Tag(entry);
  const TktPanelValues values = ReadPanel(panel);
  panel.edName->setToolTip(values.Name);
  const bool applied = m_edits->Apply(
      label,
      [&](TktUserMap& map) {
        if (extra && !extra(map)) return false;
        return PanelApply::WriteValues(map, kind, tag.id, values);
      },
      TktPageUpdate::SendItem(kind, tag.id));
  if (!applied) return;
  PanelApply::CopyToTemplate(Doc::Map(*m_project), kind, tag.id, *m_templates);
  entry->setText(values.Name);
}

// Handler for plain control changes. It is ignored while the panel is being filled or when nothing
// is selected.
void TfrmMain::PanelChanged(TktKind kind) {
  if (m_loading || !HasSelection(kind)) return;
  ApplyPanel(kind);
}

// Wires each overlay kind's panel, the legend panel and the duplicate button. The map title and
// custom image controls are wired only if they are found by object name.
void TfrmMain::ConnectPanels() {
  for (const TktKindInfo& info : OverlayKinds()) ConnectKindPanel(info.kind);
  ConnectLegendPanel();
  connect(m_sideBar, &TktSideBar::DuplicateClicked, this, &TfrmMain::sbDuplicateClick);
  if (auto* title = findChild<QLineEdit*>(QStringLiteral("edMapTitle")))
    connect(title, &QLineEdit::textChanged, this, &TfrmMain::edMapTitleChange);
  if (auto* load = findChild<QPushButton*>(QStringLiteral("sbLoadCustomImage"))) {
    load->setToolTip(QStringLiteral("Load Custom Image From File"));
    connect(load, &QPushButton::clicked, this, &TfrmMain::sbLoadCustomImageClick);
  }
}

// A panel without sbox is not wired at all. Controls a kind's panel lacks are null and are skipped
// one by one.
void TfrmMain::ConnectKindPanel(TktKind kind) {
  TktKindPanel& p = m_settingArea->Panel(kind);
  if (!p.sbox) return;
  auto changed = [this, kind] { PanelChanged(kind); };
  connect(p.edName, &QLineEdit::textChanged, this, changed);
  // A category pick goes to cboCategorySelect, which is handed the apply as a callback to run.
  connect(p.cboCategory, &QComboBox::activated, this,
          [this, kind, box = p.cboCategory] { cboCategorySelect(kind, box, [this, kind] { ApplyPanel(kind); }); });
  // A picked colour applies without looking at the loading guard: it is the user's own act.
  auto colorPicked = [this, kind] {
    if (HasSelection(kind)) ApplyPanel(kind);
  };
  for (TktColorButton* color : {p.pnlFillColor, p.pnlFillHighlightColor, p.pnlStroke})
    if (color) connect(color, &TktColorButton::ColorPicked, this, colorPicked);
  for (QLineEdit* opacity : {p.edFillOpacity, p.edFillHighlightOpacity, p.edStrokeOpacity})
    if (opacity) connect(opacity, &QLineEdit::textChanged, this, changed);
  for (QComboBox* list : {p.cboStrokeWidth, p.cboStrokeDashArray, p.cboArrowStartType, p.cboArrowEndType})
    if (list) connect(list, &QComboBox::currentIndexChanged, this, changed);
  if (p.cboLink) {
    // Typed text applies as typed; a programmatic fill of the box does not count.
    connect(p.cboLink->lineEdit(), &QLineEdit::textEdited, this, changed);
    connect(p.cboLink, &QComboBox::activated, this, changed);
    connect(p.cboLink->lineEdit(), &QLineEdit::returnPressed, this, [this, kind] { cboLinkKeyEnter(kind); });
    connect(p.cboLinkTarget->lineEdit(), &QLineEdit::textEdited, this, changed);
    connect(p.cboLinkTarget, &QComboBox::activated, this,
            [this, kind](int index) { cboLinkTargetSelect(kind, index); });
    // The link target pick is applied from this timer rather than in the pick's own handler (see
    // cboLinkTargetSelect).
    connect(p.timer, &QTimer::timeout, this, [this, kind] { TimerKindTimer(kind); });
  }
  if (p.richInfobox) {
    connect(p.richInfobox, &QPlainTextEdit::textChanged, this, [this, kind] { richInfoboxChange(kind); });
    connect(p.rbRichTextEditor, &QRadioButton::clicked, this, [this, kind] { rbRichTextEditorClick(kind); });
    connect(p.rbHTMLEditor, &QRadioButton::clicked, this, [this, kind] { rbHTMLEditorClick(kind); });
    connect(p.bbInfoBoxEdit, &QPushButton::clicked, this, [this, kind] { bbInfoBoxEditClick(kind); });
    connect(p.crmInfobox, &TktBrowserHost::ConsoleMessage, this, [this, kind](const QString& text) {
      if (text == QLatin1String("focused")) bbInfoBoxEditClick(kind);
    });
  }
  if (p.edLabel) connect(p.edLabel, &QLineEdit::textChanged, this, changed);
  if (p.cboLabelPos) connect(p.cboLabelPos, &QComboBox::activated, this, changed);
  if (p.sbLabelStyle) connect(p.sbLabelStyle, &QToolButton::clicked, this, [this, kind] { sbLabelStyleClick(kind); });
  if (p.sbLatLng) connect(p.sbLatLng, &QToolButton::clicked, this, [this, kind] { sbLatLngClick(kind); });
  if (p.crmIcon) {
    connect(p.crmIcon, &TktBrowserHost::ConsoleMessage, this, [this](const QString& text) {
      // The chooser opens after the browser's event has returned.
      if (text == QLatin1String("iconclicked") && HasSelection(TktKind::Marker))
        QMetaObject::invokeMethod(this, &TfrmMain::crmIconIconClicked, Qt::QueuedConnection);
    });
    connect(p.cboIconW, &QComboBox::editTextChanged, this, [this] { cboMarkerIconChange(true); });
    connect(p.cboIconH, &QComboBox::editTextChanged, this, [this] { cboMarkerIconChange(false); });
  }
  using ShapeTransforms::TktTransform;
  if (p.sbRotate)
    connect(p.sbRotate, &QToolButton::clicked, this, [this, kind] { TransformClick(kind, int(TktTransform::Rotate90)); });
  if (p.sbFlipVert)
    connect(p.sbFlipVert, &QToolButton::clicked, this,
            [this, kind] { TransformClick(kind, int(TktTransform::FlipVertical)); });
  if (p.sbFlipHorz)
    connect(p.sbFlipHorz, &QToolButton::clicked, this,
            [this, kind] { TransformClick(kind, int(TktTransform::FlipHorizontal)); });
}

// On Enter the typed link is merged into the box's entries by LinkHistoryAfterEnter. When that
// gives nothing, the box stays as it is. The refill runs under the loading flag so that the clear
// and the new items do not apply the panel. The typed text is put back afterwards because clear()
// empties it.
void TfrmMain::cboLinkKeyEnter(TktKind kind) {
  if (!HasSelection(kind)) return;
  TktWideComboBox* box = m_settingArea->Panel(kind).cboLink;
  const QString text = box->currentText();
  QStringList entries;
  for (int i = 0; i < box->count(); ++i) entries.append(box->itemText(i));
  const std::optional<QStringList> history = PanelValues::LinkHistoryAfterEnter(entries, text);
  if (!history) return;
  TktLoadingFlag guard(m_loading);
  box->clear();
  box->addItems(*history);
  box->setEditText(text);
}

// A pick with a keyword is not written at once. The keyword waits in pendingLinkTarget, and the
// timer puts it into the box once the combo box has placed the entry's caption. An index without a
// keyword does nothing.
void TfrmMain::cboLinkTargetSelect(TktKind kind, int index) {
  TktKindPanel& p = m_settingArea->Panel(kind);
  const QString keyword = PanelValues::LinkTargetKeyword(index);
  if (keyword.isEmpty()) return;
  p.pendingLinkTarget = keyword;
  p.timer->start();
}

// The timer is stopped first, so each pick is applied once.
void TfrmMain::TimerKindTimer(TktKind kind) {
  TktKindPanel& p = m_settingArea->Panel(kind);
  p.timer->stop();
  {
    // The box shows the bare keyword, not the entry's caption that the pick put there.
    TktLoadingFlag guard(m_loading);
    p.cboLinkTarget->setEditText(p.pendingLinkTarget);
  }
  // Past the guarded block, m_loading again says whether the panel is being filled. A pick during
  // loading is shown but not applied.
  if (m_loading || !HasSelection(kind)) return;
  ApplyPanel(kind);
}

// Picks the infobox view from its text. Block content shows the rendered preview with the
// rich-text button checked; any other text shows the HTML editor with its button checked.
void TfrmMain::InfoboxModeDecision(TktKind kind) {
  TktKindPanel& p = m_settingArea->Panel(kind);
  if (!p.richInfobox) return;
  TktLoadingFlag guard(m_loading);
  if (PanelValues::IsBlockInfobox(p.richInfobox->toPlainText())) {
    p.richInfobox->hide();
    p.rbRichTextEditor->setChecked(true);
    WriteInfoboxPreview(kind);
    p.crmInfobox->Widget()->show();
  } else {
    p.rbHTMLEditor->setChecked(true);
    p.crmInfobox->Widget()->hide();
    p.richInfobox->show();
  }
}

// Rebuilds infobox.html from infobox.txt on every call. The browser is first sent to about:blank
// and the old file removed, so a failed template read leaves a blank preview rather than stale
// content. The placeholders take the map's infobox font colour, size and family stack.
void TfrmMain::WriteInfoboxPreview(TktKind kind) {
  TktKindPanel& p = m_settingArea->Panel(kind);
  if (!p.crmInfobox || !m_project) return;
  p.crmInfobox->Load(QUrl(QStringLiteral("about:blank")));
  const QString file = Folders().UserDataFolder + QStringLiteral("infobox.html");
  QFile::remove(file);
  bool ok = false;
  QString page = ReadTemplate(QStringLiteral("infobox.txt"), ok);
  if (!ok) return;
  const TktInfoboxStyle& style = Doc::Map(*m_project).InfoBox.Style;
  QString content = p.richInfobox->toPlainText();
  // The media folder as a file address without its final slash: the text goes on with "/name".
  QString media = QUrl::fromLocalFile(Folders().MediaFolder).toString();
  if (media.endsWith(QLatin1Char('/'))) media.chop(1);
  content.replace(QStringLiteral("%_BASE_%mapmedia"), media);
  page.replace(QStringLiteral("%_FONTCOLOR_%"), ColorToText(style.FontColor));
  page.replace(QStringLiteral("%_FONTSIZE_%"), QString::number(style.FontSize));
  page.replace(QStringLiteral("%_FONTFAMILY_%"), FontStack(style.FontFamily, QStringLiteral("Arial, Helvetica, sans-serif")));
  page.replace(QStringLiteral("%_CONTENT_%"), content);
  WritePageFile(file, page);
  p.crmInfobox->Load(QUrl::fromLocalFile(file));
}

// The typed change applies first. The view is then chosen again from the new text, so text that
// becomes block content switches to the preview.
void TfrmMain::richInfoboxChange(TktKind kind) {
  if (m_loading || !HasSelection(kind)) return;
  ApplyPanel(kind);
  TktKindPanel& p = m_settingArea->Panel(kind);
  if (!PanelValues::IsBlockInfobox(p.richInfobox->toPlainText())) {
    p.crmInfobox->Widget()->hide();
    p.richInfobox->show();
  } else {
    WriteInfoboxPreview(kind);
    p.crmInfobox->Widget()->show();
    p.richInfobox->hide();
  }
}

// Shows the preview rewritten from the current text; the text itself is not changed.
void TfrmMain::rbRichTextEditorClick(TktKind kind) {
  if (m_loading) return;
  TktKindPanel& p = m_settingArea->Panel(kind);
  WriteInfoboxPreview(kind);
  p.crmInfobox->Widget()->show();
  p.richInfobox->hide();
}

void TfrmMain::rbHTMLEditorClick(TktKind kind) {
  if (m_loading) return;
  TktKindPanel& p = m_settingArea->Panel(kind);
  if (m_prompts.Ask(this,
                    QStringLiteral("Infobox contents will be reset if you switch to HTML Code Editor, continue anyway?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    // Declining puts the check back on the rich-text button, so the view and the item stay as they
    // were.
    TktLoadingFlag guard(m_loading);
    p.rbRichTextEditor->setChecked(true);
    return;
  }
  // Emptying the editor applies the panel through its change handler.
  p.richInfobox->clear();
  p.crmInfobox->Widget()->hide();
  p.richInfobox->show();
}

// Nothing happens without an infobox editor or a selection. The HTML goes into the text box, and
// the view is then chosen from it.
void TfrmMain::SetInfoboxFromEditor(TktKind kind, const QString& html) {
  TktKindPanel& p = m_settingArea->Panel(kind);
  if (!p.richInfobox || !HasSelection(kind)) return;
  ShowPlainText(p.richInfobox, html);
  InfoboxModeDecision(kind);
  p.sbox->update();
}
