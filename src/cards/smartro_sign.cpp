/*
 * Takes the customer's signature from the Smartro pad in one library call and leaves it on the
 * screen object, where the request builder picks it up. The library also writes an image file,
 * which is either renamed for the multi-merchant save or deleted before the result is judged. It
 * has to run before the request is built, since smartroPad reads these fields.
 */
#include "cards/smartro_sign.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/card_startup.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/sign_image.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/chit_numbering.h"

void ReadSmartroSign(CardScreen &s)
{
    // Emptied before anything can throw, so no earlier customer's signature stays on the screen.
    s.msSmtSignData.clear();
    s.msSmtSign32.clear();
    s.msSmtSign50.clear();
    s.miSmtNoSign = 0;
    if (gsSmtPadCode.isEmpty()) throw CardRunError(5, QStringLiteral("사인패드 코드가 없습니다."));
    // The pad code goes to the library as one byte; the check above makes at(0) valid.
    const quint8 code = quint8(gbToCp949(gsSmtPadCode.left(1)).at(0));
    const QString dir = ProgramFolder::file(QStringLiteral("signData"));
    if (!QDir().mkpath(dir)) throw CardRunError(75, QStringLiteral("서명 폴더를 만들 수 없습니다."));
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The cancellation screen keeps its own image beside the approval screen's.
    const QString image = dir + (s.mode == 1 ? QStringLiteral("/vok1.bmp") : QStringLiteral("/vok.bmp"));
    const qint32 amount = qint32(gcVal(gsStripChar(s.txtiGum->text(), QStringLiteral(","))).wholeTrunc());
    QByteArray padText = gbToCp949(gsSmtPadText);
    QByteArray data(1601, '\0'), sign50(51, '\0'), sign32(33, '\0');
    const qint16 n = smartroSignLib().SMT_Get_Sign_Screen(padText, code, amount, data, sign50, sign32, QFile::encodeName(image));
    // The library may change the pad text, so it is kept for the next call.
    gsSmtPadText = gsFromCp949(padText);
    if (QFile::exists(image)) {
        QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The multi-merchant save names the approval's image after its chit; any other image goes.
        const bool keep = s.mode == 0 && n >= 1 && s.objectName() == QStringLiteral("frmCardMulti");
        const QString kept = SignImageKept(gfPosClock().toString(QStringLiteral("yyMMdd")), gcSetCdCount.wholeTrunc());
        // QFile::rename does not overwrite, so an older image of the same name has to go first.
        if (keep) QFile::remove(kept);
        // A failed rename also deletes the image instead of leaving it under the shared name.
        if (!keep || !QFile::rename(image, kept)) QFile::remove(image);
    }
    if (n < 1) {
        s.miSmtNoSign = 1;
        MsgBox(QStringLiteral("사인패드 데이타 실패"), vbCritical, s.windowTitle());
        return;
    }
    if (n > 1601) throw CardRunError(9, QStringLiteral("서명 데이터가 너무 깁니다."));
    s.msSmtSignData = data.left(n);
    s.msSmtSign32 = sign32.left(32);
    s.msSmtSign50 = sign50.left(50);
    s.miSmtNoSign = 0;
}
