/*
 * Wraps Qt's event delivery in a try block, so that an exception thrown while an event is handled
 * ends in a log line and a message box instead of leaving the event loop. notify hands the failure
 * to report, which counts it, masks and logs its text, and takes the cashier's wording from
 * cashierText. The count and the last text stay in file-level variables, which the static
 * accessors read.
 */
#include "app/pos_application.h"

#include <exception>

#include "foundation/card_mask.h"
#include "foundation/currency.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/text_log.h"

namespace {
int g_caught = 0;
QString g_last;
bool g_telling = false;

// What the cashier reads: what failed, in Korean, and that the sale on screen is kept.
QString cashierText(const std::exception *e)
{
    QString what = QStringLiteral("예상하지 못한 오류가 생겼습니다.");
    if (dynamic_cast<const CurrencyOverflow *>(e)) what = QStringLiteral("금액이 계산할 수 있는 범위를 넘었습니다.");
    else if (auto *db = dynamic_cast<const DbError *>(e))
        what = QStringLiteral("데이터베이스 작업이 실패했습니다. ") + gsFailureCause(DbFailure::fromError(*db));
    return what + QStringLiteral("\r\n하던 작업은 멈췄고, 화면의 판매 내용은 그대로 있습니다.");
}

// e is null when the thrown object is not a std::exception; the log then gives the cause as
// unknown and cashierText keeps its general sentence.
void report(QObject *receiver, QEvent *event, const std::exception *e)
{
    ++g_caught;
    const QString detail = QStringLiteral("처리되지 않은 오류: %1 (%2 %3, 이벤트 %4)")
                               .arg(e ? QString::fromUtf8(e->what()) : QStringLiteral("알 수 없음"),
                                    receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString(),
                                    receiver ? receiver->objectName() : QString())
                               .arg(event ? int(event->type()) : 0);
    g_last = gsMaskCardText(detail);
    WriteTextLog(0, g_last);
    // A failure while the message itself is up (a paint of the box behind it) is logged only.
    if (g_telling) return;
    g_telling = true;
    MsgBox(cashierText(e), vbCritical, QStringLiteral("오류"));
    g_telling = false;
}
} // namespace

PosApplication::PosApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool PosApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        report(receiver, event, &e);
    } catch (...) {
        report(receiver, event, nullptr);
    }
    // Reached only after a caught failure: Qt is told the event was not handled.
    return false;
}

int PosApplication::caughtCount() { return g_caught; }

QString PosApplication::lastCaught() { return g_last; }
