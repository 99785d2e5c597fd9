#pragma once
// The central link as far as the login needs it: sending the terminal's offline sales, the daily master-data
// copy, and the fall-back to the terminal database when the shop database stops answering.
#include <QString>
#include <functional>

// Where the sending shows its progress (the login window's SendMsgLbl and Prs).
struct SendProgress {
    std::function<void(const QString &)> message;
    std::function<void(int)> percent;
};

// Sends the terminal database's unsent sales of the current and the previous month to the shop database.
// Makes sure both months' tables exist on both connections first. A database error throws DbError.
void SendOffLineData(const SendProgress &progress = {});
// The daily copy of master data into the terminal database by the bulk copy. An error is shown titled
// "전송오류!!".
void CopyCcCode();
// The daily copy through the code-data receive window.
void ShowCodeReceive();
// Reopens connection 1 on the terminal database and goes offline (giOnLine 2) for the rest of the run.
// False when the terminal database cannot be opened either: the program must end.
bool SetOffLine();

// The on-line probe before a step that needs the shop database: when on line and the store record cannot
// be read, tells the cashier and goes off line (the program ends when the terminal database fails too).
void ProbeOffLine();
// The same for the integrated-customer server: when connected (giTsState 2) and it does not answer, the
// customers are read from the terminal's copy from now on (giTsState 1).
void ProbeCstOffLine();
