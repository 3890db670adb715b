// Pan and zoom: the settings dialog, the four check boxes of the map-properties block, the
// commands that take the page's current view as default view or zoom limit (the page answers
// through the bridge) and their restore commands, and "Locate (Lat/Lng)".
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "dialogs/frm_pan_and_zoom.h"
#include "editor/document_edits.h"
#include "editor/frm_lat_lng.h"
#include "editor/frm_main.h"
#include "editor/page_calls.h"
#include "model/user_map.h"
#include "model/values.h"
#include "shell/message_texts.h"

namespace {

struct TktZoomCommandRow {
  const char* name;
  const char* caption;
  const char* pageRequest;  // asks the page for its current view; empty for a restore
};
// The order of the menu "Pan and Zoom" below the settings dialog.
constexpr TktZoomCommandRow kZoomCommands[] = {
    {"acEditZoomSetDefault", "Set Current View As Default", "getLatLng"},
    {"acEditZoomRestoreDefault", "Restore To Map Default View", ""},
    {"acEditZoomSetMax", "Set Current View As Max Zoom", "getMaxZoom"},
    {"acEditZoomRestoreMax", "Restore To Default Max Zoom", ""},
    {"acEditZoomSetMin", "Set Current View As Min Zoom", "getMinZoom"},
    {"acEditZoomRestoreMin", "Restore To Default Min Zoom", ""},
};

// The block's check boxes and the zoom setting members they switch.
struct TktZoomFlagRow {
  const char* box;
  const char* member;
  const char* label;
  bool TktZoomSetting::*flag;
};
const TktZoomFlagRow kZoomFlags[] = {
    {"cbShowHomeButton", "homeControl", "Show Home Button", &TktZoomSetting::HomeControl},
    {"cbShowZoomControl", "zoomControl", "Show Zoom Control", &TktZoomSetting::ZoomControl},
    {"cbZoomDraggable", "draggable", "Map Draggable", &TktZoomSetting::Draggable},
    {"cbZoomMouseWheel", "mouseWheel", "Enable ScrollWheel", &TktZoomSetting::MouseWheel},
};

}  // namespace

QStringList TfrmMain::ZoomCommandNames() {
  QStringList names;
  for (const TktZoomCommandRow& row : kZoomCommands) names << QLatin1String(row.name);
  return names;
}

void TfrmMain::ConnectPanZoomCommands() {
  QAction* settings = Action(QStringLiteral("acEditPanAndZoom"));
  connect(settings, &QAction::triggered, this, &TfrmMain::acEditPanAndZoomExecute);
  auto* menu = findChild<QMenu*>(QStringLiteral("miEditPanAndZoom"));
  auto* popup = new QMenu(this);
  popup->setObjectName(QStringLiteral("pmPanAndZoom"));
  popup->addAction(settings);
  if (menu) menu->addSeparator();
  popup->addSeparator();
  for (const TktZoomCommandRow& row : kZoomCommands) {
    auto* a = new QAction(QLatin1String(row.caption), this);
    a->setObjectName(QLatin1String(row.name));
    const QString name = QLatin1String(row.name);
    connect(a, &QAction::triggered, this, [this, name] { acEditZoomCommandExecute(name); });
    if (menu) menu->addAction(a);
    popup->addAction(a);
  }
  if (auto* button = findChild<QToolButton*>(QStringLiteral("tbPanAndZoom"))) {
    button->setMenu(popup);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  for (int i = 0; i < int(std::size(kZoomFlags)); ++i)
    if (auto* cb = findChild<QCheckBox*>(QLatin1String(kZoomFlags[i].box)))
      connect(cb, &QCheckBox::clicked, this, [this, i] { cbZoomFlagClick(i); });
  if (auto* locate = findChild<QPushButton*>(QStringLiteral("bbLocate"))) {
    locate->setToolTip(QStringLiteral("Type a latitude and longitude to move the editor's view there"));
    connect(locate, &QPushButton::clicked, this, &TfrmMain::bbLocateClick);
  }
}

void TfrmMain::acEditPanAndZoomExecute() {
  if (!m_project) return;
  TktZoomSetting working = Doc::Map(*m_project).Map.ZoomSetting;
  TfrmPanAndZoom dialog(working, *m_settings, this);
  if (m_prompts.Exec(dialog) != QDialog::Accepted) return;
  m_edits->Apply(QStringLiteral("Pan and zoom"),
                 [&](TktUserMap& map) { return map.Map.ZoomSetting = working, true; }, TktPageUpdate::Reload());
  FillMapProperties();  // the four check boxes, under the loading guard
  RefreshCommandStates();
}

void TfrmMain::acEditZoomCommandExecute(const QString& name) {
  if (!m_project) return;
  for (const TktZoomCommandRow& row : kZoomCommands) {
    if (name != QLatin1String(row.name)) continue;
    if (*row.pageRequest) {
      // The page answers with a message that the bridge applies; nothing waits for it.
      m_edits->SendScript(QStringLiteral("zorvocustom.%1({\"usermap\":%2});")
                              .arg(QLatin1String(row.pageRequest))
                              .arg(Doc::ProjectId(*m_project)));
      return;
    }
  }
  std::function<void(TktMap&)> restore;
  QString label;
  if (name == QLatin1String("acEditZoomRestoreDefault")) {
    label = QStringLiteral("Restore default view");
    restore = [](TktMap& m) {
      m.Zoom = m.ZoomSetting.Init.Zoom;
      m.Y = m.ZoomSetting.Init.Y;
      m.X = m.ZoomSetting.Init.X;
    };
  } else if (name == QLatin1String("acEditZoomRestoreMax")) {
    label = QStringLiteral("Restore maximum zoom");
    restore = [](TktMap& m) { m.ZoomSetting.MaxZoomLevel = 20; };
  } else if (name == QLatin1String("acEditZoomRestoreMin")) {
    label = QStringLiteral("Restore minimum zoom");
    restore = [](TktMap& m) { m.ZoomSetting.MinZoomLevel = 1; };
  } else {
    return;
  }
  m_edits->Apply(label, [&](TktUserMap& map) { return restore(map.Map), true; }, TktPageUpdate::Reload());
}

void TfrmMain::cbZoomFlagClick(int index) {
  if (m_loading || !m_project || index < 0 || index >= int(std::size(kZoomFlags))) return;
  const TktZoomFlagRow& row = kZoomFlags[index];
  auto* cb = findChild<QCheckBox*>(QLatin1String(row.box));
  if (!cb) return;
  const bool on = cb->isChecked();
  // The page takes the one member at once; no reload.
  const QString member = QStringLiteral("\"zoom_setting\":{\"%1\":%2}")
                             .arg(QLatin1String(row.member), on ? QStringLiteral("true") : QStringLiteral("false"));
  m_edits->Apply(QLatin1String(row.label),
                 [&](TktUserMap& map) { return map.Map.ZoomSetting.*(row.flag) = on, true; },
                 TktPageUpdate::Script(PageCalls::SetRecord("setZoomSetting", Doc::ProjectId(*m_project), member)));
}

// Asks for the position as the other position buttons do (starting where the editor's view is),
// then moves the view there and says so: a fixed place the user never chose helps nobody.
void TfrmMain::bbLocateClick() {
  if (!m_project) return;
  const TktZoomSettingEditing& editing = Doc::Map(*m_project).Map.ZoomSetting.Editing;
  TfrmLatLng dialog(this, editing.Y, editing.X);
  if (m_prompts.Exec(dialog) != QDialog::Accepted) return;
  const double lat = dialog.Latitude();
  const double lng = dialog.Longitude();
  m_edits->SendScript(QStringLiteral("zorvocustom.zoomTo({\"usermap\":%1},%2,%3,%4);")
                          .arg(Doc::ProjectId(*m_project))
                          .arg(RealText(editing.Zoom), RealText(lat), RealText(lng)));
  statusBar()->showMessage(
      TranslatedMessage(QStringLiteral("The map view was moved to latitude %1, longitude %2.").arg(RealText(lat), RealText(lng))),
      10000);
}
