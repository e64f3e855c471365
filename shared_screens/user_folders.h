#pragma once
// Per-user folders: the folder a user last chose for a kind of file, per
// company, unit, user and purpose (table PARAMVIMPINT), so that the next
// file dialog for the same purpose opens there.
#include <QString>

namespace kpx {

// Purposes, blank-padded to 10 as the table keys them.
inline const QString kFolderExportGrid = QStringLiteral("EXPGRID   ");
inline const QString kFolderBudgetAttachments = QStringLiteral("ORCVACOMP ");

// The stored folder of the session's company and unit (blank-padded as
// stored; callers remove trailing blanks), with doubled "\" made single;
// empty when there is none or on an error (shown with its own line).
QString GetUserFolder(const QString& matricula, const QString& purpose);

// Writes the folder for the session's company and unit (insert or update),
// padded with blanks and cut to 150 characters ("\" doubled first on a
// SYBASEANY server). True when written. A failure returns false: a locked
// row or a refused statement without a message, any other error after the
// common error box. The folder enters the SQL text through the quoting
// routine, so any folder name can be remembered.
bool SaveUserFolder(const QString& matricula, const QString& purpose, const QString& folder);

// The folder part of a file path ("/" or "\" separated): the text before the
// last separator ("/" for a file at the root), when that folder exists;
// otherwise, and for a name without any folder, the user's home folder.
QString FolderOfPath(const QString& path);

} // namespace kpx
