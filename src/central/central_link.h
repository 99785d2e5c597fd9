#pragma once
// The central link: the switch to offline working when the shop database stops answering, sending the
// terminal's offline sales at the next online login, and the daily master-data copy.
#include <QString>
#include <functional>

#include "foundation/currency.h"
#include "records/offline_send.h"  // SendProgress, SendOffLineData

// The daily copy of master data into the terminal database. An error is shown titled "전송오류!!".
void CopyCcCode();
// The daily copy through the code-data receive window.
void ShowCodeReceive();

// Row count of " Select * from ComCode " on the shop connection (gcChkCstOnLine: the central customer
// connection); -1 when the query fails in any way.
Currency gcChkOnLine();
Currency gcChkCstOnLine();
// Online and the shop database does not answer: sound, "오프라인으로 전환합니다 !", connection 1 reopened on
// the terminal database, giOnLine 2, the work month's tables made sure of. When the terminal database
// cannot be opened either, nothing changes (the message of the connection has been shown): the caller's
// own action then fails with its own error.
void SetOffLine();
// The same once a read of the shop database failed (the read was its probe): a read that waited the whole answer
// time switches at once; any other failure is probed as SetOffLine does, so a link that answers again is opened
// anew and the counter stays online.
void SetOffLineAfterFailedRead(qint64 waitedMs);
// The shop answers, but a change of the books was held up on its locks past the time allowed
// (gtDbWaits.heldUpMs): the counter goes offline as when the shop stops answering, and sells on.
void SetOffLineHeldUp();
// Integrated customers connected and the central database does not answer: message, giTsState 1.
void SetCstOffLine();

// The central customer receive and the integrated-points send windows, shown modally; whatever fails
// while they work is ignored here and the caller goes on.
void ShowCstReceive();
void ShowCstSend();
// The two windows; set by the program's wiring.
inline std::function<void()> gfnShowMsgRecvCst;
inline std::function<void()> gfnShowMsgSendCst;

// The sales screen's part of the switch (its captions); set by the program's wiring.
inline std::function<void()> gfnShowOffLine;
inline std::function<void()> gfnShowCstOffLine;
