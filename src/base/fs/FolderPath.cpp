#include "base/fs/FolderPath.h"

QString EnsureTrailingSlash(const QString& text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QLatin1Char('/');
}

QString AddTrailingBackslash(const QString& text)
{
    // The folder separator of this platform is "/".
    return EnsureTrailingSlash(text);
}
