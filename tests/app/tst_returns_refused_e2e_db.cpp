// Returns refused or told on the way, by two counters of one shop driven by the cashier's keys: a part paid back
// meanwhile at the other counter, a credit sale in return mode, a correction of goods already paid back, a
// return that cannot be held, an offline return after the other counters, pay-back left, and a card sale of the
// other counter.
#include "returns_once_fixture.h"
#include "settlement/standing_receipts.h"

class TstReturnsRefused : public ReturnsOnceFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpCounters(); }

    // Recalled in return mode on this counter while the other one pays back part of the same sale: the save
    // finds less left than the screen shows and is refused in Korean, naming the goods; nothing is stored.
    void partReturnedMeanwhileIsRefusedAtTheSave()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        play(1, false, [&](Cashier &c) {
            addSale(c, false, &sold, kThreeLines);
            addReturn(c, Way::Back, false, false, &sold, QString(), boxes, kThreeTotal, true);
            c.add(QStringLiteral("the other counter pays back one ramen; cash"), [&] {
                QLineEdit *cash = Cashier::cashBox();
                if (!cash) return false;
                const DbConn shop = vktest::openDb(shopConn);
                EnsureChitReturns(shop);
                const qint64 ramenKey = scalar(shop, QStringLiteral("Select GcdKey From GdsCode Where GcdBarcode=?"), {kRamen});
                const QString insert = QStringLiteral("Insert Into PanRetGods (PrgOrgDate, PrgOrgChtNo, PrgSeq, PrgLine, PrgDate, PrgChtNo, PrgPosNo, "
                                                      "PrgKind, PrgShop, PrgGdsKey, PrgSu, PrgGum) Values (?,?,1,?,?,999992,2,2,0,?,?,?)");
                // As the other counter's store recorded it: through the books' door.
                c.check(vktest::restoreRows(shop, SqlStatement(insert, {today8(), sold.ownNo, 0, today8(), 0, 0, 950}))
                            && vktest::restoreRows(shop, SqlStatement(insert, {today8(), sold.ownNo, 1, today8(), ramenKey, 1, 950})),
                        QStringLiteral("the other counter's return not recorded"));
                chits = storedChits();
                boxes.boxes.clear();
                QTest::keyClick(cash, Qt::Key_Return);
                return true;
            });
            c.addSave();
            c.add(QStringLiteral("refused: back on the sale"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                const vktest::MsgBoxRecord b = boxes.boxes.value(boxes.boxes.size() - 1);
                c.check(b.title == ksChitReturnTitle && b.text.contains(QStringLiteral("남은 것보다 많이 반품"))
                            && b.text.contains(QStringLiteral("신라면")),
                        b.title + u':' + b.text);
                // The sale stays on the screen for the cashier to cut or clear.
                c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-3,300"), frmMain::instance()->lblHabGum->text());
                return true;
            });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
    }

    // A sale on credit recalled in return mode is refused in Korean and sent to Del: a cash pay-out of goods
    // bought on credit would be money leaving twice.
    void creditSaleRefusedInReturnMode()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        play(1, false, [&](Cashier &c) {
            c.addGoodsToSettlement(QStringLiteral("ramen rung up"), {kRamen});
            c.add(QStringLiteral("F5: on credit"), [] {
                QLineEdit *cash = Cashier::cashBox();
                if (!cash) return false;
                QTest::keyClick(cash, Qt::Key_F5);
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                return true;
            });
            c.addSave();
            c.add(QStringLiteral("stored"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                sold.ownNo = goSetBFChtNo;
                chits = storedChits();
                boxes.boxes.clear();
                return true;
            });
            addReturn(c, Way::Back, false, false, &sold, QStringLiteral("외상은 외상으로만 돌려줍니다.\r\nDel 키의 거래취소로 반품하십시오."),
                      boxes, 950);
        });
        if (QTest::currentTestFailed()) return;
        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(scalar(shop, QStringLiteral("Select PctOisang From ") + gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())
                                  + QStringLiteral(" Where PctDate=? And PctChtNo=?"),
                        {today8(), sold.ownNo}),
                 950);
        QCOMPARE(storedChits(), chits);
    }

    // 수정기록 of a chit recalled in return mode: the corrected sale would pay its goods back, and the earlier
    // chit is paid back whole after it; its settlement is refused in Korean and nothing is stored.
    void correctionWithGoodsPaidBackIsRefused()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        play(1, false, [&](Cashier &c) {
            addSale(c, false, &sold, {kRamen});
            c.add(QStringLiteral("F12"), [] {
                if (!Cashier::salesScreenReady()) return false;
                QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                return true;
            });
            ret::addCorrectionFrame(c, [&] { return sold.ownNo; }, [] {});
            c.add(QStringLiteral("수정기록(F1), 확인"), [] {
                frmMain *m = frmMain::instance();
                if (Cashier::focus() != m->cmdSave) return false;
                QTest::keyClick(m->cmdSave, Qt::Key_F1);
                Cashier::post(Qt::Key_Space);
                return true;
            });
            c.add(QStringLiteral("the corrected sale to settlement: refused"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                frmMain *m = frmMain::instance();
                chits = storedChits();
                boxes.boxes.clear();
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                c.check(texts(boxes).size() == 1 && texts(boxes).first().contains(QStringLiteral("수정기록 중에는 반품(마이너스) 상품을 계산할 수 없습니다")),
                        QStringLiteral("told: ") + texts(boxes).join(u'|'));
                c.check(!Cashier::modal() && m->lblHabGum->text() == QStringLiteral("-950") && m->CwtStatLbl->text() == QStringLiteral("수정작업"),
                        QStringLiteral("screen: ") + m->lblHabGum->text() + u'/' + m->CwtStatLbl->text());
                return true;
            });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
    }

    // A sale paying back a stored chit is not held (PgDn): parked, it would come back tied to nothing and the
    // chit could be paid back again.
    void returnIsNotHeld()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        play(1, false, [&](Cashier &c) {
            addSale(c, false, &sold, {kRamen});
            ret::addReturnModeRecall(c, [&] { return QString::number(sold.ownNo); });
            c.add(QStringLiteral("PgDn: refused"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                boxes.boxes.clear();
                QTest::keyClick(Cashier::focus(), Qt::Key_PageDown);
                frmMain *m = frmMain::instance();
                c.check(texts(boxes).size() == 1 && boxes.boxes.first().title == ksChitReturnTitle
                            && texts(boxes).first().contains(QStringLiteral("대기하거나 배달로 보낼 수 없습니다")),
                        QStringLiteral("told: ") + texts(boxes).join(u'|'));
                // Still on the screen: a held sale leaves it empty.
                c.check(m->lblHabGum->text() == QStringLiteral("-950") && gsSprText(m->vaSpread1, 1, 1) == kRamen,
                        QStringLiteral("total ") + m->lblHabGum->text());
                return true;
            });
        });
    }

    // A return made offline of a sale the other counter returned meanwhile (this counter could not know): its
    // refund stands, the next online login sends it and tells the cashier which chit was paid back twice and
    // by which counters, and the shop holds both returns.
    void offlineReturnAfterTheOtherCountersIsTold()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        const QHash<QString, ShopChit> before = shopChitRows();
        play(1, true, [&](Cashier &c) { addSale(c, false, &sold, kThreeLines); });
        if (QTest::currentTestFailed()) return;
        play(1, false, [](Cashier &) {});
        if (QTest::currentTestFailed()) return;
        const qint32 shopNo = shopNoOf(sold.ownNo);
        play(2, false, [&](Cashier &c) { addReturn(c, Way::Chit, false, false, &sold, QString(), boxes, kThreeTotal); });
        if (QTest::currentTestFailed()) return;
        play(1, true, [&](Cashier &c) { addReturn(c, Way::Chit, false, true, &sold, QString(), boxes, kThreeTotal); });
        if (QTest::currentTestFailed()) return;
        boxes.boxes.clear();
        play(1, false, [](Cashier &) {});
        if (QTest::currentTestFailed()) return;

        const QString chit = QStringLiteral("%1-%2").arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))).arg(shopNo);
        QStringList told;
        for (const vktest::MsgBoxRecord &b : boxes.boxes)
            if (b.title == QStringLiteral("반품확인")) told << b.text;
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("판매전표 ") + chit) && told.first().contains(QStringLiteral("계산대 2 반품전표"))
                     && told.first().contains(QStringLiteral("계산대 1 오프라인 반품전표")),
                 qPrintable(told.first()));
        // Both refunds stand and the shop records both returns.
        qint64 refunded = 0;
        const QHash<QString, ShopChit> after = shopChitRows();
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!before.contains(it.key()) && it.value().hab < 0) refunded -= it.value().hab;
        QCOMPARE(refunded, 2 * kThreeTotal);
        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=? And PrgLine=0"), {today8(), shopNo}), 2);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(Distinct PrgPosNo) From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=?"), {today8(), shopNo}), 2);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), shopNo}), 1);
        // Told once: the next login sends nothing more of it.
        boxes.boxes.clear();
        play(1, false, [](Cashier &) {});
        QCOMPARE(texts(boxes), QStringList());
        checkLedgerEqualsCardRows();
    }

    // A pay-back left with Esc: after a correction of a card sale (its pay-back is the card's cancellation, on
    // its own screen) the customer has paid twice and the cashier reads which chit to return by Del; after another counter returned the chit while the pay-back was open (its save refused),
    // the cashier reads that it was returned there.
    void payBackLeftIsTold_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("told");
        QTest::newRow("수정기록, the pay-back left") << "correct" << "Del 키를 누르고 전표번호 %1를 넣은 뒤 거래취소(F2)로 이전 전표를 반품하십시오";
        QTest::newRow("거래취소, returned at the other counter meanwhile") << "chit" << "계산대 2에서 이미 반품되었습니다";
    }
    void payBackLeftIsTold()
    {
        QFETCH(QString, way);
        QFETCH(QString, told);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        play(1, false, [&](Cashier &c) {
            addSale(c, way == QLatin1String("correct"), &sold, {kRamen});
            ret::addCorrectionFrame(c, [&] { return sold.ownNo; }, [] {});
            if (way == QLatin1String("correct")) {
                c.add(QStringLiteral("수정기록(F1), 확인"), [] {
                    frmMain *m = frmMain::instance();
                    if (Cashier::focus() != m->cmdSave) return false;
                    QTest::keyClick(m->cmdSave, Qt::Key_F1);
                    Cashier::post(Qt::Key_Space);
                    return true;
                });
                c.add(QStringLiteral("the corrected sale to settlement"), [] {
                    if (!Cashier::salesScreenReady()) return false;
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.addCashEnter();
                c.addSave();
                // Esc on the card screen it opens, then on the pay-back screen.
                c.add(QStringLiteral("the pay-back left"), [&] {
                    if (chits >= 0 && Cashier::salesScreenReady()) return true;
                    QWidget *front = Cashier::modal();
                    if (!front || !front->isActiveWindow() || frmMain::instance()->CwtStatLbl->text() != QStringLiteral("삭제작업")) return false;
                    if (chits < 0) chits = storedChits();
                    Cashier::post(Qt::Key_Escape);
                    return false;
                });
            } else {
                ret::addConfirmCancellation(c);
                c.add(QStringLiteral("the other counter returns it; saved"), [&] {
                    auto *save = Cashier::child<QPushButton>("cmdSave");
                    if (!Cashier::activeModalIs("frmCash") || Cashier::focus() != save) return false;
                    const DbConn shop = vktest::openDb(shopConn);
                    EnsureChitReturns(shop);
                    vktest::restoreRows(shop, SqlStatement(QStringLiteral("Insert Into PanReturn (PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo) Values (?,?,?,?,?)"),
                                               {today8(), sold.ownNo, today8(), 999991, 2}));
                    chits = storedChits();
                    boxes.boxes.clear();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            }
            c.add(QStringLiteral("told"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                // Refused at the save first, the pay-back screen closed.
                if (way == QLatin1String("chit"))
                    c.check(boxes.boxes.value(0).title == ksChitReturnTitle && boxes.boxes.size() == 2, QStringLiteral("told: ") + texts(boxes).join(u'|'));
                const QString last = boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text;
                const QString words = told.contains(QStringLiteral("%1")) ? told.arg(sold.ownNo) : told;
                c.check(last.contains(words) && !last.contains(QStringLiteral("취소되지 않았습니다")), QStringLiteral("told: ") + last);
                return true;
            });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
    }

    // Recalled on this counter, returned meanwhile at the other one (its record of the return lands in the
    // shop): Enter to settle the approval's sale, or 확인 to pay the chit back, is refused before any window
    // of payment opens; nothing is stored and the card host is not asked.
    void returnedMeanwhileIsRefused_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("by approval number, then Enter") << "6000";
        QTest::newRow("by chit number, then 확인") << "chit";
    }
    void returnedMeanwhileIsRefused()
    {
        QFETCH(QString, way);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        qint32 asked = -1;
        // What the other counter's pay-back leaves in the shop, once this counter has the sale on screen.
        const auto returnedElsewhere = [&] {
            const DbConn shop = vktest::openDb(shopConn);
            EnsureChitReturns(shop);
            vktest::restoreRows(shop, SqlStatement(QStringLiteral("Insert Into PanReturn (PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo) Values (?,?,?,?,?)"),
                                       {today8(), sold.ownNo, today8(), 999990, 2}));
            chits = storedChits();
            asked = gpCardLibSimulator()->requestsSeen;
            boxes.boxes.clear();
        };
        play(1, false, [&](Cashier &c) {
            addSale(c, true, &sold);
            if (way == QLatin1String("6000")) {
                addApprovalBox(c, &sold.cmitNo, [] {});
                c.add(QStringLiteral("recalled; Enter"), [&] {
                    if (!Cashier::salesScreenReady()) return false;
                    c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-950"), frmMain::instance()->lblHabGum->text());
                    returnedElsewhere();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            } else {
                ret::addCorrectionFrame(c, [&] { return sold.ownNo; }, [&] { returnedElsewhere(); });
                ret::addConfirmCancellation(c);
            }
            c.add(QStringLiteral("refused"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                frmMain *m = frmMain::instance();
                c.check(texts(boxes) == QStringList{gsChitReturnedText(today8(), sold.ownNo)}, QStringLiteral("told: ") + texts(boxes).join(u'|'));
                c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines left"));
                c.check(m->lblHabGum->text() == QStringLiteral("0"), QStringLiteral("total shown ") + m->lblHabGum->text());
                c.check(m->CwtStatLbl->text().isEmpty(), QStringLiteral("mode ") + m->CwtStatLbl->text());
                return true;
            });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
        QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);
    }

    // A card sale of counter 1 recalled at counter 2, by its approval number or in the correction frame: the
    // cashier reads, before the card host is asked anything, that counter 1's card terminal approved it and
    // cancels it; nothing is recalled or stored. Counter 1 then returns it the same way, its card cancelled
    // at the host.
    void cardSaleOfTheOtherCounterIsToldFirst_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("6000") << "6000";
        QTest::newRow("Del") << "chit";
    }
    void cardSaleOfTheOtherCounterIsToldFirst()
    {
        QFETCH(QString, way);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        play(1, false, [&](Cashier &c) { addSale(c, true, &sold); });
        if (QTest::currentTestFailed()) return;
        QVERIFY(!sold.cmitNo.isEmpty());
        qint64 chits = -1;
        qint32 asked = -1;
        const auto told = [&](Cashier &c) {
            frmMain *m = frmMain::instance();
            const QString text = QStringLiteral("이 카드 판매(전표 %1, 승인번호 %2)는 1번 계산대의 카드 단말기로 승인되었습니다.\r\n"
                                                "카드 승인취소는 승인한 단말기로만 할 수 있으니 1번 계산대에서 반품하십시오.")
                                     .arg(shopNoOf(sold.ownNo))
                                     .arg(sold.cmitNo);
            c.check(texts(boxes) == QStringList{text}, QStringLiteral("told: ") + texts(boxes).join(u'|'));
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines recalled"));
            QWidget *box = way == QLatin1String("6000") ? static_cast<QWidget *>(m->txtCommitNo) : m->txtChtNoX;
            c.check(Cashier::focus() == box, QStringLiteral("the box not left open"));
            if (way != QLatin1String("6000")) c.check(!m->cmdSave->isEnabled(), QStringLiteral("확인 enabled"));
            QTest::keyClick(box, Qt::Key_Escape);
        };
        play(2, false, [&](Cashier &c) {
            c.add(QStringLiteral("logged in"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                chits = storedChits();
                asked = gpCardLibSimulator()->requestsSeen;
                boxes.boxes.clear();
                return true;
            });
            if (way == QLatin1String("6000")) addApprovalBox(c, &sold.cmitNo, [&] { told(c); });
            else ret::addCorrectionFrame(c, [&] { return shopNoOf(sold.ownNo); }, [&] { told(c); });
            c.add(QStringLiteral("back on the sale"), [] { return Cashier::salesScreenReady(); });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
        QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);
        play(1, false, [&](Cashier &c) { addFirstReturn(c, wayOf(way), true, false, &sold); });
        if (QTest::currentTestFailed()) return;
        bool cancelled = false;
        for (const CardLibSimulator::LedgerEntry &e : gpCardLibSimulator()->ledger)
            if (e.approvalNo == sold.cmitNo) cancelled = e.cancelled;
        QVERIFY(cancelled);
    }

    // A cash receipt issued with a sale at counter 1, cancelled by 7777 at counter 2 by its number and day (both
    // counters on NICE, each its own terminal): refused before the host is asked, naming counter 1, with nothing
    // kept for a login to tell. Counter 1 then cancels it the same way at its host.
    void receiptOfTheOtherCounterIsToldAt7777()
    {
        struct OnNice {
            QStringList homes;
            explicit OnNice(const QStringList &h) : homes(h) { set(QStringLiteral("9")); }
            ~OnNice() { set(QStringLiteral("1")); }
            void set(const QString &van)
            {
                for (const QString &home : homes) {
                    ProgramFolder::set(home);
                    SavePosSetting(QStringLiteral("giSetVan"), van);
                    SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0"));
                }
            }
        } nice({home1, home2});
        vktest::MsgBoxCapture boxes;
        const QString monies = gsMonTableName(QString(), QStringLiteral("PanMoney"), thisMonth());
        const auto receipts = [&] { return scalar(vktest::openDb(shopConn), QStringLiteral("Select Count(*) From ") + monies); };
        play(1, false, [&](Cashier &c) {
            c.addTwoGoodsToSettlement();
            c.addSettlementKey(QStringLiteral("M"), Qt::Key_M);
            c.add(QStringLiteral("the number, F1"), [] {
                if (!mm::typingIn("frmMoneyChk", "txtiCard")) return false;
                Cashier::type(QStringLiteral("01012345678"));
                Cashier::post(Qt::Key_F1);
                return true;
            });
            c.add(QStringLiteral("issued and stored"), [] { return Cashier::salesScreenReady(); });
        });
        if (QTest::currentTestFailed()) return;
        QString no, day;
        {
            RsPtr rs;
            const DbConn shop = vktest::openDb(shopConn);
            QVERIFY(glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoCmitDate From %1 Where PmoHab=2350 And PmoPosNo=1 Order By PmoNo Desc")
                                                        .arg(monies)))
                    > 0);
            no = gsVal(rs->field(0)).trimmed();
            day = gsVal(rs->field(1)).trimmed();
            CloseRs(rs);
        }
        QVERIFY(!no.isEmpty());
        const auto cancelAt7777 = [&](Cashier &c) {
            c.add(QStringLiteral("7777"), [] {
                if (!Cashier::salesScreenReady()) return false;
                Cashier::type(QStringLiteral("7777"));
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.add(QStringLiteral("the number, -2,350, the receipt's number and day"), [&] {
                if (!mm::typingIn("frmMoneyChk", "txtiCard")) return false;
                Cashier::type(QStringLiteral("01012345678"));
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                mm::box("txtiGum")->selectAll();
                Cashier::type(QStringLiteral("-2350"));
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                c.check(Cashier::focus() == mm::box("txtiNo"), QStringLiteral("not in the approval number"));
                Cashier::type(no);
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                Cashier::type(day);
                Cashier::post(Qt::Key_Return);
                return true;
            });
        };
        qint32 asked = -1;
        qint64 before = -1;
        play(2, false, [&](Cashier &c) {
            c.add(QStringLiteral("logged in"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                asked = gpCardLibSimulator()->requestsSeen;
                before = receipts();
                boxes.boxes.clear();
                return true;
            });
            cancelAt7777(c);
            c.add(QStringLiteral("refused, naming counter 1; Esc"), [&] {
                if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmMoneyChk")) return false;
                c.check(texts(boxes).size() == 1 && texts(boxes)[0].contains(QStringLiteral("승인번호 %1: 1번 계산대").arg(no))
                            && texts(boxes)[0].contains(QStringLiteral("1번 계산대에서 취소하십시오")),
                        QStringLiteral("told: ") + texts(boxes).join(u'|'));
                Cashier::post(Qt::Key_Escape);
                return true;
            });
            c.add(QStringLiteral("back on the sale"), [] { return Cashier::salesScreenReady(); });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);
        QCOMPARE(receipts(), before);
        QVERIFY(gtStandingResults().isEmpty());
        play(1, false, [&](Cashier &c) {
            c.add(QStringLiteral("logged in, told nothing"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                boxes.boxes.clear();
                return true;
            });
            cancelAt7777(c);
            c.add(QStringLiteral("cancelled"), [&] {
                if (!boxes.boxes.isEmpty()) {
                    c.check(false, QStringLiteral("told: ") + boxes.shown().join(u'|'));
                    boxes.boxes.clear();
                }
                return Cashier::salesScreenReady() && receipts() == before + 1;
            });
        });
        if (QTest::currentTestFailed()) return;
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'|')));
        bool cancelled = false;
        for (const CardLibSimulator::LedgerEntry &e : gpCardLibSimulator()->ledger)
            if (e.approvalNo == no) cancelled = e.cancelled;
        QVERIFY(cancelled);
    }
};

VK_PROGRAM_TEST_MAIN(TstReturnsRefused)
#include "tst_returns_refused_e2e_db.moc"
