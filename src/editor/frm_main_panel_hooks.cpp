// The panels' openers of the content editor, the label style dialogs and the marker icon
// chooser. Each dialog works on a copy; on OK the panel takes the result through one apply.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "dialogs/frm_infobox_wizard.h"
#include "dialogs/frm_style_dialog.h"
#include "editor/frm_main.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "model/user_map.h"
#include "shell/folders.h"
#include "shell/ui/plain_text.h"

void TfrmMain::bbInfoBoxEditClick(TktKind kind) {
  TktKindPanel& p = m_settingArea->Panel(kind);
  if (!m_project || !p.richInfobox || !HasSelection(kind)) return;
  TfrmInfoboxWizard dialog(Folders().MediaFolder, this);
  // Free HTML reaches the editor as the text of an image-left block without image.
  dialog.SetHtml(PanelValues::InfoboxForContentEditor(PlainTextOf(p.richInfobox)));
  if (m_prompts.Exec(dialog) == QDialog::Accepted) SetInfoboxFromEditor(kind, dialog.Html());
  p.sbox->update();
}

void TfrmMain::sbLabelStyleClick(TktKind kind) {
  if (!m_project || !HasSelection(kind)) return;
  const qint32 id = TktSideBar::Tag(m_sideBar->List(kind)->currentItem()).id;
  TktMap& map = Doc::Map(*m_project).Map;
  if (kind == TktKind::Marker) {
    const TktMarkerItem* marker = map.Markers.FindById(id);
    if (!marker) return;
    TktMarkerLabel label = marker->Label;
    if (!EditStyleRecord(this, *m_settings, label, m_prompts.Exec)) return;
    ApplyPanelWith(kind, QStringLiteral("Label style"), [&](TktUserMap& m) {
      TktMarkerItem* item = m.Map.Markers.FindById(id);
      return item && (item->Label = label, true);
    });
  } else if (kind == TktKind::MapLabel) {
    const TktMapLabelItem* item = map.MapLabels.FindById(id);
    if (!item) return;
    TktTextStyle style = item->Label.Style;
    if (!EditStyleRecord(this, *m_settings, style, m_prompts.Exec)) return;
    ApplyPanelWith(kind, QStringLiteral("Label style"), [&](TktUserMap& m) {
      TktMapLabelItem* label = m.Map.MapLabels.FindById(id);
      return label && (label->Label.Style = style, true);
    });
  }
}

// Posted when the icon preview reports "iconclicked", so that the chooser opens after the
// browser's event has returned.
void TfrmMain::crmIconIconClicked() {
  if (!m_project) return;
  const QString chosen = ChooseMarkerIcon();
  if (!chosen.isEmpty()) SetMarkerIcon(chosen);
}
