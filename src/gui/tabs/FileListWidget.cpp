#include "gui/tabs/FileListWidget.h"

#include "publish/LocalFiles.h"

FileListWidget::FileListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

void FileListWidget::refresh()
{
    // The same names, by the same mask rule, as the upload lists.
    const QStringList names = listLocalFiles(m_directory, m_mask);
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
