#pragma once
// The existence check of the screens that list companies first: whether
// the statement found information (a first row whose EMPRESA is not NULL;
// a company code that reads as 0 is one too).
#include <QString>

namespace kpx {

bool CompanyRowsFound(const QString& sql);

// Whether the statement returns any row at all (for the checks where any
// row is information, whatever its columns hold).
bool AnyRowFound(const QString& sql);

} // namespace kpx
