#pragma once
// The advertising video's player: one media file drawn into a window the caller owns, its picture stretched
// over the whole window. Every failure of the player is ignored; getters then answer 0. The platform's player
// is made only for a file that is there and only where it can be made; until then there is no media.
#include <QString>

#include "platform/movie_backend.h"

class QWidget;

class clsMovie {
public:
    // Null: the Qt Multimedia player, made at the first file that is there.
    explicit clsMovie(MovieBackend *backend = nullptr);
    ~clsMovie();
    clsMovie(const clsMovie &) = delete;
    clsMovie &operator=(const clsMovie &) = delete;

    // Takes effect at the next FileName set.
    void setWindow(QWidget *w) { m_window = w; }
    QWidget *Window() const { return m_window; }
    QString FileName() const { return m_file; }
    // Loads the file stopped at its start (with its first frame shown when it has a picture).
    void setFileName(const QString &file);
    // Nothing without a file; at the end of the media it starts again from 0.
    void Play();
    void Pause();
    void StopPlaying();
    double Position() const;
    // Clamped to 0 .. Duration. With a picture, the frame at the target is brought up.
    void setPosition(double seconds);
    qint32 State() const; // 0 stopped, 1 playing, 2 paused
    double Speed() const;
    void setSpeed(double rate); // below 0.1 plays at 0.1
    double Duration() const;
    // Hundredths of a decibel: -10000 silent .. 0 full.
    qint32 Volume() const;
    void setVolume(qint32 hundredthsDb);
    // Hundredths of a decibel, -10000 left only .. 10000 right only. Kept only: the player has no balance.
    qint32 Balance() const { return m_balance; }
    void setBalance(qint32 value);
    bool HasAudio() const { return m_hasAudio; }
    bool HasVideo() const { return m_hasVideo; }
    qint32 Width() const;
    qint32 Height() const;
    // Why the file does not play, for the log: no player could be made, or the player's own words.
    QString Failure() const;

    // The longest the picture at a new position is waited for.
    static constexpr int kSeekWaitMs = 300;

private:
    MovieBackend *m_backend;
    bool m_own = false;
    QString m_failure; // why no player was made
    QWidget *m_window = nullptr;
    QString m_file;
    bool m_hasAudio = false, m_hasVideo = false;
    qint32 m_balance = 0;
};
