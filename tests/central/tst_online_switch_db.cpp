// The probes before shop work: a shop database that stops answering turns the terminal offline once, with
// sound and message; an empty store record, an offline terminal or a terminal database that cannot be
// opened change nothing.
#include <QFile>

#include "central_fixture.h"
#include "platform/wave_player.h"
#include "foundation/program_folder.h"

using namespace cfx;

namespace {
// Notes the paths instead of playing them. It holds a bare pointer to the test object's list, so
// the list has to outlive the player; cleanupTestCase() takes the player out while the test object
// still exists.
struct RecordingPlayer : WavePlayer {
    QStringList *played;
    explicit RecordingPlayer(QStringList *p) : played(p) {}
    void play(const QString &path) override { *played << path; }
};
} // namespace

class tst_OnlineSwitch : public QObject {
    Q_OBJECT
    QStringList played;
    // Counts calls of the two display callbacks set in initTestCase(), so a test can tell a switch
    // that was shown from one that merely changed the state.
    int shown = 0;
    int cstShown = 0;

private slots:
    void initTestCase()
    {
        open();
        setWavePlayer(std::make_unique<RecordingPlayer>(&played));
        gfnShowOffLine = [this] { ++shown; };
        gfnShowCstOffLine = [this] { ++cstShown; };
        // October 2026 gives the suffix 2610 that the switching test looks for in the terminal
        // database.
        giWorkYear = 2026;
        giWorkMon = 10;
    }
    void cleanupTestCase()
    {
        setWavePlayer(nullptr);
        close();
    }
    // Qt runs this before every data row too, so each row starts online with no central
    // connection. ComCode has to be ensured anew because several rows drop it, and it is emptied
    // so that probe() starts from a count of 0.
    void init()
    {
        useBoth();
        giOnLine = 1;
        giTsState = 0;
        gAdoTs.reset();
        played.clear();
        shown = cstShown = 0;
        ensureTable(dbs().shop, QStringLiteral("ComCode"));
        exec(dbs().shop, QStringLiteral("Delete From ComCode"));
    }

    // Probe results: rows of ComCode, 0 for an empty one, -1 when the query fails.
    void probe()
    {
        QCOMPARE(gcChkOnLine(), Currency(0));
        exec(dbs().shop, QStringLiteral("Insert Into ComCode (ComNo, ComName) Values (1, 'x')"));
        QCOMPARE(gcChkOnLine(), Currency(1));
        exec(dbs().shop, QStringLiteral("Drop Table ComCode"));
        QCOMPARE(gcChkOnLine(), Currency(-1));
        QCOMPARE(gcChkCstOnLine(), Currency(-1)); // no central connection
    }

    void switchesOnceWhenTheShopStopsAnswering_data()
    {
        QTest::addColumn<bool>("comCodeThere");
        QTest::addColumn<bool>("startOffline");
        QTest::addColumn<bool>("terminalOpens");
        QTest::addColumn<int>("onLineAfter");
        QTest::addColumn<QStringList>("messages");
        // An empty table still answers, with 0 instead of -1, and so must not count as a lost
        // connection.
        QTest::newRow("empty ComCode stays online") << true << false << true << 1 << QStringList{};
        QTest::newRow("ComCode missing: offline") << false << false << true << 2 << QStringList{"통신오류: 오프라인으로 전환합니다 !"};
        QTest::newRow("offline already: no probe") << false << true << true << 2 << QStringList{};
        // Each call tries again and fails again, the program going on.
        QTest::newRow("terminal cannot be opened: stays") << false << false << false << 1
                                                          << QStringList{"통신오류: 오프라인으로 전환합니다 !", "DB연결실패",
                                                                         "통신오류: 오프라인으로 전환합니다 !", "DB연결실패"};
    }
    void switchesOnceWhenTheShopStopsAnswering()
    {
        QFETCH(bool, comCodeThere);
        QFETCH(bool, startOffline);
        QFETCH(bool, terminalOpens);
        QFETCH(int, onLineAfter);
        QFETCH(QStringList, messages);
        if (!comCodeThere) exec(dbs().shop, QStringLiteral("Drop Table ComCode"));
        // An empty file is enough, since the recording player notes the path and never reads the
        // sound.
        QFile wav(ProgramFolder::file(QStringLiteral("eMedal.wav")));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.close();
        if (startOffline) giOnLine = 2;
        // Changes just the connection text the switch will use. The fixture's own terminal
        // connection stays open, so the table checks below still work.
        if (!terminalOpens) gsSetPosDB = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=/no/such/folder/pos.db");
        // Removed beforehand so that finding them after the switch proves the switch created them,
        // not an earlier row.
        for (const char *t : {"PanChit2610", "PanChitT2610"})
            if (giTableExists(dbs().term, QLatin1String(t))) exec(dbs().term, QStringLiteral("Drop Table ") + QLatin1String(t));

        vktest::MsgBoxCapture boxes;
        SetOffLine();
        SetOffLine(); // once switched, a second call shows nothing more

        QStringList got;
        // Boxes whose text begins with the error number carry details that vary, so the title
        // alone is kept for them; the others become "title: text", the form used in the data rows.
        for (const auto &b : boxes.boxes) got << (b.text.startsWith("오류번호") ? b.title : b.title + ": " + b.text);
        QCOMPARE(got, messages);
        QCOMPARE(int(giOnLine), onLineAfter);
        // The row that starts offline also ends at 2, yet nothing was switched there, hence the
        // second condition.
        const bool switched = onLineAfter == 2 && !startOffline;
        QCOMPARE(shown, switched ? 1 : 0);
        // The sound goes with the announcement, not with success: when the terminal cannot be
        // opened, two calls give two sounds while shown stays 0.
        QCOMPARE(played.size(), int(messages.count("통신오류: 오프라인으로 전환합니다 !")));
        if (switched) {
            // Both connections on the terminal; the work month's tables there, the terminal's copies too.
            QVERIFY(gAdoMain.get() == gAdoPos.get() || gAdoMain->identity() == gAdoPos->identity());
            QVERIFY(giTableExists(dbs().term, QStringLiteral("PanChit2610")));
            QVERIFY(giTableExists(dbs().term, QStringLiteral("PanChitT2610")));
        } else {
            QVERIFY(gAdoMain == dbs().shop);
        }
        // The fixture's connections again for the next row.
        useBoth();
    }

    void centralCustomersGoOffline_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<int>("boxes");
        QTest::newRow("none configured") << 0 << false << 0 << 0;
        QTest::newRow("configured, not connected") << 1 << false << 1 << 0;
        QTest::newRow("connected and answering") << 2 << true << 2 << 0;
        QTest::newRow("connected, not answering") << 2 << false << 1 << 1;
    }
    void centralCustomersGoOffline()
    {
        QFETCH(int, state);
        QFETCH(bool, reachable);
        QFETCH(int, stateAfter);
        QFETCH(int, boxes);
        giTsState = qint16(state);
        // The shop connection plays the central one here, so dropping ComCode is enough to make
        // the customer probe fail. In the rows with state 0 or 1 the table is missing too, and the
        // silence shows that the state alone decides.
        gAdoTs = dbs().shop;
        if (!reachable) exec(dbs().shop, QStringLiteral("Drop Table ComCode"));
        vktest::MsgBoxCapture capture;
        SetCstOffLine();
        SetCstOffLine();
        QCOMPARE(int(giTsState), stateAfter);
        QCOMPARE(int(capture.boxes.size()), boxes);
        // Two calls still give one box at most: the first takes the state from 2 to 1, and at 1
        // the second does nothing.
        QCOMPARE(cstShown, boxes);
        if (boxes) {
            QCOMPARE(capture.boxes[0].text, QStringLiteral("통합고객 오프라인으로 전환합니다 !"));
            QCOMPARE(capture.boxes[0].title, QStringLiteral("통신오류"));
        }
        QVERIFY(gAdoTs == dbs().shop); // the central connection is left as it was
        gAdoTs.reset();
    }
};

QTEST_MAIN(tst_OnlineSwitch)
#include "tst_online_switch_db.moc"
