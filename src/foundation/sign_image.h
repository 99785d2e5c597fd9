#pragma once
// Where a Smartro approval made on the multi-merchant screen keeps its signature image until the save gives
// it the chit's number: the signData folder, "yymmdd" + six digits + ".Bmp". Digits only in the name.
#include <QString>

#include "foundation/program_folder.h"

inline QString SignImageKept(const QString &yymmdd, qint64 number)
{
    return ProgramFolder::file(QStringLiteral("signData/") + yymmdd.right(6)
                               + (QStringLiteral("000000") + QString::number(number)).right(6) + QStringLiteral(".Bmp"));
}
