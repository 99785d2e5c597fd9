/*
 * Loads Qt's own Korean texts into the application, keeping the translator only once it is
 * installed.
 */
#include "foundation/qt_korean.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {
// Becomes null by itself when the application deletes the translator, so a later application
// object loads it again.
QPointer<QTranslator> g_installed;
}

bool installQtKoreanTranslation(QApplication &app)
{
    if (g_installed) return true;
    auto *t = new QTranslator(&app);
    // The till is Korean whatever locale the machine's session reports.
    if (!t->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !app.installTranslator(t)) {
        delete t;
        return false;
    }
    g_installed = t;
    return true;
}
