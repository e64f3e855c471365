#pragma once
// The existence check of the screens that list companies first: whether
// the statement found information (a first row whose EMPRESA is not NULL;
// a company code that reads as 0 is one too).
#include <QString>

namespace kpx {

bool CompanyRowsFound(const QString& sql);

} // namespace kpx
