/*
 * Shows one day of this terminal's card log in a locked grid. The constructor builds the window,
 * takes the work date and loads the list; a new date in the date box loads it again. LoadList
 * reads the rows of selectedDate and has DecodeCardLogRow turn each stored message into seven
 * texts, which it writes to the grid. The decoder uses nothing but its arguments, so it can be
 * called without the window or the database.
 */
#include "cards/frm_card_cancel.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

// QStringList::value gives an empty string for an index past the end, so a message with too few
// fields leaves cells blank instead of failing.
QString part(const QStringList &p, int i) { return p.value(i).trimmed(); }
QString number(const QStringList &p, int i) { return gsCyText(gcVal(p.value(i)), 0); }
// Pads to four digits and keeps the last four: 26 becomes 000026 and then 0026.
QString acquirer(const QStringList &p, int i) { return (QStringLiteral("0000") + gsCyText(gcVal(p.value(i)), 0)).right(4); }

} // namespace

// Splits a message at the field separator (28) and picks fields by network and direction. The
// positions belong to one layout each, so a change for one network must not be carried over to
// another.
CardLogGridRow DecodeCardLogRow(qint16 gbn, qint16 vanGbn, const QString &data)
{
    CardLogGridRow r;
    // 0 and 2 are requests, for approval and cancellation. 1 is an approval reply, and any other
    // value is labelled a cancellation reply.
    r.request = gbn == 0 || gbn == 2;
    const QString kind = gbn == 0 ? QStringLiteral("승인요청") : gbn == 1 ? QStringLiteral("승인응답")
                       : gbn == 2 ? QStringLiteral("취소요청") : QStringLiteral("취소응답");
    // NULs go before the split, so padding in a logged buffer cannot end up inside a field.
    const QStringList p = gsStripChar(data, QString(QChar(u'\0'))).split(QChar(28));
    // A request shows its kind in the remark column. A reply shows it in the card number column,
    // since the branches below fill a reply's remark from the message and set no card number for
    // it.
    if (r.request) r.remark = kind;
    else r.cardNo = kind;
    if (vanGbn == 3) {
        if (r.request) {
            // The first character of the field is skipped and up to 16 are taken after it. Network
            // 5 below has the number at the very start of its field.
            r.cardNo = p.value(0).mid(1, 16).trimmed();
            r.amount = number(p, 1);
        } else {
            r.date = p.value(0).left(6).trimmed();
            r.approvalNo = part(p, 6);
            r.cardName = part(p, 10);
            r.acquirer = acquirer(p, 11);
            r.remark = part(p, 8);
        }
    } else if (vanGbn == 5) {
        if (r.request) {
            r.cardNo = p.value(3).left(16).trimmed();
            r.amount = number(p, 5);
        } else {
            // Here the date is the last six characters of its field, while the other two layouts
            // have it in the first six.
            r.date = p.value(3).right(6).trimmed();
            r.approvalNo = part(p, 10);
            r.cardName = part(p, 6);
            r.acquirer = acquirer(p, 7);
            r.remark = part(p, 4);
        }
    } else if (vanGbn == 1 && p.size() > 1) {
        // The KICC library's messages (the pad's fixed layout is not picked apart).
        if (r.request) {
            r.cardNo = p.value(2).mid(1, 16).trimmed();
            r.amount = number(p, 4);
        } else {
            r.date = p.value(5).left(6).trimmed();
            r.approvalNo = part(p, 7);
            r.cardName = gsMidB(p.value(9), 3, 14).trimmed();
            r.acquirer = acquirer(p, 3);
            r.remark = part(p, 13);
        }
    }
    return r;
}

frmCardCancel::frmCardCancel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCardCancel"));
    setWindowTitle(QStringLiteral("카드승인조회"));
    setModal(true);
    resize(11925 / TwipsPerPixel, 10440 / TwipsPerPixel);
    QFont big(QStringLiteral("굴림체"), 18, QFont::Bold);
    auto *g = new QGridLayout(this);
    auto *lblTime = new QLabel(QStringLiteral("승인시간"), this);
    txtHour = new QLineEdit(this);
    txtHour->setObjectName(QStringLiteral("txtHour"));
    txtMinute = new QLineEdit(this);
    txtMinute->setObjectName(QStringLiteral("txtMinute"));
    auto *lblDate = new QLabel(QStringLiteral("작업일자"), this);
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    for (QWidget *w : std::initializer_list<QWidget *>{lblTime, txtHour, txtMinute, lblDate, dtpDate}) w->setFont(big);
    txtHour->setMaximumWidth(60);
    txtMinute->setMaximumWidth(60);
    g->addWidget(lblTime, 0, 0);
    g->addWidget(txtHour, 0, 1);
    g->addWidget(txtMinute, 0, 2);
    g->setColumnStretch(3, 1);
    g->addWidget(lblDate, 0, 4);
    g->addWidget(dtpDate, 0, 5);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(7);
    const QStringList headers{QStringLiteral("카드번호"), QStringLiteral("승인일자"), QStringLiteral("승인번호"),
                              QStringLiteral("승인금액"), QStringLiteral("카드명"), QStringLiteral("매입코드"), QStringLiteral("비고")};
    vaSpread1->setHorizontalHeaderLabels(headers);
    const double widths[] = {17.37, 9.12, 10.5, 10.62, 15.25, 9.87, 11.62};
    for (int c = 1; c <= 7; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    vaSpread1->setFitToView(true);
    vaSpread1->setNumberCol(4);
    g->addWidget(vaSpread1, 1, 0, 1, 6);
    cmdCancel = new QPushButton(QStringLiteral("닫기(Esc)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    g->addWidget(cmdCancel, 2, 0, 1, 2);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Key events go to the widget that has the focus, so the filter sits on every child as well as
    // on the dialog. This must follow the creation of the widgets, because findChildren sees only
    // those that exist by now.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);

    // When the work date globals form no valid date, such as all zeros, today is used.
    QDate work(giWorkYear, giWorkMon, giWorkDay);
    if (!work.isValid()) work = QDate::currentDate();
    selectedDate = work.toString(QStringLiteral("yyyyMMdd"));
    // The date is set before dateChanged is connected, so opening the window loads the list once.
    // selectedDate has to be filled before LoadList, which queries by it and not by the date box.
    dtpDate->setDate(work);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LoadList();
    connect(dtpDate, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        selectedDate = d.toString(QStringLiteral("yyyyMMdd"));
        LoadList();
    });
}

void frmCardCancel::LoadList()
{
    // Each override needs its restore at the end of the method. A DbError is caught inside, so
    // that path also reaches CloseRs and the restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Clears the previous date's rows before the new query runs.
    vaSpread1->setMaxRows(0);
    RsPtr rs;
    try {
        // Within the same ClgTime the order by ClgGbn puts a request (0 or 2) above its reply (1
        // or 3).
        const SqlStatement q(QStringLiteral("Select ClgGbn, ClgVanGbn, ClgData From CardLog Where ClgDate=? And ClgPosNo=? "
                                            "And ClgGbn in (0,1,2,3) Order By ClgTime, ClgGbn"),
                             {selectedDate, giSetPosNo});
        const qint32 n = glOpenRs(gAdoPos, rs, q);
        // A count of zero or below gives an empty grid. The rows are made here first and then
        // filled from row 1 on.
        vaSpread1->setMaxRows(n > 0 ? n : 0);
        int i = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++i;
            const CardLogGridRow r = DecodeCardLogRow(qint16(gcVal(rs->field(0)).wholeTrunc()), qint16(gcVal(rs->field(1)).wholeTrunc()),
                                                      gsVal(rs->field(2)));
            // A six-character date gets dots, 240315 becoming 24.03.15. Any other length is shown
            // as it is.
            const QString cells[] = {r.cardNo, r.date.size() == 6 ? r.date.left(2) + u'.' + r.date.mid(2, 2) + u'.' + r.date.mid(4) : r.date,
                                     r.approvalNo, r.amount, r.cardName, r.acquirer, r.remark};
            for (int c = 1; c <= 7; ++c) SetSprText(vaSpread1, i, c, cells[c - 1]);
            if (r.request) {
                // Block mode makes the colour apply to columns 1 to 7 of this row. It is switched
                // off again before the next row's cells are written.
                vaSpread1->setBlockMode(true);
                vaSpread1->setRow(i);
                vaSpread1->setRow2(i);
                vaSpread1->setCol(1);
                vaSpread1->setCol2(7);
                vaSpread1->setBackColor(0x0080FFFF);
                vaSpread1->setBlockMode(false);
            }
        }
    } catch (const DbError &) {
        // An unreadable log lists nothing.
        vaSpread1->setMaxRows(0);
    }
    CloseRs(rs);
    // The lock is set again after each load, also when reading failed.
    vaSpread1->setRow(-1);
    vaSpread1->setCol(-1);
    vaSpread1->setLock(true);
    QApplication::restoreOverrideCursor();
}

// Esc closes the window whichever widget has the focus. Returning true ends the event here, so the
// focused widget does not handle the key too; everything else passes on.
bool frmCardCancel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Without a parent the active window is used. exec returns only when the viewer is closed, and the
// dialog, being a local object, is destroyed right after.
void ShowCardLog(QWidget *parent)
{
    frmCardCancel f(parent ? parent : QApplication::activeWindow());
    f.exec();
}
