/*
 * Checks two desktop helpers: playing a wave file through a replaceable player, and closing
 * windows by a piece of their title. PlayWave uses whichever player setWavePlayer installed last,
 * so each sound test installs its own before playing. The window test shows four real widgets,
 * makes one call and reads from their visibility which of them accepted the close.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "platform/wave_player.h"
#include "platform/window_close.h"

namespace {

// Stands in for the sound device: notes each path in a list it does not own, so that list must
// outlive the last play. With fail set it throws after noting the path, which lets a test see that
// the player was reached and that the exception stopped in PlayWave.
class RecordingPlayer : public WavePlayer {
public:
    explicit RecordingPlayer(QStringList *played, bool fail = false) : m_played(played), m_fail(fail) {}
    void play(const QString &path) override
    {
        *m_played << path;
        if (m_fail) throw std::runtime_error("no sound device");
    }

private:
    QStringList *m_played;
    bool m_fail;
};

// A top-level window that can turn down its close event; Qt then leaves it visible, which is what
// the test looks at.
class Window : public QWidget {
public:
    explicit Window(const QString &title, bool refuse = false) : m_refuse(refuse) { setWindowTitle(title); }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (m_refuse) e->ignore();
        else e->accept();
    }

private:
    bool m_refuse;
};

// A 0.3 s mono 8 kHz 16-bit tone.
void writeBeep(const QString &path)
{
    // 2400 samples at 8000 a second last 0.3 s and take 4800 bytes, two for each sample.
    const quint32 samples = 2400, dataBytes = samples * 2;
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own 8-byte head: 36 bytes of remaining header and 4800 of data
    // give 4836.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // In order: format chunk size, PCM, one channel, sample rate, bytes a second (8000 x 2), bytes
    // a frame, bits a sample. The integer widths set the layout, so the casts must stay.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < samples; ++i) out << qint16(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

} // namespace

class TestPlatformHelpers : public QObject {
    Q_OBJECT
private slots:
    void playWaveGoesThroughThePlayerAndIgnoresItsFailure()
    {
        QStringList played;
        setWavePlayer(std::make_unique<RecordingPlayer>(&played));
        PlayWave(QStringLiteral("/sounds/card.wav"));
        QCOMPARE(played, QStringList{QStringLiteral("/sounds/card.wav")});

        setWavePlayer(std::make_unique<RecordingPlayer>(&played, true));
        PlayWave(QStringLiteral("/sounds/end.wav"));  // must not throw
        QCOMPARE(played.size(), 2);
    }

    void systemPlayerNeverHoldsTheCashier_data()
    {
        QTest::addColumn<bool>("writeFile");
        QTest::newRow("missing file") << false;
        QTest::newRow("short wave file") << true;
    }

    void systemPlayerNeverHoldsTheCashier()
    {
        QFETCH(bool, writeFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("beep.wav"));
        if (writeFile) writeBeep(path);
        setWavePlayer(makeSystemWavePlayer());
        QElapsedTimer t;
        t.start();
        PlayWave(path);
        // The beep lasts 0.3 s (or there is no sound device to wait for): a player that waits for an end it is never
        // told of is stopped only by its ten-second guard.
        QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
    }

    void closeWindowByTitle_data()
    {
        QTest::addColumn<QString>("text");
        // Windows: the POS with a long title, "TeamViewer 15", "teamviewer quick", and one matching "TeamViewer"
        // and "Support" that refuses to close.
        QTest::addColumn<QList<bool>>("closed");
        // The fourth title matches as well but that window refuses, so only the second one goes.
        QTest::newRow("part of the title") << "TeamViewer" << QList<bool>{false, true, false, false};
        QTest::newRow("case-sensitive") << "teamviewer" << QList<bool>{false, false, true, false};
        QTest::newRow("a window may refuse") << "Support" << QList<bool>{false, false, false, false};
        QTest::newRow("empty text closes nothing") << "" << QList<bool>{false, false, false, false};
        QTest::newRow("beyond the 255th character") << "TAIL" << QList<bool>{false, false, false, false};
    }

    void closeWindowByTitle()
    {
        QFETCH(QString, text);
        QFETCH(QList<bool>, closed);
        // In the order of the "closed" lists. The first title has 12 + 260 = 272 characters before
        // "TAIL", which puts that text wholly past the 255th.
        QList<QWidget *> windows{new Window(QStringLiteral("VokKemra POS") + QString(260, u'x') + QStringLiteral("TAIL")),
                                 new Window(QStringLiteral("TeamViewer 15")),
                                 new Window(QStringLiteral("teamviewer quick")),
                                 new Window(QStringLiteral("Support TeamViewer"), true)};
        for (QWidget *w : windows) w->show();
        CloseWindowByTitle(text);
        for (int i = 0; i < windows.size(); ++i) QCOMPARE(!windows[i]->isVisible(), closed[i]);
        qDeleteAll(windows);
    }
};

QTEST_MAIN(TestPlatformHelpers)
#include "tst_platform_helpers.moc"
