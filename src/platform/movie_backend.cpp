#include "platform/movie_backend.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QPointer>

class QtMovieBackend::Impl {
public:
    QMediaPlayer player;
    QAudioOutput audio;
    QPointer<QVideoWidget> video;
};

QtMovieBackend::QtMovieBackend() : d(new Impl) { d->player.setAudioOutput(&d->audio); }

QtMovieBackend::~QtMovieBackend()
{
    d->player.stop();
    delete d;
}

void QtMovieBackend::load(const QString &file, QWidget *window)
{
    d->player.stop();
    if (window && !d->video) {
        d->video = new QVideoWidget(window);
        d->video->setAspectRatioMode(Qt::IgnoreAspectRatio);
        auto *box = new QVBoxLayout(window);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(d->video);
        d->player.setVideoOutput(d->video);
    }
    d->player.setSource(QUrl::fromLocalFile(file));
}

void QtMovieBackend::play() { d->player.play(); }
void QtMovieBackend::pause() { d->player.pause(); }
void QtMovieBackend::stop() { d->player.stop(); }

int QtMovieBackend::state() const
{
    switch (d->player.playbackState()) {
    case QMediaPlayer::StoppedState: return 0;
    case QMediaPlayer::PausedState: return 2;
    default: return 1;
    }
}

double QtMovieBackend::position() const { return d->player.position() / 1000.0; }
void QtMovieBackend::setPosition(double seconds) { d->player.setPosition(qint64(seconds * 1000)); }
double QtMovieBackend::duration() const { return d->player.duration() / 1000.0; }
double QtMovieBackend::rate() const { return d->player.playbackRate(); }
void QtMovieBackend::setRate(double rate) { d->player.setPlaybackRate(rate); }
float QtMovieBackend::volume() const { return d->audio.volume(); }
void QtMovieBackend::setVolume(float linear) { d->audio.setVolume(linear); }
bool QtMovieBackend::hasAudio() const { return d->player.hasAudio(); }
bool QtMovieBackend::hasVideo() const { return d->player.hasVideo(); }

QSize QtMovieBackend::videoSize() const
{
    const QVariant r = d->player.metaData().value(QMediaMetaData::Resolution);
    return r.toSize();
}
