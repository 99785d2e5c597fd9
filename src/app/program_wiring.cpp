#include "app/program_wiring.h"

#include <QApplication>

#include "customers/customer_lookup.h"
#include "devices/frm_err_disp.h"
#include "devices/small_input_frms.h"
#include "foundation/button_keys.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "goods/frm_gds_code.h"
#include "goods/frm_gds_help.h"
#include "goods/frm_gds_new.h"
#include "goods/gds_edit_frm.h"
#include "goods/goods_state.h"
#include "partners/partner_lookups.h"
#include "printing/receipt_compose.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "records/sale_writer.h"
#include "sales/frm_main.h"
#include "sales/goods_edit.h"
#include "sales/goods_lookup.h"
#include "sales/sales_state.h"
#include "settlement/frm_cash.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"

namespace {

const QString kGoods = QStringLiteral("상품 (goods)");
const QString kCustomers = QStringLiteral("고객·포인트 (customers, points and loyalty)");
const QString kCards = QStringLiteral("카드 결제 화면 (card payment screens)");
const QString kCashReceipts = QStringLiteral("현금영수증·수표 (cash receipts and cheques)");
const QString kTools = QStringLiteral("고객표시기·소도구 (keypad, customer display and small tools)");
const QString kCentral = QStringLiteral("중앙 연결 (central link)");
const QString kMultiMerchant = QStringLiteral("복수가맹점 결제 (multi-merchant settlement)");

template <typename F>
ProgramHook hook(const char *name, const F &fn, const QString &waitingFor = QString())
{
    return ProgramHook{QString::fromLatin1(name), [&fn] { return bool(fn); }, waitingFor};
}

} // namespace

void WireProgram()
{
    // Every window: Enter and Space press the focused button.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) installButtonKeys(*app);

    // Sales screen.
    gfnShowErrDisp = [] { ShowErrDisp(); };
    gfnSettlementScreen = [](int multi) {
        if (multi == 0) {
            ShowCashSettlement(QApplication::activeWindow());
        } else if (gfnMultiCashScreen) {
            gfnMultiCashScreen();
        } else {
            ShowNotAvailable(QStringLiteral("복수가맹점 결제"));
        }
    };

    // Goods windows of the sales screen, and the look-ups and small input boxes they open.
    gfnShowGdsNew = [](const QString &barcode) { ShowGdsNew(barcode); };
    gfnGdsEditFrm = [] { ShowGdsEditFrm(); };
    gfnShowGdsHelp = [] { ShowGdsHelp(); };
    gfnShowKeyPadAllFrm = [] { ShowKeyPadAllFrm(); };
    gfnShowTrsHelpFrm = [] { ShowTrsHelpFrm(); };
    gfnShowExtHelpFrm = [] { ShowExtHelpFrm(); };
    gfnShowCstHelpFrm = [] { ShowCstHelpFrm(); };
    gfnShowDirectGoFrm = [] { ShowDirectGoFrm(); };
    gfnShowGdsCode = [] {
        // The price check reads the scanner the sales screen has just handed over.
        frmGdsCode::setScanPort(scanPortOverride());
        ShowGdsCode();
    };

    // Settlement's neighbours.
    SettlementServices &svc = gtSettleSvc;
    svc.OpenDrawer = [] { OpenDrawer(); };
    svc.Print_File = [](const QString &date, qint32 chtNo, qint16 kind, qint16 reload) {
        Print_File(date, chtNo, kind, reload, ReceiptContext::current());
    };
    svc.Print_FileSend = [](const QString &path, qint16 reprint) { Print_FileSend(path, reprint); };
    svc.Print_Kemra = [](const QString &date, qint32 chtNo, qint16 kind, qint16 reload) {
        Print_Kemra(date, chtNo, kind, reload, ReceiptContext::current());
    };
    svc.ReceiptFilePath = [](const QString &date, qint32 chtNo) { return gsReceiptFilePath(date, chtNo, giOnLine); };
    svc.ResetSalesScreen = [](Currency change) {
        if (frmMain *m = frmMain::instance()) m->ResetAfterSale(change);
    };
}

QList<ProgramHook> ProgramHooks()
{
    const SettlementServices &svc = gtSettleSvc;
    return {
        hook("gfnShowErrDisp", gfnShowErrDisp),
        hook("gfnShowGdsNew", gfnShowGdsNew),
        hook("gfnGdsEditFrm", gfnGdsEditFrm),
        hook("gfnShowGdsHelp", gfnShowGdsHelp),
        hook("gfnShowGdsCode", gfnShowGdsCode),
        hook("gfnShowTrsHelpFrm", gfnShowTrsHelpFrm),
        hook("gfnShowCstHelpFrm", gfnShowCstHelpFrm),
        hook("gfnShowExtHelpFrm", gfnShowExtHelpFrm),
        hook("gfnShowKeyPadAllFrm", gfnShowKeyPadAllFrm),
        hook("gfnShowDirectGoFrm", gfnShowDirectGoFrm),
        hook("gfnShowGdsSelect", gfnShowGdsSelect, kTools),
        hook("gfnShowKeylist", gfnShowKeylist, kTools),
        hook("gfnSettlementScreen", gfnSettlementScreen),
        hook("gfnMultiCashScreen", gfnMultiCashScreen, kMultiMerchant),
        hook("gfMovePanChitTs", gfMovePanChitTs, kCustomers),
        hook("gfMovePanListTs", gfMovePanListTs, kCustomers),
        hook("gfMoveCstCodeTs", gfMoveCstCodeTs, kCustomers),
        hook("SetOffLine", svc.SetOffLine, kCentral),
        hook("SetCstOffLine", svc.SetCstOffLine, kCentral),
        hook("WriteCstTsChit", svc.WriteCstTsChit, kCustomers),
        hook("WriteCstOnChit", svc.WriteCstOnChit, kCustomers),
        hook("WriteCstOffChit", svc.WriteCstOffChit, kCustomers),
        hook("DeleteOneMoaChit", svc.DeleteOneMoaChit, kCustomers),
        hook("WriteOneMoaChit", svc.WriteOneMoaChit, kCustomers),
        hook("ClearOneMoa", svc.ClearOneMoa, kCustomers),
        hook("DisplayChange", svc.DisplayChange, kTools),
        hook("DisplayHabGum", svc.DisplayHabGum, kTools),
        hook("OpenDrawer", svc.OpenDrawer),
        hook("PayOutCoin", svc.PayOutCoin, kTools),
        hook("Print_File", svc.Print_File),
        hook("Print_FileSend", svc.Print_FileSend),
        hook("Print_Kemra", svc.Print_Kemra),
        hook("ReceiptFilePath", svc.ReceiptFilePath),
        hook("ResetSalesScreen", svc.ResetSalesScreen),
        hook("ShowCardChk", svc.ShowCardChk, kCards),
        hook("ShowDisCard", svc.ShowDisCard, kCards),
        hook("ShowMoneyChk", svc.ShowMoneyChk, kCashReceipts),
        hook("ShowSupyoChk", svc.ShowSupyoChk, kCashReceipts),
    };
}

QStringList NonHookFunctions()
{
    return {
        QStringLiteral("gfPosClock"),          // the clock, replaced only by tests
        QStringLiteral("gfAfterChitNumbered"), // a probe for tests of numbering races
        QStringLiteral("gfInputBoxHook"),      // tests answer the input box
        QStringLiteral("message"),             // progress callbacks handed to one call
        QStringLiteral("percent"),
        QStringLiteral("m_query"),             // a look-up frame's query and take, given by its opener
        QStringLiteral("m_take"),
    };
}
