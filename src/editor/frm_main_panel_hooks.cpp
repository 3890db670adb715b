// The panels' openers of the style and content dialogs. Their controls stay disabled, and these
// handlers do nothing, until the dialogs are there; the panel side of each result is ready:
//   bbInfoBoxEditClick  -> content editor with PanelValues::InfoboxForContentEditor(text);
//                          on OK SetInfoboxFromEditor(kind, html)
//   sbLabelStyleClick   -> label style dialog on the selected marker's label or map label's
//                          text record; on OK copy into the item through Edits().Apply, then
//                          ApplyPanel(kind)
//   crmIconIconClicked  -> icon chooser (runs after the icon preview's click has returned);
//                          on OK SetMarkerIcon(fileName)
#include "editor/frm_main.h"

void TfrmMain::bbInfoBoxEditClick(TktKind kind) { Q_UNUSED(kind); }

void TfrmMain::sbLabelStyleClick(TktKind kind) { Q_UNUSED(kind); }

void TfrmMain::crmIconIconClicked() {}
