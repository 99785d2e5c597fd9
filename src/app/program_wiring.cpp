/*
 * Fills the function variables through which the sales, settlement, closing, goods and customer
 * code reach windows, printers, card hosts and the central link. WireProgram assigns them; most
 * are small lambdas that look up the sales window or a global when they are called, not when they
 * are wired. Settlement's services sit together in the global gtSettleSvc, the others are separate
 * variables. ProgramHooks then lists the variables by name with a live test of whether each is
 * filled, and NonHookFunctions names the function variables that do not belong in that list.
 * WireProgram has to run before any hook is used.
 */
#include "app/program_wiring.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_driver.h"
#include "cards/card_lib_choice.h"
#include "cards/nice_exchange.h"
#include "cards/van_messages.h"
#include "cashreceipts/frm_money_chk.h"
#include "cashreceipts/frm_supyo_chk.h"
#include "cards/card_screen.h"
#include "cards/frm_card_cancel.h"
#include "cards/frm_card_multi.h"
#include "cards/kftc_setup.h"
#include "central/central_link.h"
#include "devices/coin_payout.h"
#include "foundation/spread_grid.h"
#include "closing/frm_terminate.h"
#include "records/books.h"
#include "records/data_rebuild.h"
#include "records/old_data_purge.h"
#include "devices/frm_err_disp.h"
#include "devices/frm_gds_select.h"
#include "devices/pole_display.h"
#include "customers/cst_one_moa_frm.h"
#include "customers/cst_padd_frm.h"
#include "customers/customer_lookup.h"
#include "customers/frm_cst_edit.h"
#include "customers/frm_cust.h"
#include "records/cst_ts_writers.h"
#include "customers/frm_msg_cst.h"
#include "customers/ts_link.h"
#include "records/cst_copies.h"
#include "customers/one_moa_member.h"
#include "customers/one_moa_send.h"
#include "devices/direct_go_frm.h"
#include "devices/key_pad_all_frm.h"
#include "foundation/button_keys.h"
#include "foundation/key_keeper.h"
#include "foundation/qt_korean.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "held/delivery_slip.h"
#include "held/frm_badal_print.h"
#include "held/held_sale.h"
#include "inquiry/screen_print.h"
#include "platform/x11_keys.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "multimerchant/cashreceipt2/frm_multi_mon2.h"
#include "records/goods_customer_records.h"
#include "records/sale_reader.h"
#include "inquiry/frm_hab_gum.h"
#include "inquiry/frm_pan_serch.h"
#include "inquiry/frm_speed_print.h"
#include "goods/frm_gds_code.h"
#include "goods/frm_gds_help.h"
#include "goods/frm_gds_new.h"
#include "goods/gds_edit_frm.h"
#include "goods/goods_state.h"
#include "partners/frm_oi_return.h"
#include "partners/frm_oisang.h"
#include "partners/frm_trs_help.h"
#include "partners/frm_trs_io_day.h"
#include "partners/partner_lookups.h"
#include "printing/receipt_compose.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "records/sale_writer.h"
#include "sales/customer_hooks.h"
#include "sales/closing_hooks.h"
#include "sales/frm_main.h"
#include "sales/goods_edit.h"
#include "sales/goods_lookup.h"
#include "sales/sales_state.h"
#include "sales/sale_key_hooks.h"
#include "settlement/frm_cash.h"
#include "settlement/host_asking.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"
#include "settings/settings_hooks.h"

namespace {

const QString kMultiMon = QStringLiteral("복수가맹점 현금영수증 (multi-merchant cash receipts)");

// The goods on the sales screen as the screen print takes them.
ScreenGoods screenGoods(frmMain &m)
{
    // Reads the window as it stands at the moment of the call; nothing is kept between two prints.
    ScreenGoods g;
    SpreadGrid *grid = m.vaSpread1;
    // Rows count from 1, and the scan ends at row 150 or at the grid's last row, whichever comes
    // first: a grid of 40 rows is read from 1 to 40.
    for (int r = 1; r <= 150 && r <= grid->MaxRows(); ++r) {
        // Column 8 holds the goods key. A row with a zero key is passed over and does not end the
        // scan, so goods standing below an empty row are still taken.
        const Currency key = gcVal(gsSprText(grid, r, 8));
        if (key.isZero()) continue;
        // The braces fill the line's fields by position, so this order must match the declaration
        // of the line type. The row number r goes first and keeps the place on screen even when
        // rows above were passed over. Columns 9 and 15 are narrowed to 16 bits and must stay
        // within 32767.
        g.lines.append({r, gsSprText(grid, r, 1), gsSprText(grid, r, 2), key, gcVal(gsSprText(grid, r, 3)), gcVal(gsSprText(grid, r, 4)),
                        gcVal(gsSprText(grid, r, 5)), gcVal(gsSprText(grid, r, 6)), qint16(gcVal(gsSprText(grid, r, 9)).toLong()),
                        qint16(gcVal(gsSprText(grid, r, 15)).toLong())});
    }
    // The totals are taken as the text the labels show, not added up again, so the print agrees
    // with the screen.
    g.habText = m.lblHabGum->text();
    g.suText = m.lblSuSum->text();
    g.bugaText = m.lblBugaSum->text();
    g.kongText = m.lblKongSum->text();
    g.ntxText = m.lblNtxSum->text();
    g.posNoText = m.txtPosNo->text();
    // The partner and customer keys come from the program's globals, not from the window passed
    // in.
    g.trsKey = gcTrsKey;
    g.cstKey = gtCstCode.CcdKey;
    return g;
}

// The receipt of a sale settled on the single-merchant screen: it names the cash receipt issued for it.
ReceiptContext saleReceiptContext()
{
    // Starts from the general context and replaces only the two cash receipt fields with the
    // globals' present values, so it has to be called after the receipt has been issued.
    ReceiptContext c = ReceiptContext::current();
    c.moneyChkNo = gsMoneyIdNo;
    c.moneyCmitNo = gsMoneyCmitNo;
    return c;
}

// The test captures fn by reference and looks at it when isSet is called: a list taken before
// WireProgram answers false at first and true once the hook is filled. The variable passed must
// therefore outlive the returned entry, which holds for globals but not for a temporary or a
// local. F is deduced as the variable's own function type, so no conversion puts a temporary in
// its place.
template <typename F>
ProgramHook hook(const char *name, const F &fn, const QString &waitingFor = QString())
{
    return ProgramHook{QString::fromLatin1(name), [&fn] { return bool(fn); }, waitingFor};
}

} // namespace

// Needs the QApplication object to exist already, since the four installations below are passed
// over without one; the hooks themselves are set either way.
void WireProgram()
{
    // Every window: Enter and Space press the focused button; keys typed ahead reach the window that opens,
    // and the keyboard comes back to the sales screen when the windows over it close. On an X11 display keys
    // typed at once behind a key that opens a window first wait there for the window that takes the keyboard.
    // Qt's own texts in Korean where the translation is installed; our boxes carry their Korean buttons anyway.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        installButtonKeys(*app);
        installKeyKeeper(*app);
        installX11KeyHolder(*app);
        installQtKoreanTranslation(*app);
    }
    // The sales window is asked for at each use and not captured, because it need not exist yet
    // when the program is wired. Null means there is no place to send the keyboard back to.
    setKeyboardHome([]() -> QWidget * {
        frmMain *m = frmMain::instance();
        return m ? m->KeyboardHome() : nullptr;
    });

    // Sales screen.
    gfnShowErrDisp = [] { ShowErrDisp(); };
    gfnShowGdsSelect = [] { ShowGdsSelect(); };
    gfnShowKeylist = [] { ShowKeylist(); };
    gfnShowCardLog = [] {
        frmMain *m = frmMain::instance();
        // The sale grid is locked while the card log is shown, then unlocked and given the
        // keyboard. This counts on ShowCardLog coming back only when its window is closed;
        // otherwise the grid would be open to input behind it. Enabling comes before setFocus
        // because Qt gives no focus to a disabled widget.
        if (m) m->vaSpread1->setEnabled(false);
        ShowCardLog(m);
        if (m) {
            m->vaSpread1->setEnabled(true);
            m->vaSpread1->setFocus();
        }
    };
    // The parent is whichever window is active at the moment of the call, so the new window
    // belongs to the one the cashier is working in. The other hooks that pass activeWindow work
    // the same way.
    gfnMultiCashScreen = [] { ShowMultiCashSettlement(QApplication::activeWindow()); };
    // A multi of 0 opens the single-merchant settlement, and any other value, 1 or 2 alike, goes
    // to the multi-merchant one. That screen is reached through its own hook, so replacing
    // gfnMultiCashScreen changes this path too, and emptying it leads to the notice that the
    // function is not available.
    gfnSettlementScreen = [](int multi) {
        if (multi == 0) {
            ShowCashSettlement(QApplication::activeWindow());
        } else if (gfnMultiCashScreen) {
            gfnMultiCashScreen();
        } else {
            ShowNotAvailable(QStringLiteral("복수가맹점 결제"));
        }
    };

    // Parking and recalling a sale; the inquiry windows.
    gfnSaveWatChit = [](HeldSaleScreen &s) { SaveWatChit(s); };
    gfnSaveBdlChit = [](HeldSaleScreen &s) { SaveBdlChit(s); };
    gfnShowPanSerch = [] { ShowPanSerchFrm(QApplication::activeWindow()); };
    gfnShowSpeedPrint = [] { ShowSpeedPrintFrm(QApplication::activeWindow()); };
    gfnShowHabGum = [] { ShowHabGumFrm(QApplication::activeWindow()); };
    // The grid is read only when the print is asked for; without a sales window nothing is
    // printed.
    gfnPrintScreenGds = [] {
        if (frmMain *m = frmMain::instance()) PrintScreenGds(screenGoods(*m));
    };
    gfnShowBaDalPrint = [] { ShowBaDalPrintFrm(QApplication::activeWindow()); };
    gfnPrintBlankBadal = [](const QString &date) {
        // The current customer row is copied first and put back last, so printing a blank slip
        // leaves the sale on screen with its own customer, whatever the printing does to
        // gtCstCode.
        const CstCodeRow keep = gtCstCode;
        giBadalFromWat = 0;
        // Emptied so that no goods of an earlier slip appear on the blank one; the sale number and
        // the amount are passed as zero for the same reason. Unlike the customer row, this list
        // and giBadalFromWat are not put back afterwards.
        gsBadalGdsList.clear();
        Print_Badal(keep.CcdKey, date, 0, Currency(), 0);
        gtCstCode = keep;
    };
    // Day closing.
    gfnShowTerminate = [](QWidget *parent) { ShowTerminate(parent); };
    gfnShowMidInput = [](QWidget *parent) { ShowMidInput(parent); };
    // The window's result is handed back to the caller; dropping the return would change the
    // hook's meaning for the closing code.
    gfnShowMoneyChkOnItsOwn = [] { return ShowMoneyChkOnItsOwn(); };
    gfnCancelCashReceipt = [](const PanMoneyRow &issued) { return CancelCashReceiptAtHost(issued); };
    // takenBack and standing are references passed straight through, so what the window writes
    // into them reaches the caller beside the returned value. They must stay references here, or
    // the caller would see its lists unchanged.
    gfnShowMultiMon2 = [](const std::function<QString(const QList<PanMoneyRow> &)> &store, QList<PanMoneyRow> &takenBack,
                          QList<PanMoneyRow> &standing) { return ShowMultiMon2(store, takenBack, standing); };
    // Goods windows of the sales screen, and the look-ups and small input boxes they open.
    gfnShowGdsNew = [](const QString &barcode) { ShowGdsNew(barcode); };
    gfnGdsEditFrm = [] { ShowGdsEditFrm(); };
    gfnShowGdsHelp = [] { ShowGdsHelp(); };
    gfnShowKeyPadAllFrm = [] { ShowKeyPad(); };
    gfnShowTrsHelpFrm = [] { ShowTrsHelpFrm(); };
    gfnShowExtHelpFrm = [] { ShowExtHelpFrm(); };
    // Partner picker and credit status of the sales screen.
    gfnShowTrsPicker = [](qint32 &level) { ShowFrmTrsHelp(level); };
    gfnShowOisang = [] { ShowOisang(); };
    gfnShowTrsIODay = [] { ShowTrsIODay(); };
    // Receivable collection: a stored collection also empties the sale grid.
    gfnShowOiReturn = [] {
        frmMain *m = frmMain::instance();
        // The order of the conditions matters: ShowOiReturn comes first and so runs even without a
        // sales window. The grid is emptied only when it returned true and both the window and its
        // grid exist; a collection given up leaves the goods on screen.
        if (ShowOiReturn(m) && m && m->vaSpread1) ClearSpr(m->vaSpread1);
    };
    gfnOiReturnCardEscFocus = [](bool cardResult) { OiReturnCardEscFocus(cardResult); };
    gfnShowCstHelpFrm = [] { ShowCstHelpFrm(); };
    gfnShowFrmCust = [] { ShowFrmCust(); };
    gfnShowCstEdit = [] { ShowCstEdit(); };
    gfnShowDirectGoFrm = [] { ShowDirectGo(); };
    gfnShowGdsCode = [] {
        // The price check reads the scanner the sales screen has just handed over.
        frmGdsCode::setScanPort(scanPortOverride());
        // Opened only after the port has been set, so the window finds its scanner from the start.
        ShowGdsCode();
    };

    // Settlement's neighbours.
    SettlementServices &svc = gtSettleSvc;
    // svc is a reference to the global table, so each assignment from here on fills the very entry
    // that settlement calls; a copy would leave the global empty.
    svc.OpenDrawer = [] { OpenDrawer(); };
    // The context is built at print time, so it carries the cash receipt numbers as they stand
    // when the sale is printed, not as they were at start.
    svc.Print_File = [](const QString &date, qint32 chtNo, qint16 kind, qint16 reload) {
        Print_File(date, chtNo, kind, reload, saleReceiptContext());
    };
    svc.Print_FileSend = [](const QString &path, qint16 reprint) { Print_FileSend(path, reprint); };
    svc.Print_Kemra = [](const QString &date, qint32 chtNo, qint16 kind, qint16 reload) {
        Print_Kemra(date, chtNo, kind, reload, ReceiptContext::current());
    };
    // Takes the plain context, because the two cash receipt globals belong to the single-merchant
    // screen.
    svc.Print_FileM = [](const QString &date, qint32 chtNo, qint16 kind, qint16 reload) {
        Print_FileM(date, chtNo, kind, reload, ReceiptContext::current());
    };
    svc.Print_FileSendM = [](const QString &path, qint16 reprint) { Print_FileSendM(path, reprint); };
    svc.Print_KemraM = [](const QString &date, qint32 chtNo, qint16 kind, qint16 reload) {
        Print_KemraM(date, chtNo, kind, reload, ReceiptContext::current());
    };
    // giOnLine is read at each call, so the path follows the state of the link at that moment and
    // can differ between two calls for the same sale.
    svc.ReceiptFilePath = [](const QString &date, qint32 chtNo) { return gsReceiptFilePath(date, chtNo, giOnLine); };
    // The customer display is driven through the port object the sales window owns. With no window
    // or no port the call does nothing, and settlement goes on without the display.
    svc.DisplayHabGum = [](const QString &total) {
        if (frmMain *m = frmMain::instance(); m && m->MSComm1) DisplayHabGum(*m->MSComm1, total);
    };
    svc.DisplayChange = [](const QString &received, const QString &change, const QString &total) {
        if (frmMain *m = frmMain::instance(); m && m->MSComm1) DisplayChange(*m->MSComm1, received, change, total);
    };
    svc.PayOutCoin = [](const QString &change) { PayOutCoin(change); };
    // The change is passed on so that the cleared sales screen can still take it in; without a
    // sales window there is nothing to reset and the call is empty.
    svc.ResetSalesScreen = [](Currency change) {
        if (frmMain *m = frmMain::instance()) m->ResetAfterSale(change);
    };
    // The same step for a multi-merchant sale, which has its own reset in the sales window; the
    // two must not be exchanged.
    svc.ResetSalesScreenMulti = [](Currency change) {
        if (frmMain *m = frmMain::instance()) m->ResetAfterMultiSale(change);
    };

    // Settings windows.
    gfnShowDeSet = [] {
        // The KFTC setup talks to the library the settings name, before any login has put it in place.
        UseCardLibOfSetting();
        // Comes after the library choice above; in the other order the setup window would open
        // before its library is in place.
        ShowDeSet(QApplication::activeWindow());
    };
    // Card screens.
    svc.ShowCardChk = [] {
        // Each card service that opens a window or asks the host makes this choice itself, so none
        // of them depends on another card screen having been opened before it. A new service that
        // talks to a host needs the same first line.
        UseCardLibOfSetting();
        ShowCardChk();
    };
    svc.ShowDisCard = [] {
        UseCardLibOfSetting();
        ShowDisCard();
    };
    svc.ShowCardMulti = [] {
        UseCardLibOfSetting();
        ShowCardMulti();
    };
    // The library is chosen first because this call asks the host; its result goes back to
    // settlement unchanged.
    svc.CancelMultiApprovals = [](const QList<PanCardSlot> &approvals) {
        UseCardLibOfSetting();
        return CancelMultiApprovalsOfNoSale(approvals);
    };
    svc.StoreMultiCancellations = [](const ReturnedChit &chit) { return StoreMultiCancellationsDone(chit); };
    // Cash receipts.
    svc.ShowMoneyChk = [] {
        UseCardLibOfSetting();
        ShowMoneyChk(true);
    };
    svc.CancelMoneyChk = [](const PanMoneyRow &issued) {
        UseCardLibOfSetting();
        return CancelCashReceiptAtHost(issued);
    };
    svc.ShowMultiMon = [] {
        UseCardLibOfSetting();
        ShowMultiMon();
    };
    // no and date are references that the reader fills for the caller; the returned bool tells
    // whether they can be used.
    svc.ReadLoggedApproval = [](qint16 van, qint16 signPad, const QString &logged, QString &no, QString &date, bool cancel) {
        return gbLoggedCardApproval(van, signPad, logged, no, date, cancel);
    };
    svc.NetworkCancelLogged = [](const QString &request) {
        UseCardLibOfSetting();
        return giNiceNetworkCancelLogged(request);
    };
    // These six are assigned directly, without a lambda, so a change to the signature of one of
    // the functions shows here as a compile error or a conversion.
    gfnSlotApproved = KeepSlotApproved;
    gfnSlotTakenBack = ForgetSlotTakenBack;
    gfnReceiptsIssued = KeepReceiptsIssued;
    gfnSlotReceipt = KeepSlotReceipt;
    // Called by JournalHostRequest before a card request is sent. The text it returns decides:
    // empty lets the request go, anything else stops it and becomes the cashier's message.
    gfnJournalHostRequest = gsJournalHostRequest;
    // The counterpart of the journal hook, called when a reply has been logged and once more when
    // a card run ends, so it has to bear being called with no request open.
    gfnHostRequestAnswered = EndHostRequest;
    svc.ShowSupyoChk = [] {
        UseCardLibOfSetting();
        ShowSupyoChk();
    };
    // The label is set only when both the sales window and the label exist, so a card screen
    // opened without them can still call this.
    gfnShowCcdBank = [](const QString &t) {
        if (frmMain *m = frmMain::instance(); m && m->lblCcdBank) m->lblCcdBank->setText(t);
    };
    gfnSettleCardEscFocus = [](bool cardResult) {
        // No pointer to the settlement window is kept, so it is looked for among the top-level
        // windows. A hidden one is passed over, since a window that was closed may still exist.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *cash = qobject_cast<frmCash *>(w);
            if (!cash || !cash->isVisible()) continue;
            // With cardResult true the keyboard goes to the card box, with false to the payment
            // box. If the chosen box is disabled the focus is left where it is.
            QLineEdit *box = cardResult ? cash->txtCard : cash->txtPayGum;
            if (box->isEnabled()) box->setFocus();
        }
    };
    // Central link: the probes before shop work, and the sales screen's caption when it goes offline.
    svc.SetOffLine = [] { SetOffLine(); };
    // The time already spent waiting is passed on in milliseconds, as the caller measured it.
    svc.SetOffLineAfterFailedRead = [](qint64 waitedMs) { SetOffLineAfterFailedRead(waitedMs); };
    gfnBooksHeldUp = [] { SetOffLineHeldUp(); };
    svc.SetCstOffLine = [] { SetCstOffLine(); };
    // Only the caption is touched here; the change of state is made by the functions above, which
    // work without a sales window too.
    gfnShowOffLine = [] {
        if (frmMain *m = frmMain::instance()) m->ShowOffLine();
    };
    gfnShowCstOffLine = [] {
        if (frmMain *m = frmMain::instance()) m->ShowCstOffLine();
    };
    gfnDeleteOldData = [] { DeleteOldData(); };
    gfnCodeCopy = [] {
        // A nonzero giSetCcBcp opens the receive window, while zero copies the codes directly. The
        // setting is read at each call, so a change counts from the next copy on.
        if (giSetCcBcp != 0) ShowCodeReceive();
        else CopyCcCode();
    };
    gfnDataRebuild = [] { AskDataRebuild(); };

    // Integrated customers: the link, the sale's copies and where they are written, the transfers.
    gfnReadTsServer = [] { ReadTsServer(); };
    // Opening and closing work on the same global connection gAdoTs, so whoever opens it through
    // this hook has to close it through the next one.
    gfnOpenTsConnection = [] { OpenTsConnection(gAdoTs); };
    gfnCloseTsConnection = [] { CloseConnection(gAdoTs); };
    gfnShowCstSend = [] { ShowCstSend(); };
    gfnShowCstReceive = [] { ShowCstReceive(); };
    gfnShowMsgSendCst = [] { ShowMsgSendCst(); };
    gfnShowMsgRecvCst = [] { ShowMsgRecvCst(); };
    // The body has no return, so any result of the transfer is dropped; a caller that needs it
    // must call the function itself. The next two transfers do the same.
    gfMovePanChitTs = [] { gtMovePanChitTs(); };
    gfMovePanListTs = [] { gtMovePanListTs(); };
    gfMoveCstCodeTs = [] { gtMoveCstCodeTs(); };
    svc.WriteCstTsChit = [](qint16 rewrite) { WriteCstTsChit(rewrite); };
    svc.WriteCstOnChit = [](qint16 rewrite) { WriteCstOnChit(rewrite); };
    svc.WriteCstOffChit = [](qint16 rewrite) { WriteCstOffChit(rewrite); };
    // Loyalty service: the member window, the send after a stored sale, the member's clearing.
    gfnShowCstOneMoa = [] { ShowCstOneMoa(); };
    gfnOneMoaCustomerLookup = [] {
        // The look-up works on the global customer row and has to come before ShowOneMoa, so that
        // the screen shows its outcome and not the state before it.
        OneMoaCustomerLookup(gtCstCode);
        if (frmMain *m = frmMain::instance()) m->ShowOneMoa();
    };
    svc.DeleteOneMoaChit = [](Currency c) { DeleteOneMoaChit(c); };
    svc.WriteOneMoaChit = [] { WriteOneMoaChit(); };
    svc.ReadCstOneMoa = [](const QString &number) { ReadCstOneMoa(number); };
    svc.ClearOneMoa = [] {
        // The window does the clearing when it exists. Without it the state is cleared directly,
        // so that no member is carried over into the next sale.
        if (frmMain *m = frmMain::instance()) m->ClearOneMoa();
        else ClearOneMoaState();
    };
    // Receipt points window, with the sales screen's scanner handed over while it is open.
    gfnShowCstPaddFrm = [] { ShowCstPaddFromSales(nullptr); };
    gfnShowCardMultiCancel = [] {
        // F11 may be the first card key after a start: the card library of the settings goes in first.
        UseCardLibOfSetting();
        ShowCardMultiCancel(nullptr);
    };
}

// Builds a new list at each call, but its entries look at the live variables. A new hook needs an
// assignment in WireProgram and a line here, with the name typed by hand as it is declared; the
// services of gtSettleSvc are listed without a prefix.
QList<ProgramHook> ProgramHooks()
{
    // Must stay a reference: hook keeps the address of each member, and with a local copy those
    // addresses would be dead as soon as this function returns.
    const SettlementServices &svc = gtSettleSvc;
    // No entry gives a waitingFor text, so each of them counts as one that must be set.
    return {
        hook("gfnShowErrDisp", gfnShowErrDisp),
        hook("gfnShowCcdBank", gfnShowCcdBank),
        hook("gfnShowGdsNew", gfnShowGdsNew),
        hook("gfnGdsEditFrm", gfnGdsEditFrm),
        hook("gfnShowGdsHelp", gfnShowGdsHelp),
        hook("gfnShowGdsCode", gfnShowGdsCode),
        hook("gfnShowTrsHelpFrm", gfnShowTrsHelpFrm),
        hook("gfnShowCstHelpFrm", gfnShowCstHelpFrm),
        hook("gfnShowFrmCust", gfnShowFrmCust),
        hook("gfnShowCstEdit", gfnShowCstEdit),
        hook("gfnShowExtHelpFrm", gfnShowExtHelpFrm),
        hook("gfnShowKeyPadAllFrm", gfnShowKeyPadAllFrm),
        hook("gfnShowDirectGoFrm", gfnShowDirectGoFrm),
        hook("gfnShowGdsSelect", gfnShowGdsSelect),
        hook("gfnShowKeylist", gfnShowKeylist),
        hook("gfnShowCardLog", gfnShowCardLog),
        hook("gfnSettlementScreen", gfnSettlementScreen),
        hook("gfnSaveWatChit", gfnSaveWatChit),
        hook("gfnSaveBdlChit", gfnSaveBdlChit),
        hook("gfnShowPanSerch", gfnShowPanSerch),
        hook("gfnShowSpeedPrint", gfnShowSpeedPrint),
        hook("gfnShowHabGum", gfnShowHabGum),
        hook("gfnPrintScreenGds", gfnPrintScreenGds),
        hook("gfnPrintBlankBadal", gfnPrintBlankBadal),
        hook("gfnShowBaDalPrint", gfnShowBaDalPrint),
        hook("gfnShowTerminate", gfnShowTerminate),
        hook("gfnShowMidInput", gfnShowMidInput),
        hook("gfnShowMoneyChkOnItsOwn", gfnShowMoneyChkOnItsOwn),
        hook("gfnCancelCashReceipt", gfnCancelCashReceipt),
        hook("gfnShowCstPaddFrm", gfnShowCstPaddFrm),
        hook("gfnShowCardMultiCancel", gfnShowCardMultiCancel),
        hook("gfnShowMultiMon2", gfnShowMultiMon2),
        hook("gfnMultiCashScreen", gfnMultiCashScreen),
        hook("gfMovePanChitTs", gfMovePanChitTs),
        hook("gfMovePanListTs", gfMovePanListTs),
        hook("gfMoveCstCodeTs", gfMoveCstCodeTs),
        hook("SetOffLine", svc.SetOffLine),
        hook("SetOffLineAfterFailedRead", svc.SetOffLineAfterFailedRead),
        hook("gfnBooksHeldUp", gfnBooksHeldUp),
        hook("SetCstOffLine", svc.SetCstOffLine),
        hook("gfnShowOffLine", gfnShowOffLine),
        hook("gfnShowCstOffLine", gfnShowCstOffLine),
        hook("gfnDeleteOldData", gfnDeleteOldData),
        hook("gfnCodeCopy", gfnCodeCopy),
        hook("gfnDataRebuild", gfnDataRebuild),
        hook("gfnReadTsServer", gfnReadTsServer),
        hook("gfnOpenTsConnection", gfnOpenTsConnection),
        hook("gfnCloseTsConnection", gfnCloseTsConnection),
        hook("gfnShowCstSend", gfnShowCstSend),
        hook("gfnShowCstReceive", gfnShowCstReceive),
        hook("gfnShowMsgSendCst", gfnShowMsgSendCst),
        hook("gfnShowMsgRecvCst", gfnShowMsgRecvCst),
        hook("WriteCstTsChit", svc.WriteCstTsChit),
        hook("WriteCstOnChit", svc.WriteCstOnChit),
        hook("WriteCstOffChit", svc.WriteCstOffChit),
        hook("DeleteOneMoaChit", svc.DeleteOneMoaChit),
        hook("WriteOneMoaChit", svc.WriteOneMoaChit),
        hook("ClearOneMoa", svc.ClearOneMoa),
        hook("ReadCstOneMoa", svc.ReadCstOneMoa),
        hook("gfnShowCstOneMoa", gfnShowCstOneMoa),
        hook("gfnOneMoaCustomerLookup", gfnOneMoaCustomerLookup),
        hook("DisplayChange", svc.DisplayChange),
        hook("DisplayHabGum", svc.DisplayHabGum),
        hook("OpenDrawer", svc.OpenDrawer),
        hook("PayOutCoin", svc.PayOutCoin),
        hook("Print_File", svc.Print_File),
        hook("Print_FileSend", svc.Print_FileSend),
        hook("Print_Kemra", svc.Print_Kemra),
        hook("Print_FileM", svc.Print_FileM),
        hook("Print_FileSendM", svc.Print_FileSendM),
        hook("Print_KemraM", svc.Print_KemraM),
        hook("ReceiptFilePath", svc.ReceiptFilePath),
        hook("ResetSalesScreen", svc.ResetSalesScreen),
        hook("ResetSalesScreenMulti", svc.ResetSalesScreenMulti),
        hook("ShowCardChk", svc.ShowCardChk),
        hook("ShowDisCard", svc.ShowDisCard),
        hook("ShowCardMulti", svc.ShowCardMulti),
        hook("CancelMultiApprovals", svc.CancelMultiApprovals),
        hook("StoreMultiCancellations", svc.StoreMultiCancellations),
        hook("ShowMultiMon", svc.ShowMultiMon),
        hook("ReadLoggedApproval", svc.ReadLoggedApproval),
        hook("NetworkCancelLogged", svc.NetworkCancelLogged),
        hook("gfnSlotApproved", gfnSlotApproved),
        hook("gfnSlotTakenBack", gfnSlotTakenBack),
        hook("gfnReceiptsIssued", gfnReceiptsIssued),
        hook("gfnSlotReceipt", gfnSlotReceipt),
        hook("gfnJournalHostRequest", gfnJournalHostRequest),
        hook("gfnHostRequestAnswered", gfnHostRequestAnswered),
        hook("gfnSettleCardEscFocus", gfnSettleCardEscFocus),
        hook("gfnOiReturnCardEscFocus", gfnOiReturnCardEscFocus),
        hook("gfnShowTrsPicker", gfnShowTrsPicker),
        hook("gfnShowOisang", gfnShowOisang),
        hook("gfnShowTrsIODay", gfnShowTrsIODay),
        hook("gfnShowOiReturn", gfnShowOiReturn),
        hook("ShowMoneyChk", svc.ShowMoneyChk),
        hook("CancelMoneyChk", svc.CancelMoneyChk),
        hook("ShowSupyoChk", svc.ShowSupyoChk),
        hook("gfnShowDeSet", gfnShowDeSet),
    };
}

// Returns names only, so nothing ties an entry to its variable: when one is renamed, its text here
// has to be changed by hand. Plain names such as amount or store stand for every function variable
// so called, whichever type holds it.
QStringList NonHookFunctions()
{
    return {
        QStringLiteral("gfPosClock"),          // the clock, replaced only by tests
        QStringLiteral("gfAfterChitNumbered"), // a probe for tests of numbering races
        QStringLiteral("gfInputBoxHook"),      // tests answer the input box
        QStringLiteral("gfTerminateProbe"),    // tests break the shift close's transaction
        QStringLiteral("message"),             // progress callbacks handed to one call
        QStringLiteral("percent"),
        QStringLiteral("onEvent9"),            // a card control's events, set by the window listening to it
        QStringLiteral("onEvent14"),
        QStringLiteral("onEvent10"),
        QStringLiteral("onEvent15"),
        QStringLiteral("enableControls"),
        QStringLiteral("gfSendStep"),          // a probe for tests that cut the sending off
        QStringLiteral("m_query"),             // a look-up frame's query and take, given by its opener
        QStringLiteral("m_take"),
        // A NICE cash-receipt run's slots and outcomes, given by the window that runs it.
        QStringLiteral("takesPart"),
        QStringLiteral("amount"),
        QStringLiteral("earlierNo"),
        QStringLiteral("earlierDate"),
        QStringLiteral("earlierHeld"),
        QStringLiteral("cardNo"),
        QStringLiteral("business"),
        QStringLiteral("terminalId"),
        QStringLiteral("approved"),
        QStringLiteral("refused"),
        QStringLiteral("undone"),
        QStringLiteral("onAccepted"),          // each exchange the host accepted, written down as it is read
        QStringLiteral("store"),               // the second cash-receipt window's row store, given by its opener
        QStringLiteral("gfnCardBeforeAsk"),    // set by the collection window while its card screen is open
        QStringLiteral("then"),                // a change of the books that joins the one before it
    };
}
