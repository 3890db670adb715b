// Recovery after a crash: a copy of the modified project kept in the per-user data folder, and
// the offer to open it at the next start.
#include <QFileInfo>
#include <QLocale>

#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/recovery_writer.h"
#include "project/recovery_file.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/ini_file.h"
#include "shell/localization.h"

namespace {
QString Text(const QString& key, const QString& fallback) {
  return Localization().Value(QStringLiteral("Editing.") + key, fallback);
}
}  // namespace

void TfrmMain::StartRecovery() {
  // Seconds between two copies: [Recovery] Interval of the settings file (tests shorten it).
  TktIniFile ini;
  int seconds = 60;
  if (!m_settings->FileName().isEmpty() && ini.Load(m_settings->FileName())) {
    bool ok = false;
    const int value = ini.ReadString(QStringLiteral("Recovery"), QStringLiteral("Interval"), QString()).trimmed().toInt(&ok);
    if (ok && value > 0) seconds = value;
  }
  m_recovery = std::make_unique<TktRecoveryWriter>([this] { return m_project.get(); }, seconds * 1000);
  connect(m_edits.get(), &TktDocumentEdits::DocumentChanged, m_recovery.get(), &TktRecoveryWriter::DocumentChanged);
}

void TfrmMain::DiscardRecovery() {
  if (m_recovery) m_recovery->Discard();
}

bool TfrmMain::OfferRecovery() {
  const std::optional<TktRecoveryInfo> info = FindRecoveryCopy(Folders());
  if (!info) return false;
  const QString name = info->projectPath.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(info->projectPath).fileName();
  const QString when = QLocale().toString(info->written, QLocale::ShortFormat);
  const QString question = Text(QStringLiteral("RecoveryOffer"),
                                QStringLiteral("Plotforge was not closed properly last time. A recovery copy of "
                                               "\"%1\" from %2 was kept.\n\nDo you want to open it?"))
                               .arg(name, when);
  // Declining keeps the copy until the next one is written.
  if (m_prompts.Ask(this, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return false;
  ShowWorkInProgress(true);
  QString error;
  TktProjectPtr project = Doc::OpenProjectFile(info->archivePath, m_settings->Misc.CompressDataFile, error, ProgressSink());
  ShowWorkInProgress(false);
  if (!project) {
    // Reading happens aside: a damaged copy leaves every folder and file as it was.
    m_prompts.Inform(this, Text(QStringLiteral("RecoveryDamaged"),
                                QStringLiteral("The recovery copy of \"%1\" is damaged and cannot be opened. "
                                               "Nothing was changed."))
                               .arg(name));
    RemoveRecoveryCopy(Folders());
    return false;
  }
  Doc::SetProjectPath(*project, info->projectPath);
  // What was recovered is not in any project file yet.
  Doc::SetModified(*project, true);
  ShowOpenedProject(std::move(project), info->projectPath);
  m_recovery->DocumentChanged();
  return true;
}
