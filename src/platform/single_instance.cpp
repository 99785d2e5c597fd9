/*
 * Keeps a second copy out with a QLockFile: tryAcquire() makes and tries the lock, and release(),
 * which the destructor also calls, gives it up.
 */
#include "platform/single_instance.h"

#include <QLockFile>

SingleInstance::SingleInstance(QString lockPath) : m_path(std::move(lockPath)) {}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::tryAcquire()
{
    if (held()) return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    // 0: a lock is never stale by age alone, only when its process is gone.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) return true;
    // The reason is read before reset() destroys the lock object that holds it.
    m_heldByAnother = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    return false;
}

void SingleInstance::release()
{
    if (m_lock) m_lock->unlock();
    m_lock.reset();
}

bool SingleInstance::heldByAnother() const { return m_heldByAnother; }

bool SingleInstance::held() const { return m_lock && m_lock->isLocked(); }
