/*
 * Wraps a media player backend behind calls that do nothing, or answer 0, while there is no
 * backend. setFileName comes first: it makes the player if none was given, loads the file and
 * notes whether it has sound and picture. Seeking depends on the picture flag, since a frame has
 * to be played to become visible.
 */
#include "devices/movie.h"

#include <QAudio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cmath>

clsMovie::clsMovie(MovieBackend *backend) : m_backend(backend) {}

clsMovie::~clsMovie()
{
    // A backend passed to the constructor stays the caller's.
    if (m_own) delete m_backend;
}

void clsMovie::setFileName(const QString &file)
{
    m_file = file;
    if (!m_backend) {
        if (!QFileInfo(file).isFile()) return;
        // Asked again at each file until a player exists, so an earlier reason does not stick.
        m_failure = QtMovieBackend::unavailableReason();
        if (!m_failure.isEmpty()) return;
        m_backend = new QtMovieBackend;
        m_own = true;
    }
    m_backend->stop();
    m_backend->load(file, m_window);
    m_hasAudio = m_backend->hasAudio();
    m_hasVideo = m_backend->hasVideo();
    // Must follow the flags above: setPosition reads m_hasVideo to decide whether to bring up a
    // frame.
    if (m_hasVideo) setPosition(0);
}

void clsMovie::Play()
{
    if (m_file.isEmpty() || !m_backend) return;
    if (Position() == Duration()) setPosition(0);
    m_backend->play();
}

void clsMovie::Pause()
{
    if (m_backend) m_backend->pause();
}

void clsMovie::StopPlaying()
{
    if (m_backend) m_backend->stop();
}

double clsMovie::Position() const { return m_backend ? m_backend->position() : 0; }

// With a picture the player ends up stopped, even if it was playing; Play therefore starts it
// after its own seek to 0.
void clsMovie::setPosition(double seconds)
{
    if (!m_backend) return;
    const double target = qBound(0.0, seconds, Duration());
    m_backend->setPosition(target);
    if (!m_hasVideo) return;
    // Run until the picture passes the target, then stop on it. A player that does not move is not
    // waited for beyond the bound.
    m_backend->play();
    QElapsedTimer t;
    t.start();
    // Events must run for the player to advance; user input is held back so that no click arrives
    // in the middle of a seek.
    while (m_backend->position() <= target && t.elapsed() < kSeekWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    m_backend->setPosition(target);
    m_backend->stop();
}

qint32 clsMovie::State() const { return m_backend ? m_backend->state() : 0; }
double clsMovie::Speed() const { return m_backend ? m_backend->rate() : 0; }

void clsMovie::setSpeed(double rate)
{
    if (m_backend) m_backend->setRate(rate < 0.1 ? 0.1 : rate);
}

double clsMovie::Duration() const { return m_backend ? m_backend->duration() : 0; }

qint32 clsMovie::Volume() const
{
    if (!m_backend) return 0;
    const float linear = m_backend->volume();
    // Zero has no finite decibel value.
    if (linear <= 0) return -10000;
    const float db = QAudio::convertVolume(linear, QAudio::LinearVolumeScale, QAudio::DecibelVolumeScale);
    // Half the linear volume is about -6.02 dB, so -602.
    return qBound(-10000, qint32(std::lround(db * 100)), 0);
}

void clsMovie::setVolume(qint32 hundredthsDb)
{
    if (!m_backend) return;
    const qint32 v = qBound(-10000, hundredthsDb, 0);
    m_backend->setVolume(v <= -10000 ? 0.0f
                                     : QAudio::convertVolume(v / 100.0f, QAudio::DecibelVolumeScale,
                                                             QAudio::LinearVolumeScale));
}

void clsMovie::setBalance(qint32 value) { m_balance = qBound(-10000, value, 10000); }
// m_hasVideo is set only after a load, so m_backend is not null when it is true.
qint32 clsMovie::Width() const { return m_hasVideo ? m_backend->videoSize().width() : 0; }
qint32 clsMovie::Height() const { return m_hasVideo ? m_backend->videoSize().height() : 0; }

QString clsMovie::Failure() const { return !m_failure.isEmpty() || !m_backend ? m_failure : m_backend->failure(); }
