#pragma once
// Qt's own texts (standard buttons, file dialogs, context menus) in Chinese, as
// every other text of the programs is.
class QCoreApplication;

namespace sa::ui {

// Loads Qt's Chinese translation into the application. False when the
// translation files are not installed (the texts then stay in English).
bool installQtChinese(QCoreApplication& app);

// Makes Qt's own dialogs write dates the Chinese way whatever the desktop's
// language; called before the application object is made.
void preferChineseDates();

}  // namespace sa::ui
