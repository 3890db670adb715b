// The panels' openers of the style and content dialogs, and the marker icon chooser. Their controls stay disabled, and these
// handlers do nothing, until the dialogs are there; the panel side of each result is ready:
//   bbInfoBoxEditClick  -> content editor with PanelValues::InfoboxForContentEditor(text);
//                          on OK SetInfoboxFromEditor(kind, html)
//   sbLabelStyleClick   -> label style dialog on the selected marker's label or map label's
//                          text record; on OK copy into the item through Edits().Apply, then
//                          ApplyPanel(kind)
#include "editor/frm_main.h"

void TfrmMain::bbInfoBoxEditClick(TktKind kind) { Q_UNUSED(kind); }

void TfrmMain::sbLabelStyleClick(TktKind kind) { Q_UNUSED(kind); }

// Posted when the icon preview reports "iconclicked", so that the chooser opens after the
// browser's event has returned.
void TfrmMain::crmIconIconClicked() {
  if (!m_project) return;
  const QString chosen = ChooseMarkerIcon();
  if (!chosen.isEmpty()) SetMarkerIcon(chosen);
}
