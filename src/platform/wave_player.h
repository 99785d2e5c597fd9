#pragma once
// Sound playback. The program plays short wave files at fixed moments of a sale; a sound that cannot be
// played is no fault, so nothing here reports an error.
#include <QString>
#include <memory>

class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    // Plays the file and returns when it has ended (or at once when it cannot be played).
    virtual void play(const QString &path) = 0;
};

// Plays through Qt Multimedia; needs a running application object, else plays nothing.
std::unique_ptr<WavePlayer> makeSystemWavePlayer();

// The player PlayWave uses; the system player unless a test puts its own here.
void setWavePlayer(std::unique_ptr<WavePlayer> player);

// Plays a wave file and returns when it has ended; a missing or unplayable file plays nothing.
void PlayWave(const QString &path);
