// Site codes in the shop's connection string resolved through the name-lookup page.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "platform/web_fetch.h"
#include "test_support.h"

// Two fakes take the place of the real page clients: m_login is client 0 and m_sales is client 1.
// Each records its requests, so a test can tell which client was asked, and for what.
class TestSiteLookup : public QObject {
    Q_OBJECT
    FakeWebFetch m_login, m_sales;
    const QString m_base = QStringLiteral("http://127.0.0.1:9/site/");

private slots:
    void initTestCase() { vktest::freshHome(); }
    // Runs before every data row. The request lists are compared whole, so nothing recorded
    // earlier may remain, and the page address is saved again because noPageAddressMeansNoLookup
    // empties it.
    void init()
    {
        m_login.clear();
        m_sales.clear();
        setSiteLookupClient(0, &m_login);
        setSiteLookupClient(1, &m_sales);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetSiteLookupUrl"), m_base));
    }
    // The registered pointers lead to members of this object, so they are taken back before it is
    // destroyed.
    void cleanupTestCase()
    {
        setSiteLookupClient(0, nullptr);
        setSiteLookupClient(1, nullptr);
    }

    void resolveConnStr_data()
    {
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("code");   // the code the page answers for ("" = none)
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("asked"); // codes asked for
        const QString tail = QStringLiteral(";driver=QPSQL;uid=pos;pwd=p;database=shop");
        const QString page = QStringLiteral("<html>\r\n<body>\n  ~> 10.1.2.3 \n</body>");
        QTest::newRow("site code") << "server=12345678" + tail << "12345678" << page << "server=10.1.2.3" + tail << QStringList{"12345678"};
        QTest::newRow("code with port") << "server=12345678,1433" + tail << "12345678" << page << "server=10.1.2.3,1433" + tail << QStringList{"12345678"};
        QTest::newRow("address") << "server=192.168.0.5" + tail << "" << "" << "server=192.168.0.5" + tail << QStringList{};
        QTest::newRow("short code") << "server=1234" + tail << "1234" << page << "server=10.1.2.3" + tail << QStringList{"1234"};
        // Without a semicolon the string is returned as it came and the page is not asked,
        // although a reply is waiting for the code.
        QTest::newRow("no semicolon") << "server=12345678" << "12345678" << page << "server=12345678" << QStringList{};
        // Here <P> does the work of a line break: the marker after it is found, while in the next
        // row the same marker with nothing before it leaves the code in place.
        QTest::newRow("marker after <P>") << "server=12345678" + tail << "12345678" << "site<P>~>10.1.2.3" << "server=10.1.2.3" + tail << QStringList{"12345678"};
        QTest::newRow("one line only") << "server=12345678" + tail << "12345678" << "~>10.1.2.3" << "server=12345678" + tail << QStringList{"12345678"};
        QTest::newRow("no marker") << "server=12345678" + tail << "12345678" << "10.1.2.3\nnothing" << "server=12345678" + tail << QStringList{"12345678"};
        // The empty code registers no reply, yet the page is still asked; the connection string
        // then keeps its code.
        QTest::newRow("page unreachable") << "server=12345678" + tail << "" << "" << "server=12345678" + tail << QStringList{"12345678"};
        QTest::newRow("name") << "server=shopsrv" + tail << "" << "" << "server=shopsrv" + tail << QStringList{};
        QTest::newRow("blanks around") << "server= 12345678 ,5432" + tail << "12345678" << page << "server=10.1.2.3,5432" + tail << QStringList{"12345678"};
    }
    void resolveConnStr()
    {
        QFETCH(QString, connStr);
        QFETCH(QString, code);
        QFETCH(QString, reply);
        QFETCH(QString, expected);
        QFETCH(QStringList, asked);
        if (!code.isEmpty()) m_login.setReply(m_base + "vokmyipdn.php?Tna=" + code, reply);
        QCOMPARE(gsResolveConnStr(connStr), expected);
        QStringList urls;
        for (const QString &c : asked) urls << m_base + "vokmyipdn.php?Tna=" + c;
        // Comparing the whole list also catches a repeated request, or one made for a plain name
        // or address.
        QCOMPARE(m_login.requests, urls);
        QVERIFY(m_sales.requests.isEmpty());
    }

    void serverUsesTheChosenClient()
    {
        m_sales.setReply(m_base + "vokmyipdn.php?Tna=87654321", QStringLiteral("\n~>172.16.0.9\n"));
        QCOMPARE(gsResolveServer(QStringLiteral("87654321,1500"), 1), QStringLiteral("172.16.0.9,1500"));
        QVERIFY(m_login.requests.isEmpty());
        // The lookup takes the bare code and returns the bare address; keeping the port, 1500
        // above, is left to gsResolveServer.
        QCOMPARE(gsLookupSiteAddr(QStringLiteral("87654321"), 1), QStringLiteral("172.16.0.9"));
    }

    void noPageAddressMeansNoLookup()
    {
        // An empty page address turns the lookup off: the code comes back unchanged and no request
        // is made, even with a reply prepared.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetSiteLookupUrl"), QString()));
        m_login.setReply(m_base + "vokmyipdn.php?Tna=12345678", QStringLiteral("\n~>10.1.2.3\n"));
        QCOMPARE(gsResolveServer(QStringLiteral("12345678"), 0), QStringLiteral("12345678"));
        QVERIFY(m_login.requests.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestSiteLookup)
#include "tst_site_lookup.moc"
