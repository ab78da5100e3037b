#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

// The file list of the debug tab (`FileListBox`). The publish pass lists local
// folders through it: set the folder and the mask, refresh, read the items.
class FileListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit FileListWidget(QWidget* parent = nullptr);

    void setDirectory(const QString& folder) { m_directory = folder; }
    const QString& directory() const { return m_directory; }
    // "*.*" matches every file name, "*.gif" the images.
    void setMask(const QString& mask) { m_mask = mask; }
    const QString& mask() const { return m_mask; }

    // Lists the regular files of the folder that match the mask, sorted by name
    // without regard to case; folders and hidden files are left out. Throws
    // Error when the folder does not exist.
    void refresh();
    QStringList fileNames() const;

private:
    QString m_directory;
    QString m_mask = QStringLiteral("*.*");
};
