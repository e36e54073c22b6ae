#pragma once

#include <QString>

#include "converter/ConverterGlobal.h"

namespace converter {

// Store passwords in project files are kept in a form that only the same user on the same
// machine can turn back: a secret-key box under a per-user key file. The key file lies in
// the user's configuration folder (XDG_CONFIG_HOME moves it) and is created, readable by
// its owner only, the first time a password is protected. A key that others can read, a
// key in a folder others can write to, or a link in the key's place is refused, and an
// existing key file is never replaced.
namespace PasswordProtection {

// The marker in front of every protected value; a stored value without it is a clear
// password from an older project file.
DRC_CONVERTER_EXPORT QString marker();

DRC_CONVERTER_EXPORT bool isProtected(const QString &stored);

// "" stays "". Throws vb::Error when no key can be had: a password is never stored in clear.
DRC_CONVERTER_EXPORT QString protect(const QString &password);

struct DRC_CONVERTER_EXPORT Unprotected
{
    QString password;
    // The value was protected but cannot be turned back here (another user or machine,
    // lost key, damaged text). password is then "".
    bool undecryptable = false;
};

// Turns back a protected value; an unmarked value is taken as the clear password itself.
DRC_CONVERTER_EXPORT Unprotected unprotect(const QString &stored);

// The key file this process uses.
DRC_CONVERTER_EXPORT QString keyFilePath();

// Why the key cannot be used (missing, readable by others, a link, damaged): a German
// sentence naming the key file, or "" when it can.
DRC_CONVERTER_EXPORT QString keyProblem();

} // namespace PasswordProtection

} // namespace converter
