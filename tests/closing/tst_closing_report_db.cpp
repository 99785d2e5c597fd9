// The closing report and the reprint, byte for byte, from the closing screen over a cashier's shift; the
// card-company names; the print choice window in front of the printer.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "closing/amount_box.h"
#include "closing/card_company_names.h"
#include "closing/closing_windows.h"
#include "closing/frm_terminate.h"
#include "closing/shift_close.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "foundation/text_bytes.h"
#include "records/held_chits.h"
#include "test_support.h"
#include "closing_fixture.h"

using namespace closingfx;

namespace {

// Every one of the nine keys is written on each call, so a switch left on by an earlier test is
// turned off. A digit found in the text gives "1", any other "0": "67" turns on 6 and 7 and sets
// the remaining seven to "0", and "12345679" leaves only 8 off.
void switches(const QString &on)
{
    QList<SettingPair> values;
    for (int i = 1; i <= 9; ++i)
        values << SettingPair(QStringLiteral("PosSalePrn%1").arg(i), on.contains(QString::number(i)) ? QStringLiteral("1") : QStringLiteral("0"));
    SaveSettings(gsRegApp, gsRegSection, values);
}

// Compares with the stored expected file; VK_WRITE_EXPECTED=1 writes it instead.
void compareWithFile(const QByteArray &actual, const QString &name)
{
    const QString path = vktest::dataFile(QStringLiteral("closing/") + name);
    // In write mode the function returns before any comparison, so such a run only produces the
    // expected files and checks nothing about the report.
    if (qEnvironmentVariableIntValue("VK_WRITE_EXPECTED") == 1) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
        return;
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray expected = in.readAll();
    // The dump has to come before the comparisons, because a failing QCOMPARE returns from the
    // function at once.
    if (actual != expected) {
        QFile dump(QDir::temp().filePath(name + QStringLiteral(".actual")));
        if (dump.open(QIODevice::WriteOnly)) dump.write(actual);
    }
    // The decoded text is compared first so that a failure shows readable Korean; the byte
    // comparison after it catches differences that decode to the same text.
    QCOMPARE(gsFromCp949(actual), gsFromCp949(expected));
    QCOMPARE(actual, expected);
}

// Must be called before the step that opens the window, since a modal window blocks its caller.
// The timer then fires inside the window's own event loop and polls every 10 ms until the active
// modal widget bears the given object name; other modal windows are passed over.
void whenModal(const char *name, std::function<void(QWidget *)> fn)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fn] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m->objectName() != QLatin1String(name)) return;
        // Stopped before fn runs, because fn may process events and a further tick would call it a
        // second time. The timer is inside its own signal here, so it may only be deleted later.
        timer->stop();
        timer->deleteLater();
        fn(m);
        // A check that fails inside fn returns from fn alone, so a window still open is rejected
        // here; otherwise its event loop would go on and the test would hang.
        if (QApplication::activeModalWidget() == m)
            if (auto *d = qobject_cast<QDialog *>(m)) d->reject();
    });
    timer->start();
}

} // namespace

// The tests share one connection and the program's global settings. init() runs before every test
// function and every data row, so no test may count on rows or settings left by another.
class TstClosingReport : public QObject {
    Q_OBJECT
    DbConn m_conn;
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        // Both handles point at the same connection, so the shop's tables and the terminal's are
        // in one database for this whole class.
        gAdoMain = gAdoPos = m_conn;
        ProgramFolder::set(m_home.path());
        // The clock stands still at 18:02:09 on 15 January 2024. The byte comparison needs
        // constant times, and the names ending in 2401 and the date 20240115 used below follow
        // from this day.
        gfPosClock = [] { return QDateTime(QDate(2024, 1, 15), QTime(18, 2, 9)); };
    }
    void init()
    {
        prepare();
        // The drawer counts are set anew for each row. An empty text (5000) and a "0" (100) are
        // both among them, so both ways of having none are covered; the rest come to 100,000 +
        // 150,000 + 120,000 + 8,000 + 3,500 + 150 + 50 = 381,700.
        SaveSettings(gsRegApp, gsRegSection,
                     {{"giSetCoin100000", "1"}, {"giSetCoin50000", "3"}, {"giSetCoin10000", "12"}, {"giSetCoin5000", ""},
                      {"giSetCoin1000", "8"}, {"giSetCoin500", "7"}, {"giSetCoin100", "0"}, {"giSetCoin50", "3"},
                      {"giSetCoin10", "5"}});
    }
    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void cardCompanyNames_data()
    {
        // A code has a meaning only together with its network: 0026 has a name under 1 and none
        // under 9. Gaps, networks without a table and codes of the wrong length all give an empty
        // text, not an error; "100" finds nothing although "0100" does.
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("KICC BC") << 1 << "0026" << "비씨카드";
        QTest::newRow("NICE without that code") << 9 << "0026" << "";
        QTest::newRow("KOCES has no table") << 8 << "0001" << "";
        QTest::newRow("KIS has no table") << 10 << "0001" << "";
        QTest::newRow("Star gap") << 7 << "0010" << "";
        QTest::newRow("Star last") << 7 << "0020" << "KT월드패스";
        QTest::newRow("no code") << 0 << "0000" << "";
        QTest::newRow("three characters") << 0 << "100" << "";
        QTest::newRow("NC VAN") << 0 << "0100" << "비씨";
        QTest::newRow("KFTC shared name") << 2 << "1100" << "현대카드";
        QTest::newRow("Smartro") << 5 << "7302" << "LG 보너스클럽";
        QTest::newRow("NICE last") << 9 << "0039" << "신세계(한미)";
    }
    void cardCompanyNames()
    {
        QFETCH(int, van);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(fsCardComName(code, qint16(van)), name);
    }

    void bcCodePerNetwork()
    {
        // All networks from 0 to 10 are listed, so a change to the fallback 0100 shows up for each
        // network that relies on it.
        const QList<std::pair<int, QString>> cases = {{1, "0026"}, {5, "0400"}, {7, "0001"}, {9, "0001"}, {10, "0001"},
                                                      {0, "0100"}, {2, "0100"}, {3, "0100"}, {4, "0100"}, {6, "0100"},
                                                      {8, "0100"}};
        for (const auto &[van, code] : cases) QCOMPARE(gsBcCardCode(qint16(van)), code);
    }

    void boxFormats_data()
    {
        // The rule travels as an int and is cast back in the test, which spares registering the
        // enum as a meta type. The rules part on zero and on fractions: zero is "0" for closing
        // but empty for a deposit, 2.5 is rounded to 3 for closing while the float keeps 12.5 on
        // show.
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const int closing = int(AmountBox::Rule::Closing), deposit = int(AmountBox::Rule::Deposit),
                  entry = int(AmountBox::Rule::Float);
        QTest::newRow("closing separators") << closing << "1234567" << "1,234,567";
        QTest::newRow("closing negative") << closing << "-1500" << "-1,500";
        QTest::newRow("closing zero") << closing << "0" << "0";
        QTest::newRow("closing half") << closing << "2.5" << "3";
        QTest::newRow("closing reformatted") << closing << "1,234" << "1,234";
        QTest::newRow("deposit zero empty") << deposit << "0" << "";
        QTest::newRow("deposit lone minus") << deposit << "-" << "-";
        QTest::newRow("deposit letters dropped") << deposit << "12a,345" << "12,345";
        QTest::newRow("float point kept on show") << entry << "12.5" << "12.5";
        QTest::newRow("float empty") << entry << "" << "0";
    }
    void boxFormats()
    {
        QFETCH(int, rule);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(AmountBox::formatted(text, AmountBox::Rule(rule)), shown);
    }

    // Rows of one chit number within the same second count on from 1.
    void closingLogSequence()
    {
        // Chit number 5 is stored as 8005, that is, with 8000 added. The fixed clock puts both
        // rows of chit 5 in the same second, so they get 1 and 2, while chit 6 starts at 1 again.
        gtWatChitT.WctChtNo = 5;
        WriteTemPosLog(1, 7, QStringLiteral("a"), QString(), QString());
        WriteTemPosLog(1, 8, QStringLiteral("b"), QString(), QString());
        gtWatChitT.WctChtNo = 6;
        WriteTemPosLog(1, 7, QStringLiteral("c"), QString(), QString());
        gtWatChitT.WctChtNo = 0;
        RsPtr rs;
        // Sorting by the texts a, b, c gives the rows in the order they were written.
        glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select PlgChtNo, PlgSeq, PlgSetDate From PosLogs2401 Order By PlgText1")));
        QStringList rows;
        for (; !rs->eof(); rs->moveNext()) rows << gsVal(rs->field(0)) + u'/' + gsVal(rs->field(1)) + u'/' + gsVal(rs->field(2));
        QCOMPARE(rows, (QStringList{"8005/1/20240115", "8005/2/20240115", "8006/1/20240115"}));
    }

    void report_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<bool>("alternative");
        QTest::addColumn<int>("van");
        QTest::addColumn<bool>("noFloat");
        QTest::addColumn<QString>("file");
        QTest::newRow("standard, every section") << "12345679" << false << 1 << false << "report_standard_all.txt";
        QTest::newRow("alternative, no section") << "" << true << 1 << false << "report_alternative_none.txt";
        QTest::newRow("KIS card groups, no float") << "67" << false << 10 << true << "report_kis_no_float.txt";
        QTest::newRow("alternative, every section") << "12345679" << true << 9 << false << "report_alternative_all.txt";
    }
    void report()
    {
        QFETCH(QString, on);
        QFETCH(bool, alternative);
        QFETCH(int, van);
        QFETCH(bool, noFloat);
        QFETCH(QString, file);
        giSetVan = qint16(van);
        // The float has to go before the screen is built and shown, because the screen reads its
        // figures when it is activated.
        if (noFloat) QVERIFY(vktest::restoreRows(gAdoPos, SqlStatement(QStringLiteral("Delete From InitGum"))));
        switches(on);
        frmTerminate f;
        f.show();
        compareWithFile(f.ReportBytes(false, alternative), file);
    }

    // Deposit 1 without an amount, deposit 2 with one: no dash rule before the line of deposit 2.
    void depositLinesStartWhereTheAmountsDo()
    {
        switches(QString());
        frmTerminate f;
        f.show();
        // Cleared only after the screen has read its figures, so the total stays at 50,000 while
        // the first amount is gone and only the 20,000 of deposit 2 is listed.
        f.mcMidGum[1] = Currency();
        const QString text = gsFromCp949(f.ReportBytes(false, false));
        QVERIFY(text.contains(QStringLiteral("중간출금 :       50,000\r\n출금02 - 2024-01-15 12:00:00        20,000\r\n====")));
    }

    void reprint_data()
    {
        QTest::addColumn<bool>("alternative");
        QTest::addColumn<QString>("file");
        QTest::newRow("standard") << false << "reprint_standard.txt";
        QTest::newRow("alternative") << true << "reprint_alternative.txt";
    }
    void reprint()
    {
        QFETCH(bool, alternative);
        QFETCH(QString, file);
        vktest::MsgBoxCapture boxes(vbYes);
        switches(QStringLiteral("12345679"));
        frmTerminate f;
        f.show();
        // The save window is used without being shown. ReadNextNo() comes first because Save()
        // needs the number it finds; it must be 1 here, as TemChtNo in the settings below names
        // that closing.
        frmTemSave save(f.months);
        save.ReadNextNo();
        save.Save();
        // The saved closing's chits close; the reprint still lists all of them.
        vktest::restoreRows(gAdoPos, SqlStatement(QStringLiteral("Update PanChitT2401 Set PctSss3=1")));
        SaveSettings(gsRegApp, gsRegSection, {{"TemChitLoad", "1"}, {"TemDate", "20240115"}, {"TemChtNo", "1"}});
        whenModal("frmTemLoad", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        f.cmdLoad_Click();  // the load window is left at once; the saved closing is read from the keys
        QCOMPARE(f.lblLoad->text(), QStringLiteral("L"));
        compareWithFile(f.ReportBytes(true, alternative), file);
    }

    // F7 prints only after "출력", to the printer port, then asks again next time.
    void printOnlyAfterTheChoiceIsConfirmed()
    {
        // The printer port is an ordinary file name in the temporary folder, so a missing file
        // after Esc proves that nothing was sent.
        const QString port = m_home.filePath(QStringLiteral("printer.out"));
        gsSetPrnPort = port;
        switches(QStringLiteral("1"));
        frmTerminate f;
        f.show();
        whenModal("frmSelPrint", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QTest::keyClick(&f, Qt::Key_F7);
        QVERIFY(!QFile::exists(port));
        whenModal("frmSelPrint", [](QWidget *w) {
            auto *p = static_cast<frmSelPrint *>(w);
            // The check boxes carry the numbers of the stored switches: with only switch 1 on, box
            // 1 is ticked. Ticking 9 and printing must store PosSalePrn9 as "1", while
            // PosSalePrnOK is back at "0" afterwards.
            QVERIFY(p->prtChk[1]->isChecked() && !p->prtChk[2]->isChecked());
            p->prtChk[9]->click();
            p->cmdPrint->click();
        });
        QTest::keyClick(&f, Qt::Key_F7);
        QCOMPARE(GetPosSetting(QStringLiteral("PosSalePrn9")), QStringLiteral("1"));
        QCOMPARE(GetPosSetting(QStringLiteral("PosSalePrnOK")), QStringLiteral("0"));
        QFile out(port);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), f.ReportBytes(false, false));
        gsSetPrnPort.clear();
    }

    void unopenablePortTellsTheCashier()
    {
        vktest::MsgBoxCapture boxes(vbOK);
        // The folder in this path does not exist, so opening the port fails. Exactly one message
        // is expected, which shows that the choice window itself asks nothing.
        gsSetPrnPort = QStringLiteral("/nonexistent-dir/printer");
        switches(QString());
        frmTerminate f;
        f.show();
        whenModal("frmSelPrint", [](QWidget *w) { static_cast<frmSelPrint *>(w)->cmdPrint->click(); });
        QTest::keyClick(&f, Qt::Key_F7);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("마감출력 실패"));
        gsSetPrnPort.clear();
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc file has to be
// included after it.
QTEST_MAIN(TstClosingReport)
#include "tst_closing_report_db.moc"
