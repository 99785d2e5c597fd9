#pragma once
// The remote-support window of the login: three buttons each start the remote-support program set up for
// this terminal, and the maker's notice page is shown meanwhile. Nothing is ever reported to the cashier.
//
// Per-terminal settings (empty: the button starts nothing, no page is fetched):
//   gsRemoteTeamViewer, gsRemoteTeamViewer13, gsRemoteRezoAgent: a program and its arguments
//     (/opt/teamviewer/teamviewer --id "shop 1"), split like a command line but never given to a shell;
//   gsRemoteNoticeUrl: the notice page's address.
#include <QDialog>

class QPushButton;
class QTextBrowser;
class WebFetch;

class PcAnyFrm : public QDialog {
    Q_OBJECT
public:
    explicit PcAnyFrm(QWidget *parent = nullptr);
    // The web client of the next window made; null restores the real one.
    static void setWebClient(WebFetch *fetch);

    QTextBrowser *Web = nullptr;
    QPushButton *TeamViewCmd = nullptr;
    QPushButton *TeamView13Cmd = nullptr;
    QPushButton *RezoAgentCmd = nullptr;
    QPushButton *PrgExitCmd = nullptr;

    // Starts the program of a setting; false when it is empty or the start failed.
    static bool StartFromSetting(const QString &key);
};
