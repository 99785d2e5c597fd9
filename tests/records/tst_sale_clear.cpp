/*
 * Verifies that ClearSaleRecords empties each global image listed for a sale and leaves the saved
 * copy of a held sale alone. A table pairs each image with one function that puts something into
 * it and one that tells whether it is empty. The images are filled together, checked to be filled,
 * cleared by a single call and checked again.
 */
#include <QtTest>

#include <functional>

#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_clear.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"

class TestSaleClear : public QObject {
    Q_OBJECT
private slots:
    // Every image a finished sale leaves filled is empty after the end-of-sale clearing; the saved copies
    // of a held sale are not the sale's and stay.
    void everyImageOfTheSaleIsEmptied()
    {
        // The name serves only as the failure message. An image newly added to the sale's clearing
        // needs its own entry in the list.
        struct Image {
            const char *name;
            std::function<void()> fill;
            std::function<bool()> empty;
        };
        const Currency one(1);
        const std::vector<Image> images = {
            {"PanChit", [&] { gtPanChit.PctHab = one; }, [] { return gtPanChit == PanChitRow(); }},
            {"PanGods", [&] { gtPanGods[150].PcgGdsKey = one; }, [] { return gtPanGods == PanGodsRows(); }},
            {"PanChitT", [&] { gtPanChitT.PctHab = one; }, [] { return gtPanChitT == PanChitRow(); }},
            {"PanGodsT", [&] { gtPanGodsT[1].PcgGdsKey = one; }, [] { return gtPanGodsT == PanGodsRows(); }},
            {"WatChitT", [] { gtWatChitT.WctChtNo = 5; }, [] { return gtWatChitT == WatChitRow(); }},
            {"WatGodsT", [] { gtWatGodsT[2].WcgSeqNo = 2; }, [] { return gtWatGodsT == WatGodsLines(); }},
            {"WatGodsTSpeed", [] { gtWatGodsTSpeed[3].WcgSSeqNo = 3; }, [] { return gtWatGodsTSpeed == WatGodsSpeedRows(); }},
            {"BdlChit", [] { gtBdlChit.BctChtNo = 4; }, [] { return gtBdlChit == BdlChitRow(); }},
            {"BdlGods", [] { gtBdlGods[1].BcgSeqNo = 1; }, [] { return gtBdlGods == BdlGodsLines(); }},
            {"BdlGodsSpeed", [] { gtBdlGodsSpeed[1].BcgSSeqNo = 1; }, [] { return gtBdlGodsSpeed == BdlGodsSpeedRows(); }},
            {"PanList", [&] { gtPanList.PclChtNo = 7; }, [] { return gtPanList == PanListRow(); }},
            {"PanListT", [&] { gtPanListT.PclChtNo = 7; }, [] { return gtPanListT == PanListRow(); }},
            {"PanCard", [&] { gtPanCard[5].PcdCardGum = one; }, [] { return gtPanCard == PanCardRows(); }},
            {"CstCode", [&] { gtCstCode.CcdKey = one; }, [] { return gtCstCode.CcdKey.isZero(); }},
            {"GdsCode", [&] { gtGdsCode.GcdKey = one; }, [] { return gtGdsCode.GcdKey.isZero(); }},
            {"PanMoney", [] { gtPanMoney.PmoChtNo = 9; }, [] { return gtPanMoney.PmoChtNo == 0; }},
            {"CardCmit", [] { gtCardCmit.gsCmitCardNo = QStringLiteral("941012"); }, [] { return gtCardCmit.gsCmitCardNo.isEmpty(); }},
        };
        for (const Image &i : images) i.fill();
        gtWatChitTSave.WctChtNo = 6;
        // Proves that each fill function really shows up in its empty test; otherwise the check
        // after clearing could pass without anything having been cleared.
        for (const Image &i : images) QVERIFY2(!i.empty(), i.name);

        ClearSaleRecords();

        for (const Image &i : images) QVERIFY2(i.empty(), i.name);
        // The held sale's copy must keep the number 6 it was given before the clearing.
        QCOMPARE(gtWatChitTSave.WctChtNo, 6);
    }
};

QTEST_GUILESS_MAIN(TestSaleClear)
#include "tst_sale_clear.moc"
