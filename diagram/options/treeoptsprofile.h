#pragma once

// The profile-or-file access of the diagram options: with an application
// profile the application's own settings, without one the INI file (see
// core/profile.h). Strings are read as into a buffer of `size` characters.

#include <QString>

struct UtAppProfile;

int TreeOptsGetProfileInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                          const QString &key, int defaultValue);
QString TreeOptsGetProfileString(const UtAppProfile *app, const QString &iniFile,
                                 const QString &section, const QString &key,
                                 const QString &defaultText, int size);
bool TreeOptsWriteProfileInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                             const QString &key, int value);
bool TreeOptsWriteProfileString(const UtAppProfile *app, const QString &iniFile,
                                const QString &section, const QString &key, const QString &value);
