#pragma once
// A media player drawing into a child of a window the caller owns: Qt Multimedia on this platform, and a
// scripted stand-in for tests. Positions and durations in seconds; volume as a linear factor 0..1.
#include <QList>
#include <QSize>
#include <QStringList>
#include <QString>

class QWidget;

class MovieBackend {
public:
    virtual ~MovieBackend() = default;
    // Replaces any earlier media; the picture fills the window, whatever its aspect ratio.
    virtual void load(const QString &file, QWidget *window) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual int state() const = 0; // 0 stopped, 1 playing, 2 paused
    virtual double position() const = 0;
    virtual void setPosition(double seconds) = 0;
    virtual double duration() const = 0;
    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float linear) = 0;
    virtual bool hasAudio() const = 0;
    virtual bool hasVideo() const = 0;
    virtual QSize videoSize() const = 0;
    // Why the media cannot be played, in the player's own words; empty while nothing failed.
    virtual QString failure() const { return QString(); }
};

// Qt Multimedia: QMediaPlayer, a QVideoWidget ignoring the aspect ratio, a QAudioOutput.
class QtMovieBackend : public MovieBackend {
public:
    // Empty when a player can be made here; else why not, in Korean. Qt's GStreamer back end dies making a
    // player when the GStreamer plugins it builds every player from are not installed.
    static QString unavailableReason();
    QtMovieBackend();
    ~QtMovieBackend() override;
    void load(const QString &file, QWidget *window) override;
    void play() override;
    void pause() override;
    void stop() override;
    int state() const override;
    double position() const override;
    void setPosition(double seconds) override;
    double duration() const override;
    double rate() const override;
    void setRate(double rate) override;
    float volume() const override;
    void setVolume(float linear) override;
    bool hasAudio() const override;
    bool hasVideo() const override;
    QSize videoSize() const override;
    QString failure() const override;

private:
    class Impl;
    Impl *d;
};

// Plays nothing: a script of the media's length and streams. While playing, each position read moves
// the position on by a twenty-fifth of a second, as a running player would.
class FakeMovieBackend : public MovieBackend {
public:
    void load(const QString &file, QWidget *window) override
    {
        loaded << file;
        drawingWindow = window;
        m_state = 0;
        m_pos = 0;
        m_media = mediaFiles.contains(file);
    }
    void play() override
    {
        ++plays;
        if (m_media) m_state = 1;
    }
    void pause() override { if (m_media) m_state = 2; }
    void stop() override { m_state = 0; }
    int state() const override { return m_state; }
    double position() const override
    {
        if (m_state == 1) m_pos = qMin(m_pos + 0.04, mediaDuration);
        return m_media ? m_pos : 0;
    }
    void setPosition(double seconds) override
    {
        if (m_media) m_pos = seconds;
        seeks << seconds;
    }
    double duration() const override { return m_media ? mediaDuration : 0; }
    double rate() const override { return m_rate; }
    void setRate(double r) override { m_rate = r; }
    float volume() const override { return m_volume; }
    void setVolume(float v) override { m_volume = v; }
    bool hasAudio() const override { return m_media && mediaAudio; }
    bool hasVideo() const override { return m_media && mediaVideo; }
    QSize videoSize() const override { return hasVideo() ? QSize(640, 480) : QSize(); }
    // Moves the playing media to its end.
    void runToEnd() { m_pos = mediaDuration; }

    QStringList mediaFiles; // files that open; any other is not playable
    double mediaDuration = 10;
    bool mediaAudio = true, mediaVideo = true;
    QStringList loaded;
    QList<double> seeks;
    int plays = 0;
    QWidget *drawingWindow = nullptr;

private:
    int m_state = 0;
    mutable double m_pos = 0;
    bool m_media = false;
    double m_rate = 1;
    float m_volume = 1;
};
