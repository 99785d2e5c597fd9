#include "settings/frm_db_set.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/pos_settings.h"
#include "foundation/scramble.h"

namespace {

QHash<QString, QString> parse(const QString &cs)
{
    QHash<QString, QString> kv;
    for (const QString &part : cs.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0) kv.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return kv;
}

frmDBSet::ConnFields makeGroup(QWidget *parent, QVBoxLayout *into, const QString &title, const QString &prefix)
{
    auto *box = new QGroupBox(title, parent);
    auto *form = new QFormLayout(box);
    frmDBSet::ConnFields f;
    f.cboDriver = new QComboBox(box);
    f.cboDriver->addItems({QStringLiteral("QSQLITE"), QStringLiteral("QPSQL")});
    f.txtServer = new QLineEdit(box);
    f.txtUser = new QLineEdit(box);
    f.txtPwd = new QLineEdit(box);
    f.txtPwd->setEchoMode(QLineEdit::Password);
    f.txtDatabase = new QLineEdit(box);
    f.cboDriver->setObjectName(QStringLiteral("cbo%1Driver").arg(prefix));
    f.txtServer->setObjectName(QStringLiteral("txt%1Server").arg(prefix));
    f.txtUser->setObjectName(QStringLiteral("txt%1User").arg(prefix));
    f.txtPwd->setObjectName(QStringLiteral("txt%1Pwd").arg(prefix));
    f.txtDatabase->setObjectName(QStringLiteral("txt%1Database").arg(prefix));
    form->addRow(QStringLiteral("드라이버"), f.cboDriver);
    form->addRow(QStringLiteral("서버"), f.txtServer);
    form->addRow(QStringLiteral("사용자"), f.txtUser);
    form->addRow(QStringLiteral("비밀번호"), f.txtPwd);
    form->addRow(QStringLiteral("데이타베이스"), f.txtDatabase);
    into->addWidget(box);
    return f;
}

} // namespace

QString frmDBSet::gsConnText(const ConnFields &f)
{
    return QStringLiteral("server=") + f.txtServer->text().trimmed() + QStringLiteral(";driver=")
        + f.cboDriver->currentText() + QStringLiteral(";uid=") + f.txtUser->text().trimmed() + QStringLiteral(";pwd=")
        + f.txtPwd->text() + QStringLiteral(";database=") + f.txtDatabase->text().trimmed();
}

void frmDBSet::fillFields(const ConnFields &f, const QString &connStr)
{
    const auto kv = parse(connStr);
    QString driver = kv.value(QStringLiteral("driver")).toUpper();
    if (driver.startsWith(u'{')) driver = driver.mid(1, driver.size() - 2);
    f.cboDriver->setCurrentIndex(driver == QLatin1String("QPSQL") ? 1 : 0);
    f.txtServer->setText(kv.value(QStringLiteral("server")));
    f.txtUser->setText(kv.value(QStringLiteral("uid")));
    f.txtPwd->setText(kv.value(QStringLiteral("pwd")));
    f.txtDatabase->setText(kv.value(QStringLiteral("database")));
}

frmDBSet::frmDBSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDBSet"));
    setWindowTitle(QStringLiteral("데이타베이스 설정"));
    auto *box = new QVBoxLayout(this);
    mainDb = makeGroup(this, box, QStringLiteral("매장 데이타베이스"), QStringLiteral("Main"));
    posDb = makeGroup(this, box, QStringLiteral("포스 데이타베이스"), QStringLiteral("Pos"));
    auto *buttons = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("저장"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("닫기"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    box->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &frmDBSet::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    LoadPosSet();
    fillFields(mainDb, gsSetMainDB);
    fillFields(posDb, gsSetPosDB);
}

void frmDBSet::cmdSave_Click()
{
    gsSetMainDB = gsConnText(mainDb);
    gsSetPosDB = gsConnText(posDb);
    SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(gsSetMainDB));
    SavePosSetting(QStringLiteral("gsSetPosDB"), gsEncodeText(gsSetPosDB));
    accept();
}
