/*
 * Registers an unknown barcode as new goods, from entry to stored rows. The dialog collects texts,
 * cmdSave_Click turns them into a NewGoodsInput, and SaveNewGoods finds a free key and number and
 * inserts the rows in one transaction. After the commit the same rows are offered to the terminal
 * database, whose refusal is logged and does not undo the save. A failed save leaves the dialog
 * open with its entries. The price and name views exchange their data with the dialog through the
 * Xgs globals.
 */
#include "goods/frm_gds_new.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "foundation/alarm_sound.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/key_keeper.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "goods/goods_rules.h"
#include "goods/goods_state.h"
#include "goods/goods_widgets.h"
#include "goods/xgs_view_frm.h"
#include "records/chit_numbering.h"

namespace {

QVariant v(Currency c) { return QVariant::fromValue(c); }

// Turns a false return into a DbError carrying the connection's last error, so every failing step
// of the save ends in the one catch that rolls back.
void must(bool ok)
{
    if (!ok) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
}

// The value of a money box: its text without "," read as a number.
Currency boxValue(const QLineEdit *box)
{
    QString t = box->text();
    t.remove(u',');
    // Text that gcVal throws on counts as zero, so the save does not stop at it.
    try {
        return gcVal(t);
    } catch (...) {
        return Currency();
    }
}

// "###,###,###": digits only, no leading zeros, zero shows as nothing.
void formatMoneyBox(QLineEdit *box)
{
    if (box->text().isEmpty()) return;
    QString d = gsDigitsOnly(box->text(), 0);
    while (d.startsWith(u'0')) d.remove(0, 1);
    // A comma goes in wherever the count of digits still to come is a multiple of three: "0012345"
    // is stripped to "12345", and at i = 2 three digits remain, giving "12,345". The test i > 0
    // keeps a comma off the front of "123".
    QString out;
    for (int i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) out += u',';
        out += d.at(i);
    }
    if (out != box->text()) {
        // setText would fire textChanged and call this function again; the blocker stops that.
        const QSignalBlocker block(box);
        box->setText(out);
    }
    box->setCursorPosition(int(out.size()));
}

// Name and size take at most the column's bytes.
void limitBytes(QLineEdit *box, int bytes)
{
    // Counts bytes, where QLineEdit's own maximum length counts characters and would let longer
    // Korean text through. Text put in by code is cut as well, such as a name taken over from the
    // view.
    QObject::connect(box, &QLineEdit::textChanged, box, [box, bytes](const QString &t) {
        if (glByteLen(t) <= bytes) return;
        const QSignalBlocker block(box);
        box->setText(gsCutByte(t, qint16(bytes)));
    });
}

// The goods row and its search rows: a failure of one leaves none of them.
QList<SqlStatement> newGoodsRows(const NewGoodsInput &in, const NewGoodsResult &r)
{
    // The column names differ from the input names here: GcdDanga receives the purchase price with
    // VAT worked in, and the selling price in.danga goes to GcdMech. Swapping them to match by
    // name would store wrong prices.
    const Currency withVat = gcDangaWithVat(in.meip, in.tax);
    QList<SqlStatement> rows{SqlStatement(
        QStringLiteral(" Insert Into GdsCode(GcdKey, GcdNo, GcdBarCode, GcdName, GcdKyg, GcdMeip, GcdDanga, GcdMech, GcdBoxSu, GcdTax)"
                       " Values(?,?,?,?,?,?,?,?,?,?)"),
        {v(r.key), v(r.no), in.barcode, in.name, in.kyg, v(in.meip), v(withVat), v(in.danga), v(in.boxSu),
         qint64(in.tax.wholeTrunc())})};
    // A blank barcode adds no search row, so goods without one do not share an empty entry.
    const QString bar = gsTrim(in.barcode);
    if (!bar.isEmpty())
        rows << SqlStatement(QStringLiteral("Insert into BarCode (BarBarCode, BarGubun, BarGdsKey) Values (?,0,?)"), {bar, v(r.key)});
    // The search text joins name and size: "콜라" and "500ml" become "콜라 500ml". Without a size, the
    // outer trim removes the space left at the end.
    const QString name = gsTrim(in.name);
    if (!name.isEmpty())
        rows << SqlStatement(
            QStringLiteral("Insert into GdsName (GnaGdsName, GnaMeipKey, GnaBmn1Key, GnaBmn2Key, GnaBmn3Key, GnaGdsKey) Values (?,0,0,0,0,?)"),
            {gsTrim(name + u' ' + gsTrim(in.kyg)), v(r.key)});
    return rows;
}

// Online, the terminal's copy of the goods is only refreshed by the daily copy: the new goods go there too,
// so what reads the terminal database (the closing of today's sales) knows them at once. The shop holds
// them either way, so a refusal here only waits for the next copy.
void copyToTerminal(const QList<SqlStatement> &rows)
{
    // Nothing to do when offline, without a terminal connection, or when both pointers are the
    // same connection, which already holds the rows.
    if (giOnLine != 1 || !gAdoPos || gAdoPos == gAdoMain) return;
    const bool began = gAdoPos->beginTrans();
    bool ok = began;
    // After the first refusal the remaining rows are skipped, since the whole copy is given up.
    for (const SqlStatement &st : rows)
        if (ok) ok = gAdoPos->execute(st);
    // Stays false when the commit fails too, so a transaction that began but did not end is rolled
    // back below. The log line is written first, while the last error is still that of the failed
    // step.
    bool ended = false;
    if (ok) ok = ended = gAdoPos->commitTrans();
    if (ok) return;
    WriteTextLog(0, QStringLiteral("new goods not copied to the terminal database: [%1] %2")
                        .arg(gAdoPos->lastErrorNumber())
                        .arg(gAdoPos->lastErrorText()));
    if (began && !ended) gAdoPos->rollbackTrans();
}

} // namespace

// Finds the key, then the number, then inserts, all within one transaction. It throws nothing of
// type DbError to the caller: ok tells the outcome, and the error fields hold the reason. The
// serial reached is returned on failure as well, for the window to show.
NewGoodsResult SaveNewGoods(const NewGoodsInput &in, const QDateTime &now, int serial)
{
    NewGoodsResult r;
    r.serial = serial;
    bool began = false;
    try {
        if (!gAdoMain) throw DbError(DbConnection::GeneralErrorNumber, QStringLiteral("DB 연결이 없습니다."));
        // began is kept apart from the check so that the catch rolls back only a transaction that
        // really started.
        began = gAdoMain->beginTrans();
        must(began);
        // Key: yymmdd and a serial from the hour and minute, raised while taken.
        int n = now.time().hour() * 100 + now.time().minute();
        RsPtr rs;
        for (;; ++n) {
            r.key = gcNewGdsKey(now.date(), n);
            const qint32 rows = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select GcdKey From GdsCode Where GcdKey=?"), {v(r.key)}));
            CloseRs(rs);
            if (rows == 0) break;
            // With 9999 also taken the search ends in an error. One step further would need a
            // fifth digit.
            if (n % 10000 == 9999) throw DbError(DbConnection::GeneralErrorNumber, QStringLiteral("오늘 등록할 수 있는 상품키가 없습니다."));
        }
        // Number: the first free serial of the group 099 099 at or above the starting one.
        glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select GcdNo From GdsCode Where GcdNo Between ? And ? Order by GcdNo"),
                              {v(gcNewGdsNo(0) + Currency(serial)), v(gcNewGdsNo(9999))}));
        // The last four digits of each stored number are its serial. With 1, 2 and 4 in use and a
        // start of 1, the first free one is 3.
        QList<int> used;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) used << int(gcVal(rs->field(0)).wholeTrunc() % 10000);
        CloseRs(rs);
        r.serial = nextFreeSerial(used, serial);
        if (r.serial > 9999)
            throw DbError(DbConnection::GeneralErrorNumber, QStringLiteral("상품코드 099-099의 번호(0001~9999)가 모두 사용되었습니다."));
        r.no = gcNewGdsNo(r.serial);
        // The rows are built from r, so key and number must both be settled by now. A single
        // refused insert takes back the ones before it.
        for (const SqlStatement &st : newGoodsRows(in, r)) must(gAdoMain->execute(st));
        must(gAdoMain->commitTrans());
        r.ok = true;
    } catch (const DbError &e) {
        if (began) gAdoMain->rollbackTrans();
        r.errorNumber = e.number;
        r.errorText = e.text;
    }
    // Runs after the commit and outside the try, so trouble with the terminal copy cannot turn a
    // stored item into a failed one.
    if (r.ok) copyToTerminal(newGoodsRows(in, r));
    return r;
}

// Builds the window and ties its rules to the boxes: read-only code boxes, byte limits, grouped
// money, and a tax box that takes 0 or 1. The focus is left on the name.
frmGdsNew::frmGdsNew(QWidget *parent) : QDialog(parent, borderlessDialogFlags())
{
    setObjectName(QStringLiteral("frmGdsNew"));
    setWindowTitle(QStringLiteral("신규상품등록"));
    setStyleSheet(QStringLiteral("QDialog#frmGdsNew { background-color: #E0E0E0; border: 2px solid #404040; }"));
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("신규상품등록"), this);
    QFont tf = title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    auto *g = new QGridLayout();
    outer->addLayout(g);
    auto box = [this](const char *name, int maxLen) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        // A maxLen of 0 means no limit in characters; name and size are limited in bytes instead.
        if (maxLen > 0) b->setMaxLength(maxLen);
        QFont f = b->font();
        f.setPointSize(13);
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    txtGcdBarCode = box("txtGcdBarCode", 0);
    // Written only by the save (a full group shows its serial past 9999).
    txtGcdNo1 = box("txtGcdNo1", 0);
    txtGcdNo2 = box("txtGcdNo2", 0);
    txtGcdNo3 = box("txtGcdNo3", 0);
    txtGcdName = box("txtGcdName", 0);
    txtGcdKyg = box("txtGcdKyg", 0);
    // Ten characters are just enough for eight digits with their commas: 99,999,999.
    txtGcdBoxSu = box("txtGcdBoxSu", 10);
    txtGcdTax = box("txtGcdTax", 1);
    txtGcdMeip = box("txtGcdMeip", 10);
    txtGcdDanga = box("txtGcdDanga", 10);
    for (QLineEdit *b : {txtGcdBarCode, txtGcdNo1, txtGcdNo2, txtGcdNo3}) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        QPalette p = b->palette();
        p.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
        b->setPalette(p);
    }
    for (QLineEdit *b : {txtGcdBoxSu, txtGcdMeip, txtGcdDanga}) b->setAlignment(Qt::AlignRight);
    txtGcdNo1->setText(QStringLiteral("99"));
    txtGcdNo2->setText(QStringLiteral("99"));
    txtGcdNo3->setText(QStringLiteral("1"));
    // A starting text for the name. showEvent selects it, so the first typed character replaces
    // it.
    txtGcdName->setText(QStringLiteral("$"));
    limitBytes(txtGcdName, 50);
    limitBytes(txtGcdKyg, 20);
    // The label goes into the current row, and the last widget of a line raises row. A new field
    // must keep to this, or two lines land on each other.
    int row = 0;
    auto label = [&](const QString &t) { g->addWidget(new QLabel(t, this), row, 0); };
    label(QStringLiteral("바 코 드:"));
    g->addWidget(txtGcdBarCode, row++, 1, 1, 3);
    label(QStringLiteral("상품코드:"));
    auto *nos = new QHBoxLayout();
    nos->addWidget(txtGcdNo1);
    nos->addWidget(txtGcdNo2);
    nos->addWidget(txtGcdNo3);
    g->addLayout(nos, row++, 1, 1, 3);
    label(QStringLiteral("상 품 명:"));
    g->addWidget(txtGcdName, row++, 1, 1, 3);
    label(QStringLiteral("규    격:"));
    g->addWidget(txtGcdKyg, row++, 1, 1, 3);
    label(QStringLiteral("박스수량:"));
    g->addWidget(txtGcdBoxSu, row++, 1);
    label(QStringLiteral("과세구분:"));
    g->addWidget(txtGcdTax, row, 1);
    g->addWidget(new QLabel(QStringLiteral("[0-과세 : 1-면세]"), this), row++, 2);
    label(QStringLiteral("매입단가:"));
    g->addWidget(txtGcdMeip, row, 1);
    ViewPrisCmd = new QPushButton(QStringLiteral("가격"), this);
    ViewPrisCmd->setObjectName(QStringLiteral("ViewPrisCmd"));
    g->addWidget(ViewPrisCmd, row++, 2);
    label(QStringLiteral("판매금액:"));
    g->addWidget(txtGcdDanga, row, 1);
    ViewNameCmd = new QPushButton(QStringLiteral("이름"), this);
    ViewNameCmd->setObjectName(QStringLiteral("ViewNameCmd"));
    // Enter in the boxes moves on or saves; it never presses these buttons.
    ViewPrisCmd->setAutoDefault(false);
    ViewNameCmd->setAutoDefault(false);
    g->addWidget(ViewNameCmd, row++, 2);
    auto *foot = new QHBoxLayout();
    cmdSave = new QPushButton(QStringLiteral("저장"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("닫기"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdSave->setFocusPolicy(Qt::NoFocus);
    cmdExit->setFocusPolicy(Qt::NoFocus);
    foot->addWidget(cmdSave);
    foot->addWidget(cmdExit);
    outer->addLayout(foot);
    setMinimumWidth(480);

    // Boxes get their focus colours and key handling from entryOrder; one missing from that list
    // would not react to the stepping keys.
    for (QLineEdit *b : entryOrder()) {
        setFocusColours(b);
        b->installEventFilter(this);
    }
    installEventFilter(this);
    for (QLineEdit *m : {txtGcdBoxSu, txtGcdMeip, txtGcdDanga}) {
        connect(m, &QLineEdit::textChanged, this, [m] { formatMoneyBox(m); });
        // A ninth digit (a barcode read into the box) is told, never cut to a price no one typed.
        gAttachMoneyEntry(m, moneyentry::groupedEight(), this);
    }
    connect(txtGcdTax, &QLineEdit::textChanged, this, [this](const QString &t) {
        // clear fires this signal once more with an empty text, which the first test lets pass.
        if (!t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("1")) txtGcdTax->clear();
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmGdsNew::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ViewPrisCmd, &QPushButton::clicked, this, [this] { ViewCmd_Click(1); });
    connect(ViewNameCmd, &QPushButton::clicked, this, [this] { ViewCmd_Click(2); });
    setTabOrder(txtGcdName, txtGcdKyg);
    setTabOrder(txtGcdKyg, txtGcdBoxSu);
    setTabOrder(txtGcdBoxSu, txtGcdTax);
    setTabOrder(txtGcdTax, txtGcdMeip);
    setTabOrder(txtGcdMeip, txtGcdDanga);
    setTabOrder(txtGcdDanga, ViewPrisCmd);
    setTabOrder(ViewPrisCmd, ViewNameCmd);
    txtGcdName->setFocus();
}

// The single source for the stepping order. eventFilter saves on the last entry, so a box added
// behind txtGcdDanga would take over that role.
QList<QLineEdit *> frmGdsNew::entryOrder() const
{
    return {txtGcdName, txtGcdKyg, txtGcdBoxSu, txtGcdTax, txtGcdMeip, txtGcdDanga};
}

void frmGdsNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtGcdName->setFocus();
    txtGcdName->selectAll();
    // The focus and selection are renewed at each showing; the sound belongs to the first one.
    if (m_activated) return;
    m_activated = true;
    // Painted first, then the welcome sound (the window waits for its end).
    QTimer::singleShot(0, this, [] {
        QCoreApplication::processEvents();
        PlayAlarm();
    });
}

bool frmGdsNew::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Put off to the next turn of the event loop, because the mouse press that brings the
        // focus would otherwise place the cursor and drop the selection. With b as context, the
        // call lapses if the box is gone.
        if (auto *b = qobject_cast<QLineEdit *>(watched)) QTimer::singleShot(0, b, [b] { b->selectAll(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int k = goodsKeyCode(static_cast<QKeyEvent *>(event));
    if (k == 27) {
        reject();
        return true;
    }
    const QList<QLineEdit *> order = entryOrder();
    // Gives -1 for the dialog itself and for boxes outside the list, and their keys pass on
    // untouched.
    const int at = int(order.indexOf(qobject_cast<QLineEdit *>(watched)));
    if (at < 0) return false;
    // Codes 13 and 40 step forward and 38 steps back. From the sixth box, index 5, forward means
    // save; on the first box, back is swallowed without effect.
    if (k == 13 || k == 40) {
        if (at == order.size() - 1) cmdSave_Click();
        else order[at + 1]->setFocus();
        return true;
    }
    if (k == 38) {
        if (at > 0) order[at - 1]->setFocus();
        return true;
    }
    return false;
}

// Hands barcode and prices to the view and takes its answer back by giFormOk: 1 brings prices, 2
// brings name and size. Without a barcode the view is not opened and the boxes stay as they are.
void frmGdsNew::ViewCmd_Click(qint16 gubun)
{
    giXgsGubun = gubun;
    gsXgsBarCode = gsTrim(txtGcdBarCode->text());
    gcXgsMeip = gcTextToGumDec(gsTrim(txtGcdMeip->text()));
    gcXgsDanga = gcTextToGum(gsTrim(txtGcdDanga->text()));
    if (!gsXgsBarCode.isEmpty()) {
        ShowXgsView();
        if (giFormOk == 1) {
            // Zero or less does not overwrite a typed price. The whole part is used: 1234.56 is
            // set as "1234", and the box's textChanged rule then shows "1,234".
            if (gcXgsMeip > Currency()) txtGcdMeip->setText(QString::number(gcXgsMeip.wholeTrunc()));
            if (gcXgsDanga > Currency()) txtGcdDanga->setText(QString::number(gcXgsDanga.wholeTrunc()));
        } else if (giFormOk == 2 && !gsXgsName.isEmpty()) {
            txtGcdName->setText(gsTrim(gsXgsName));
            txtGcdKyg->setText(gsTrim(gsXgsKyg));
        }
    }
    activateWindow();
    txtGcdName->setFocus();
}

// Refuses when offline, otherwise gathers the boxes and saves. The dialog closes on success alone.
void frmGdsNew::cmdSave_Click()
{
    if (giOnLine != 1) {
        MsgBox(QStringLiteral("오프라인중에는 신규상품 등록이 되지 않습니다."), vbInformation, QStringLiteral("오프라인 정보"));
        return;
    }
    NewGoodsInput in;
    in.barcode = txtGcdBarCode->text();
    in.name = txtGcdName->text();
    in.kyg = txtGcdKyg->text();
    in.boxSu = boxValue(txtGcdBoxSu);
    in.meip = boxValue(txtGcdMeip);
    in.danga = boxValue(txtGcdDanga);
    in.tax = boxValue(txtGcdTax);
    // The number box doubles as memory: after a failed save it holds the serial reached, and the
    // next try starts from there. Unreadable text or a value below 1 starts at 1.
    int serial = 1;
    try {
        serial = int(gcVal(txtGcdNo3->text()).wholeTrunc());
    } catch (...) {
    }
    if (serial < 1) serial = 1;
    const NewGoodsResult r = SaveNewGoods(in, gfPosClock(), serial);
    txtGcdNo1->setText(QStringLiteral("99"));
    txtGcdNo2->setText(QStringLiteral("99"));
    txtGcdNo3->setText(QString::number(r.serial));
    if (!r.ok) {
        ShowFailure(windowTitle(), QStringLiteral("새 상품을 저장하지 못했습니다."), QStringLiteral("입력한 내용은 화면에 그대로 있습니다."),
                    DbFailure{QStringLiteral("cmdSave_Click"), r.errorNumber, r.errorText, QString()});
        return;
    }
    accept();
}

void ShowGdsNew(const QString &barcode)
{
    frmGdsNew f(QApplication::activeWindow());
    // Opened by a code nobody expected to be unknown: the Enters typed ahead behind it make no goods.
    setSwallowsTypedAhead(&f);
    // The box is read-only for typing, so the barcode is set here by code, before the window
    // opens.
    f.txtGcdBarCode->setText(gsVal(barcode));
    f.exec();
}
