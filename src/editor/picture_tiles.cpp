/*
 * Cuts a map's background picture into tiles on a pool thread and shows progress in a non-modal
 * dialog owned by the window. The dialog, a polling timer and a future watcher share one TileRun.
 * The worker writes a percentage and reads the cancel flag, and the timer copies that percentage
 * into the dialog every 200 ms. When the work ends, the watcher's handler calls `done`, shows a
 * warning box or stays silent. The dialog anchors the run: CancelPictureTiles finds it by object
 * name, and deleting it also deletes the timer and the watcher.
 */
#include "editor/picture_tiles.h"

#include <QFutureWatcher>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

#include "project/tiles.h"
#include "shell/localization.h"

namespace {

// Its texts come from the "Tiles" section of the language file when it is made, not from
// translation by control names, so it carries no window name of the "frm" family.
const QString kDialogName = QStringLiteral("pictureTilesProgress");

// Looks the text up under "Tiles." plus the key, with the English text as the fallback.
QString Text(const QString& key, const QString& english) {
  return Localization().Value(QStringLiteral("Tiles.") + key, english);
}

// The state a run shares between the worker and the window.
struct TileRun {
  // Atomics, because the worker thread and the window thread read and write these without a lock.
  std::atomic<bool> cancel{false};
  std::atomic<int> percent{0};
};

}  // namespace

void CancelPictureTiles(QWidget* window) {
  if (!window) return;
  // Only direct children carrying the dialog's name are found. cancel() emits canceled, which sets
  // the run's flag, so the worker is told to stop and the finished handler stays silent.
  for (QProgressDialog* old : window->findChildren<QProgressDialog*>(kDialogName, Qt::FindDirectChildrenOnly)) {
    old->cancel();
  }
}

void StartPictureTiles(QWidget* window, const QString& workingFolder, const TktMap& map,
                       std::function<void(const TktMapTiles& tiles, bool madeNow)> done) {
  // Runs before any early return, so an earlier map's run stops even when the new map wants no
  // tiles.
  CancelPictureTiles(window);
  if (!window || map.Src.isEmpty()) return;
  const QString picture = map.Src;
  // Tiles already set count as wanted. Otherwise only the picture's header is read and its size
  // decides; a header that does not read means no tiles.
  bool wanted = map.Tiles.IsSet();
  if (!wanted) {
    TktPictureHeader header;
    wanted = ReadPictureHeader(workingFolder + picture, header) && PictureWantsTiles(header.width, header.height);
  }
  if (!wanted) return;

  auto run = std::make_shared<TileRun>();
  auto* dialog = new QProgressDialog(window);
  dialog->setObjectName(kDialogName);
  dialog->setWindowTitle(Text(QStringLiteral("Caption"), QStringLiteral("Picture tiles")));
  dialog->setAccessibleName(dialog->windowTitle());
  dialog->setLabelText(Text(QStringLiteral("Working"),
                            QStringLiteral("Preparing the picture for zooming in and out...")));
  auto* cancel = new QPushButton(Text(QStringLiteral("Cancel"), QStringLiteral("Cancel")), dialog);
  cancel->setObjectName(QStringLiteral("btnCancelTiles"));
  cancel->setAccessibleName(cancel->text());
  dialog->setCancelButton(cancel);
  dialog->setRange(0, 100);
  dialog->setWindowModality(Qt::NonModal);
  // The dialog appears only when the work is not done within 800 ms, so short runs show nothing.
  dialog->setMinimumDuration(800);
  // Auto reset and auto close are off, so reaching 100 does not reset or hide the dialog before
  // the finished handler deletes it.
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  QObject::connect(dialog, &QProgressDialog::canceled, dialog, [run] { run->cancel = true; });

  auto* watcher = new QFutureWatcher<TktTileResult>(dialog);
  // The worker only reports a number; the window shows it on its own thread.
  auto* ticker = new QTimer(dialog);
  // Once Cancel is pressed the bar stops moving.
  QObject::connect(ticker, &QTimer::timeout, dialog, [dialog, run] {
    if (!run->cancel) dialog->setValue(run->percent);
  });
  ticker->start(200);
  // Becomes null if the window is destroyed while the worker runs, and the handler then reports
  // nothing.
  QPointer<QWidget> owner(window);
  QObject::connect(watcher, &QFutureWatcher<TktTileResult>::finished, dialog, [=] {
    const TktTileResult result = watcher->result();
    // Both the user's Cancel and the worker's own cancelled result end the run silently.
    const bool cancelled = run->cancel || result.cancelled;
    dialog->deleteLater();
    if (cancelled || !owner) return;
    if (result.ok) {
      // madeNow is false when the result reused tiles that were already there.
      if (done) done(result.tiles, !result.reused);
      return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, Text(QStringLiteral("Caption"), QStringLiteral("Picture tiles")),
                                Text(QStringLiteral("Failed"),
                                     QStringLiteral("The picture could not be prepared for zooming:\n%1\n\n"
                                                    "It is shown in one piece."))
                                    .arg(result.error),
                                QMessageBox::Ok, owner);
    box->setObjectName(QStringLiteral("msgTilesFailed"));
    // open() shows the box without blocking, and the box frees itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  // The worker captures copies of the folder and picture name and the shared run, not the map, so
  // the map can change meanwhile.
  watcher->setFuture(QtConcurrent::run([workingFolder, picture, run]() {
    return MakePictureTiles(workingFolder, picture, [run](double f) {
      // A fraction of 0.456 shows as 45 percent; the callback returns false once Cancel is
      // pressed.
      run->percent = int(f * 100.0);
      return !run->cancel.load();
    });
  }));
}
