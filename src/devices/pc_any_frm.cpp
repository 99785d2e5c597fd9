/*
 * Offers buttons that start remote support programs and shows a notice page below them. The
 * command lines come from the settings and are read at each click, whereas the page is fetched
 * once, in the constructor. A replacement web client therefore has to be set before the dialog is
 * made.
 */
#include "devices/pc_any_frm.h"

#include <QGridLayout>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>

#include "foundation/pos_settings.h"
#include "platform/process_start.h"
#include "platform/web_fetch.h"

namespace {
HttpWebFetch g_http;
WebFetch *g_web = &g_http;
// A page that does not answer soon leaves the window blank rather than holding the login.
constexpr int kNoticeTimeoutMs = 3000;
} // namespace

// Null brings back the built-in client. The pointer is not owned, so a client set here must
// outlive its use by later dialogs.
void PcAnyFrm::setWebClient(WebFetch *fetch) { g_web = fetch ? fetch : &g_http; }

bool PcAnyFrm::StartFromSetting(const QString &key)
{
    // The first word is the program and the rest are its arguments; a program path with spaces
    // needs double quotes in the setting. An empty setting starts nothing.
    QStringList words = QProcess::splitCommand(GetPosSetting(key).trimmed());
    if (words.isEmpty()) return false;
    const QString program = words.takeFirst();
    return processStarter().startDetached(program, words);
}

PcAnyFrm::PcAnyFrm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("PcAnyFrm"));
    setWindowTitle(QStringLiteral("원격 작업 선택"));
    auto *grid = new QGridLayout(this);
    TeamViewCmd = new QPushButton(QStringLiteral("Team Viewer 실행"), this);
    TeamView13Cmd = new QPushButton(QStringLiteral("TV13"), this);
    RezoAgentCmd = new QPushButton(QStringLiteral("Rezo Agent 실행"), this);
    PrgExitCmd = new QPushButton(QStringLiteral("종료"), this);
    const struct { QPushButton *b; const char *name; const char *setting; } buttons[] = {
        {TeamViewCmd, "TeamViewCmd", "gsRemoteTeamViewer"},
        {TeamView13Cmd, "TeamView13Cmd", "gsRemoteTeamViewer13"},
        {RezoAgentCmd, "RezoAgentCmd", "gsRemoteRezoAgent"},
        {PrgExitCmd, "PrgExitCmd", nullptr},
    };
    int col = 0;
    for (const auto &b : buttons) {
        b.b->setObjectName(QString::fromLatin1(b.name));
        b.b->setMinimumHeight(36);
        grid->addWidget(b.b, 0, col++);
        // The exit button has no setting and is connected to accept() instead.
        if (b.setting) {
            // Held by value in the click handler, which runs long after this loop's variables are
            // gone.
            const QString key = QString::fromLatin1(b.setting);
            connect(b.b, &QPushButton::clicked, this, [key] { StartFromSetting(key); });
        }
    }
    connect(PrgExitCmd, &QPushButton::clicked, this, &QDialog::accept);
    Web = new QTextBrowser(this);
    Web->setObjectName(QStringLiteral("Web"));
    Web->setOpenLinks(false);
    grid->addWidget(Web, 1, 0, 1, 4);
    resize(800, 600);

    const QString url = GetPosSetting(QStringLiteral("gsRemoteNoticeUrl")).trimmed();
    QString page;
    // Without an address nothing is fetched, and after a failed fetch the browser stays empty.
    if (!url.isEmpty() && g_web->fetchText(url, &page, kNoticeTimeoutMs)) Web->setHtml(page);
}
