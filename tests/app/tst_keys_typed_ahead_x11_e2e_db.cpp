// Keys typed ahead on a real X11 display: an X server of the test's own (Xvfb, 1024x768), the program started as
// main() starts it on the sample shop, every key and click made through the X server's test extension as a
// keyboard, a scanner and a mouse make them, so each goes to the window that holds the X keyboard focus when the
// server hands it on:
// - a cash sale paid by two Enters 0 ms apart the moment the payment window is in front, or typed at once behind
//   the Enter that opens it: every sale stored once, paid in cash, no Enter needed beyond the cashier's;
// - sales typed as one seeded stream with unknown codes, a customer nobody has, Esc, Del: each stored once;
// - a code scanned while the keyboard rests on the closing button, or on 확인 of the correction frame: rung up, or
//   refused, and nothing pressed;
// - the login window's 원격 and the help panel closed by Esc: the keyboard back where it was;
// - the closing window opened by its button and closed: the keyboard scanner's next code is rung up.
#include <QtTest>

#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cashier_script.h"
#include "test_support.h"
#include "x_display.h"

namespace {

frmMain *w() { return frmMain::instance(); }
// Lines holding goods (a code still being typed into a free row is none).
int linesRungUp()
{
    int n = 0;
    while (n < 150 && !gcVal(gsSprText(w()->vaSpread1, n + 1, 8)).isZero()) ++n;
    return n;
}
// The sales screen ready for keys, its window holding the X keyboard.
bool salesWindowHasTheKeyboard() { return Cashier::salesScreenReady() && w()->windowHandle()->isActive(); }

const QString kRamen = QStringLiteral("8801043014809"); // 신라면, 950 won

QString chitTable() { return gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()); }

// Goods of the sample shop a scan rings up at once, and a code it does not know.
const QStringList kGoods = {QStringLiteral("8801043014809"), QStringLiteral("8801019306402"), QStringLiteral("8801117750408"),
                            QStringLiteral("8801094017200"), QStringLiteral("8801045520056"), QStringLiteral("8801007148212"),
                            QStringLiteral("8801043016049")};
const QString kUnknown = QStringLiteral("8809999000012");

qint64 goodsMade() { return vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From BarCode")); }

// The goods key a code stands for.
QString goodsKeyOf(const QString &code)
{
    RsPtr rs;
    QString key;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select BarGdsKey From BarCode Where BarBarCode=?"), {code})) > 0)
        key = gsVal(rs->field(0)).trimmed();
    CloseRs(rs);
    return key;
}

// The sales stored after chit `after`, in the order stored: each its goods keys, sorted, and whether it was paid
// in cash to the won.
struct Stored {
    QStringList goods;
    bool paidInCash = false;
};
QList<Stored> storedAfter(qint32 after)
{
    QList<Stored> out;
    QList<qint32> chits;
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctChtNo, PctHab, PctMoney, PctCGum From %1 Where PctChtNo>? Order By PctChtNo").arg(chitTable()), {after}));
    for (; rs && !rs->eof(); rs->moveNext()) {
        chits << qint32(gcVal(rs->field(0)).wholeTrunc());
        out.append({{}, gcVal(rs->field(1)) == gcVal(rs->field(2)) - gcVal(rs->field(3)) && !gcVal(rs->field(1)).isZero()});
    }
    CloseRs(rs);
    const QString lines = gsMonTableName(QString(), QStringLiteral("PanGods"), thisMonth());
    for (int i = 0; i < chits.size(); ++i) {
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PcgGdsKey From %1 Where PcgChtNo=?").arg(lines), {chits[i]}));
        for (; rs && !rs->eof(); rs->moveNext()) out[i].goods << gsVal(rs->field(0)).trimmed();
        CloseRs(rs);
        out[i].goods.sort();
    }
    return out;
}

qint64 chitsStored() { return vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(chitTable())); }

qint32 lastChit() { return qint32(vktest::scalarOf(gAdoMain, QStringLiteral("Select Coalesce(Max(PctChtNo), 0) From %1").arg(chitTable()))); }

unsigned envNumber(const char *name, unsigned otherwise)
{
    bool ok = false;
    const unsigned n = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? n : otherwise;
}

} // namespace

class TstKeysTypedAheadX11E2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    vktest::XInput x;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb")) QSKIP("no X server of the test's own (Xvfb) could be started");
        QVERIFY2(x.open(), "the X server's test extension cannot be reached");
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void twoEntersAtOnce_data()
    {
        QTest::addColumn<bool>("behind");
        QTest::newRow("the moment the payment window is in front") << false;
        QTest::newRow("at once behind the Enter that opens it") << true;
    }
    // 200 sales of a ramen, its code and Enter typed in the grid, Enter to pay, then Enter in the cash box and
    // Enter on "기 록" 0 ms apart. A sale not stored a second after its last key gets one Enter more, counted as
    // a key lost, so the count says how many were.
    void twoEntersAtOnce()
    {
        QFETCH(bool, behind);
        constexpr int kSales = 200;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 240000;
        qint64 chitsBefore = 0, cashBefore = 0;
        vktest::BooksStart start;
        qint32 before = 0;
        int stored = 0, lost = 0;
        const QString cashSales = QStringLiteral("Select Count(*) From %1 Where PctHab=950 And PctMoney=950 And PctCGum=0").arg(chitTable());
        QElapsedTimer typed;
        c.addLogin();
        c.add(QStringLiteral("the books before"), [&] {
            if (!salesWindowHasTheKeyboard()) return false;
            chitsBefore = vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(chitTable()));
            cashBefore = vktest::scalarOf(gAdoMain, cashSales);
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        for (int i = 0; i < kSales; ++i) {
            c.add(QStringLiteral("sale %1: rung up, Enter").arg(i + 1), [&, behind] {
                if (!salesWindowHasTheKeyboard()) return false;
                before = goSetBFChtNo;
                x.type(kRamen + (behind ? QStringLiteral("\r\r\r\r") : QStringLiteral("\r\r")));
                typed.start();
                return true;
            });
            if (!behind) c.add(QStringLiteral("sale %1: the window in front, Enter Enter").arg(i + 1), [&] {
                if (!Cashier::activeModalIs("frmCash")) return false;
                x.type(QStringLiteral("\r\r"));
                typed.start();
                return true;
            });
            c.add(QStringLiteral("sale %1: stored").arg(i + 1), [&] {
                if (salesWindowHasTheKeyboard() && goSetBFChtNo != before) {
                    ++stored;
                    return true;
                }
                if (typed.elapsed() > 1000 && Cashier::activeModalIs("frmCash")) {
                    ++lost;
                    x.type(QStringLiteral("\r"));
                    typed.start();
                }
                return false;
            });
        }
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        qInfo("stored %d sales, %d Enter(s) lost", stored, lost);
        QCOMPARE(lost, 0);
        QCOMPARE(stored, kSales);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'|')));
        QCOMPARE(vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(chitTable())) - chitsBefore, qint64(kSales));
        QCOMPARE(vktest::scalarOf(gAdoMain, cashSales) - cashBefore, qint64(kSales));
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Sales typed as one stream, as a hurried cashier and a keyboard scanner type them: codes 2 to 12 ms a key
    // with their Enter, the Enters that pay 0 to 150 ms apart, the next code at once; now and then an unknown
    // code (the Enters typed at once behind it), a customer nobody has (F2, /zzzz, Enter and one typed ahead),
    // Esc on the empty grid, Del and Esc on a sale. The cashier answers a window only once it shows. Every sale
    // is stored once with its own goods, paid in cash; no goods are made; the only boxes are the ones answered.
    // VK_KEYS_SEED replays a run, VK_KEYS_SALES makes it longer.
    void salesTypedAsOneStream()
    {
        const unsigned seed = envNumber("VK_KEYS_SEED", QRandomGenerator::global()->bounded(1000000u));
        const int kSales = int(envNumber("VK_KEYS_SALES", 30));
        qInfo("seed %u, %d sales (VK_KEYS_SEED, VK_KEYS_SALES)", seed, kSales);
        QRandomGenerator r(seed);
        const auto scanGap = [&r] { return 2ul + r.bounded(11u); };
        const auto enterGap = [&r] { return ulong(r.bounded(151u)); };
        using Typed = vktest::XInput::Typed;
        // The stream cut where the cashier waits for a window: each piece typed once its window is there.
        struct Piece {
            QList<Typed> keys;
            QString waitsFor; // "" the sales screen; else the window in front
        };
        QList<Piece> pieces{{{}, QString()}};
        QList<QStringList> sales;
        int customers = 0;
        const auto scan = [&](const QString &code, unsigned long firstGap) {
            pieces.last().keys.append({code.at(0), firstGap});
            for (int i = 1; i < code.size(); ++i) pieces.last().keys.append({code.at(i), scanGap()});
            pieces.last().keys.append({u'\r', scanGap()});
        };
        for (int i = 0; i < kSales; ++i) {
            const unsigned roll = r.bounded(10u);
            unsigned long gap = scanGap();
            if (roll == 0) {
                // The keyboard rests on the closing button after this.
                pieces.last().keys.append({u'\x1b', gap});
                gap = scanGap();
            } else if (roll == 1) {
                ++customers;
                pieces.last().keys.append({QChar(vktest::XInput::kF2), gap});
                for (QChar c : QStringLiteral("/zzzz")) pieces.last().keys.append({c, 30 + r.bounded(50u)});
                pieces.last().keys.append({u'\r', 60});
                pieces.last().keys.append({u'\r', 0});
                pieces.append({{{u'\r', 0}, {u'\x1b', 100 + r.bounded(100u)}}, QStringLiteral("msgBox")});
                gap = scanGap();
            }
            QStringList codes;
            const int lines = 1 + int(r.bounded(3u));
            for (int l = 0; l < lines; ++l) {
                // Each goods once: a second scan of the same goods adds to its line.
                QString code;
                do code = kGoods.at(int(r.bounded(quint32(kGoods.size())))); while (codes.contains(code));
                codes << code;
                scan(codes.last(), l == 0 ? gap : scanGap());
                if (l == 0 && roll == 2) {
                    scan(kUnknown, scanGap());
                    pieces.last().keys.append({u'\r', 0});
                    pieces.last().keys.append({u'\r', 0});
                    pieces.append({{{u'\x1b', 0}}, QStringLiteral("frmGdsNew")});
                } else if (l == 0 && roll == 3) {
                    pieces.last().keys.append({u'\x7f', enterGap()});
                    pieces.last().keys.append({u'\x1b', 60 + enterGap()});
                }
            }
            sales << codes;
            for (int e = 0; e < 3; ++e) pieces.last().keys.append({u'\r', enterGap()});
        }

        vktest::ShownBoxes boxes;
        Cashier c;
        c.deadlineMs = 60000 + 3000 * kSales;
        qint32 before = 0;
        qint64 goodsBefore = 0, chitsBefore = 0;
        c.addLogin();
        c.add(QStringLiteral("the books before"), [&] {
            if (!salesWindowHasTheKeyboard()) return false;
            before = lastChit();
            chitsBefore = chitsStored();
            goodsBefore = goodsMade();
            return true;
        });
        // A stream that stops getting anywhere (a window that never shows, a sale never stored) is told with its
        // seed within seconds, and the program is closed whatever is open.
        QElapsedTimer progress;
        bool stalled = false;
        const auto stalls = [&](const QString &what) {
            if (!progress.isValid()) progress.start();
            if (progress.elapsed() < 15000) return false;
            c.check(false, QStringLiteral("seed %1: %2").arg(seed).arg(what));
            stalled = true;
            return true;
        };
        for (int p = 0; p < pieces.size(); ++p) {
            const QString &window = pieces[p].waitsFor;
            const QString waitsFor = window.isEmpty() ? QStringLiteral("the sales screen") : window;
            c.add(QStringLiteral("piece %1, typed once %2 is there").arg(p).arg(waitsFor), [&, p, waitsFor] {
                if (stalled) return true;
                const QString &window = pieces[p].waitsFor;
                if (window.isEmpty() ? !salesWindowHasTheKeyboard() : !Cashier::activeModalIs(qPrintable(window)))
                    return stalls(QStringLiteral("no %1 for piece %2").arg(waitsFor).arg(p));
                x.type(pieces[p].keys);
                progress.start();
                return true;
            });
        }
        qint64 storedSoFar = 0;
        c.add(QStringLiteral("every sale stored"), [&] {
            if (stalled) return true;
            const qint64 now = chitsStored() - chitsBefore;
            if (now != storedSoFar) {
                storedSoFar = now;
                progress.start();
            }
            if (salesWindowHasTheKeyboard() && now >= kSales) return true;
            return stalls(QStringLiteral("%1 of %2 sales stored").arg(now).arg(kSales));
        });
        c.add(QStringLiteral("closed"), [&] {
            if (stalled) {
                if (QWidget *m = Cashier::modal()) m->close();
                else frmMain::instance()->close();
                return !Cashier::modal();
            }
            if (!Cashier::salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        const QList<Stored> stored = storedAfter(before);
        QVERIFY2(stored.size() == kSales, qPrintable(QStringLiteral("seed %1: %2 of %3 sales stored").arg(seed).arg(stored.size()).arg(kSales)));
        for (int i = 0; i < kSales; ++i) {
            QStringList want;
            for (const QString &code : sales[i]) want << goodsKeyOf(code);
            want.sort();
            QVERIFY2(stored[i].goods == want, qPrintable(QStringLiteral("seed %1, sale %2: stored %3, rung up %4").arg(seed).arg(i + 1).arg(stored[i].goods.join(u','), want.join(u','))));
            QVERIFY2(stored[i].paidInCash, qPrintable(QStringLiteral("seed %1: sale %2 not paid in cash").arg(seed).arg(i + 1)));
        }
        QVERIFY2(goodsMade() == goodsBefore, qPrintable(QStringLiteral("seed %1: %2 goods made").arg(seed).arg(goodsMade() - goodsBefore)));
        QVERIFY2(boxes.shown.size() == customers && boxes.shown.count(boxes.shown.value(0)) == customers,
                 qPrintable(QStringLiteral("seed %1: boxes %2").arg(seed).arg(boxes.shown.join(u'|'))));
    }

    // An unknown code scanned with the Enters that would pay typed at once behind it: the new-goods window
    // opens and stays, empty of them, until the cashier answers it; Esc leaves it and no goods are made.
    void anUnknownCodeMakesNoGoodsFromKeysTypedAhead()
    {
        Cashier c;
        c.deadlineMs = 60000;
        qint64 goods = 0;
        QElapsedTimer typed;
        c.addLogin();
        c.add(QStringLiteral("scanned"), [&] {
            if (!salesWindowHasTheKeyboard()) return false;
            goods = goodsMade();
            QList<vktest::XInput::Typed> keys;
            for (QChar d : kUnknown) keys.append({d, 5});
            for (const unsigned long gap : {5ul, 0ul, 0ul, 0ul}) keys.append({u'\r', gap});
            x.type(keys);
            typed.start();
            return true;
        });
        c.add(QStringLiteral("the new-goods window stays"), [&] {
            if (typed.elapsed() < 1500) return false;
            c.check(Cashier::activeModalIs("frmGdsNew"), QStringLiteral("no new-goods window in front"));
            x.type(QStringLiteral("\x1b"));
            return true;
        });
        c.add(QStringLiteral("left"), [&] { return Cashier::salesScreenReady(); });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(goodsMade(), goods);
    }

    void scanWhileTheKeyboardRestsOnAButton_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the customer search finds nobody") << QStringLiteral("customer");
        QTest::newRow("Esc on the empty grid") << QStringLiteral("esc");
    }
    // The keyboard left on the closing button (F2, /zzzz, Enter, the box answered by Enter and Esc at once; or
    // Esc on the empty grid, which puts it there): the keyboard scanner's next code, its Enter 100 ms behind, is
    // rung up and opens nothing.
    void scanWhileTheKeyboardRestsOnAButton()
    {
        QFETCH(QString, way);
        vktest::ShownBoxes boxes;
        Cashier c;
        c.deadlineMs = 60000;
        int before = 0;
        QElapsedTimer scanned;
        c.addLogin();
        c.add(QStringLiteral("the keyboard sent away"), [&] {
            if (!salesWindowHasTheKeyboard()) return false;
            before = linesRungUp();
            if (way == QLatin1String("esc")) x.type(QStringLiteral("\x1b"));
            else x.type(QString(QChar(vktest::XInput::kF2)) + QStringLiteral("/zzzz\r"), 30);
            return true;
        });
        if (way == QLatin1String("customer")) {
            c.add(QStringLiteral("the box answered, Esc"), [&] {
                if (!Cashier::activeModalIs("msgBox")) return false;
                x.type(QStringLiteral("\r\x1b"));
                return true;
            });
        }
        c.add(QStringLiteral("scanned"), [&] {
            // Esc on the empty grid puts the keyboard on the closing button, as it always did.
            if (Cashier::modal() || Cashier::focus() == w()->txtCstNo || (way == QLatin1String("esc") && Cashier::focus() != w()->cmdTerMinate))
                return false;
            QList<vktest::XInput::Typed> keys;
            for (QChar d : kRamen) keys.append({d, 5});
            keys.append({u'\r', 100});
            x.type(keys);
            scanned.start();
            return true;
        });
        c.add(QStringLiteral("rung up, nothing opened"), [&] {
            c.check(!Cashier::modal(), QStringLiteral("a window opened: ") + (Cashier::modal() ? Cashier::modal()->objectName() : QString()));
            return (linesRungUp() == before + 1 && scanned.elapsed() > 1000) || scanned.elapsed() > 5000;
        });
        c.add(QStringLiteral("rung up"), [&] { return linesRungUp() == before + 1 && Cashier::salesScreenReady(); });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
    }

    // A sale recalled in the correction frame, the keyboard on its 확인 (it pays the sale back): a keyboard
    // scanner's code with its Enter 200 ms behind pays nothing back; Esc leaves the frame.
    void aScanNeverPaysBackInTheCorrectionFrame()
    {
        Cashier c;
        c.deadlineMs = 60000;
        qint32 before = 0;
        qint64 chits = 0;
        QElapsedTimer scanned;
        c.addLogin();
        c.add(QStringLiteral("a sale"), [&] {
            if (!salesWindowHasTheKeyboard()) return false;
            before = goSetBFChtNo;
            chits = chitsStored();
            x.type(kRamen + QStringLiteral("\r\r\r\r"));
            return true;
        });
        c.add(QStringLiteral("stored; Del"), [&] {
            if (!salesWindowHasTheKeyboard() || goSetBFChtNo == before) return false;
            x.type(QStringLiteral("\x7f"));
            return true;
        });
        c.add(QStringLiteral("its number"), [&] {
            if (Cashier::focus() != w()->txtChtNoX) return false;
            x.type(QString::number(goSetBFChtNo) + u'\r', 30);
            return true;
        });
        c.add(QStringLiteral("scanned at 확인"), [&] {
            if (Cashier::focus() != w()->cmdSave || !w()->cmdSave->isEnabled()) return false;
            QList<vktest::XInput::Typed> keys;
            for (QChar d : kRamen) keys.append({d, 5});
            keys.append({u'\r', 200});
            x.type(keys);
            scanned.start();
            return true;
        });
        c.add(QStringLiteral("nothing paid back"), [&] {
            c.check(!Cashier::modal(), QStringLiteral("a window opened: ") + (Cashier::modal() ? Cashier::modal()->objectName() : QString()));
            if (scanned.elapsed() < 1000) return false;
            c.check(w()->fraChtNoX->isVisible(), QStringLiteral("the frame closed"));
            x.type(QStringLiteral("\x1b"));
            return true;
        });
        c.add(QStringLiteral("left"), [&] { return !w()->fraChtNoX->isVisible() && Cashier::salesScreenReady(); });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(chitsStored(), chits + 1);
    }

    void escAndTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("login");
        QTest::newRow("the login window's 원격") << true;
        QTest::newRow("the help panel") << false;
    }
    // The login window's 원격 opened by a click and closed by Esc: the ID typed next goes to the ID box, and the
    // login goes on. The help panel opened by its "?" button on the sales screen closes on Esc.
    void escAndTheKeyboardBack()
    {
        QFETCH(bool, login);
        Cashier c;
        c.deadlineMs = 60000;
        if (login) {
            c.add(QStringLiteral("원격"), [&] {
                if (!Cashier::activeModalIs("frmLog") || !Cashier::focus()) return false;
                x.click(Cashier::child<QPushButton>("PcAnyCmd"));
                return true;
            });
            c.add(QStringLiteral("closed by Esc"), [&] {
                if (!Cashier::activeModalIs("PcAnyFrm")) return false;
                x.type(QStringLiteral("\x1b"));
                return true;
            });
            c.add(QStringLiteral("ID and password typed"), [&] {
                if (!Cashier::activeModalIs("frmLog")) return false;
                x.type(QStringLiteral("1001\r1234\r"), 30);
                return true;
            });
            c.add(QStringLiteral("logged in"), [&] { return salesWindowHasTheKeyboard(); });
        } else {
            c.addLogin();
            c.add(QStringLiteral("the help panel"), [&] {
                if (!salesWindowHasTheKeyboard()) return false;
                x.click(w()->cmdHelp);
                return true;
            });
            c.add(QStringLiteral("Esc"), [&] {
                if (!w()->fraHelp->isVisible()) return false;
                x.type(QStringLiteral("\x1b"));
                return true;
            });
            c.add(QStringLiteral("closed"), [&] { return !w()->fraHelp->isVisible() && Cashier::salesScreenReady(); });
        }
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
    }

    void scanAfterTheClosingWindow_data()
    {
        QTest::addColumn<QString>("close");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("its 종료 button") << QStringLiteral("button");
    }
    // The closing window opened by a click on its button on the sales screen, closed by Esc or by a click on its
    // own 종료 button: the keyboard scanner's next code (5 ms a key, its Enter last) is rung up.
    void scanAfterTheClosingWindow()
    {
        QFETCH(QString, close);
        Cashier c;
        c.deadlineMs = 60000;
        int before = 0;
        c.addLogin();
        c.add(QStringLiteral("the closing window's button"), [&] {
            if (!salesWindowHasTheKeyboard()) return false;
            before = linesRungUp();
            x.click(w()->cmdTerMinate);
            return true;
        });
        c.add(QStringLiteral("closed"), [&] {
            if (!Cashier::activeModalIs("frmTerminate")) return false;
            if (close == QLatin1String("esc")) x.type(QStringLiteral("\x1b"));
            else x.click(Cashier::child<QPushButton>("cmdExit"));
            return true;
        });
        c.add(QStringLiteral("scanned"), [&] {
            if (Cashier::modal() || !w()->windowHandle()->isActive()) return false;
            x.type(kRamen + u'\r', 5);
            return true;
        });
        c.add(QStringLiteral("rung up"), [&] { return linesRungUp() == before + 1 && Cashier::salesScreenReady(); });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
    }
};

int main(int argc, char **argv)
{
    // The program runs on an X server of the test's own, as on a counter's screen.
    const vktest::OwnXServer server;
    int rc = 0;
    {
        PosApplication app(argc, argv);
        TstKeysTypedAheadX11E2e t;
        QTEST_SET_MAIN_SOURCE_PATH
        rc = QTest::qExec(&t, argc, argv);
    }
    return rc;
}

#include "tst_keys_typed_ahead_x11_e2e_db.moc"
