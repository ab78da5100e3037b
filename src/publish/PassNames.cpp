/*
 * Derives a pass's names from the field texts, so that the local, remote and file-server folders
 * carry the same initials.
 */
#include "publish/PassNames.h"

#include "base/fs/FolderPath.h"
#include "pages/PageNames.h"
#include "publish/FtpUpload.h"
#include "settings/NameRule.h"

PassNames passNames(const PassFieldTexts& fields)
{
    PassNames names;
    // The initials name folders and remote paths: they pass the name rule first.
    names.initials = applyNameRule(fields.initials);
    // Initials "AB" under "/s/" give "/s/AB/"; a root without its final "/" would give "/sAB/".
    names.stagingFolder = fields.stagingRoot + names.initials + QLatin1Char('/');
    names.remoteUserFolder = remoteUserFolder(fields.uploadDir, names.initials);
    names.remoteSharedFolder = remoteSharedFolder(fields.uploadDir);
    names.fileServerRoot = AddTrailingBackslash(fields.serverRoot);
    names.fileServerFolder = names.fileServerRoot + names.initials + QLatin1Char('/');
    names.pagePrefix = pageNamePrefix(fields.webPassword);
    return names;
}
