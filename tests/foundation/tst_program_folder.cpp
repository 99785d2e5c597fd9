// Which folder the program keeps its settings, backups and logs in, paths under it, and why it cannot write there.
#include <QtTest>

#include <QProcess>
#include <QScopeGuard>

#include "foundation/program_folder.h"

// The chosen folder and the environment variables belong to the whole process, so each test sets
// what it depends on before it checks. m_tmp is shared by the rows of choice and
// backslashPathsBecomeSlashes; writeProblems makes a folder of its own.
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
        // The option stands last with no value after it, so it is passed over and the environment
        // decides.
        QTest::newRow("--home without folder") << QStringList{"vokkemra", "--home"} << "env" << "xdg" << "env";
        // Here the result gains a level, a VokKemra folder inside the XDG one; the other rows use
        // the named folder itself.
        QTest::newRow("XDG data folder") << QStringList{"vokkemra"} << "" << "xdg" << "xdg/VokKemra";
    }
    void choice()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, homeEnv);
        QFETCH(QString, xdgEnv);
        QFETCH(QString, expected);
        // Each row works under a folder named after its tag, so a folder created by one row cannot
        // satisfy the isDir check of another.
        const QString root = m_tmp.path() + '/' + QTest::currentDataTag();
        args.replaceInStrings(QStringLiteral("@"), root);
        // A variable set by an earlier row stays in the process; unless the XDG row removes it,
        // VOKKEMRA_HOME would still win.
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
        // The leading separator is dropped, so the path stays under the program folder with a
        // single slash between.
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

    // What keeps the program from writing its files, named; the start and the preparations tell it.
    void writeProblems_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told"); // %1: the folder, %2: the file "a-file" beside it, %3: its settings file
        QTest::newRow("a folder it writes, settings only for reading") << "read-only settings" << "";
        QTest::newRow("a folder under a file") << "under a file" << "프로그램 폴더로 지정한 곳을 쓸 수 없습니다: %2\n폴더가 아니라 파일입니다.";
        QTest::newRow("settings locked against change") << "locked settings" << "프로그램 파일에 쓸 수 없습니다: %3\n변경할 수 없게 잠겨 있습니다.";
    }
    void writeProblems()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QTemporaryDir tmp;
        const QString beside = tmp.filePath(QStringLiteral("a-file"));
        QFile file(beside);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
        file.close();
        // a-file is an ordinary file, so a-file/counter cannot come into being as a folder; the
        // other rows get a name that is still free.
        const QString folder = tmp.filePath(kind == QLatin1String("under a file") ? QStringLiteral("a-file/counter") : QStringLiteral("counter"));
        ProgramFolder::set(folder);
        const QString settings = ProgramFolder::file(QStringLiteral("VokKemra.ini"));
        // Opening the settings succeeds only if set() has already created the folder. Under a file
        // there is nowhere to put them, so that row skips this.
        if (kind != QLatin1String("under a file")) {
            QFile ini(settings);
            QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write("[VokPosSet]\n") > 0);
            ini.close();
            QVERIFY(ini.setPermissions(QFileDevice::ReadOwner));
        }
        bool locked = false;
        // Declared after tmp, so it runs before tmp is removed; a file still locked could not be
        // deleted. Capturing by reference lets it see the value set below, also when a failed
        // check leaves early.
        const auto unlock = qScopeGuard([&] {
            if (locked) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), settings});
        });
        if (kind == QLatin1String("locked settings")) {
            // execute() returns the exit code, or a negative value when chattr cannot be started,
            // so any result but 0 skips the row.
            locked = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), settings}) == 0;
            if (!locked) QSKIP("this file system does not let the test lock a file against change (chattr +i)");
        }
        // The test never creates the lock file; it is only asked about, and the listing below
        // demands that it is not left behind.
        QCOMPARE(ProgramFolder::writeProblem({settings, ProgramFolder::file(QStringLiteral("VokKemra.lock"))}),
                 told.replace(QStringLiteral("%1"), ProgramFolder::path()).replace(QStringLiteral("%2"), beside).replace(QStringLiteral("%3"), settings));
        // Nothing of the check stays in the folder.
        if (kind != QLatin1String("under a file"))
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"VokKemra.ini"});
    }
};

QTEST_APPLESS_MAIN(TstProgramFolder)
#include "tst_program_folder.moc"
