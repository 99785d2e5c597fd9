// Which folder the program keeps its settings, backups and logs in, and paths under it.
#include <QtTest>

#include "foundation/program_folder.h"

class TstProgramFolder : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    // Command line first, then VOKKEMRA_HOME, then the XDG data folder; the chosen folder is created.
    void choice_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("homeEnv"); // relative to the temporary folder; empty: unset
        QTest::addColumn<QString>("xdgEnv");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--home wins") << QStringList{"vokkemra", "--home", "@/cmd"} << "env" << "xdg" << "cmd";
        QTest::newRow("environment") << QStringList{"vokkemra"} << "env" << "xdg" << "env";
        QTest::newRow("--home without folder") << QStringList{"vokkemra", "--home"} << "env" << "xdg" << "env";
        QTest::newRow("XDG data folder") << QStringList{"vokkemra"} << "" << "xdg" << "xdg/VokKemra";
    }
    void choice()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, homeEnv);
        QFETCH(QString, xdgEnv);
        QFETCH(QString, expected);
        const QString root = m_tmp.path() + '/' + QTest::currentDataTag();
        args.replaceInStrings(QStringLiteral("@"), root);
        if (homeEnv.isEmpty())
            qunsetenv("VOKKEMRA_HOME");
        else
            qputenv("VOKKEMRA_HOME", (root + '/' + homeEnv).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + '/' + xdgEnv).toLocal8Bit());
        const QString want = root + '/' + expected;
        QCOMPARE(ProgramFolder::init(args), want);
        QCOMPARE(ProgramFolder::path(), want);
        QVERIFY(QFileInfo(want).isDir());
    }

    void backslashPathsBecomeSlashes_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backslashes") << "VokBackup\\Print\\20240501\\1000001.txt" << "VokBackup/Print/20240501/1000001.txt";
        QTest::newRow("leading separator") << "\\VokPos.mdb" << "VokPos.mdb";
        QTest::newRow("already slashes") << "Log/a.txt" << "Log/a.txt";
    }
    void backslashPathsBecomeSlashes()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        ProgramFolder::set(m_tmp.path());
        QCOMPARE(ProgramFolder::file(relative), QDir(m_tmp.path()).absolutePath() + '/' + expected);
    }
};

QTEST_APPLESS_MAIN(TstProgramFolder)
#include "tst_program_folder.moc"
