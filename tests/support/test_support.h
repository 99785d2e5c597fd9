#pragma once
// Shared helpers for the test programs.
#include <QString>
#include <QTemporaryDir>

namespace vktest {
// "sqlite" or "pg" for database tests (tst_*_db.cpp run once per backend), "sqlite" otherwise.
QString backend();
bool isPg();
// A fresh program folder for one test program; removed at exit.
QString freshHome();
// Path of a stored test data file under tests/data.
QString dataFile(const QString &relative);
}
