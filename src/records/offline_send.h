#pragma once
// Sending the sales a terminal made offline to the shop database, once each.
//
// Every unit (a chit with its rows, a cash receipt without chit, an action-log row, a closing summary)
// leaves a row in the shop's SendLog, written in the unit's shop transaction. A unit that finds its row
// there skips the shop writes and only finishes its terminal part, so a run cut off anywhere (even between
// the shop commit and the terminal commit) sends nothing twice when it is run again.
#include <QString>
#include <QVector>
#include <functional>

#include "foundation/recordset.h"
#include "records/cash_receipt.h"

// Where the sending shows its progress (the login window's SendMsgLbl and Prs) and how it keeps the
// login window's controls disabled while it runs.
struct SendProgress {
    std::function<void(const QString &)> message;
    std::function<void(int)> percent;
    std::function<void(bool)> enableControls;
};

// Sends the terminal database's unsent sales to the shop database: the current and the previous month,
// any older month still holding unsent rows, then the saved closing summaries. A failing unit is rolled
// back on both sides, the controls are enabled again and the error (DbError) reaches the caller.
void SendOffLineData(const SendProgress &progress = {});

// Clock readings (GetNowYmd, GetNowHms) from the program's clock gfPosClock.
inline qint16 giNowYear = 0;
inline qint16 giNowMon = 0;
inline qint16 giNowHour = 0;  // 1 to 24: the midnight hour is 24
inline qint16 giNowMin = 0;
void GetNowYmd();
void GetNowHms();

// The month and the chit being sent.
inline QString gsSendYyMm;
inline qint16 giSendYear = 0;
inline qint16 giSendMon = 0;
inline qint16 giSendDay = 0;
inline qint32 glSendChtNo = 0;

// Rows found by the chit readers for the chit being sent.
inline qint32 glSendListCnt = 0;
inline qint32 glSendDlvCnt = 0;
inline qint32 glSendGodsCnt = 0;
inline qint32 glSendCardCnt = 0;
inline qint32 glSendMoneyCnt = 0;
inline qint32 glSendChitOffCnt = 0;
inline qint32 glSendListOffCnt = 0;
// Every cash receipt of the chit being sent (gtPanMoney holds the last one).
inline QVector<PanMoneyRow> gtSendMoneys;

// The chit readers (terminal connection), selected by the chit key above.
void ReadSendPanList(RsPtr &rs);
void ReadSendDlvChit(RsPtr &rs);
void ReadSendPanGods(RsPtr &rs);
void ReadSendPanCard(RsPtr &rs);
void ReadSendPanMoney(RsPtr &rs);
void ReadSendPanChitOff(RsPtr &rs);
void ReadSendPanListOff(RsPtr &rs);

// The shop writers; they run inside the caller's shop transaction and return the number they used.
qint32 SaveSendChit(RsPtr &rs, qint32 multiCard);
qint32 SaveSendPanMoney(RsPtr &rs);
qint32 SaveSendPosLogs(RsPtr &rs);
// Stores gtTemData through gAdoMain under the first free closing number of its day at or above its own.
qint32 SaveTemData(RsPtr &rs);

// Called after every statement and commit of the sending with a short name of the step; a test throws
// from it to cut the run off there.
inline std::function<void(const QString &)> gfSendStep;

// The chits the last sending kept out of the shop's books, each in the cashier's words: the chit, what the books'
// rules found and what to do. They stay unsent on the terminal.
inline QStringList gsSendKeptOut;
// What the login tells of them.
QString gsSendKeptOutText(const QStringList &chits);

// The shop table of sent units.
void EnsureSendLog();

// True when the terminal's month tables of suffix (yymm) still hold a unit the sending would send: a chit, a
// cash receipt without chit or an action-log row of a chit, not yet marked sent. A failing query throws DbError.
bool gbMonthHoldsUnsent(const QString &suffix);
