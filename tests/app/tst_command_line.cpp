// The program's command line: what each argument line asks for, and the program itself run without a display
// for the lines that need none.
#include <QtTest>

#include <QProcess>

#include "app/command_line.h"

using Action = CommandLine::Action;
// The enum is declared a metatype so that addColumn<Action>, the rows' << and QFETCH can carry it
// as test data.
Q_DECLARE_METATYPE(Action)

class TstCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Each row streams its values in the order of the columns below, and their types must match
    // the columns exactly. Where an argument line does not set a terminal or a shop database, the
    // row still states what the result must then hold: terminal 1, an empty shopDb and
    // multiMerchant false.
    void lines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("shopDb");
        QTest::addColumn<int>("terminal");
        QTest::addColumn<bool>("multiMerchant");
        QTest::addColumn<QString>("error");
        // One argument holds the whole connection string, semicolons, comma and empty password
        // included. Rows that pass it to --shop-db and are accepted expect shopDb to equal it
        // character for character.
        const QString pg = QStringLiteral("server=127.0.0.1,5432;driver=QPSQL;uid=pos;pwd=;database=vokshop");
        QTest::newRow("nothing: the counter runs") << QStringList{} << Action::Run << QString() << 1 << false << QString();
        QTest::newRow("a program folder") << QStringList{"--home", "/tmp/x"} << Action::Run << QString() << 1 << false << QString();
        // --help stands last here, behind a complete preparation request, so the row shows that
        // its place on the line does not matter.
        QTest::newRow("help wins over the rest") << QStringList{"--home", "/tmp/x", "--prepare-sample", "--help"} << Action::Help << QString() << 1
                                                 << false << QString();
        QTest::newRow("version") << QStringList{"--version"} << Action::Version << QString() << 1 << false << QString();
        QTest::newRow("the sample") << QStringList{"--home", "h", "--prepare-sample"} << Action::PrepareSample << QString() << 1 << false
                                    << QString();
        // The word after --prepare-sample is optional. Here it is taken as the sample's kind; in
        // the next row an option follows instead, and --shop-db must not be mistaken for a kind.
        QTest::newRow("the multi-merchant sample, then the folder")
            << QStringList{"--prepare-sample", "multi-merchant", "--home", "h"} << Action::PrepareSample << QString() << 1 << true << QString();
        QTest::newRow("a second counter on a shared shop")
            << QStringList{"--home", "h2", "--prepare-sample", "--shop-db", pg, "--terminal", "2"} << Action::PrepareSample << pg << 2 << false
            << QString();
        QTest::newRow("a shop of one's own") << QStringList{"--prepare-shop", "--shop-db", pg} << Action::PrepareShop << pg << 1 << false << QString();
        // The connection string given to --wall-shop-db is not expected in shopDb, which stays
        // empty for this action.
        QTest::newRow("a server's shop walled by its superuser") << QStringList{"--wall-shop-db", pg} << Action::WallShop << QString() << 1 << false
                                                                << QString();
        QTest::newRow("the wall with a preparation") << QStringList{"--wall-shop-db", pg, "--prepare-shop"} << Action::Refused << QString() << 1
                                                     << false << QStringLiteral("--wall-shop-db goes alone");
        // Options meant for Qt pass without a refusal, in three forms: with the value as a
        // separate word, with the value after an equals sign, and with no value. The word
        // "offscreen" must therefore not count as a stray argument, as "sample" does below.
        QTest::newRow("Qt's own options") << QStringList{"-platform", "offscreen", "--style=fusion", "-reverse"} << Action::Run << QString() << 1
                                          << false << QString();
        QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << Action::Refused << QString() << 1 << false
                                           << QStringLiteral("unknown option: --frobnicate");
        QTest::newRow("a stray word") << QStringList{"sample"} << Action::Refused << QString() << 1 << false
                                      << QStringLiteral("unexpected argument: sample");
        QTest::newRow("an unknown sample kind") << QStringList{"--prepare-sample", "tiny"} << Action::Refused << QString() << 1 << false
                                                << QStringLiteral("unknown sample kind: tiny (the one kind is multi-merchant)");
        QTest::newRow("a folder missing") << QStringList{"--home"} << Action::Refused << QString() << 1 << false
                                          << QStringLiteral("--home needs a folder");
        // 0 and 100, in this row and the next, are the nearest numbers outside the accepted range
        // of 1 to 99, so the pair pins both of its ends.
        QTest::newRow("terminal 0") << QStringList{"--prepare-sample", "--terminal", "0"} << Action::Refused << QString() << 1 << false
                                    << QStringLiteral("--terminal needs a number from 1 to 99");
        QTest::newRow("terminal 100") << QStringList{"--prepare-sample", "--terminal", "100"} << Action::Refused << QString() << 1 << false
                                      << QStringLiteral("--terminal needs a number from 1 to 99");
        QTest::newRow("a shop database without a preparation") << QStringList{"--shop-db", pg} << Action::Refused << QString() << 1 << false
                                                               << QStringLiteral("--shop-db and --terminal go with --prepare-sample or --prepare-shop");
        QTest::newRow("both preparations") << QStringList{"--prepare-sample", "--prepare-shop"} << Action::Refused << QString() << 1 << false
                                           << QStringLiteral("--prepare-sample and --prepare-shop exclude each other");
    }
    // Reads one argument line in this process, without starting the program, and compares the
    // result with the row. The error goes first: accepted rows expect it empty, so an unexpected
    // refusal fails with its own text rather than with a bare mismatch of actions.
    void lines()
    {
        QFETCH(QStringList, args);
        QFETCH(Action, action);
        QFETCH(QString, shopDb);
        QFETCH(int, terminal);
        QFETCH(bool, multiMerchant);
        QFETCH(QString, error);
        const CommandLine c = gtReadCommandLine(args);
        QCOMPARE(c.error, error);
        QCOMPARE(c.action, action);
        // For a refused line only the error and the action are settled; the remaining columns of
        // those rows are fillers and are not compared.
        if (action == Action::Refused) return;
        QCOMPARE(c.shopDb, shopDb);
        // QCOMPARE wants both sides of one type, and the column is an int.
        QCOMPARE(int(c.terminal), terminal);
        QCOMPARE(c.multiMerchant, multiMerchant);
    }

    // The program itself, with no display at all: what it prints and how it ends.
    void withoutDisplay_data()
    {
        QTest::addColumn<QStringList>("first"); // a preparation run before, in the same folder
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Fragments that must occur in the output, not the whole of it. An empty list here demands
        // that stdout be empty, while an empty stderrHas demands nothing.
        QTest::addColumn<QStringList>("stdoutHas");
        QTest::addColumn<QStringList>("stderrHas");
        QTest::newRow("help") << QStringList{} << QStringList{"--help"} << 0
                              << QStringList{"--home DIR", "--prepare-sample [multi-merchant]", "--version", "$VOKKEMRA_HOME",
                                             "$XDG_DATA_HOME/VokKemra"}
                              << QStringList{};
        QTest::newRow("version") << QStringList{} << QStringList{"--version"} << 0 << QStringList{"VokKemra 1.0.0\n"} << QStringList{};
        // The exit codes tell failures apart: 2 for a command line that is not understood, 1 for a
        // preparation that could not be done.
        QTest::newRow("unknown option") << QStringList{} << QStringList{"--home", "/nonexistent", "--frobnicate"} << 2 << QStringList{}
                                        << QStringList{"unknown option: --frobnicate", "--help"};
        // @: a folder of the test's own, holding the file "a-file".
        QTest::newRow("a preparation in a folder that is a file") << QStringList{} << QStringList{"--home", "@/a-file", "--prepare-sample"} << 1 << QStringList{}
                                                                  << QStringList{"샘플 매장을 준비하지 못했습니다. 프로그램 폴더로 지정한 곳을 쓸 수 없습니다: @/a-file\n"
                                                                                 "폴더가 아니라 파일입니다.\n"};
        // The message must name the file that stands in the way, @/a-file, and not the folder
        // asked for beneath it.
        QTest::newRow("a preparation in a folder under a file") << QStringList{} << QStringList{"--home", "@/a-file/shop", "--prepare-shop"} << 1 << QStringList{}
                                                                << QStringList{"매장을 준비하지 못했습니다. 프로그램 폴더로 지정한 곳을 쓸 수 없습니다: @/a-file\n"
                                                                               "폴더가 아니라 파일입니다.\n"};
        // A shop of one's own is told what it lacks.
        QTest::newRow("a shop of one's own") << QStringList{} << QStringList{"--home", "@/shop", "--prepare-shop"} << 0 << QStringList{}
                                             << QStringList{"매장을 준비했습니다: @/shop\n", "계산원, 상품, 카드 밴은 넣지 않았습니다."};
        // A folder prepared already is left as it is, and the preparer is told so; the multi-merchant sample, which
        // is not what is there, is refused.
        const QStringList plain{"--home", "@/shop", "--prepare-sample"};
        // The same line is run twice. The second run still ends with 0, since the sample asked for
        // is already there, and the notice goes to stderr.
        QTest::newRow("the sample again") << plain << plain << 0 << QStringList{}
                                          << QStringList{"샘플 매장을 새로 준비하지 않았습니다. 이 폴더에는 이미 계산대 1번의 설정이 있어 그대로 "
                                                         "두었습니다: @/shop/VokKemra.ini\n"};
        // Exit code 1 here, against 0 in the rows around it: the folder holds a shop of another
        // kind than the one asked for, so the request was not met.
        QTest::newRow("the multi-merchant sample over the sample") << plain << QStringList{"--home", "@/shop", "--prepare-sample", "multi-merchant"} << 1
                                                                   << QStringList{}
                                                                   << QStringList{"다중 가맹점 샘플 매장을 새로 준비하지 않았습니다. 이 폴더에는 이미 계산대 1번의 "
                                                                                  "설정이 있어 그대로 두었습니다: @/shop/VokKemra.ini\n",
                                                                                  "새 폴더에 준비하십시오"};
        QTest::newRow("a shop over the sample") << plain << QStringList{"--home", "@/shop", "--prepare-shop"} << 0 << QStringList{}
                                                << QStringList{"매장을 새로 준비하지 않았습니다. 이 폴더에는 이미 계산대 1번의 설정이 있어 그대로 두었습니다"};
    }
    // Runs the built program as a child process in a fresh temporary folder, after the row's
    // earlier preparation if it has one, then checks the exit code, both output streams and what
    // is left on disk.
    void withoutDisplay()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, stdoutHas);
        QFETCH(QStringList, stderrHas);
        QTemporaryDir own;
        QFile file(own.filePath(QStringLiteral("a-file")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a folder\n") > 0);
        file.close();
        // Puts the real folder in place of each "@", so "@/shop" becomes the temporary path
        // followed by "/shop". The expected stderr texts need the same replacement, as the
        // messages quote the path.
        args.replaceInStrings(QStringLiteral("@"), own.path());
        first.replaceInStrings(QStringLiteral("@"), own.path());
        stderrHas.replaceInStrings(QStringLiteral("@"), own.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With QT_QPA_PLATFORM gone too, an offscreen setting inherited from the test run cannot
        // stand in for the missing display.
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(v));
        // Gives the settings file's bytes, or an empty array when it cannot be opened.
        const auto settings = [&own] {
            QFile f(own.filePath(QStringLiteral("shop/VokKemra.ini")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QByteArray before;
        if (!first.isEmpty()) {
            QProcess prep;
            prep.setProcessEnvironment(env);
            prep.start(QStringLiteral(VK_PROGRAM), first);
            QVERIFY(prep.waitForFinished(60000));
            QVERIFY2(prep.exitCode() == 0, prep.readAllStandardError().constData());
            before = settings();
            // Without this, a file missing both before and after the second run would compare as
            // unchanged at the end.
            QVERIFY(!before.isEmpty());
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VK_PROGRAM), args);
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Checked ahead of the exit code, which means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // The program's stderr is inserted last, so a percent sign and digit within it are not
        // taken for a placeholder.
        QVERIFY2(p.exitCode() == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(err)));
        for (const QString &t : stdoutHas) QVERIFY2(out.contains(t), qPrintable(out));
        for (const QString &t : stderrHas) QVERIFY2(err.contains(t), qPrintable(err));
        if (stdoutHas.isEmpty()) QVERIFY2(out.isEmpty(), qPrintable(out));
        // What failed leaves nothing; a folder prepared before keeps its settings as they were.
        if (first.isEmpty() && exitCode != 0)
            QCOMPARE(QDir(own.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"a-file"});
        // Compares byte for byte, so even a rewrite with equivalent settings in another order
        // would fail.
        if (!first.isEmpty()) QCOMPARE(settings(), before);
    }
};

// The test needs only a core application, since the program runs in processes of its own; it can
// itself run without a display.
QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_command_line.moc"
