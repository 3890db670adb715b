// The marker icon chooser opened from the main window.
#include "dialogs/frm_marker_icon.h"
#include "editor/frm_main.h"

// Returns an empty string when the chooser is cancelled or closed without an icon. Only an
// accepted choice stores the chooser's category index and adds the bare icon name to the recently
// used list.
QString TfrmMain::ChooseMarkerIcon() {
  TfrmMarkerIcon chooser(*m_settings, *m_iconCategories, m_settings->MarkerIcon.CategoryIndex, m_hostFactory, this);
  if (m_prompts.Exec(chooser) != QDialog::Accepted || chooser.ChosenIcon().isEmpty()) return {};
  m_settings->MarkerIcon.CategoryIndex = chooser.CategoryIndex();
  m_settings->RecentlyUsedIcon.Items.Add(chooser.ChosenIcon());
  return chooser.ChosenIcon();
}

void TfrmMain::ChooseNewMarkerIcon() {
  const QString chosen = ChooseMarkerIcon();
  // The stored path gets the mapicons/ prefix; the returned name has none.
  if (!chosen.isEmpty()) NewMarkerIcon = QStringLiteral("mapicons/") + chosen;
}
