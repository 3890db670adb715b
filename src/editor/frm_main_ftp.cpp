// The main window's way into the FTP settings.

#include "editor/frm_main.h"
#include "output/ui/frm_ftp_setting.h"

void TfrmMain::acOptionsFtpSettingsExecute() {
  TfrmFtpSetting dialog(*m_settings, this);
  m_prompts.Exec(dialog);
}
