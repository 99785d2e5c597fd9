/*
 * Runs its query once, in the constructor, and from then on works from the grid alone: the chit
 * number is read back from the text of column 2. The two buttons, a double click on a row and the
 * Enter and Esc keys caught by the event filter end in choose() or quit(), which settle m_chosen
 * before they close the dialog. ShowPanCardSeek builds the dialog on the stack, runs it and reads
 * the result before it is destroyed.
 */
#include "sales/frm_pan_card_seek.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/database.h"
#include "foundation/key_codes.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"

namespace {
// Splits text of exactly eight characters, so 20240315 becomes 2024.03.15; text of another length,
// such as an empty date, is returned unchanged.
QString dotted(const QString &d) { return d.size() == 8 ? d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2) : d; }
QString coloned(const QString &t) { return t.size() == 6 ? t.left(2) + u':' + t.mid(2, 2) + u':' + t.mid(4, 2) : t; }
} // namespace

frmPanCardSeek::frmPanCardSeek(const QString &suffix, const QString &date, const QString &cmitNo, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPanCardSeek"));
    setWindowTitle(QStringLiteral("카드 판매전표 조회 (승인번호)"));
    setModal(true);
    auto *box = new QVBoxLayout(this);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(4);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("일자"), QStringLiteral("전표번호"), QStringLiteral("금액"), QStringLiteral("시간")});
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    box->addWidget(vaSpread1);
    auto *buttons = new QHBoxLayout;
    ChtEnterCmd = new QPushButton(QStringLiteral("확인 ( Enter )"), this);
    ChtEnterCmd->setObjectName(QStringLiteral("ChtEnterCmd"));
    ChtExitCmd = new QPushButton(QStringLiteral("취소 ( Esc )"), this);
    ChtExitCmd->setObjectName(QStringLiteral("ChtExitCmd"));
    buttons->addStretch(1);
    buttons->addWidget(ChtEnterCmd);
    buttons->addWidget(ChtExitCmd);
    box->addLayout(buttons);
    connect(ChtEnterCmd, &QPushButton::clicked, this, &frmPanCardSeek::choose);
    connect(ChtExitCmd, &QPushButton::clicked, this, &frmPanCardSeek::quit);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    // The grid holds the focus, so its key presses must be caught here before the table uses them
    // for its own navigation.
    vaSpread1->installEventFilter(this);

    RsPtr rs;
    // A table name cannot be a bound parameter, so the suffix goes into the SQL text while the
    // date and approval number are bound.
    const qint32 n = glOpenRs(gAdoMain, rs,
                              SqlStatement(QStringLiteral("Select * From PanChit%1 Where PctDate=? And PctCmitNo=? And PctHab>0 "
                                                          "Order By PctDate, PctChtNo")
                                               .arg(suffix),
                                           {date, cmitNo}));
    vaSpread1->setMaxRows(n);
    int r = 0;
    for (rs->moveFirst(); n > 0 && !rs->eof() && r < n; rs->moveNext()) {
        // SetSprText and gsSprText count rows from 1 but Qt's own table calls count from 0, hence
        // r - 1 for the preselected row and + 1 in choose().
        ++r;
        SetSprText(vaSpread1, r, 1, dotted(gsVal(rs->field(QStringLiteral("PctDate")))));
        // Padded to six digits for display, so 42 shows as 000042; choose() turns the text back
        // into 42.
        SetSprText(vaSpread1, r, 2, QStringLiteral("%1").arg(gcVal(rs->field(QStringLiteral("PctChtNo"))).wholeTrunc(), 6, 10, QLatin1Char('0')));
        SetSprText(vaSpread1, r, 3, gcVal(rs->field(QStringLiteral("PctHab"))).toString());
        SetSprText(vaSpread1, r, 4, coloned(gsVal(rs->field(QStringLiteral("PctWrtTime")))));
    }
    CloseRs(rs);
    vaSpread1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The latest chit is preselected.
    if (r > 0) vaSpread1->setCurrentCell(r - 1, 0);
    resize(480, 320);
}

void frmPanCardSeek::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    vaSpread1->setFocus();
}

bool frmPanCardSeek::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vaSpread1 && event->type() == QEvent::KeyPress) {
        const int k = gVbKeyCode(static_cast<QKeyEvent *>(event));
        if (k == 13) {
            choose();
            return true;
        }
        if (k == 27) {
            quit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPanCardSeek::choose()
{
    const int row = vaSpread1->currentRow() + 1;
    // Without a current row Qt reports -1, so row is 0 and m_chosen becomes 0; the dialog then
    // stays open, as accept() needs a number above 0.
    m_chosen = row >= 1 ? qint32(gcVal(gsSprText(vaSpread1, row, 2)).wholeTrunc()) : 0;
    if (m_chosen > 0) accept();
}

void frmPanCardSeek::quit()
{
    m_chosen = 0;
    reject();
}

qint32 ShowPanCardSeek(const QString &suffix, const QString &date, const QString &cmitNo, QWidget *parent)
{
    frmPanCardSeek f(suffix, date, cmitNo, parent);
    f.exec();
    return f.chosen();
}
