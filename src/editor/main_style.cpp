/*
 * Returns the main window's style sheet as one string. Rules are picked either by object name,
 * such as #tbrMain or #pnlRight, or by dynamic properties such as modeButton, toolButton,
 * blockTitle with opened, sectionLabel and panelTitle. A widget is therefore styled only if the
 * code that builds it sets that name, or sets that property to true. Qt matches property selectors
 * when a widget is polished, so a run-time change of a property such as opened shows only after
 * the style is applied again.
 */
#include "editor/main_style.h"

QString MainWindowStyleSheet() {
  // The raw literal keeps the CSS free of escapes. One accent blue, #1E6FD9, marks checked mode
  // buttons, opened block titles and panel titles, while disabled buttons and disabled block-title
  // labels share the grey #A7B1BA.
  return QStringLiteral(R"css(
QToolBar#tbrMain { background: #FFFFFF; border: none; border-bottom: 1px solid #D5DBE1; spacing: 2px; padding: 2px 6px; }
QToolBar#tbrMain QToolButton { padding: 3px 6px; border-radius: 4px; color: #263238; min-width: 44px; }
QToolBar#tbrMain QToolButton:hover { background: #E8F0FB; }
QToolBar#tbrMain QToolButton:pressed { background: #D2E3FA; }
QToolBar#tbrMain QToolButton:disabled { color: #A7B1BA; }
QWidget#pnlFunctionBar { background: #F5F7FA; border-bottom: 1px solid #D5DBE1; }
QLabel#lbMapCaption { font-weight: bold; color: #263238; }
QToolButton[modeButton="true"] { padding: 3px 10px; border: 1px solid transparent; border-radius: 4px; color: #37474F; }
QToolButton[modeButton="true"]:hover { background: #E8F0FB; }
QToolButton[modeButton="true"]:checked { background: #1E6FD9; color: #FFFFFF; border-color: #1A5FBB; }
QToolButton[modeButton="true"]:disabled { color: #A7B1BA; }
QWidget#pnlCrmEdit { background: #F5F7FA; border-right: 1px solid #D5DBE1; }
QToolButton[toolButton="true"] { border: 1px solid transparent; border-radius: 5px; background: transparent; }
QToolButton[toolButton="true"]:hover { background: #E8F0FB; }
QToolButton[toolButton="true"]:checked { background: #D2E3FA; border-color: #8AB4EE; }
QWidget#pnlMapBar { background: #F5F7FA; border-top: 1px solid #D5DBE1; }
QWidget#pnlMapBar QLabel { color: #455A64; }
QWidget#pnlRight { background: #FFFFFF; border-left: 1px solid #C9D1D9; }
QWidget[blockTitle="true"] { background: #ECEFF3; border-bottom: 1px solid #D5DBE1; }
QWidget[blockTitle="true"]:hover { background: #E1E8F0; }
QWidget[blockTitle="true"][opened="true"] { background: #1E6FD9; border-bottom: 1px solid #1A5FBB; }
QWidget[blockTitle="true"] QLabel { color: #263238; font-weight: bold; }
QWidget[blockTitle="true"][opened="true"] QLabel { color: #FFFFFF; }
QWidget[blockTitle="true"] QLabel:disabled { color: #A7B1BA; }
QLabel[listCaption="true"] { color: #546E7A; font-size: 11px; }
QLabel[hintText="true"] { color: #78909C; }
QLabel[sectionLabel="true"] { color: #546E7A; font-weight: bold; font-size: 11px; padding-top: 4px; }
QListWidget { border: 1px solid #D5DBE1; border-radius: 3px; }
QListWidget::item { padding: 3px 4px; }
QListWidget::item:selected { background: #D2E3FA; color: #0D2B57; }
QWidget#pnlSetting { background: #FFFFFF; border-top: 1px solid #C9D1D9; }
QLabel#lbSettingHeader { background: #ECEFF3; color: #263238; font-weight: bold; padding-left: 10px; border-bottom: 1px solid #D5DBE1; }
QLabel[panelTitle="true"] { font-weight: bold; color: #1E6FD9; }
QLabel#lbBlankHint { color: #78909C; }
QPushButton[block0Button="true"] { text-align: left; padding: 4px 8px; }
)css");
}
