#include "foundation/code_lookup_frm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/message_box.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"

CodeLookupFrm::CodeLookupFrm(const QString &objectName, const QString &caption, QList<Column> columns,
                             std::function<SqlStatement(const QString &)> query, std::function<void(const Recordset &)> take,
                             QWidget *parent)
    : QDialog(parent), m_columns(std::move(columns)), m_query(std::move(query)), m_take(std::move(take))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *box = new QVBoxLayout(this);
    auto *row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("찾기"), this));
    SearchTxt = new QLineEdit(this);
    SearchTxt->setObjectName(QStringLiteral("SearchTxt"));
    row->addWidget(SearchTxt);
    box->addLayout(row);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(int(m_columns.size()));
    QStringList headers;
    for (int c = 0; c < m_columns.size(); ++c) {
        headers << m_columns[c].header;
        vaSpread1->setColWidth(c + 1, m_columns[c].width);
    }
    vaSpread1->setHorizontalHeaderLabels(headers);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(22);
    box->addWidget(vaSpread1, 1);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, &CodeLookupFrm::Take);
    SearchTxt->installEventFilter(this);
    vaSpread1->installEventFilter(this);
    resize(640, 480);

    giHelpOpening = 0;
    giFormOk = 0;
    SearchTxt->setText(gsHelpText);
    Search();
    if (vaSpread1->MaxRows() > 0) vaSpread1->setFocus();
    else SearchTxt->setFocus();
}

void CodeLookupFrm::Search()
{
    vaSpread1->setMaxRows(0);
    try {
        const qint32 rows = glOpenRs(gAdoMain, m_rs, m_query(gsTrim(SearchTxt->text())));
        vaSpread1->setMaxRows(rows);
        int r = 0;
        for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext()) {
            ++r;
            for (int c = 0; c < m_columns.size(); ++c) SetSprText(vaSpread1, r, c + 1, gsVal(m_rs->field(m_columns[c].field)));
        }
        if (rows > 0) vaSpread1->setCurrentCell(0, 0);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("오류번호:%1\r\n오류내용:%2").arg(e.number).arg(e.text), vbCritical, windowTitle());
    }
}

void CodeLookupFrm::Take()
{
    const int r = vaSpread1->currentRow();
    if (!m_rs || r < 0 || r >= m_rs->rowCount()) return;
    m_rs->setPosition(r);
    m_take(*m_rs);
    giFormOk = 1;
    accept();
}

bool CodeLookupFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        giFormOk = 0;
        reject();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == SearchTxt && enter) {
        Search();
        if (vaSpread1->MaxRows() > 0) vaSpread1->setFocus();
        return true;
    }
    if (watched == SearchTxt && key == Qt::Key_Down && vaSpread1->MaxRows() > 0) {
        vaSpread1->setFocus();
        return true;
    }
    if (watched == vaSpread1 && enter) {
        Take();
        return true;
    }
    return false;
}
