#pragma once
// Receipt bytes compared with the expected files kept under tests/data/printing.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include "foundation/text_bytes.h"
#include "test_support.h"

namespace vktest {

// Compares with the stored expected file; VK_WRITE_EXPECTED=1 stores the composition instead.
// The first differing line is named, so a failure says where the receipt went wrong.
inline void compareWithStored(const QByteArray &actual, const QString &name)
{
    const QString path = dataFile("printing/" + name);
    if (qEnvironmentVariableIntValue("VK_WRITE_EXPECTED") == 1) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
        return;
    }
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray expected = f.readAll();
    if (actual != expected) {
        const QStringList a = gsFromCp949(actual).split("\r\n"), e = gsFromCp949(expected).split("\r\n");
        for (int i = 0; i < qMax(a.size(), e.size()); ++i)
            if (a.value(i) != e.value(i))
                QFAIL(qPrintable(QString("%1 line %2:\n  got      [%3]\n  expected [%4]")
                                     .arg(name).arg(i + 1).arg(a.value(i), e.value(i))));
    }
    QCOMPARE(actual, expected);
}

} // namespace vktest
