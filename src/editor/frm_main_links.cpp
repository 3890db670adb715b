// Links the user clicks in the map page (a marker's link, a link in an infobox). The page's
// texts may come from anywhere, so the editor decides what it hands to the desktop.
#include <QStatusBar>

#include "editor/frm_main.h"
#include "shell/folders.h"
#include "shell/link_rules.h"

void TfrmMain::OpenPageLink(const QString& link) {
  const TktLinkDecision decision = DecideLinkToOpen(link, {Folders().PreviewFolder});
  statusBar()->showMessage(decision.Message, 10000);
  if (decision.Open && m_prompts.OpenExternal) m_prompts.OpenExternal(decision.Target);
}
