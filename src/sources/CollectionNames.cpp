/*
 * Loads and saves a flat JSON object that maps addresses to names. Neither direction reports an
 * error: a failed read gives an empty hash, and a failed write just returns.
 */
#include "sources/CollectionNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QHash<QString, QString> readCollectionNames(const QString& file)
{
    QHash<QString, QString> names;
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return names;
    // At most 1 MiB is read; JSON cut off there no longer parses and gives no names.
    const QJsonObject object = QJsonDocument::fromJson(f.read(1 << 20)).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isString())
            names.insert(it.key(), it.value().toString());
    return names;
}

void writeCollectionNames(const QString& file, const QHash<QString, QString>& names)
{
    if (file.isEmpty())
        return;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QJsonObject object;
    for (auto it = names.begin(); it != names.end(); ++it)
        object.insert(it.key(), it.value());
    // The old file is replaced only at commit(), so an interrupted write leaves the earlier names
    // in place.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    f.commit();
}
