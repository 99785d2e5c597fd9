/*
 * Plays a media file through Qt's player inside a window the caller owns, and can tell beforehand
 * whether making a player would end the process. That check is static because the constructor
 * already makes the player, so it has to be asked first. Loading clears the kept error text and
 * sets the source; the remaining calls pass to the player or its audio output, with milliseconds
 * turned into seconds.
 */
#include "platform/movie_backend.h"

#include <QAudioOutput>
#include <QLibrary>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QPointer>

namespace {

// Asks GStreamer's registry for the elements Qt's GStreamer back end makes with every player; one missing
// ends the process inside Qt. Empty when all are there.
QString missingGStreamerParts()
{
    // Loaded at run time, so the program itself starts without GStreamer and can say what is
    // missing.
    QLibrary gst(QStringLiteral("gstreamer-1.0"), 0);
    if (!gst.load()) return QStringLiteral("GStreamer 라이브러리(libgstreamer-1.0)를 열 수 없습니다: ") + gst.errorString();
    using InitCheck = int (*)(int *, char ***, void **);
    using FindFactory = void *(*)(const char *);
    using Unref = void (*)(void *);
    const auto init = reinterpret_cast<InitCheck>(gst.resolve("gst_init_check"));
    const auto find = reinterpret_cast<FindFactory>(gst.resolve("gst_element_factory_find"));
    const auto unref = reinterpret_cast<Unref>(gst.resolve("gst_object_unref"));
    if (!init || !find || !unref) return QStringLiteral("GStreamer 라이브러리가 알 수 없는 판입니다.");
    // The registry can be searched only after this call, which reports a failure where plain
    // gst_init would end the process.
    if (!init(nullptr, nullptr, nullptr)) return QStringLiteral("GStreamer를 시작할 수 없습니다.");
    QStringList missing;
    for (const char *element : {"queue", "input-selector", "uridecodebin", "videoconvert", "videoscale", "audioconvert",
                                "audioresample", "volume"}) {
        // A found factory carries a reference owned by the caller, so it is given back at once.
        if (void *factory = find(element)) unref(factory);
        else missing << QString::fromLatin1(element);
    }
    if (missing.isEmpty()) return QString();
    return QStringLiteral("GStreamer 플러그인이 없습니다(%1). gstreamer1.0-plugins-base 꾸러미를 설치하십시오.")
        .arg(missing.join(QStringLiteral(", ")));
}

} // namespace

QString QtMovieBackend::unavailableReason()
{
    // Another back end chosen by the environment is Qt's own affair.
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    if (!backend.isEmpty() && backend != "gstreamer") return QString();
    // Worked out once per run: a plugin installed meanwhile shows only after a restart.
    static const QString reason = missingGStreamerParts();
    return reason;
}

class QtMovieBackend::Impl {
public:
    QMediaPlayer player;
    QAudioOutput audio;
    // The window is the widget's parent and may delete it first; the pointer then turns null
    // instead of dangling.
    QPointer<QVideoWidget> video;
    QString failure;
};

QtMovieBackend::QtMovieBackend() : d(new Impl)
{
    d->player.setAudioOutput(&d->audio);
    QObject::connect(&d->player, &QMediaPlayer::errorOccurred, &d->player, [this](QMediaPlayer::Error, const QString &text) {
        // One fault can raise several errors, so the first text is kept until the next load.
        if (d->failure.isEmpty()) d->failure = text;
    });
}

QtMovieBackend::~QtMovieBackend()
{
    d->player.stop();
    delete d;
}

void QtMovieBackend::load(const QString &file, QWidget *window)
{
    d->player.stop();
    // The widget is built once and reused while it lives; a second layout on the same window would
    // be refused by Qt.
    if (window && !d->video) {
        d->video = new QVideoWidget(window);
        d->video->setAspectRatioMode(Qt::IgnoreAspectRatio);
        auto *box = new QVBoxLayout(window);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(d->video);
        d->player.setVideoOutput(d->video);
    }
    // Cleared before the source is set, because setting it may already report an error that has to
    // be kept.
    d->failure.clear();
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

// At its end a movie stands on its last frame: the player's own position there may lag behind on a busy
// machine, and the end is what callers wait for to start it again.
double QtMovieBackend::position() const
{
    if (d->player.mediaStatus() == QMediaPlayer::EndOfMedia) return duration();
    return d->player.position() / 1000.0;
}
// Parts of a millisecond are cut off: 1.2345 seconds becomes 1234.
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
    // Without a resolution in the metadata, as before the media is loaded, the result is an
    // invalid size.
    const QVariant r = d->player.metaData().value(QMediaMetaData::Resolution);
    return r.toSize();
}

QString QtMovieBackend::failure() const { return d->failure; }
