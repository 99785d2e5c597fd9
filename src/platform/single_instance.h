#pragma once
// Refuses a second copy of the program on one terminal: a lock file in the program folder, held for the run.
// A lock left by a copy that died is taken over.
#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    explicit SingleInstance(QString lockPath);
    ~SingleInstance();
    // True when this copy now holds the lock (or already held it).
    bool tryAcquire();
    // After a refused tryAcquire: true when another running copy holds the lock, false when the lock file
    // itself could not be made or written.
    bool heldByAnother() const;
    void release();
    bool held() const;

private:
    QString m_path;
    bool m_heldByAnother = false;
    std::unique_ptr<QLockFile> m_lock;
};
