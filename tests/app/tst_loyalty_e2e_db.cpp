// The loyalty member from the running program: the "O" button, a member looked up by card number and
// confirmed, a sale with a loyalty goods line paid in cash, reported to the service, marked and cleared.
#include <QtTest>

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "customers/one_moa_send.h"
#include "customers/one_moa_state.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "schema/table_creation.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "one_moa_server.h"
#include "test_support.h"

namespace {

// Eight digits without separators, the form used here both for the dates of the loyalty goods and
// for the name of the day's log.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// The first field of the first row as text, or an empty text when the query fails or finds
// nothing, so a missing row shows up as a failed comparison. The callers give no Where, which
// works because the test stores a single sale in a fresh shop.
QString value(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    QString v;
    if (glOpenRs(c, rs, SqlStatement(sql)) > 0) v = gsVal(rs->field(0));
    CloseRs(rs);
    return v;
}

} // namespace

// One member is followed through the whole sale: the service's canned answer fills the member
// window, the labels and the receipt, and the test then compares what the service was sent with
// what the databases and the log hold.
class TstLoyaltyE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    OneMoaServer srv;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The shop takes part in the loyalty service; ramen is one of its goods.
        LoadPosSet();
        // Opened only for the two inserts and dropped again below, so that the program opens its
        // own connection at login.
        QCOMPARE(giOpenConnection(gAdoMain, 0), qint16(0));
        const QString d = today();
        QVERIFY(gAdoMain->execute(SqlStatement(QStringLiteral("Insert into VokRegistry(regKey, regInt, regChar, regText) Values('OneMoaClientCode', 0, 'C77', '')"))));
        // Today is both first and last day, so the item counts on the day of the run. Only ramen
        // is entered; the snack sold beside it must stay without the loyalty mark.
        QVERIFY(gAdoMain->execute(SqlStatement(
            QStringLiteral("Insert into OmaGods(OmaCode, OmaName, OmaTitle, OmaStDate, OmaEdDate, OmaWrtDate) Values('8801043014809', 'x', 'x', ?, ?, ?)"),
            {d, d, d})));
        gAdoMain.reset();
        // The address is known only once the server member exists, so it is saved at run time,
        // before the program starts and reads its settings.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetOneMoaUrl"), srv.url()));
        QVERIFY(SavePosSetting(QStringLiteral("giSetOneMoaWait"), QStringLiteral("3")));
        // This answer serves both look-ups, the one by card and the one after the sale. The
        // 13-digit code comes back later in two shapes: masked as 123456789**** on the screen, and
        // as its last six digits, 890123, in the stored line.
        srv.setAnswer(QStringLiteral("proc_pos_personfind"),
                      OneMoaServer::records({{{"personcode", "1234567890123"}, {"personname", "김회원"}, {"usingpoint", "3000"},
                                              {"resultcode", "0"}, {"resultmsg", "OK"}}}));
    }

    void memberLookupAndSale()
    {
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("O button"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->OneMoaCmd->isVisible(), QStringLiteral("O button hidden"));
            // Queued because the member window is modal; a direct click would hold this step until
            // the window closed.
            QMetaObject::invokeMethod(m->OneMoaCmd, "click", Qt::QueuedConnection);
            return true;
        });
        c.add(QStringLiteral("member window, card number"), [&] {
            if (!Cashier::activeModalIs("CstOneMoaFrm")) return false;
            auto *box = Cashier::child<QLineEdit>("aaPerson_NumTxt");
            box->setFocus();
            Cashier::type(QStringLiteral("9410123456789012"));
            // Sent directly, since Enter only moves the focus here and the next line checks where
            // it went. The Enter that starts the look-up is posted.
            QTest::keyClick(box, Qt::Key_Return);
            c.check(Cashier::focus() == Cashier::child<QPushButton>("PsnViewCmd"), QStringLiteral("Enter did not go to the look-up button"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("member found, confirmed"), [&] {
            if (!Cashier::activeModalIs("CstOneMoaFrm")) return false;
            // The focus reaches this button only after the service has answered, so this is the
            // wait for the reply.
            if (Cashier::focus() != Cashier::child<QPushButton>("ChtEnterCmd")) return false;
            auto *code = Cashier::modal()->findChild<QLabel *>(QStringLiteral("aPersonCodeLbl"));
            c.check(code && code->text() == QStringLiteral("123456789****"), QStringLiteral("code label ") + (code ? code->text() : QString()));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("member on the sales screen, sale rung up"), [&] {
            if (Cashier::modal() || !Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->OneMoaNoLbl->text() == QStringLiteral("123456789****"), QStringLiteral("member label ") + m->OneMoaNoLbl->text());
            c.check(m->OneMoaNameLbl->text() == QStringLiteral("김회원"), QStringLiteral("name label ") + m->OneMoaNameLbl->text());
            c.check(m->OneMoaPointLbl->text() == QStringLiteral("3,000"), QStringLiteral("points label ") + m->OneMoaPointLbl->text());
            c.check(m->OneMoaNoLbl->styleSheet().contains(QStringLiteral("#0000FF")), QStringLiteral("card member not blue"));
            // Ramen at 950 and the snack at 1,400 make the 2,350 reported to the service further
            // down. Their order fixes the rows: 1 is the loyalty line, 2 is not.
            Cashier::ringUp({"8801043014809", "8801019306402"});
            c.check(gsSprText(m->vaSpread1, 1, 7).endsWith(u'O'), QStringLiteral("loyalty mark ") + gsSprText(m->vaSpread1, 1, 7));
            c.check(!gsSprText(m->vaSpread1, 2, 7).endsWith(u'O'), QStringLiteral("mark on other goods"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("cash"));
        c.addSave(QStringLiteral("save"));
        c.add(QStringLiteral("after the sale"), [&] {
            if (Cashier::modal() || !Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            // An empty first cell shows that the finished sale has left the screen. Before that
            // the member is still rightly shown, and the checks below would fail too early.
            if (!gsSprText(m->vaSpread1, 1, 1).isEmpty()) return false;
            c.check(m->OneMoaNoLbl->text().isEmpty() && m->OneMoaPointLbl->text().isEmpty(), QStringLiteral("member not cleared"));
            // The labels and the state are checked apart: a code left behind an empty label would
            // credit the next customer's sale to this member.
            c.check(gsOneMoaCode.isEmpty(), QStringLiteral("member state not cleared"));
            m->close();
            return true;
        });

        VK_PLAY_CASHIER(c);

        // Look-up, sale, its one loyalty line, then the look-up again by the member code for the receipt.
        QStringList modes;
        // From "GET /path?mode=x&a=1 HTTP/1.1" the first section takes the middle part, the second
        // what follows the question mark, and the query parser then gives "x".
        for (const QString &l : srv.requestLines) modes << QUrlQuery(l.section(u' ', 1, 1).section(u'?', 1)).queryItemValue(QStringLiteral("mode"));
        QCOMPARE(modes, (QStringList{QStringLiteral("proc_pos_personfind"), QStringLiteral("proc_pos_sells"), QStringLiteral("proc_pos_sellslist"),
                                     QStringLiteral("proc_pos_personfind")}));
        // The closing & is part of the match, so a longer value that merely begins with this
        // number does not pass.
        QVERIFY(srv.requestLines[0].contains(QStringLiteral("person_num=9410123456789012&")));
        // The total is that of the whole sale, not only the 950 of the loyalty line; that line is
        // reported in the request after it.
        QVERIFY(srv.requestLines[1].contains(QStringLiteral("&personcode=1234567890123&totalamount=2350&buypoint=0&")));
        QVERIFY(srv.requestLines[2].contains(QStringLiteral("&productcode=8801043014809&")));
        QVERIFY(srv.requestLines[3].contains(QStringLiteral("person_num=1234567890123&")));

        const qint16 m = thisMonth();
        // The mark for a reported sale must stand in the shop's table and in the till's own copy,
        // whose name ends in T.
        QCOMPARE(value(gAdoMain, QStringLiteral("Select PctSss1 From %1").arg(gsMonTableName(QString(), QStringLiteral("PanChit"), m))), QStringLiteral("1"));
        QCOMPARE(value(gAdoPos, QStringLiteral("Select PctSss1 From %1").arg(gsMonTableName(QString(), QStringLiteral("PanChitT"), m))), QStringLiteral("1"));
        QCOMPARE(value(gAdoMain, QStringLiteral("Select PclSss4 From %1").arg(gsMonTableName(QString(), QStringLiteral("PanList"), m))), QStringLiteral("890123"));
        QFile log(gsOneMoaLogPath(today()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QVERIFY(lines[0].startsWith("O,") && lines[0].contains(",WriteChit,"));
        QVERIFY(lines[1].startsWith("O,") && lines[1].contains(",WriteGods-1:"));
        // The receipt names the member and the points left.
        bool receiptNamesMember = false;
        QDirIterator it(ProgramFolder::file(QStringLiteral("VokBackup/Print")), QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // The iterator also yields folders; they cannot be opened for reading and are passed
            // over by the next line.
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            // The saved receipts are in code page 949 and must be decoded before Korean text can
            // be matched.
            const QString text = gsFromCp949(f.readAll());
            static const QRegularExpression member(QStringLiteral("원모아고객명 : +김회원"));
            static const QRegularExpression left(QStringLiteral("포인트=잔액= : +3,000"));
            // Both must be in the same file, so a name on one print and points on another do not
            // count. The patterns allow one or more spaces, as the values are padded into columns.
            if (text.contains(member) && text.contains(left)) receiptNamesMember = true;
        }
        QVERIFY(receiptNamesMember);
        // Released only now, because the queries above still needed both connections after the
        // program had closed.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstLoyaltyE2e)
#include "tst_loyalty_e2e_db.moc"
