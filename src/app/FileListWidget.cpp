/*
 * Fills the list from a folder on request and gives its rows back as names. Setting the folder or
 * the mask changes nothing on screen until refresh() runs.
 */
#include "app/FileListWidget.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

FileListWidget::FileListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

void FileListWidget::refresh()
{
    const QFileInfo folder(m_directory);
    // Checked before the list is touched, so a missing folder leaves the earlier rows in place.
    if (!folder.isDir())
        throw Error(QStringLiteral("Folder not found: ") + m_directory);
    // "*.*" is every file name, with or without a dot.
    const QString pattern = m_mask == QLatin1String("*.*") ? QStringLiteral("*") : m_mask;
    // The converted pattern covers the whole name: "*.gif" takes "A.GIF" but not "a.gif.bak".
    const QRegularExpression match(
        QRegularExpression::wildcardToRegularExpression(pattern), QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    const QStringList entries = QDir(m_directory).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (match.match(name).hasMatch())
            names.append(name);
    }
    names.sort(Qt::CaseInsensitive);
    clear();
    addItems(names);
}

QStringList FileListWidget::fileNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names.append(item(i)->text());
    return names;
}
