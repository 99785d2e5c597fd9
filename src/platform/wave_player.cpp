#include "platform/wave_player.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// Longest wait for one sound, so a device that never reports the end cannot hold the cashier.
constexpr int kMaxPlayMs = 10000;

class SystemWavePlayer : public WavePlayer {
public:
    void play(const QString &path) override
    {
        if (!QCoreApplication::instance() || !QFileInfo(path).isFile()) return;
        // Without a sound device nothing would ever report the end of the sound.
        if (QMediaDevices::audioOutputs().isEmpty()) return;
        QSoundEffect effect;
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
            if (effect.status() == QSoundEffect::Error) loop.quit();
            else if (effect.status() == QSoundEffect::Ready && !effect.isPlaying()) effect.play();
        });
        QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
            if (!effect.isPlaying() && effect.status() == QSoundEffect::Ready) loop.quit();
        });
        effect.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        if (effect.status() == QSoundEffect::Error) return;
        if (effect.status() == QSoundEffect::Ready) effect.play();
        guard.start(kMaxPlayMs);
        // The cashier's keys wait until the sound has ended, as they would behind a blocking call.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        effect.stop();
    }
};

std::unique_ptr<WavePlayer> &currentPlayer()
{
    static std::unique_ptr<WavePlayer> player;
    return player;
}

} // namespace

std::unique_ptr<WavePlayer> makeSystemWavePlayer() { return std::make_unique<SystemWavePlayer>(); }

void setWavePlayer(std::unique_ptr<WavePlayer> player) { currentPlayer() = std::move(player); }

void PlayWave(const QString &path)
{
    if (!currentPlayer()) currentPlayer() = makeSystemWavePlayer();
    try {
        currentPlayer()->play(path);
    } catch (...) {
        // A sound is never worth stopping a sale for.
    }
}
