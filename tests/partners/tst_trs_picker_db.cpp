// The sales screen's partner picker: list, side and initial ranges, search, choice, and the price level.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "../sales/sales_fixture.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/spread_grid.h"
#include "partners/frm_trs_help.h"

using namespace salesfx;

namespace {
// Opens the picker as the sales screen does and runs keys once it is shown.
void pick(qint32 &level, std::function<void(frmTrsHelp *)> keys, qint16 side = 2)
{
    // The picker takes its input from globals, so each call sets them afresh; otherwise a side or
    // search text from an earlier pick would carry over.
    giHelpOrder = 1;
    giHelpIO = side;
    gcHelpPsnKey = Currency();
    gsHelpText.clear();
    QTimer::singleShot(30, [keys] {
        if (auto *f = qobject_cast<frmTrsHelp *>(QApplication::activeModalWidget())) keys(f);
    });
    // Blocks until the picker closes, so the callers' lambdas can safely capture their locals by
    // reference.
    ShowFrmTrsHelp(level);
}

QStringList names(frmTrsHelp *f)
{
    QStringList l;
    // Row 1 is the blank choice, so the partners start at row 2. gsSprText counts rows and columns
    // from 1, unlike item() and setCurrentCell(), which count from 0.
    for (int r = 2; r <= f->vaSpread1->MaxRows(); ++r) l << gsSprText(f->vaSpread1, r, 2);
    return l;
}
} // namespace

class TstTrsPicker : public QObject {
    Q_OBJECT
    DbConn conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(conn);
        setWorkDate(QDate(2024, 3, 15));
        freshTables(conn);
        // The price level options are stored per login, so this must be set before priceLevels
        // writes them.
        gsLogID = QStringLiteral("1001");
        insert(QStringLiteral("PsnCode"), {{"PcdKey", cur(1)}, {"PcdNo", cur(1)}, {"PcdName", QStringLiteral("김담당")}});
        struct P {
            qint64 key, no;
            const char *name;
            int io, sel2;
        };
        // One partner has io 0 and shows on side 1; the other five have io 1 and show on side 2.
        // The Latin names mix upper and lower case for the initial ranges, and each sel2 is
        // different so that a price level points to one partner.
        const P ps[] = {{1, 123, "매입처", 0, 1},   {2, 1234567, "가", 1, 3},  {3, 45, "Z", 1, 7},
                        {4, 46, "Zoo", 1, 0},       {5, 47, "apple", 1, 4}, {6, 120, "나라상사", 1, 2}};
        for (const P &p : ps)
            insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(p.key)}, {"TcdNo", cur(p.no)}, {"TcdName", QString::fromUtf8(p.name)},
                                               {"TcdIO", p.io}, {"TcdSel2", p.sel2}, {"TcdPsnKey", cur(1)}});
    }

    void buyingPartnerShownAndHandedBackWhole()
    {
        qint32 level = 0;
        QString noText;
        QColor back;
        pick(level, [&](frmTrsHelp *f) {
            f->TrsHelp1Opt->click(); // by number
            noText = gsSprText(f->vaSpread1, 2, 1);
            // Counted from 0, this is the second row's name cell, the same partner whose number
            // was just read.
            back = f->vaSpread1->item(1, 1)->background().color();
            f->vaSpread1->setCurrentCell(1, 0);
            QTest::keyClick(f->vaSpread1, Qt::Key_Return);
        }, 1);
        QCOMPARE(noText, QStringLiteral("000123~"));
        QCOMPARE(back, QColor(192, 255, 192));
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gcHelpNo, Currency(123));
        QCOMPARE(gcHelpKey, Currency(1));
        // The number is split from the right into four digits, three digits and the rest: 123
        // gives 0, 0, 123, and 1234567 below gives 0, 123, 4567.
        QCOMPARE((QList<qint16>{giHelpNo1, giHelpNo2, giHelpNo3}), (QList<qint16>{0, 0, 123}));

        // More than six digits: the whole number, not the six the column shows.
        pick(level, [&](frmTrsHelp *f) {
            f->TrsHelp1Opt->click();
            // Sorted by number, the last row is 1234567; MaxRows() is a count, so the zero-based
            // index is one less.
            f->vaSpread1->setCurrentCell(f->vaSpread1->MaxRows() - 1, 0);
            QTest::keyClick(f->vaSpread1, Qt::Key_Return);
        });
        QCOMPARE(gcHelpNo, Currency(1234567));
        QCOMPARE((QList<qint16>{giHelpNo1, giHelpNo2, giHelpNo3}), (QList<qint16>{0, 123, 4567}));

        // The blank first row hands back 0, chosen.
        pick(level, [&](frmTrsHelp *f) { QTest::keyClick(f->vaSpread1, Qt::Key_Plus, Qt::KeypadModifier); });
        // A zero key with giFormOk 1 means "no partner" was chosen, while giFormOk 0 means
        // cancelled; a caller has to look at giFormOk to tell them apart.
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gcHelpNo, Currency());
        QCOMPARE(gcHelpKey, Currency());
        // Numpad minus cancels.
        pick(level, [&](frmTrsHelp *f) { QTest::keyClick(f->TrsStartTxt, Qt::Key_Minus, Qt::KeypadModifier); });
        QCOMPARE(giFormOk, qint16(0));
    }

    void initialRanges_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("listed");
        // The upper bound is the bare letter Z, so "Z" is in but "Zoo", which sorts after it, is
        // not.
        QTest::newRow("A: Latin without case, up to Z") << 15 << QStringList{QStringLiteral("apple"), QStringLiteral("Z")};
        // The bound includes 가 itself, so that name appears under this button and under its own,
        // while 나라상사 lies past it.
        QTest::newRow("#: at or before 가") << 16 << QStringList{QStringLiteral("Z"), QStringLiteral("Zoo"), QStringLiteral("apple"), QStringLiteral("가")};
        QTest::newRow("가") << 1 << QStringList{QStringLiteral("가")};
        QTest::newRow("나") << 2 << QStringList{QStringLiteral("나라상사")};
    }
    void initialRanges()
    {
        QFETCH(int, button);
        QFETCH(QStringList, listed);
        qint32 level = 0;
        QStringList got;
        pick(level, [&](frmTrsHelp *f) {
            // The data rows number the buttons from 1, the array from 0.
            f->consonants[button - 1]->click();
            got = names(f);
            // Both lists are sorted because only membership is tested here, not the order the
            // picker shows.
            got.sort();
            QTest::keyClick(f->vaSpread1, Qt::Key_Escape);
        });
        listed.sort();
        QCOMPARE(got, listed);
    }

    void searchFindsOnlyBelow()
    {
        qint32 level = 0;
        QList<int> rows;
        pick(level, [&](frmTrsHelp *f) {
            f->TrsHelp1Opt->click(); // 000045, 000046, 000047, 000120, 1234567
            // With the blank row first, 000120 is row 5 and 1234567 row 6. The first Return goes
            // to 5, the second to 6, and the third finds nothing below and stays there without
            // wrapping round.
            f->TrsStartTxt->setText(QStringLiteral("12"));
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(f->TrsStartTxt, Qt::Key_Return);
                rows << f->vaSpread1->currentRow() + 1;
            }
            f->TrsStartTxt->clear();
            // Emptying the search box takes the selection back to the blank first row.
            rows << f->vaSpread1->currentRow() + 1;
            QTest::keyClick(f->vaSpread1, Qt::Key_Escape);
        });
        QCOMPARE(rows, (QList<int>{5, 6, 6, 1})); // 000120, then the seven-digit partner shown whole
    }

    void priceLevels()
    {
        // Both options are turned off first, so that only the function keys move the level,
        // whatever an earlier run left in the settings.
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpPriceAutoSelect_Pos"), 0);
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpPricePrisSelect_Pos"), 0);
        qint32 level = 3;
        QStringList captions;
        pick(level, [&](frmTrsHelp *f) {
            for (QLabel *l : f->levelLabels) captions << l->text();
            // F1 to F7 pick levels 1 to 7 and F8 level 0, as the captions show, so F5 turns the
            // starting 3 into 5.
            QTest::keyClick(f->vaSpread1, Qt::Key_F5);
            QTest::keyClick(f->vaSpread1, Qt::Key_Escape);
        });
        QCOMPARE(captions, (QStringList{QStringLiteral("기본->[ F8 ]"), QStringLiteral("판A가->[ F1 ]"), QStringLiteral("판B가->[ F2 ]"),
                                        QStringLiteral("판C가->[ F3 ]"), QStringLiteral("특A가->[ F4 ]"), QStringLiteral("특B가->[ F5 ]"),
                                        QStringLiteral("특C가->[ F6 ]"), QStringLiteral("지정A->[ F7 ]")}));
        // The picker writes through the caller's reference as soon as the key is pressed, and Esc
        // does not undo it.
        QCOMPARE(level, 5); // cancelled, the level stands

        // Both options: the picker starts at 7, then follows the row ("소#A" gives 0, "판#C" 3).
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpPriceAutoSelect_Pos"), 1);
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpPricePrisSelect_Pos"), 1);
        QList<qint32> seen;
        {
            // Constructing the form is enough to set level to 7 through the reference. The inner
            // block destroys it before the next picker opens on the same variable.
            frmTrsHelp opened(level); // not shown: the grid has not had the focus
            seen << level;
            QCOMPARE(opened.levelLabels[7]->palette().color(QPalette::Window), gVbColor(14535134));
        }
        pick(level, [&](frmTrsHelp *f) {
            f->TrsHelp1Opt->click();
            f->vaSpread1->setCurrentCell(1, 0); // 000045 "Z", 소#A
            // Called directly to apply the row's price level without a key; the second row below
            // goes through a real key instead.
            f->SetTrsAutoDanga();
            seen << level;
            f->vaSpread1->setCurrentCell(f->vaSpread1->MaxRows() - 1, 0); // 1234567, 판#C
            // keyClick sends a press and a release. F2 by itself means level 2, so reading 3
            // afterwards shows that the row's own level has the last word.
            QTest::keyClick(f->vaSpread1, Qt::Key_F2); // the key's release follows the row
            seen << level;
            QTest::keyClick(f->vaSpread1, Qt::Key_Return);
        });
        QCOMPARE(seen, (QList<qint32>{7, 0, 3}));
        QCOMPARE(level, 3);
        // The options are kept under the login and would outlive this test, so they are switched
        // off again. A failed check above returns early and skips this, which is why the test also
        // clears them at its start.
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpPriceAutoSelect_Pos"), 0);
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpPricePrisSelect_Pos"), 0);
    }
};

QTEST_MAIN(TstTrsPicker)
#include "tst_trs_picker_db.moc"
