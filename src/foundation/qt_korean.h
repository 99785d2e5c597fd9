#pragma once
// Qt's own texts (the stock buttons of its dialogs, a text box's context menu) in Korean, from the
// translation the Qt packages ship (qt6-translations-l10n).
class QApplication;

// Loads Qt's Korean translation into the application once; false when it is not installed (Qt's texts
// then stay English).
bool installQtKoreanTranslation(QApplication &app);
