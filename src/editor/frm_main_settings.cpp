// The settings file as the main window meets it: the one notice that it lives outside the
// installation folder, and a save that fails.
#include <QDir>

#include "editor/frm_main.h"
#include "shell/app_setting.h"

void TfrmMain::AnnounceSettingsLocation() {
  if (m_settingsNotice.isEmpty()) return;
  const QString notice = m_settingsNotice;
  m_settingsNotice.clear();  // once per run; the next run has the file and says nothing
  m_prompts.Inform(this, notice);
}

void TfrmMain::SaveSettings() {
  const QString file = m_settings->FileName();
  if (file.isEmpty() || m_settings->Save()) return;  // settings without a file live for the run
  m_prompts.Inform(this, QStringLiteral("Unable to save the settings to\n%1").arg(QDir::toNativeSeparators(file)));
}
