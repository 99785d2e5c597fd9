#include <QtTest>

#include <QDate>

#include "foundation/card_mask.h"
#include "foundation/currency.h"
#include "foundation/sql_statement.h"

class TestCardMask : public QObject {
    Q_OBJECT
private slots:
    void cardNo_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("16 digits") << "4518441122331234" << "451844******1234";
        QTest::newRow("dashes stay") << "4518-4411-2233-1234" << "4518-44**-****-1234";
        QTest::newRow("11 digits") << "12345678901" << "123456*8901";
        QTest::newRow("10 digits unchanged") << "1234567890" << "1234567890";
        QTest::newRow("empty") << "" << "";
    }
    void cardNo()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(gsMaskCardNo(in), out);
    }

    void freeText_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("13 digit run") << "no 1234567890123 end" << "no 123456***0123 end";
        QTest::newRow("19 digit run") << "x1234567890123456789" << "x123456*********6789";
        QTest::newRow("12 digits untouched") << "amount 123456789012" << "amount 123456789012";
        // Too long to tell where a card number ends (a number and its expiry run together): only the first
        // 6 digits stay.
        QTest::newRow("card and expiry run together") << "card 45184411223312342512 ok" << "card 451844************** ok";
        QTest::newRow("20 digits") << "12345678901234567890" << "123456**************";
        QTest::newRow("dashed card") << "card=4518-4411-2233-1234;" << "card=4518-44**-****-1234;";
        QTest::newRow("spaced card") << "no 9430 1234 5678 9012." << "no 9430 12** **** 9012.";
        QTest::newRow("spaced card and expiry") << "9430 1234 5678 9012 2512" << "9430 12** **** **** ****";
        QTest::newRow("spaced short numbers untouched") << "qty 3 price 1000 sum 3000" << "qty 3 price 1000 sum 3000";
        QTest::newRow("double space splits") << "1234567  89012345" << "1234567  89012345";
        QTest::newRow("phone untouched") << "010-1234-5678 2021-01-05" << "010-1234-5678 2021-01-05";
        QTest::newRow("track 2 equals") << ";4518441122331234=25121011234567890?"
                                        << ";451844******1234=*****************?";
        QTest::newRow("track 2 D") << "4518441122331234D2512101" << "451844******1234D*******";
        QTest::newRow("two cards") << "a 4518441122331234 b 9410123456789012"
                                   << "a 451844******1234 b 941012******9012";
        QTest::newRow("hangul around") << QStringLiteral("카드 4518441122331234 승인") << QStringLiteral("카드 451844******1234 승인");
    }
    void freeText()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(gsMaskCardText(in), out);
        if (QString::fromLatin1(in.toLatin1()) == in) QCOMPARE(gbMaskCardBytes(in.toLatin1()), out.toLatin1());
    }

    void bytesKeepEveryOtherByte()
    {
        // CP949 bytes of Hangul (0xB0 0xA1 ...) pass through untouched.
        const QByteArray in("\xB0\xA1 4518441122331234=2512\xFF");
        QCOMPARE(gbMaskCardBytes(in), QByteArray("\xB0\xA1 451844******1234=****\xFF"));
    }

    void render_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("out");
        QTest::newRow("kinds") << "Insert into T values(?, ?, ?, ?, ?, ?)"
                               << QVariantList{QStringLiteral("O'Neil"), QVariant::fromValue(Currency::fromRaw(-12345)),
                                               qint64(7), QVariant(), QDate(2021, 1, 5), true}
                               << "Insert into T values('O''Neil', -1.2345, 7, Null, '2021-01-05', 1)";
        QTest::newRow("question mark in literal") << "Select '?' , ? from T" << QVariantList{1}
                                                  << "Select '?' , 1 from T";
        QTest::newRow("card masked") << "Update PanCard Set PcdCardNo=? Where k=?"
                                     << QVariantList{QStringLiteral("4518441122331234"), 3}
                                     << "Update PanCard Set PcdCardNo='451844******1234' Where k=3";
        QTest::newRow("missing values leave marks") << "a=? and b=?" << QVariantList{1} << "a=1 and b=?";
        QTest::newRow("hangul text") << "x=?" << QVariantList{QStringLiteral("홍길동")} << QStringLiteral("x='홍길동'");
    }
    void render()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, out);
        QCOMPARE(SqlStatement(sql, values).render(), out);
    }
};

QTEST_APPLESS_MAIN(TestCardMask)
#include "tst_card_mask.moc"
