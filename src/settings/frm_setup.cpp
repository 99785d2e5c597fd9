#include "settings/frm_setup.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/pos_settings.h"
#include "foundation/values.h"

namespace {

struct Setting {
    const char *key;
    const char *caption;
    qint16 *number;
    QString *text;
    bool masked;
};

const Setting kSettings[] = {
    {"giSetPosNo", "계산대 번호", &giSetPosNo, nullptr, false},
    {"gsSetID", "자동 로그인 아이디", nullptr, &gsSetID, false},
    {"gsSetPWD", "자동 로그인 비밀번호", nullptr, &gsSetPWD, true},
    {"giSetPos", "포스기종", &giSetPos, nullptr, false},
    {"giSetKey", "키보드종류", &giSetKey, nullptr, false},
    {"giSetPrint", "프린터기종", &giSetPrint, nullptr, false},
    {"gsSetPrnPort", "프린터포트", nullptr, &gsSetPrnPort, false},
    {"giSetDisp", "디스플레이", &giSetDisp, nullptr, false},
    {"giSetDisPortNo", "디스플레이포트", &giSetDisPortNo, nullptr, false},
    {"giSetCoin", "동전계수기", &giSetCoin, nullptr, false},
    {"giSetCoinPortNo", "동전계수기포트", &giSetCoinPortNo, nullptr, false},
    {"gsSetScan", "스캐너셋팅", nullptr, &gsSetScan, false},
    {"giSetScanPort", "스캐너포트", &giSetScanPort, nullptr, false},
    {"giSetVan", "밴사업자", &giSetVan, nullptr, false},
    {"gsSetDanId", "단말기번호", nullptr, &gsSetDanId, false},
    {"gsSetServerIp", "서버주소", nullptr, &gsSetServerIp, false},
    {"gsSetServerPort", "서버포트", nullptr, &gsSetServerPort, false},
    {"gsSaupNo", "사업자번호", nullptr, &gsSaupNo, false},
    {"giSetSignPad", "사인패드사용여부", &giSetSignPad, nullptr, false},
    {"giSetSignPortNo", "사인패드포트번호", &giSetSignPortNo, nullptr, false},
    {"giSetCcNot", "자동 코드복사 안함", &giSetCcNot, nullptr, false},
    {"giSetAutoUpdate", "자동 업데이트", &giSetAutoUpdate, nullptr, false},
    {"giSetLog", "일일 로그", &giSetLog, nullptr, false},
};

const Setting *findSetting(const QString &key)
{
    for (const Setting &s : kSettings)
        if (key == QLatin1String(s.key)) return &s;
    return nullptr;
}

} // namespace

frmSetup::frmSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("포스 설정"));
    LoadPosSet();
    auto *outer = new QVBoxLayout(this);
    auto *area = new QScrollArea(this);
    auto *inner = new QWidget(area);
    auto *form = new QFormLayout(inner);
    for (const Setting &s : kSettings) {
        auto *edit = new QLineEdit(inner);
        edit->setObjectName(QStringLiteral("txt") + QLatin1String(s.key));
        edit->setText(s.number ? QString::number(*s.number) : *s.text);
        if (s.masked) edit->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromUtf8(s.caption), edit);
        m_rows.append({QLatin1String(s.key), edit});
    }
    area->setWidget(inner);
    area->setWidgetResizable(true);
    outer->addWidget(area);
    auto *buttons = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("저장"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("닫기"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    outer->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &frmSetup::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *frmSetup::field(const QString &key) const
{
    for (const Row &r : m_rows)
        if (r.key.compare(key, Qt::CaseInsensitive) == 0) return r.edit;
    return nullptr;
}

void frmSetup::cmdSave_Click()
{
    for (const Row &r : m_rows) {
        const Setting *s = findSetting(r.key);
        if (!s) continue;
        if (s->number) {
            Currency v;
            try {
                v = gcVal(r.edit->text());
            } catch (const CurrencyOverflow &) {
                v = Currency();
            }
            *s->number = (v > Currency(32767) || v < Currency(-32768)) ? qint16(0) : qint16(v.toInt64());
        } else {
            *s->text = r.edit->text().trimmed();
        }
    }
    SavePosSet();
    accept();
}
