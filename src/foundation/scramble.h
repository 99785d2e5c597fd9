#pragma once
// Stored-text scramble for connection settings and server passwords.
// This is obfuscation, not protection: there is no key, anyone with the algorithm restores the text.
#include <QString>

QString gsEncodeText(const QString &plain);
QString gsDecodeText(const QString &scrambled);
