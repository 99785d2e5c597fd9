#include "held/delivery_slip.h"

#include "foundation/not_available.h"

bool Print_Badal(Currency, const QString &, qint32, Currency, qint16)
{
    ShowNotAvailable(QStringLiteral("배달전표 출력"));
    return false;
}

void WriteDlvChit(const QString &, qint32, Currency, qint16) {}
